#include "engine/synth/engine_arena.h"

#include <new>

namespace varek {
namespace {

template <class Visit>
void each_arena_line(std::span<Voice> voices, Visit visit) {
    for (Voice& voice : voices)
        voice.for_each_line([&](LineBuffer& line) {
            if (line.in_arena() && !line.empty()) visit(line);
        });
}

}  // namespace

void EngineArena::adopt(std::span<Voice> voices, VoiceMemorySet memory) {
    for (Voice& voice : voices) {
        voice.for_each_line([](LineBuffer& line) { line.place_in_arena(); });
        voice.allocate_memory(memory);
    }
    place_all(voices, false);
}

bool EngineArena::back(std::span<Voice> voices) {
    bool waiting = false;
    each_arena_line(voices, [&](const LineBuffer& line) { waiting = waiting || line.waiting(); });
    if (waiting) return place_all(voices, true);
    if (arena_.backed()) return true;
    if (!arena_.back()) return false;
    each_arena_line(voices, [](LineBuffer& line) { line.note_backed(); });
    return true;
}

bool EngineArena::place_all(std::span<Voice> voices, bool backed) {
    std::size_t bytes = 0;
    for (const KeptList& kept : lists_) bytes += LineArena::footprint_bytes(kept.bytes);
    each_arena_line(voices, [&](const LineBuffer& line) { bytes += LineArena::footprint(line.size()); });
    LineArena fresh;
    try {
        fresh = LineArena(bytes);
    } catch (const std::bad_alloc&) {
        if (backed) return false;
        throw;
    }
    if (backed && !fresh.back()) return false;
    for (const KeptList& kept : lists_) kept.place(kept.list, fresh.take_bytes(kept.bytes), kept.bytes);
    each_arena_line(voices, [&](LineBuffer& line) { line.place(fresh.take(line.size()), backed); });
    // The old arena goes in one unmap.
    arena_ = std::move(fresh);
    return true;
}

}  // namespace varek
