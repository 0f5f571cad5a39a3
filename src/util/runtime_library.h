#pragma once
// Libraries loaded at run time (dlopen) by the first action that uses them
// (FFmpeg by a decode, libcurl by a request): loading them with the plug-in
// would load them, and the dozens of libraries they need, into every host
// that merely scans it. Their functions are bound by name.
//
// Threads: any.

#include <dlfcn.h>

#include <string>

#include "util/result.h"

namespace varek {

// Opens `file` (a library's soname) for the process's life; or why not:
// the loader's error.
inline Result<void*> open_runtime_library(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return handle;
    const char* error = dlerror();
    return Result<void*>::failure(error != nullptr ? error : std::string(file) + " did not load");
}

// Binds `function` to `name` in the library `handle` (opened from `file`).
// False when it has no such function; the first such miss is kept in
// `missing` as "<file> has no <name>".
template <class F>
bool bind_symbol(void* handle, const char* file, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function != nullptr) return true;
    if (missing.empty()) missing = std::string(file) + " has no " + name;
    return false;
}

}  // namespace varek
