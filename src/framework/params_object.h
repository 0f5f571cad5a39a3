#pragma once
// What a plug-in's parameter tree answers to the framework: its host
// parameter list and the state it keeps besides parameter values. Shared by
// the instance, the audio thread and the editor; every operation may run
// while the audio thread processes, so it must guard what it touches itself.

#include <map>
#include <string>

#include "framework/params/param_map.h"

namespace varek {

// Non-parameter state by key, as the host's saved state carries it.
using PersistedFields = std::map<std::string, std::string>;

class ParamsObject {
public:
    virtual ~ParamsObject() = default;

    // Main thread (instance construction). The host parameter list; the same
    // on every call, each identifier once.
    virtual ParamMap param_map() = 0;
    // Host thread (state save).
    virtual PersistedFields serialize_persisted_fields() const = 0;
    // Host thread, or the audio thread for a state handed over by the editor
    // (state restore). Keys it does not know are ignored.
    virtual void deserialize_persisted_fields(const PersistedFields& fields) = 0;
};

}  // namespace varek
