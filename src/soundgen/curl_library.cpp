#include "soundgen/curl_library.h"

#include <string>

#include "util/runtime_library.h"

namespace varek {

namespace {

Result<const CurlLibrary*> load_library() {
    using R = Result<const CurlLibrary*>;
    // The handle stays open for the process's life: libcurl's global state
    // is set up once and requests may run on several threads.
    const Result<void*> opened = open_runtime_library(CURL_LIBRARY_FILE);
    if (!opened) return R::failure(opened.error());
    void* handle = *opened;
    static CurlLibrary library;
    decltype(&::curl_global_init) global_init = nullptr;
    std::string missing;
    bool ok = true;
    const auto bind = [&](const char* name, auto& function) {
        ok &= bind_symbol(handle, CURL_LIBRARY_FILE, name, function, missing);
    };
    bind("curl_global_init", global_init);
    bind("curl_easy_init", library.easy_init);
    bind("curl_easy_cleanup", library.easy_cleanup);
    bind("curl_easy_setopt", library.easy_setopt);
    bind("curl_easy_getinfo", library.easy_getinfo);
    bind("curl_easy_perform", library.easy_perform);
    bind("curl_easy_strerror", library.easy_strerror);
    bind("curl_slist_append", library.slist_append);
    bind("curl_slist_free_all", library.slist_free_all);
    // A half-bound library is never used.
    if (!ok) return R::failure(missing);
    const CURLcode init = global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK)
        return R::failure(std::string("libcurl did not start: ") + library.easy_strerror(init));
    return &library;
}

}  // namespace

Result<const CurlLibrary*> load_curl() {
    // Initialised once, by the first caller; C++ makes the others wait.
    static const Result<const CurlLibrary*> loaded = load_library();
    return loaded;
}

}  // namespace varek
