#include "dsp/envelope.h"

#include <algorithm>
#include <cmath>

namespace varek {

namespace {
// An exponential segment falls to 1 % of its start over its time.
constexpr float EXP_SEGMENT_TARGET = 0.01f;
// Levels at or below this count as silent.
constexpr float SILENT_LEVEL = 0.001f;
// Each clap slap rises to full level in 2 ms.
constexpr float BURST_RISE_SECONDS = 0.002f;
}  // namespace

Envelope::Envelope(float sample_rate) : sample_rate_(sample_rate) {}

void Envelope::set_sample_rate(float rate) {
    sample_rate_ = rate;
    set_times();
}

void Envelope::reset() {
    choked_ = false;
    level = 0.f;
    stage = EnvelopeStage::Idle;
    burst_count_ = 0;
    burst_timer_ = 0.f;
    set_times();
}

float Envelope::burst_spread() const { return std::clamp(10.f * attack, 0.f, 1.f); }

void Envelope::set_times() {
    const float r = sample_rate_;
    const float release_samples = std::max(r * release, 1.f);
    if (!choked_) release_step = level / release_samples;
    const StepInputs inputs{r, attack, decay, sustain, release, shape};
    if (inputs == computed_for_) return;
    computed_for_ = inputs;
    const float attack_samples = std::max(r * attack, 1.f);
    const float decay_samples = std::max(r * decay, 1.f);
    attack_step_ = 1.f / attack_samples;
    decay_step_ = (1.f - sustain) / decay_samples;
    decay_mul_ = std::pow(EXP_SEGMENT_TARGET, 1.f / decay_samples);
    release_mul_ = std::pow(EXP_SEGMENT_TARGET, 1.f / release_samples);
    if (shape == EnvelopeShape::Burst) {
        // A short attack packs the slaps tightly (5 ms apart), no attack
        // spreads them to 25 ms.
        burst_interval_ = 0.005f + 0.02f * (1.f - burst_spread());
        attack_step_ = 1.f / (r * BURST_RISE_SECONDS);
    }
}

void Envelope::start() {
    if (stage != EnvelopeStage::Idle && !retrigger) return;
    choked_ = false;
    stage = EnvelopeStage::Attack;
    level = 0.f;
    set_times();
    if (shape == EnvelopeShape::Burst) {
        burst_timer_ = 0.f;
        burst_count_ = 3 + std::int32_t(4.f * burst_spread());
    }
}

void Envelope::enter_release(float step) {
    if (stage == EnvelopeStage::Idle) return;
    stage = EnvelopeStage::Release;
    release_step = step;
}

void Envelope::choke(float step) {
    if (stage == EnvelopeStage::Idle) return;
    shape = EnvelopeShape::Linear;
    stage = EnvelopeStage::Release;
    release_step = step;
    choked_ = true;
}

void Envelope::process(std::span<float> out) {
    const float s = sustain;
    const bool linear = shape == EnvelopeShape::Linear;
    const float floor_level = linear ? s : std::max(s, SILENT_LEVEL);
    const float release_from_sustain = s / std::max(sample_rate_ * release, 1.f);
    const float timer_step = 1.f / sample_rate_;

    for (float& o : out) {
        switch (stage) {
            case EnvelopeStage::Idle:
                o = 0.f;
                break;
            case EnvelopeStage::Attack:
                if (shape == EnvelopeShape::Burst) {
                    burst_timer_ += timer_step;
                    if (burst_timer_ < burst_interval_) {
                        level = std::clamp(level + attack_step_, 0.f, 1.f);
                    } else {
                        burst_timer_ = 0.f;
                        if (burst_count_ >= 1) {
                            --burst_count_;
                            level = 0.f;
                        } else {
                            level = 1.f;
                            stage = EnvelopeStage::Decay;
                        }
                    }
                } else {
                    level += attack_step_;
                    if (level >= 1.f) {
                        level = 1.f;
                        stage = EnvelopeStage::Decay;
                    }
                    level = std::clamp(level, 0.f, 1.f);
                }
                o = level;
                break;
            case EnvelopeStage::Decay:
                if (linear) {
                    level -= decay_step_;
                } else {
                    level *= decay_mul_;
                }
                if (level > floor_level) {
                    o = level;
                } else if (s > SILENT_LEVEL) {
                    level = s;
                    if (one_shot) {
                        stage = EnvelopeStage::Release;
                        release_step = release_from_sustain;
                    } else {
                        stage = EnvelopeStage::Sustain;
                    }
                    o = s;
                } else {
                    level = 0.f;
                    stage = EnvelopeStage::Idle;
                    o = 0.f;
                }
                break;
            case EnvelopeStage::Sustain:
                o = level;
                break;
            case EnvelopeStage::Release:
                if (linear || choked_) {
                    level -= release_step;
                } else {
                    level *= release_mul_;
                }
                if (level > SILENT_LEVEL) {
                    o = level;
                } else {
                    level = 0.f;
                    stage = EnvelopeStage::Idle;
                    choked_ = false;
                    o = 0.f;
                }
                break;
        }
    }
}

}  // namespace varek
