#pragma once
// What a plug-in's parameter tree answers to the framework: its host
// parameter list and the state it keeps besides parameter values. Shared by
// the instance, the audio thread and the editor; every operation may run
// while the audio thread processes, so it must guard what it touches itself.

#include <map>
#include <memory>
#include <string>

#include "framework/params/param_map.h"

namespace varek {

// Non-parameter state by key, as the host's saved state carries it.
using PersistedFields = std::map<std::string, std::string>;

// Persisted fields already read into the form the tree stores them in, so
// that the audio thread can put them in place without parsing, allocating or
// freeing. After a swap it holds what the stores held before; whoever owns it
// frees that off the audio thread.
class PreparedFields {
public:
    virtual ~PreparedFields() = default;
};

class ParamsObject {
public:
    virtual ~ParamsObject() = default;

    // Main thread (instance construction). The host parameter list; the same
    // on every call, each identifier once.
    virtual ParamMap param_map() = 0;
    // Host thread (state save).
    virtual PersistedFields serialize_persisted_fields() const = 0;
    // Host thread (state restore); waits for each store. Keys it does not
    // know are ignored.
    virtual void deserialize_persisted_fields(const PersistedFields& fields) = 0;

    // Any thread but the audio thread. The first half of a restore that the
    // audio thread finishes: `fields` read and checked as
    // deserialize_persisted_fields would, nothing stored yet.
    virtual std::unique_ptr<PreparedFields> prepare_persisted_fields(const PersistedFields& fields) const = 0;
    // Any thread, the audio thread included (a state handed over by the
    // editor): never waits, allocates or frees. Exchanges the contents of
    // `prepared` (from prepare_persisted_fields of this tree) with the stores'
    // and returns true; false when a store is busy, and then nothing changed.
    virtual bool try_swap_prepared_fields(PreparedFields& prepared) = 0;
};

}  // namespace varek
