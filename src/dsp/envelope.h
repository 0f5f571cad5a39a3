#pragma once
// Attack-decay-sustain-release generator for amplitudes, pitch, FM depth and
// modulation. The attack is linear; decay and release fall linearly or
// exponentially. The Burst shape repeats the attack a few times before the
// decay, the way the several slaps of a hand clap blur into one hit.
//
// The voice writes times, sustain, shape and flags straight into the public
// fields and then calls set_times; release and choke move a running envelope
// into its release stage with enter_release.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varek {

enum class EnvelopeStage : std::uint8_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };
enum class EnvelopeShape : std::uint8_t { Exp = 0, Linear = 1, Burst = 2 };

class Envelope {
public:
    explicit Envelope(float sample_rate = 44100.f);

    // Audio or activation thread, between blocks. Recomputes the steps.
    void set_sample_rate(float rate);

    // Audio thread. Back to a silent idle envelope; times and shape stay.
    void reset();

    // Audio thread. Recomputes the per-sample steps from the times, sustain,
    // current level, shape and sample rate; call after changing any of them.
    void set_times();

    // Audio thread. Starts a note: restarts from 0 when idle or when
    // `retrigger` is on, otherwise a running envelope carries on.
    void start();

    // Audio thread. Moves a non-idle envelope into its release stage; `step`
    // is the level a linear release removes per sample (an exponential one
    // uses the release time). An idle envelope stays idle.
    void enter_release(float step);

    // Audio thread. Cuts a running envelope short (a choke group): into its
    // release stage with the linear shape, removing `step` per sample. The
    // cut keeps its step and stays linear until the envelope is idle or
    // starts again, whatever times or shape the owner writes meanwhile (the
    // voice renews both every block). An idle envelope stays idle.
    void choke(float step);

    // Audio thread. Writes out.size() successive levels.
    void process(std::span<float> out);

    // Audio thread. process() for up to four envelopes, each into its own
    // block of `count` levels (envelopes[k] into outputs[k]), with the same
    // levels: the exponential decays they share run side by side in vector
    // lanes until one of them ends.
    static void process_together(std::span<Envelope* const> envelopes, std::span<float* const> outputs,
                                 std::size_t count);

    // Audio thread (the owner).
    bool idle() const { return stage == EnvelopeStage::Idle; }
    float sample_rate() const { return sample_rate_; }

    // Times in seconds, levels 0..1.
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.5f;
    float release = 0.2f;
    EnvelopeShape shape = EnvelopeShape::Linear;
    bool retrigger = true;
    // The decay ends in the release stage instead of holding the sustain level.
    bool one_shot = false;

    float level = 0.f;
    EnvelopeStage stage = EnvelopeStage::Idle;
    float release_step = 0.f;  // level removed per sample by a linear release

private:
    float burst_spread() const;  // 0 for a tight clap .. 1 for a loose one

    float sample_rate_;
    float attack_step_ = 0.f;
    float decay_step_ = 0.f;
    float decay_mul_ = 0.999f;
    float release_mul_ = 0.999f;
    std::int32_t burst_count_ = 0;
    float burst_timer_ = 0.f;
    float burst_interval_ = 0.01f;
    bool choked_ = false;

    // What the steps above were last computed from. The voice sets the times
    // every block, mostly to the same values; those skip the powers.
    struct StepInputs {
        float rate = -1.f, attack = -1.f, decay = -1.f, sustain = -1.f, release = -1.f;
        EnvelopeShape shape = EnvelopeShape::Exp;
        bool operator==(const StepInputs&) const = default;
    };
    StepInputs computed_for_{};
};

}  // namespace varek
