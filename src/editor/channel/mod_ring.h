#pragma once
// Which modulation a channel knob's ring shows, and where it stands this
// frame. One destination can be driven by several sources at once; the ring
// shows one, in this order of precedence: a modulation envelope (green), LFO
// 1 (cyan, white when LFO 2 drives it too), LFO 2 (magenta), the pattern's
// parameter lane (purple). Nothing drives it: no ring.
//
//     knob_widget(ui.frame, {.param = ..., .ring = compute_mod_ring(rings, LaneParam::Cutoff)});
//
// Envelope and LFO rings are offsets from the knob's own value (the range
// the modulation sweeps and where it is now); a lane ring is absolute (the
// lane's lowest and highest value and the one at the current step).
//
// Threads: GUI thread, once per knob per frame (the maths: any thread). It
// only reads the context and allocates nothing.

#include "editor/channel/mod_ring_context.h"
#include "models/lane_param.h"
#include "widgets/knob_ring.h"

namespace varek {

inline constexpr Rgba MOD_RING_ENVELOPE{0, 255, 0, 255};
inline constexpr Rgba MOD_RING_LFO1{0, 255, 255, 255};
inline constexpr Rgba MOD_RING_BOTH_LFOS{255, 255, 255, 255};
inline constexpr Rgba MOD_RING_LFO2{255, 0, 255, 255};
inline constexpr Rgba MOD_RING_LANE{180, 80, 255, 255};

// Any thread. The ring of the knob whose parameter is `destination` (None:
// a parameter nothing can modulate, no ring).
ModRing compute_mod_ring(const ModRingContext& context, LaneParam destination);

// Any thread. Whether that ring moves from this frame to the next, so that
// the knob asks for another frame only then: a free-running envelope always
// moves; a retriggered envelope and a lane move while the sequencer plays;
// an LFO ring while its LFO's phase changes (a voice plays).
bool mod_ring_moves(const ModRingContext& context, LaneParam destination);

// Any thread. Whether some slot of `slots` targets a destination (a knob's
// ring may then follow that source).
bool mod_slots_drive_a_ring(const ModSlots& slots);

// Any thread. Level 0..1 of the envelope ring's animation `t` seconds into
// its cycle: attack to 1, decay to `sustain`, a hold at `sustain` of `hold`
// seconds, release to 0, then 0. Times are used as given (callers keep
// them at 1 ms or more).
float mod_ring_envelope_level(float attack, float decay, float sustain, float hold, float release, float t);

}  // namespace varek
