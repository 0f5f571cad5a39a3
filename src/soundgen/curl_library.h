#pragma once
// libcurl, loaded at run time the first time a request goes out: with the
// TLS, HTTP/2, SSH, LDAP and Kerberos libraries it needs it is some thirty
// shared libraries, which a host scanning the plug-in, or an instance that
// never generates a sound, has no use for. The functions the HTTP exchange
// calls are bound by name from the library of the ABI the header describes.
//
// Threads: load_curl from any thread but the audio thread (the first call
// loads and runs curl_global_init; the others wait for it or read what it
// found); the functions as libcurl documents them.

#include <curl/curl.h>

#include "util/result.h"

namespace varek {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The file libcurl is loaded from: the name of its ABI, the same since 2006.
inline constexpr const char* CURL_LIBRARY_FILE = "libcurl.so.4";

// Any thread but the audio thread. The library, loaded, bound and
// initialised the first time; or, every time, why it could not be: the
// loader's error, "<file> has no <function>" or libcurl's own. It stays
// loaded for the process's life.
Result<const CurlLibrary*> load_curl();

}  // namespace varek
