#pragma once
// The widest vector unit the processor offers, found once: the hottest loops
// come in a form for each width (four lanes on every x86-64 processor, eight
// with AVX2, sixteen with AVX-512F). Each form does, lane by lane, the very
// IEEE operations of the others (the build never fuses a multiply and an
// add), so all of them give the same bits and the choice only moves the
// speed.

#include <cstdint>

namespace varek {

enum class VectorWidth : std::uint8_t { Four = 4, Eight = 8, Sixteen = 16 };

// Any thread. What the processor runs: AVX-512F gives sixteen lanes, AVX2
// eight, anything else four. Asks the processor only on the first call.
VectorWidth widest_vector_width();

// Any thread (the audio thread included: one relaxed load). The width the
// hot loops take now: the widest, unless a limit below it is set.
VectorWidth vector_width();

// Main thread, for tests and benchmarks that compare the forms: the hot
// loops take at most `limit` (never more than the processor runs) until the
// next call. Returns the limit it replaces.
VectorWidth limit_vector_width(VectorWidth limit);

}  // namespace varek
