#pragma once
// A change to the song sent to the song worker, which applies it under the
// song store's lock. The engine sends SetParam for every parameter change it
// records while the record switch is on; the worker accepts every kind.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

#include "models/song.h"

namespace varek {

// One automated parameter value; mute and solo at the position stay.
struct SongEditSetParam {
    std::uint64_t position = 0;  // song position in sixteenths
    std::uint64_t channel = 0;   // 0..7
    float value = 0.f;           // in the parameter's own unit
    std::uint8_t param = 0;      // LaneParam identifier
};
struct SongEditSetMute {
    std::uint64_t position = 0;
    std::uint64_t channel = 0;
    bool mute = false;
};
struct SongEditSetSolo {
    std::uint64_t position = 0;
    std::uint64_t channel = 0;
    bool solo = false;
};
// Song-level values; absent ones stay as they are.
struct SongEditSetGlobal {
    std::uint64_t position = 0;
    std::optional<float> swing;
    std::optional<float> tempo;
    std::optional<float> morph;
};
struct SongEditAppendChainEntry {
    std::uint64_t pattern = 0;
};

struct SongEdit {
    using SetParam = SongEditSetParam;
    using SetMute = SongEditSetMute;
    using SetSolo = SongEditSetSolo;
    using SetGlobal = SongEditSetGlobal;
    using AppendChainEntry = SongEditAppendChainEntry;

    using Kind = std::variant<SetParam, SetMute, SetSolo, SetGlobal, AppendChainEntry>;
    Kind kind;

    SongEdit() = default;
    // From any one of the kinds: SongEdit e = SongEdit::SetMute{64, 2, true};
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, SongEdit> && std::is_constructible_v<Kind, E>) SongEdit(E edit)
        : kind(std::move(edit)) {}
};

// Song worker thread (under the song store's lock). Applies one edit; a
// channel of 8 or more changes nothing.
void apply_song_edit(Song& song, const SongEdit& edit);

}  // namespace varek
