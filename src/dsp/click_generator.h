#pragma once
// The short transient at the start of a drum hit: an impulse, a noise burst,
// an FM burst or a square burst under an exponential decay that falls by
// 60 dB over the set duration, DC-blocked and added equally to both channels.

#include <span>

#include "dsp/click_type.h"
#include "dsp/dc_blocker.h"
#include "dsp/xoshiro128_plus.h"

namespace varek {

class ClickGenerator {
public:
    explicit ClickGenerator(float sample_rate = 44100.f) : sample_rate_(sample_rate) {
        dc_.set_sample_rate(sample_rate);
    }

    // Activation thread, between blocks.
    void set_sample_rate(float rate) {
        sample_rate_ = rate;
        dc_.set_sample_rate(rate);
    }

    // Audio thread. Silences the click; the noise state carries on.
    void reset();

    // Audio thread. Note start: full amplitude from time 0, blocker cleared;
    // a click still sounding restarts.
    void start();

    // Audio thread. Adds the click to both blocks over the shorter of the
    // two. Nothing happens for Off, a level of 0.001 or less, or an idle click.
    // `duration_ms` is the 60 dB decay time, `tune` the frequency in Hz.
    void process(std::span<float> left, std::span<float> right, ClickType type, float duration_ms, float tune,
                 float level);

    // Audio thread (the owner). True once the decay reached 0.001.
    bool idle() const { return !(envelope_ > SILENT_LEVEL); }

private:
    static constexpr float SILENT_LEVEL = 0.001f;

    float sample_rate_;
    float time_ = 0.f;      // seconds since the start
    float envelope_ = 0.f;  // current decay amplitude
    Xoshiro128Plus noise_{0xadfe1a2au, 0xcb68f0b8u, 0xf7cc740cu, 0xe04bcdf4u};
    DcBlocker dc_;
};

}  // namespace varek
