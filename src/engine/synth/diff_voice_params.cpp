// Audio thread only: nothing here allocates, locks or waits.
#include "engine/synth/diff_voice_params.h"

#include <cmath>

#include "models/lane_param.h"

namespace varek {
namespace {

// One recorded value: its identifier and where the record keeps it.
struct DiffedField {
    // The field's identifier, which lane_param_id turns into the id stored in each diff entry.
    LaneParam param;
    // A plain function pointer, so each captureless lambda in the table converts to it and the
    // table can be constexpr. It returns the field's value from a record.
    float (*read)(const VoiceParams&);
};

using P = LaneParam;
// Each row is one value that can be recorded, and the row order is the order in which a channel's
// changes are listed. A field of VoiceParams with no row here is never reported, however far it
// moves.
constexpr std::array<DiffedField, DIFFED_PARAM_COUNT> DIFFED_FIELDS = {{
    {P::Level, [](const VoiceParams& p) { return p.level; }},
    {P::Pan, [](const VoiceParams& p) { return p.pan; }},
    {P::Mix, [](const VoiceParams& p) { return p.mix; }},
    {P::OscLayerMix, [](const VoiceParams& p) { return p.osc_layer_mix; }},
    {P::NoiseLayerMix, [](const VoiceParams& p) { return p.noise_layer_mix; }},
    {P::Pitch, [](const VoiceParams& p) { return p.osc.freq; }},
    {P::OscPwm, [](const VoiceParams& p) { return p.osc.pwm; }},
    {P::OscSync, [](const VoiceParams& p) { return p.osc.sync; }},
    {P::SubLevel, [](const VoiceParams& p) { return p.osc.sub_level; }},
    {P::FmAmount, [](const VoiceParams& p) { return p.osc.fm_amount; }},
    {P::FmRatio, [](const VoiceParams& p) { return p.osc.fm_ratio; }},
    {P::OscAttack, [](const VoiceParams& p) { return p.osc.attack; }},
    {P::Decay, [](const VoiceParams& p) { return p.osc.decay; }},  // OscDecay and Decay are one value
    {P::PitchModAmt, [](const VoiceParams& p) { return p.osc.pitch_mod_amt; }},
    {P::PitchModRate, [](const VoiceParams& p) { return p.osc.pitch_mod_rate; }},
    {P::NoiseFilter, [](const VoiceParams& p) { return p.noise.filter_freq; }},
    {P::NoiseFilterQ, [](const VoiceParams& p) { return p.noise.filter_q; }},
    {P::MetalTune, [](const VoiceParams& p) { return p.noise.metal_tune; }},
    {P::MetalFeedback, [](const VoiceParams& p) { return p.noise.metal_feedback; }},
    {P::MetalDamp, [](const VoiceParams& p) { return p.noise.metal_damp; }},
    {P::Filter, [](const VoiceParams& p) { return p.filter.cutoff; }},
    {P::FilterRes, [](const VoiceParams& p) { return p.filter.res; }},
    {P::FilterDrive, [](const VoiceParams& p) { return p.filter.drive; }},
    {P::Distort, [](const VoiceParams& p) { return p.fx.distort; }},
    {P::BitCrush, [](const VoiceParams& p) { return p.fx.bit_crush; }},
    {P::FreqShift, [](const VoiceParams& p) { return p.fx.freq_shift; }},
    {P::FreqShiftMix, [](const VoiceParams& p) { return p.fx.freq_shift_mix; }},
    {P::RingModFreq, [](const VoiceParams& p) { return p.fx.ring_mod_freq; }},
    {P::RingModMix, [](const VoiceParams& p) { return p.fx.ring_mod_mix; }},
    {P::WidenerAmt, [](const VoiceParams& p) { return p.fx.widener_amt; }},
    {P::WavefoldAmt, [](const VoiceParams& p) { return p.fx.wavefold_amt; }},
    {P::DelayTime, [](const VoiceParams& p) { return p.fx.delay_time; }},
    {P::DelayFeedback, [](const VoiceParams& p) { return p.fx.delay_feedback; }},
    {P::DelaySend, [](const VoiceParams& p) { return p.fx.delay_send; }},
    {P::ReverbSend, [](const VoiceParams& p) { return p.fx.reverb_send; }},
    {P::ReverbSize, [](const VoiceParams& p) { return p.fx.reverb_size; }},
    {P::ReverbDecay, [](const VoiceParams& p) { return p.fx.reverb_decay; }},
    {P::ReverbDamp, [](const VoiceParams& p) { return p.fx.reverb_damp; }},
    {P::ReverbPinch, [](const VoiceParams& p) { return p.fx.reverb_pinch; }},
    {P::ReverbSqueeze, [](const VoiceParams& p) { return p.fx.reverb_squeeze; }},
    {P::PhaserRate, [](const VoiceParams& p) { return p.fx.phaser_rate; }},
    {P::PhaserDepth, [](const VoiceParams& p) { return p.fx.phaser_depth; }},
    {P::PhaserFeedback, [](const VoiceParams& p) { return p.fx.phaser_feedback; }},
    {P::PhaserMix, [](const VoiceParams& p) { return p.fx.phaser_mix; }},
    {P::ChorusRate, [](const VoiceParams& p) { return p.fx.chorus_rate; }},
    {P::ChorusDepth, [](const VoiceParams& p) { return p.fx.chorus_depth; }},
    {P::ChorusMix, [](const VoiceParams& p) { return p.fx.chorus_mix; }},
}};

}  // namespace

// Compares two records row by row and lists, for each field that moved by more than
// PARAM_CHANGE_EPSILON, its id and its new value, not the difference. Two identical records give
// no entries, and a change in reverb_send alone gives a single ReverbSend entry. The threshold is
// one absolute number for every field, whatever that field's range.
VoiceParamDiff diff_voice_params(const VoiceParams& old_params, const VoiceParams& new_params) {
    VoiceParamDiff diff;
    for (const DiffedField& field : DIFFED_FIELDS) {
        // The new value is read once and serves both as the compared value and as the entry's
        // value.
        const float now = field.read(new_params);
        // A comparison with not-a-number is false, so it never counts.
        if (std::fabs(field.read(old_params) - now) > PARAM_CHANGE_EPSILON) {
            // Each row appends at most once, so entries follow table order and never outnumber the
            // table's rows; size counts the entries filled.
            diff.entries[diff.size++] = {lane_param_id(field.param), now};
        }
    }
    return diff;
}

}  // namespace varek
