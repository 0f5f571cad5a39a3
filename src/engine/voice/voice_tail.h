#pragma once
// How long a channel can go on sounding after it was hit, for the host's
// tail: a host that stops processing a quiet track waits this long after the
// last note before it does.

#include "params/voice_params.h"

namespace varek {

// Any thread. Seconds a voice playing `record` can sound after a hit: its
// longest amplitude envelope (attack, then the decay down to silence,
// stretched as far as the hat mode and a step's humanise can stretch it),
// then what its delay and its reverb hold, each until 60 dB down. A time that
// the modulation matrix moves counts at the longest it can reach. Infinite
// while the reverb is frozen.
double voice_tail_seconds(const VoiceParams& record);

}  // namespace varek
