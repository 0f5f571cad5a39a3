/*
 * Gives the longest time a voice playing the record can keep sounding after a hit. The longest
 * amplitude envelope of the enabled layers is added to a fixed allowance for short rings and to
 * the delay and reverb tails of any send above the off threshold. Modulated gathers the
 * destinations that any slot of the two LFOs and two mod envelopes reaches with a nonzero amount;
 * each time it reaches counts at its longest. A frozen reverb makes the result infinite.
 */
#include "engine/voice/voice_tail.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "dsp/comb_reverb.h"
#include "dsp/delay.h"
#include "dsp/fdn_reverb.h"
#include "engine/voice/voice_choices.h"
#include "models/lane_param.h"

namespace varek {

namespace {

// A send at or below this adds no tail.
constexpr float TAIL_OFF = 0.001f;
// An exponential decay falls to 1 % over its time and on to the envelope's
// silence (0.1 %) in half that again.
constexpr double DECAY_TO_SILENCE = 1.5;
// The most a step's humanise stretches a decay: 2^1.5.
constexpr double LONGEST_HUMANISE = 2.8284271;
// The longest attack and decay the modulation can reach, in ms.
constexpr double LONGEST_MODULATED_ATTACK_MS = 500.0;
constexpr double LONGEST_MODULATED_DECAY_MS = 10000.0;
// The short rings after everything else: filters, phaser, chorus, widener.
constexpr double SHORT_RINGS = 0.05;

// The destinations the record's modulation slots reach.
class Modulated {
public:
    // Slots with a zero amount or a destination past LANE_PARAM_COUNT are skipped.
    explicit Modulated(const VoiceParams& p) {
        for (const VoiceModSlots* slots : {&p.lfo1.slots, &p.lfo2.slots, &p.me1.slots, &p.me2.slots})
            for (const VoiceModSlot& slot : *slots)
                if (slot.amount != 0.f && slot.dest < LANE_PARAM_COUNT) reached_.set(slot.dest);
    }
    bool any(std::initializer_list<LaneParam> targets) const {
        for (const LaneParam target : targets)
            if (reached_.test(static_cast<std::size_t>(target))) return true;
        return false;
    }

private:
    std::bitset<LANE_PARAM_COUNT> reached_;
};

// Attack plus decay to silence of one amplitude envelope, in seconds.
double envelope_seconds(float attack_ms, float decay_ms, bool attack_moves, bool decay_moves,
                        double stretch) {
    const double attack = attack_moves ? LONGEST_MODULATED_ATTACK_MS : std::max(double(attack_ms), 0.0);
    const double decay = decay_moves ? LONGEST_MODULATED_DECAY_MS : std::max(double(decay_ms), 0.0);
    // Example: attack 10 ms, decay 200 ms, stretch 2.828 gives (10 + 1.5 × 200 × 2.828) / 1000 ≈
    // 0.859 s.
    return (attack + DECAY_TO_SILENCE * decay * stretch) / 1000.0;
}

}  // namespace

double voice_tail_seconds(const VoiceParams& p) {
    const FxVoiceParams& fx = p.fx;
    if (fx.reverb_freeze) return std::numeric_limits<double>::infinity();

    // The humanise stretch always applies, because the tail must also cover a step that humanises
    // as far as it can.
    const double stretch = double(voice::hat_mode_factor(p.hat_mode)) * LONGEST_HUMANISE;
    const Modulated modulated(p);
    using L = LaneParam;
    // The shared Decay target counts only toward oscillator layer 1's decay here.
    const bool decay_moves = modulated.any({L::Decay});
    double note = std::max(envelope_seconds(p.osc.attack, p.osc.decay, modulated.any({L::OscAttack}),
                                            decay_moves || modulated.any({L::OscDecay}), stretch),
                           envelope_seconds(p.noise.attack, p.noise.decay, modulated.any({L::NoiseAttack}),
                                            modulated.any({L::NoiseDecay}), stretch));
    // The second layers count only when they are enabled.
    if (p.osc2.enable)
        note = std::max(note, envelope_seconds(p.osc2.attack, p.osc2.decay, modulated.any({L::Osc2Attack}),
                                               modulated.any({L::Osc2Decay}), stretch));
    if (p.noise2.enable)
        note =
            std::max(note, envelope_seconds(p.noise2.attack, p.noise2.decay, modulated.any({L::Noise2Attack}),
                                            modulated.any({L::Noise2Decay}), stretch));

    double effects = SHORT_RINGS;
    if (fx.delay_send > TAIL_OFF) {
        const bool moves = modulated.any({L::DelayTime, L::DelayFeedback});
        // A moved delay time or feedback counts at 2000 and 0.99.
        effects += moves ? Delay::tail_seconds(2000.f, 0.99f)
                         : Delay::tail_seconds(fx.delay_time, fx.delay_feedback);
    }
    if (fx.reverb_send > TAIL_OFF) {
        const bool moves = modulated.any({L::ReverbSize, L::ReverbDecay, L::ReverbPinch});
        const float size = moves ? 100.f : fx.reverb_size;
        const float decay = moves ? 100.f : fx.reverb_decay;
        // The hall mode uses the comb reverb's tail. The other mode takes the longer FDN tail over
        // two pinch values, which are the same pinch when unmoved and +100 and −100 when moved.
        const bool hall = voice::choice<voice::ReverbMode>(fx.reverb_mode, 2) == voice::ReverbMode::Hall;
        effects += hall ? CombReverb::tail_seconds(size, decay)
                        : std::max(FdnReverb::tail_seconds(size, decay, moves ? 100.f : fx.reverb_pinch),
                                   FdnReverb::tail_seconds(size, decay, moves ? -100.f : fx.reverb_pinch));
    }
    // The effects ring after the note, so the two times add.
    return note + effects;
}

}  // namespace varek
