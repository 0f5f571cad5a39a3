#include "soundgen/secret_service_store.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace varek {

namespace {

constexpr const char* SCHEMA_NAME = "org.varek.SoundGeneration";
constexpr const char* ENTRY_ATTRIBUTE = "service";
constexpr const char* ENTRY_VALUE = "elevenlabs-api-key";
constexpr const char* ENTRY_LABEL = "VAReK ElevenLabs API key";
// After a cancel, how long the store gets to acknowledge it before the call
// is abandoned.
constexpr guint CANCEL_GRACE_MS = 1000;
constexpr int DRAIN_ITERATIONS_MAX = 1000;

const SecretSchema* key_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = SCHEMA_NAME;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {ENTRY_ATTRIBUTE, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// GLib would otherwise start dbus-launch through X11 to find a bus; a plug-in
// must not spawn daemons. No address and no socket in the runtime folder: no bus.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// One asynchronous GLib call driven on a private main context until it
// completes or its time runs out. Heap-held: an abandoned call stays alive.
struct PendingCall {
    GAsyncResult* result = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    bool cancelled = false;
    bool abandoned = false;
};

void on_call_done(GObject*, GAsyncResult* result, gpointer data) {
    static_cast<PendingCall*>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean on_time_up(gpointer data) {
    auto* call = static_cast<PendingCall*>(data);
    call->cancelled = true;
    g_cancellable_cancel(call->cancellable);
    return G_SOURCE_REMOVE;
}

gboolean on_grace_over(gpointer data) {
    static_cast<PendingCall*>(data)->abandoned = true;
    return G_SOURCE_REMOVE;
}

using StartCall = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
using FinishCall = std::function<void(GAsyncResult*, GError**)>;

// Runs start/finish on ctx. Returns false when the call did not complete in
// time (error_text says so); otherwise finish has run and set *error or not.
bool run_bounded(GMainContext* ctx, guint limit_ms, const StartCall& start, const FinishCall& finish,
                 GError** error) {
    auto* call = new PendingCall;
    GSource* timer = g_timeout_source_new(limit_ms);
    g_source_set_callback(timer, on_time_up, call, nullptr);
    g_source_attach(timer, ctx);
    GSource* grace = g_timeout_source_new(limit_ms + CANCEL_GRACE_MS);
    g_source_set_callback(grace, on_grace_over, call, nullptr);
    g_source_attach(grace, ctx);

    start(call->cancellable, on_call_done, call);
    while (call->result == nullptr && !call->abandoned) {
        g_main_context_iteration(ctx, TRUE);
    }
    g_source_destroy(timer);
    g_source_unref(timer);
    g_source_destroy(grace);
    g_source_unref(grace);

    if (call->result == nullptr) {
        // The store ignored the cancel; its late reply must find the call alive.
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "the credential store did not answer");
        return false;
    }
    const bool timed_out = call->cancelled;
    finish(call->result, error);
    g_object_unref(call->result);
    g_object_unref(call->cancellable);
    delete call;
    if (timed_out && error != nullptr && *error != nullptr &&
        g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_clear_error(error);
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "the credential store did not answer");
        return false;
    }
    return true;
}

bool means_no_store(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND);
}

void drain(GMainContext* ctx) {
    // Completed calls leave clean-up callbacks queued on the context; they
    // must run before it goes, or what they hold is lost.
    for (int i = 0; i < DRAIN_ITERATIONS_MAX && g_main_context_iteration(ctx, FALSE); ++i) {
    }
}

// Runs body on a private main context with the session bus connected.
// Returns the failure, or none when body succeeded.
std::optional<CredentialError> with_session_bus(
    std::chrono::milliseconds limit, const std::function<bool(GMainContext*, guint, GError**)>& body) {
    if (!session_bus_known()) {
        return CredentialError{true, "no D-Bus session bus to reach the credential store"};
    }
    const auto limit_ms = static_cast<guint>(limit.count() > 0 ? limit.count() : 1);
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);

    std::optional<CredentialError> failure;
    // A second attempt only after the bus connection turned out dead (the
    // session bus was restarted): libsecret keeps its service proxy, and with
    // it the dead connection, until told to let go.
    for (int attempt = 0; attempt < 2; ++attempt) {
        GError* error = nullptr;
        GDBusConnection* bus = nullptr;
        const bool completed = run_bounded(
            ctx, limit_ms,
            [](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                g_bus_get(G_BUS_TYPE_SESSION, c, cb, data);
            },
            [&bus](GAsyncResult* r, GError** e) { bus = g_bus_get_finish(r, e); }, &error);
        if (bus == nullptr) {
            failure = CredentialError{
                completed, error != nullptr ? error->message : "cannot connect to the session bus"};
            g_clear_error(&error);
            break;
        }
        // A plug-in must never take its host down when the bus goes away.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        bool dead = g_dbus_connection_is_closed(bus);
        if (!dead && body(ctx, limit_ms, &error)) {
            failure.reset();
            g_object_unref(bus);
            break;
        }
        dead = dead || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
        failure = CredentialError{error != nullptr && means_no_store(error),
                                  error != nullptr ? error->message : "the session bus connection is closed"};
        g_clear_error(&error);
        secret_service_disconnect();
        g_object_unref(bus);
        drain(ctx);
        if (!dead) {
            break;
        }
    }
    drain(ctx);
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
    return failure;
}

}  // namespace

CredentialRead SecretServiceStore::read() {
    std::lock_guard lock(mutex_);
    std::optional<std::string> secret;
    auto failure = with_session_bus(read_limit, [&secret](GMainContext* ctx, guint limit_ms, GError** error) {
        GHashTable* attributes = secret_attributes_build(key_schema(), ENTRY_ATTRIBUTE, ENTRY_VALUE, nullptr);
        GList* items = nullptr;
        run_bounded(
            ctx, limit_ms,
            [attributes](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                secret_service_search(nullptr, key_schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, c, cb,
                                      data);
            },
            [&items](GAsyncResult* r, GError** e) { items = secret_service_search_finish(nullptr, r, e); },
            error);
        g_hash_table_unref(attributes);
        for (GList* it = items; it != nullptr && !secret; it = it->next) {
            if (SecretValue* value = secret_item_get_secret(SECRET_ITEM(it->data))) {
                if (const gchar* text = secret_value_get_text(value)) {
                    secret = std::string(text);
                }
                secret_value_unref(value);
            }
        }
        g_list_free_full(items, g_object_unref);
        return *error == nullptr;
    });
    return {failure ? std::nullopt : secret, failure};
}

std::optional<CredentialError> SecretServiceStore::write(std::string_view secret) {
    std::lock_guard lock(mutex_);
    const std::string text(secret);
    return with_session_bus(write_limit, [&text](GMainContext* ctx, guint limit_ms, GError** error) {
        GHashTable* attributes = secret_attributes_build(key_schema(), ENTRY_ATTRIBUTE, ENTRY_VALUE, nullptr);
        bool ok = false;
        if (text.empty()) {
            run_bounded(
                ctx, limit_ms,
                [attributes](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                    secret_password_clearv(key_schema(), attributes, c, cb, data);
                },
                [&ok](GAsyncResult* r, GError** e) {
                    secret_password_clear_finish(r, e);  // false without error: nothing to remove
                    ok = *e == nullptr;
                },
                error);
        } else {
            run_bounded(
                ctx, limit_ms,
                [attributes, &text](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                    secret_password_storev(key_schema(), attributes, SECRET_COLLECTION_DEFAULT, ENTRY_LABEL,
                                           text.c_str(), c, cb, data);
                },
                [&ok](GAsyncResult* r, GError** e) { ok = secret_password_store_finish(r, e) != FALSE; },
                error);
        }
        g_hash_table_unref(attributes);
        return ok && *error == nullptr;
    });
}

}  // namespace varek
