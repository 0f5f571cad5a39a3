/*
 * Finds the settings file from environment variables, turns settings into pretty JSON text and
 * back, and combines that file with a credential store. Reading accepts either a keyed object or a
 * positional array of the seven fields. Both forms share the key table and the index-based
 * read_field dispatch, and any bad or repeated field rejects the whole record. load reads the file
 * first and then lets a store entry replace the key. save puts the key into the store first and
 * then writes the file with the key blanked.
 */
#include "soundgen/elevenlabs_settings.h"

#include "json/json_writer.h"
#include "soundgen/secret_service_store.h"
#include "util/utf8_text.h"
#include "util/whole_file.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace varek {

namespace {

using nlohmann::json;

constexpr const char* SETTINGS_FOLDER = "varek";
constexpr const char* SETTINGS_FILE = "elevenlabs_settings.json";

// The order here is the field order of both JSON forms: read_field's case numbers and the array
// form's positions index into this table, so reordering it changes which field each array slot
// fills.
constexpr std::array<std::string_view, 7> FIELD_KEYS = {
    "api_key",
    "base_url",
    "default_duration_seconds",
    "default_prompt_influence",
    "output_format",
    "samples_dir_override",
    "default_loop",
};

// Unset variables and values that are not valid UTF-8 both count as absent, so the next fallback
// in settings_path or samples_dir is tried; an empty value comes back as an empty string.
std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

// A field value of the record; false when the value has the wrong type.
bool read_text(const json& v, std::string& out) {
    if (!v.is_string()) {
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// Any JSON number is accepted, integer or not; it is read as a double, refused when not finite,
// then narrowed to float, so 2 in the file gives 2.0f.
bool read_f32(const json& v, float& out) {
    if (!v.is_number()) {
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d)) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool read_bool(const json& v, bool& out) {
    if (!v.is_boolean()) {
        return false;
    }
    out = v.get<bool>();
    return true;
}

// The variant name as a string, or a one-entry object {"Name": null}.
bool read_format(const json& v, OutputFormat& out) {
    std::optional<OutputFormat> format;
    if (v.is_string()) {
        format = output_format_from_name(v.get_ref<const std::string&>());
    } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
        format = output_format_from_name(v.begin().key());
    }
    if (format) {
        out = *format;
    }
    return format.has_value();
}

// Index i fills the field named FIELD_KEYS[i]. Both callers loop within the table's size, so the
// default case is not reached from this file.
bool read_field(std::size_t index, const json& v, ElevenLabsSettings& s) {
    switch (index) {
        case 0:
            return read_text(v, s.api_key);
        case 1:
            return read_text(v, s.base_url);
        case 2:
            return read_f32(v, s.default_duration_seconds);
        case 3:
            return read_f32(v, s.default_prompt_influence);
        case 4:
            return read_format(v, s.output_format);
        case 5:
            return read_text(v, s.samples_dir_override);
        case 6:
            return read_bool(v, s.default_loop);
        default:
            return false;
    }
}

}  // namespace

std::optional<std::filesystem::path> settings_path() {
    std::filesystem::path config;
    // APPDATA wins when set and non-empty. XDG_CONFIG_HOME is used only when absolute, so
    // XDG_CONFIG_HOME=conf falls through to $HOME/.config. With none of the three usable there is
    // no path, and save reports an error.
    if (auto appdata = env_text("APPDATA"); appdata && !appdata->empty()) {
        config = *appdata;
    } else if (auto xdg = env_text("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
        config = *xdg;
    } else if (auto home = env_text("HOME"); home && !home->empty()) {
        config = std::filesystem::path(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / SETTINGS_FOLDER / SETTINGS_FILE;
}

std::filesystem::path samples_dir(const ElevenLabsSettings& settings) {
    // A non-empty override is returned unchanged, relative or not, with no default folder names
    // appended.
    if (!settings.samples_dir_override.empty()) {
        return settings.samples_dir_override;
    }
    std::filesystem::path home = ".";
    if (auto h = env_text("HOME")) {
        home = *h;
    } else if (auto profile = env_text("USERPROFILE")) {
        home = *profile;
    }
    return home / "Documents" / "VAReK Samples";
}

std::string write_settings_text(const ElevenLabsSettings& s) {
    std::string out;
    JsonWriter w(out, JsonStyle::Pretty);
    w.begin_object();
    w.member_string(FIELD_KEYS[0], s.api_key);
    w.member_string(FIELD_KEYS[1], s.base_url);
    // Never null: the reader needs a number there.
    const ElevenLabsSettings defaults;
    w.key(FIELD_KEYS[2]);
    w.write_required_f32(s.default_duration_seconds, defaults.default_duration_seconds);
    w.key(FIELD_KEYS[3]);
    w.write_required_f32(s.default_prompt_influence, defaults.default_prompt_influence);
    // The variant name is written as a plain string, the first of the two shapes read_format
    // accepts.
    w.member_string(FIELD_KEYS[4], output_format_name(s.output_format));
    w.member_string(FIELD_KEYS[5], s.samples_dir_override);
    w.member_bool(FIELD_KEYS[6], s.default_loop);
    w.end_object();
    return out;
}

std::optional<ElevenLabsSettings> read_settings_text(std::string_view text) {
    // The JSON library would skip a byte-order mark; a settings file never has one.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return std::nullopt;
    }
    bool repeated_key = false;
    std::set<std::string> top_keys;
    // Rejects a key repeated in the top-level object, e.g. {"base_url":"a","base_url":"b"} gives
    // none. Keys of nested values arrive at a greater depth and are not tracked. Returning true
    // keeps every parsed value.
    json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 &&
            !top_keys.insert(parsed.get<std::string>()).second) {
            repeated_key = true;
        }
        return true;
    };
    // With exceptions off, a syntax error or trailing non-whitespace gives a discarded value
    // instead of throwing.
    const json doc = json::parse(text.begin(), text.end(), watch_keys, /*allow_exceptions=*/false);
    if (doc.is_discarded() || repeated_key) {
        return std::nullopt;
    }

    ElevenLabsSettings s;
    // Every key but default_loop is required and keys outside the table are ignored. The first
    // missing or mistyped field makes the whole result none, never a partly filled record.
    if (doc.is_object()) {
        for (std::size_t i = 0; i < FIELD_KEYS.size(); ++i) {
            auto it = doc.find(std::string(FIELD_KEYS[i]));
            if (it == doc.end()) {
                if (FIELD_KEYS[i] == "default_loop") {
                    s.default_loop = false;
                    continue;
                }
                return std::nullopt;
            }
            if (!read_field(i, *it, s)) {
                return std::nullopt;
            }
        }
        return s;
    }
    if (doc.is_array()) {
        // Field order; the last value (default_loop) may be left out.
        if (doc.size() < FIELD_KEYS.size() - 1 || doc.size() > FIELD_KEYS.size()) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < doc.size(); ++i) {
            if (!read_field(i, doc[i], s)) {
                return std::nullopt;
            }
        }
        return s;
    }
    // Any other top-level value, such as a number or a string, is not a record.
    return std::nullopt;
}

ElevenLabsSettings ElevenLabsSettings::load() {
    return load(default_credential_store());
}

ElevenLabsSettings ElevenLabsSettings::load(CredentialStore& store) {
    ElevenLabsSettings settings;
    if (auto path = settings_path()) {
        // Opened in binary so the bytes reach the UTF-8 check and the parser unaltered. A missing
        // file, a read error, invalid UTF-8 or a malformed record all leave the defaults.
        std::ifstream in(*path, std::ios::binary);
        if (in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad() && is_valid_utf8(text)) {
                settings = read_settings_text(text).value_or(ElevenLabsSettings{});
            }
        }
    }
    // An unreadable entry counts as no entry: a key left in the file still works.
    if (auto stored = store.read(); stored.secret) {
        settings.api_key = *stored.secret;
    }
    return settings;
}

SettingsSaveResult ElevenLabsSettings::save() const {
    return save(default_credential_store());
}

SettingsSaveResult ElevenLabsSettings::save(CredentialStore& store) const {
    SettingsSaveResult result;
    const auto path = settings_path();
    // Without a path nothing is touched, not even the store.
    if (!path) {
        result.error = "Cannot determine config directory";
        return result;
    }
    // The store is written before the file, so a store failure is already known while the file is
    // still written.
    if (auto failure = store.write(api_key)) {
        // Without any store there is no entry to remove either.
        const bool nothing_to_clear = api_key.empty() && failure->store_unavailable;
        // Example: an empty key with no store available gives no key_not_kept, so saved() stays
        // true; a non-empty key in the same case is reported.
        if (!nothing_to_clear) result.key_not_kept = failure->text;
    }
    // The rest is saved whether the store took the key or not: the file never
    // holds the key, so an older key left in it goes (the caller still has it).
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);
    if (ec) {
        result.error = ec.message();
        return result;
    }
    // A copy with the key cleared is serialized, so the file always carries api_key as an empty
    // string while this object keeps its key.
    ElevenLabsSettings on_disk = *this;
    on_disk.api_key.clear();
    // The failure text from replace_whole_file, if any, becomes error directly; on success error
    // stays empty.
    result.error = replace_whole_file(*path, write_settings_text(on_disk));
    return result;
}

// A function-local static: one store, built on the first call and shared by every load and save
// that is not given a store.
CredentialStore& default_credential_store() {
    static SecretServiceStore store;
    return store;
}

}  // namespace varek
