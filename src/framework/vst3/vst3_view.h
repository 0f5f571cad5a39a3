#pragma once
// How one C++ object answers several VST3 interfaces. A host holds an
// interface as a pointer to a pointer to that interface's function table;
// each of our objects keeps one such table pointer per interface (a view),
// followed by the way back to the object. The host's `self` argument is the
// view's address, so every function of a table finds its object from it.
// Exceptions never cross into the host: each function catches, logs and
// answers with an error (guarded_host_call).

#include "framework/log.h"
#include "framework/vst3/vst3_abi.h"

namespace varek {

template <class Owner>
struct Vst3View {
    const void* vtable = nullptr;  // must come first: the host dereferences it
    Owner* owner = nullptr;

    // Any thread. The object behind a host's `self`.
    static Owner& of(void* self) { return *static_cast<Vst3View*>(self)->owner; }
};

}  // namespace varek
