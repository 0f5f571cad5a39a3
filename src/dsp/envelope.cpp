#include "dsp/envelope.h"

#include <algorithm>
#include <cmath>

#include "dsp/float4.h"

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

float Envelope::burst_spread() const {
    return std::clamp(10.f * attack, 0.f, 1.f);
}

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
    const bool burst = shape == EnvelopeShape::Burst;
    const float floor_level = linear ? s : std::max(s, SILENT_LEVEL);
    const float release_from_sustain = s / std::max(sample_rate_ * release, 1.f);
    const float timer_step = 1.f / sample_rate_;
    const float attack_step = attack_step_, decay_step = decay_step_, decay_mul = decay_mul_;
    const float release_mul = release_mul_, burst_interval = burst_interval_;
    const bool ends_in_release = one_shot;

    // The state in locals for the loop (the output could alias the members
    // as far as the compiler knows), written back at the end.
    float lvl = level;
    EnvelopeStage st = stage;
    float rel_step = release_step;
    std::int32_t bursts = burst_count_;
    float timer = burst_timer_;
    bool choked = choked_;

    // Each stage runs as a loop of its own until it hands over or the block
    // ends; the operations per sample are those of a step-by-step switch.
    float* o = out.data();
    const std::size_t count = out.size();
    std::size_t i = 0;
    while (i < count) {
        switch (st) {
            case EnvelopeStage::Idle:
                // Idle and sustain hold until the next call changes them.
                std::fill(o + i, o + count, 0.f);
                i = count;
                break;
            case EnvelopeStage::Attack:
                if (burst) {
                    while (i < count && st == EnvelopeStage::Attack) {
                        timer += timer_step;
                        if (timer < burst_interval) {
                            lvl = std::clamp(lvl + attack_step, 0.f, 1.f);
                        } else {
                            timer = 0.f;
                            if (bursts >= 1) {
                                --bursts;
                                lvl = 0.f;
                            } else {
                                lvl = 1.f;
                                st = EnvelopeStage::Decay;
                            }
                        }
                        o[i++] = lvl;
                    }
                } else {
                    while (i < count && st == EnvelopeStage::Attack) {
                        lvl += attack_step;
                        if (lvl >= 1.f) {
                            lvl = 1.f;
                            st = EnvelopeStage::Decay;
                        }
                        lvl = std::clamp(lvl, 0.f, 1.f);
                        o[i++] = lvl;
                    }
                }
                break;
            case EnvelopeStage::Decay: {
                // Falls until the level reaches the floor; that sample ends the stage.
                bool falling = true;
                if (linear) {
                    while (i < count && falling) {
                        lvl -= decay_step;
                        falling = lvl > floor_level;
                        if (falling) o[i++] = lvl;
                    }
                } else {
                    while (i < count && falling) {
                        lvl *= decay_mul;
                        falling = lvl > floor_level;
                        if (falling) o[i++] = lvl;
                    }
                }
                if (falling) break;
                if (s > SILENT_LEVEL) {
                    lvl = s;
                    if (ends_in_release) {
                        st = EnvelopeStage::Release;
                        rel_step = release_from_sustain;
                    } else {
                        st = EnvelopeStage::Sustain;
                    }
                    o[i++] = s;
                } else {
                    lvl = 0.f;
                    st = EnvelopeStage::Idle;
                    o[i++] = 0.f;
                }
                break;
            }
            case EnvelopeStage::Sustain:
                std::fill(o + i, o + count, lvl);
                i = count;
                break;
            case EnvelopeStage::Release: {
                bool sounding = true;
                if (linear || choked) {
                    while (i < count && sounding) {
                        lvl -= rel_step;
                        sounding = lvl > SILENT_LEVEL;
                        if (sounding) o[i++] = lvl;
                    }
                } else {
                    while (i < count && sounding) {
                        lvl *= release_mul;
                        sounding = lvl > SILENT_LEVEL;
                        if (sounding) o[i++] = lvl;
                    }
                }
                if (sounding) break;
                lvl = 0.f;
                st = EnvelopeStage::Idle;
                choked = false;
                o[i++] = 0.f;
                break;
            }
        }
    }

    level = lvl;
    stage = st;
    release_step = rel_step;
    burst_count_ = bursts;
    burst_timer_ = timer;
    choked_ = choked;
}

}  // namespace varek

namespace varek {

void Envelope::process_together(std::span<Envelope* const> envelopes, std::span<float* const> outputs,
                                std::size_t count) {
    // The envelopes in an exponential decay take lanes; an unused lane
    // multiplies 1 by 1 and never ends.
    Float4 levels = splat4(1.f), factors = splat4(1.f), floors = splat4(0.f);
    std::size_t lane_of[4] = {};
    std::size_t lanes = 0;
    for (std::size_t k = 0; k < envelopes.size() && k < 4; ++k) {
        const Envelope& e = *envelopes[k];
        if (e.stage != EnvelopeStage::Decay || e.shape == EnvelopeShape::Linear) continue;
        levels[lanes] = e.level;
        factors[lanes] = e.decay_mul_;
        floors[lanes] = std::max(e.sustain, SILENT_LEVEL);
        lane_of[lanes++] = k;
    }
    std::size_t done = 0;
    if (lanes >= 2) {
        // Each sample: the step process() takes, kept only while every lane
        // stays above its floor; the sample that ends a decay is left to
        // process().
        for (; done < count; ++done) {
            const Float4 next = levels * factors;
            if (!all4(next > floors)) break;
            levels = next;
            for (std::size_t l = 0; l < lanes; ++l) outputs[lane_of[l]][done] = levels[l];
        }
        for (std::size_t l = 0; l < lanes; ++l) envelopes[lane_of[l]]->level = levels[l];
    }
    for (std::size_t k = 0; k < envelopes.size(); ++k) {
        const bool ran = std::find(lane_of, lane_of + lanes, k) != lane_of + lanes && lanes >= 2;
        const std::size_t from = ran ? done : 0;
        envelopes[k]->process(std::span<float>(outputs[k] + from, count - from));
    }
}

}  // namespace varek
