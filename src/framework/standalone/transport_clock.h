#pragma once
// The transport of the back-ends that have no transport of their own (the
// dummy and the system-audio back-end): always playing, at the command
// line's tempo, from sample 0 on and moving on by each block's length. (The
// command line's time signature stays with the configuration: the plug-in's
// transport has no place for one, as the instrument plays by beats alone.)
//
// Threads: the audio thread.

#include <cstdint>

#include "framework/standalone/standalone_config.h"
#include "framework/transport.h"

namespace varek {

class TransportClock {
public:
    TransportClock(const StandaloneConfig& config, float sample_rate)
        : tempo_(config.tempo), sample_rate_(sample_rate) {}

    // The transport at the next block's first sample; the position then
    // moves on by `frames`.
    Transport next_block(std::uint32_t frames) {
        Transport transport;
        transport.playing = true;
        transport.tempo = tempo_;
        transport.pos_beats = beats_from_samples(position_, sample_rate_, tempo_);
        position_ += frames;
        return transport;
    }

    // Samples since the start, after the blocks handed out so far.
    std::int64_t position() const { return position_; }

private:
    double tempo_;
    double sample_rate_;
    std::int64_t position_ = 0;
};

}  // namespace varek
