/*
 * Keeps the kept lists and every non-empty arena line of the voices in one LineArena. adopt places
 * them in an unbacked arena. make_room measures, at the coming rate, whether each line's size
 * still fits its capacity: if so it backs the present arena, if not it makes a backed room_. back,
 * after the voices take the rate, moves everything into room_ or a new arena when some line waits,
 * and otherwise backs in place.
 */
#include "engine/synth/engine_arena.h"

#include <memory>
#include <new>
#include <vector>

namespace varek {
namespace {

template <class Visit>
void each_arena_line(std::span<Voice> voices, Visit visit) {
    for (Voice& voice : voices)
        voice.for_each_line([&](LineBuffer& line) {
            // Lines outside the arena and empty lines are skipped in every count and every
            // placement.
            if (line.in_arena() && !line.empty()) visit(line);
        });
}

// The cells each arena line of a voice holding `memory` takes at `rate`, in
// the order the voice visits its lines: those of a voice built as the
// engine's are, taken from `from_rate` to `rate`. Its lines take no memory
// (arena lines not placed), so this costs a voice's construction.
std::vector<std::size_t> line_cells_at(VoiceMemorySet memory, float from_rate, float rate) {
    // The probe is built at from_rate and only then set to rate, so each size matches what an
    // engine voice asks for after its own set_sample_rate.
    auto probe = std::make_unique<Voice>(from_rate, NO_VOICE_MEMORY);
    probe->for_each_line([](LineBuffer& line) { line.place_in_arena(); });
    probe->allocate_memory(memory);
    probe->set_sample_rate(rate);
    std::vector<std::size_t> cells;
    each_arena_line(std::span<Voice>(probe.get(), 1),
                    [&](const LineBuffer& line) { cells.push_back(line.size()); });
    return cells;
}

}  // namespace

void EngineArena::adopt(std::span<Voice> voices, VoiceMemorySet memory) {
    memory_ = memory;
    for (Voice& voice : voices) {
        voice.for_each_line([](LineBuffer& line) { line.place_in_arena(); });
        voice.allocate_memory(memory);
    }
    place_all(voices, false);
}

bool EngineArena::make_room(std::span<Voice> voices, float rate) {
    room_ = LineArena();
    bool waiting = false;
    bool lines = false;
    each_arena_line(voices, [&](const LineBuffer& line) {
        lines = true;
        waiting = waiting || line.waiting();
    });
    if (!lines && lists_.empty()) return true;  // memory of its own: nothing to make room in
    // The same rate with no waiting line fits without a probe. Any waiting line forces a new room,
    // even at the same rate.
    bool fits = !waiting && !voices.empty() && rate == voices.front().sample_rate();
    std::vector<std::size_t> cells;
    if (!fits && !voices.empty()) {
        cells = line_cells_at(memory_, voices.front().sample_rate(), rate);
        fits = !waiting;
        for (Voice& voice : voices) {
            std::size_t i = 0;
            voice.for_each_line([&](const LineBuffer& line) {
                if (!line.in_arena() || line.empty()) return;
                // A line that needs more than its capacity, or a voice whose count of arena lines
                // differs from the probe's, means no fit.
                fits = fits && i < cells.size() && cells[i] <= line.capacity();
                ++i;
            });
            fits = fits && i == cells.size();
        }
    }
    if (fits) return back_in_place(voices);
    std::size_t bytes = list_bytes();
    // Every voice is sized like the probe, so cells is counted once per voice: eight voices of 3
    // lines each add 24 footprints to list_bytes.
    for (std::size_t v = 0; v < voices.size(); ++v)
        for (const std::size_t count : cells) bytes += LineArena::footprint(count);
    try {
        // The arena is backed before it becomes room_, so a failure leaves room_ empty and arena_
        // untouched.
        LineArena fresh(bytes);
        if (!fresh.back()) return false;
        room_ = std::move(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool EngineArena::back(std::span<Voice> voices) {
    bool waiting = false;
    each_arena_line(voices, [&](const LineBuffer& line) { waiting = waiting || line.waiting(); });
    if (waiting) {
        // room_ must cover the lines at their new sizes; otherwise it is dropped and a fresh arena
        // is backed instead.
        if (room_.backed() && room_.bytes() >= bytes_for_lines(voices)) {
            place_in(voices, std::move(room_), true);
            return true;
        }
        room_ = LineArena();
        return place_all(voices, true);
    }
    // A room made for lines that fit after all goes.
    room_ = LineArena();
    return back_in_place(voices);
}

bool EngineArena::back_in_place(std::span<Voice> voices) {
    if (arena_.backed()) return true;
    if (!arena_.back()) return false;
    each_arena_line(voices, [](LineBuffer& line) { line.note_backed(); });
    return true;
}

std::size_t EngineArena::list_bytes() const {
    std::size_t bytes = 0;
    for (const KeptList& kept : lists_) bytes += LineArena::footprint_bytes(kept.bytes);
    return bytes;
}

std::size_t EngineArena::bytes_for_lines(std::span<Voice> voices) const {
    std::size_t bytes = list_bytes();
    each_arena_line(voices, [&](const LineBuffer& line) { bytes += LineArena::footprint(line.size()); });
    return bytes;
}

bool EngineArena::place_all(std::span<Voice> voices, bool backed) {
    LineArena fresh;
    try {
        fresh = LineArena(bytes_for_lines(voices));
    } catch (const std::bad_alloc&) {
        // When not backing (adopt), the exception goes out to the caller; when backing, it becomes
        // false.
        if (backed) return false;
        throw;
    }
    if (backed && !fresh.back()) return false;
    place_in(voices, std::move(fresh), backed);
    return true;
}

void EngineArena::place_in(std::span<Voice> voices, LineArena fresh, bool backed) {
    // Lists go first, then lines in visit order, each taking the bytes that bytes_for_lines
    // counted a footprint for.
    for (const KeptList& kept : lists_) kept.place(kept.list, fresh.take_bytes(kept.bytes), kept.bytes);
    each_arena_line(voices, [&](LineBuffer& line) { line.place(fresh.take(line.size()), backed); });
    // The old arena goes in one unmap.
    arena_ = std::move(fresh);
}

}  // namespace varek
