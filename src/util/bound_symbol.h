#pragma once
// Binding a function of a library loaded at run time (dlopen) by its name,
// for the libraries only some actions use (FFmpeg, libcurl): loading them
// with the plug-in would load them, and the dozens of libraries they need,
// into every host that merely scans it.
//
// Threads: any.

#include <dlfcn.h>

#include <string>

namespace varek {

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
