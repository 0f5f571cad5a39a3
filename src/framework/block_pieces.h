#pragma once
// Sample-accurate automation and notes: a host block is divided at every
// sample where a parameter change or a note (note-on or note-off) falls, so
// each piece runs with the values that hold from its first sample on and a
// note starts on its own sample. The changes at a piece's first sample are
// applied before the piece runs; a change or note at sample 0 (or a block
// without either) leaves the block whole. Changes and events at or beyond
// the block's end count as on its last sample, so they still apply within
// the block. Controllers and other events do not divide a block.
//
// Audio thread: walks the caller's sorted lists, never allocates.

#include <cstdint>
#include <span>

#include "framework/note_event.h"
#include "framework/param_change.h"

namespace varek {

struct BlockPiece {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // The changes that take effect at `start`, in list order.
    std::span<const HostParamChange> changes;
};

class BlockPieces {
public:
    // `changes` and `events` must each be in time order and outlive the walk.
    BlockPieces(std::uint32_t frames, std::span<const HostParamChange> changes,
                std::span<const NoteEvent> events = {})
        : frames_(frames), changes_(changes), events_(events) {}

    // The next piece, or false after the last one. A block of 0 samples has
    // one piece of length 0 that carries every change.
    bool next(BlockPiece& piece);

    // Any thread. The sample within a block of `frames` at which something
    // timed at `timing` takes effect.
    static std::uint32_t effective_timing(std::uint32_t timing, std::uint32_t frames) {
        return timing < frames ? timing : (frames > 0 ? frames - 1 : 0);
    }

private:
    static bool divides(const NoteEvent& event) {
        return event.kind == NoteEventKind::NoteOn || event.kind == NoteEventKind::NoteOff;
    }

    std::uint32_t frames_;
    std::span<const HostParamChange> changes_;
    std::span<const NoteEvent> events_;
    std::uint32_t start_ = 0;
    std::size_t next_change_ = 0;
    std::size_t next_event_ = 0;
    bool done_ = false;
};

}  // namespace varek
