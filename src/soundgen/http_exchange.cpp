#include "soundgen/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "soundgen/curl_library.h"

namespace varek {

namespace {

// The body as it arrives, up to its limit.
struct BodySink {
    const CurlLibrary* lib = nullptr;
    CURL* handle = nullptr;
    std::string body;
    std::size_t limit = 0;
    std::size_t refusal_limit = 0;
    bool over_limit = false;
    bool status_read = false;
    bool refusal = false;  // status 300 or above
    bool cut = false;
};

size_t append_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    if (!sink->status_read) {
        // The head is in before the first byte of the body.
        long status = 0;
        sink->lib->easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
        sink->refusal = status >= 300;
        sink->status_read = true;
    }
    if (sink->refusal && n > sink->refusal_limit - sink->body.size()) {
        // An error page can be as large as any reply, and only its start is
        // ever shown: the rest is not worth the wait or the memory.
        sink->body.append(data, sink->refusal_limit - sink->body.size());
        sink->cut = true;
        return 0;
    }
    if (n > sink->limit - sink->body.size()) {
        sink->over_limit = true;
        return 0;  // less than given: curl ends the transfer
    }
    sink->body.append(data, n);
    return n;
}

// Asked by curl about once a second, and whenever bytes move.
struct TransferWatch {
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool past_deadline = false;
};

int check_transfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* watch = static_cast<TransferWatch*>(user);
    if (watch->cancel != nullptr && watch->cancel->load(std::memory_order_relaxed)) return 1;
    if (std::chrono::steady_clock::now() >= watch->deadline) {
        watch->past_deadline = true;
        return 1;
    }
    return 0;
}

bool has_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

}  // namespace

HttpOutcome perform_http(const HttpRequest& request) {
    const Result<const CurlLibrary*> loaded = load_curl();
    if (!loaded) return {std::nullopt, "libcurl could not be loaded: " + loaded.error()};
    const CurlLibrary& lib = **loaded;
    std::unique_ptr<CURL, decltype(lib.easy_cleanup)> curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) {
        return {std::nullopt, "cannot create an HTTP session"};
    }
    // A header value holding a line break would smuggle in headers of its own.
    struct curl_slist* header_list = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (has_line_break(name) || has_line_break(value)) {
            lib.slist_free_all(header_list);
            return {std::nullopt, "invalid character in the " + name + " header"};
        }
        header_list = lib.slist_append(header_list, (name + ": " + value).c_str());
    }
    std::unique_ptr<curl_slist, decltype(lib.slist_free_all)> headers(header_list, lib.slist_free_all);

    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    BodySink sink;
    sink.lib = &lib;
    sink.handle = c;
    sink.limit = request.max_reply_bytes;
    sink.refusal_limit = std::min(request.max_refusal_bytes, request.max_reply_bytes);
    lib.easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
    lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easy_setopt(c, CURLOPT_VERBOSE, 0L);
    lib.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeouts.connect.count()));
    lib.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.timeouts.low_speed_bytes);
    lib.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.timeouts.low_speed_window.count()));
    // The whole limit is kept by check_transfer, which says so; curl's own
    // time-out only backs it up.
    lib.easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(request.timeouts.whole.count()) + 10);
    // A length announced above the limit is refused before any of the body comes.
    lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_reply_bytes));
    lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
    lib.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    TransferWatch watch{request.cancel, std::chrono::steady_clock::now() + request.timeouts.whole};
    lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_transfer);
    lib.easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    if (request.method == "POST") {
        static const char NO_BODY[] = "";
        lib.easy_setopt(c, CURLOPT_POST, 1L);
        lib.easy_setopt(c, CURLOPT_POSTFIELDS, request.body ? request.body->c_str() : NO_BODY);
        lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    } else {
        lib.easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = lib.easy_perform(c);
    long status = 0;
    lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_WRITE_ERROR && sink.cut) {
        return {HttpReply{status, std::move(sink.body), true}, {}};
    }
    if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && sink.over_limit)) {
        return {std::nullopt,
                "the reply is larger than " + std::to_string(request.max_reply_bytes >> 20) + " MB"};
    }
    if (result == CURLE_ABORTED_BY_CALLBACK && watch.past_deadline) {
        return {std::nullopt,
                "no complete reply within " + std::to_string(request.timeouts.whole.count()) + " seconds"};
    }
    if (result != CURLE_OK) {
        // A reply whose head arrived but whose body broke off still counts as
        // a transfer failure: the body is what the caller wants.
        std::string text = error_text[0] != '\0' ? error_text : lib.easy_strerror(result);
        return {std::nullopt, text};
    }
    return {HttpReply{status, std::move(sink.body)}, {}};
}

}  // namespace varek
