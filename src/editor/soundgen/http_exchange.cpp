/*
 * Performs one blocking libcurl request. Headers containing line breaks or NULs are rejected, then
 * one easy handle is configured and the reply body is gathered into a string. The result becomes
 * either an HttpReply or a transport error text. Cancellation goes through the transfer-progress
 * callback, which reads the caller's atomic flag.
 */
#include "editor/soundgen/http_exchange.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace varek {

namespace {

void init_curl_once() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, and workers may call perform_http concurrently, so
    // call_once runs it a single time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t append_body(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // Returning fewer bytes than were given would make libcurl abort the transfer as a write
    // error.
    return size * count;
}

int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero return aborts the transfer; a null flag never aborts it.
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

bool has_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

}  // namespace

HttpOutcome perform_http(const HttpRequest& request) {
    init_curl_once();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return {std::nullopt, "cannot create an HTTP session"};
    }
    // A header value holding a line break would smuggle in headers of its own.
    struct curl_slist* header_list = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (has_line_break(name) || has_line_break(value)) {
            // The partial list is not yet owned by the unique_ptr below, so it is freed here.
            curl_slist_free_all(header_list);
            return {std::nullopt, "invalid character in the " + name + " header"};
        }
        header_list = curl_slist_append(header_list, (name + ": " + value).c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(header_list, curl_slist_free_all);

    char error_text[CURL_ERROR_SIZE] = {};
    std::string body;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Needed when libcurl runs on several threads: its time-outs then use no signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeouts.connect.count()));
    // With the default timeouts, a transfer that moves under 1 byte per second for 90 seconds is
    // ended.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.timeouts.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.timeouts.low_speed_window.count()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    // The progress callback, and with it the cancel check, runs only while NOPROGRESS is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancel);
    if (request.method == "POST") {
        static const char NO_BODY[] = "";
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body ? request.body->c_str() : NO_BODY);
        // The size is set explicitly so the body is sent whole, not cut at its first NUL.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    } else {
        // Any method other than "POST" is sent as a GET.
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK) {
        // A reply whose head arrived but whose body broke off still counts as
        // a transfer failure: the body is what the caller wants.
        std::string text = error_text[0] != '\0' ? error_text : curl_easy_strerror(result);
        return {std::nullopt, text};
    }
    // An HTTP error status such as 404 still arrives here as a reply; only transport failures
    // become errors.
    return {HttpReply{status, std::move(body)}, {}};
}

}  // namespace varek
