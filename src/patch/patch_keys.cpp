/*
 * Builds the patch key vocabulary once, on first use, and answers lookups into it. Fixed layer
 * keys, generated modulation-slot keys and channel keys are gathered in that order into one
 * vector, and a hash map from key text to index serves find_patch_key. Each entry carries a plain
 * function pointer that reaches its Param from a channel, a layer and a slot index, so callers can
 * turn a key into a parameter without knowing the parameter layout. The slot key texts are built
 * at run time and stored inside the vocabulary, so the string_views in its entries stay valid for
 * the program's life.
 */
#include "patch/patch_keys.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace varek {

namespace {

using Form = PatchValueForm;
using Scope = PatchKeyScope;
namespace names = patch_names;

// The parameter a key stands for, reached from the channel and the chosen layer.
#define LAYER(member) [](ChannelParams&, VoiceLayerParams& l, std::size_t) -> Param& { return l.member; }
// LAYER (above) and CHANNEL expand to captureless lambdas that convert to PatchParamAccess. Both
// ignore the slot index, which only the generated slot keys pass through.
#define CHANNEL(member) [](ChannelParams& c, VoiceLayerParams&, std::size_t) -> Param& { return c.member; }

// plain, toggle and whole differ only in form. Like named, each starts as a Layer key with slot 0,
// because only the generated slot keys need another slot.
constexpr PatchKey plain(std::string_view key, PatchParamAccess access) {
    return {key, Form::Plain, Scope::Layer, nullptr, access, 0};
}
constexpr PatchKey toggle(std::string_view key, PatchParamAccess access) {
    return {key, Form::Switch, Scope::Layer, nullptr, access, 0};
}
constexpr PatchKey whole(std::string_view key, PatchParamAccess access) {
    return {key, Form::Whole, Scope::Layer, nullptr, access, 0};
}
// Only the table's address is kept, so the table must outlive the vocabulary; the names:: tables
// passed here are namespace-scope objects.
constexpr PatchKey named(std::string_view key, const PatchNameTable& table, PatchParamAccess access) {
    return {key, Form::Name, Scope::Layer, &table, access, 0};
}
// Takes a finished key and changes only its scope. The default is Channel, and only ChokeGroup
// passes ChannelShared.
constexpr PatchKey on_channel(PatchKey key, Scope scope = Scope::Channel) {
    key.scope = scope;
    return key;
}

// The fixed keys, group by group.
const PatchKey FIXED_KEYS[] = {
    // the layer's own
    plain("Pan", LAYER(pan)),
    plain("Level", LAYER(level)),
    plain("VelOsc", LAYER(vel_osc)),
    plain("VelNoise", LAYER(vel_noise)),
    plain("VelMod", LAYER(vel_mod)),
    named("SatTopology", names::SAT_TOPOLOGY, LAYER(sat_topology)),
    plain("FeedbackAmt", LAYER(feedback_amount)),
    toggle("OscRingMod", LAYER(osc_ring_mod)),
    named("HatMode", names::HAT_MODE, LAYER(hat_mode)),
    // oscillator
    named("OscWave", names::OSC_WAVE, LAYER(osc.wave)),
    plain("OscFreq", LAYER(osc.freq)),
    plain("OscAtk", LAYER(osc.attack)),
    plain("OscDcy", LAYER(osc.decay)),
    plain("OscPwm", LAYER(osc.pwm)),
    plain("OscSync", LAYER(osc.sync)),
    plain("OscSubLevel", LAYER(osc.sub_level)),
    named("SynthType", names::SYNTH_TYPE, LAYER(osc.synthesis_type)),
    plain("FMRatio", LAYER(osc.fm_ratio)),
    plain("FMAmt", LAYER(osc.fm_amount)),
    named("ModMode", names::PITCH_MOD_MODE, LAYER(osc.pitch_mod_mode)),
    plain("ModAmt", LAYER(osc.pitch_mod_amt)),
    plain("ModRate", LAYER(osc.pitch_mod_rate)),
    whole("OscClusterCount", LAYER(osc.cluster_count)),
    plain("OscClusterSpread", LAYER(osc.cluster_spread)),
    named("OscClusterRatios", names::CLUSTER_SET, LAYER(osc.cluster_ratios)),
    named("OscClusterWave", names::CLUSTER_WAVE, LAYER(osc.cluster_wave)),
    plain("OscPitchCurve", LAYER(osc.pitch_curve)),
    plain("OscPitchHold", LAYER(osc.pitch_hold)),
    plain("OscFmDecay", LAYER(osc.fm_decay)),
    toggle("OscSubBypass", LAYER(osc.sub_bypass)),
    named("OscBraidsWave", names::BRAIDS_WAVE, LAYER(osc.braids_wave)),
    plain("OscTimbre", LAYER(osc.timbre)),
    plain("OscColor", LAYER(osc.color)),
    plain("OscGranGrainSize", LAYER(osc.gran_grain_size)),
    plain("OscGranScatter", LAYER(osc.gran_scatter)),
    plain("OscGranDensity", LAYER(osc.gran_density)),
    plain("OscGranPitch", LAYER(osc.gran_pitch)),
    // oscillator 2
    toggle("Osc2Enable", LAYER(osc2.enable)),
    named("Osc2Wave", names::OSC_WAVE, LAYER(osc2.wave)),
    plain("Osc2Freq", LAYER(osc2.freq)),
    plain("Osc2Atk", LAYER(osc2.attack)),
    plain("Osc2Dcy", LAYER(osc2.decay)),
    plain("Osc2Pwm", LAYER(osc2.pwm)),
    plain("Osc2Sync", LAYER(osc2.sync)),
    plain("Osc2Level", LAYER(osc2.level)),
    plain("OscLayerMix", LAYER(osc2.layer_mix)),
    named("Osc2SynthType", names::SYNTH_TYPE, LAYER(osc2.synthesis_type)),
    plain("Osc2FMRatio", LAYER(osc2.fm_ratio)),
    plain("Osc2FMAmt", LAYER(osc2.fm_amount)),
    named("Osc2ModMode", names::OSC2_PITCH_MOD_MODE, LAYER(osc2.pitch_mod_mode)),
    plain("Osc2ModAmt", LAYER(osc2.pitch_mod_amt)),
    plain("Osc2ModRate", LAYER(osc2.pitch_mod_rate)),
    whole("Osc2ClusterCount", LAYER(osc2.cluster_count)),
    plain("Osc2ClusterSpread", LAYER(osc2.cluster_spread)),
    named("Osc2ClusterRatios", names::CLUSTER_SET, LAYER(osc2.cluster_ratios)),
    named("Osc2ClusterWave", names::CLUSTER_WAVE, LAYER(osc2.cluster_wave)),
    plain("Osc2PitchCurve", LAYER(osc2.pitch_curve)),
    plain("Osc2PitchHold", LAYER(osc2.pitch_hold)),
    plain("Osc2FmDecay", LAYER(osc2.fm_decay)),
    toggle("Osc2SubBypass", LAYER(osc2.sub_bypass)),
    named("Osc2BraidsWave", names::BRAIDS_WAVE, LAYER(osc2.braids_wave)),
    plain("Osc2Timbre", LAYER(osc2.timbre)),
    plain("Osc2Color", LAYER(osc2.color)),
    plain("Osc2GranGrainSize", LAYER(osc2.gran_grain_size)),
    plain("Osc2GranScatter", LAYER(osc2.gran_scatter)),
    plain("Osc2GranDensity", LAYER(osc2.gran_density)),
    plain("Osc2GranPitch", LAYER(osc2.gran_pitch)),
    // noise
    plain("Mix", LAYER(noise.level)),
    named("NoiseType", names::NOISE_TYPE, LAYER(noise.type)),
    plain("NEnvAtk", LAYER(noise.attack)),
    plain("NEnvDcy", LAYER(noise.decay)),
    plain("NFilFrq", LAYER(noise.filter_freq)),
    plain("NFilQ", LAYER(noise.filter_q)),
    named("NFilMod", names::FILTER_MODE, LAYER(noise.filter_mode)),
    named("NFilModel", names::FILTER_MODEL, LAYER(noise.filter_model)),
    named("NEnvMode", names::NOISE_ENV_MODE, LAYER(noise.env_mode)),
    toggle("NStereo", LAYER(noise.stereo)),
    plain("MetalTune", LAYER(noise.metal_tune)),
    plain("MetalFb", LAYER(noise.metal_feedback)),
    plain("MetalDamp", LAYER(noise.metal_damp)),
    plain("SamplePitch", LAYER(noise.sample_pitch)),
    plain("SampleStart", LAYER(noise.sample_start)),
    plain("SampleLength", LAYER(noise.sample_length)),
    plain("WireMix", LAYER(noise.wire_mix)),
    plain("WireTune", LAYER(noise.wire_tune)),
    plain("WireTension", LAYER(noise.wire_tension)),
    plain("WireDamping", LAYER(noise.wire_damping)),
    plain("NColor", LAYER(noise.noise_color)),
    plain("KarplusFreq", LAYER(noise.karplus_freq)),
    plain("KarplusDecay", LAYER(noise.karplus_decay)),
    plain("KarplusDamp", LAYER(noise.karplus_damp)),
    // noise 2
    toggle("Noise2Enable", LAYER(noise2.enable)),
    plain("Noise2Level", LAYER(noise2.level)),
    plain("NoiseLayerMix", LAYER(noise2.layer_mix)),
    named("Noise2Type", names::NOISE_TYPE, LAYER(noise2.type)),
    plain("Noise2Atk", LAYER(noise2.attack)),
    plain("Noise2Dcy", LAYER(noise2.decay)),
    plain("Noise2FilFrq", LAYER(noise2.filter_freq)),
    plain("Noise2FilQ", LAYER(noise2.filter_q)),
    named("Noise2FilMod", names::FILTER_MODE, LAYER(noise2.filter_mode)),
    named("Noise2FilModel", names::FILTER_MODEL, LAYER(noise2.filter_model)),
    named("Noise2EnvMode", names::NOISE_ENV_MODE, LAYER(noise2.env_mode)),
    toggle("Noise2Stereo", LAYER(noise2.stereo)),
    plain("Noise2MetalTune", LAYER(noise2.metal_tune)),
    plain("Noise2MetalFb", LAYER(noise2.metal_feedback)),
    plain("Noise2MetalDamp", LAYER(noise2.metal_damp)),
    plain("Noise2SamplePitch", LAYER(noise2.sample_pitch)),
    plain("Noise2SampleStart", LAYER(noise2.sample_start)),
    plain("Noise2SampleLength", LAYER(noise2.sample_length)),
    plain("Noise2WireMix", LAYER(noise2.wire_mix)),
    plain("Noise2WireTune", LAYER(noise2.wire_tune)),
    plain("Noise2WireTension", LAYER(noise2.wire_tension)),
    plain("Noise2WireDamping", LAYER(noise2.wire_damping)),
    plain("Noise2Color", LAYER(noise2.noise_color)),
    plain("Noise2KarplusFreq", LAYER(noise2.karplus_freq)),
    plain("Noise2KarplusDecay", LAYER(noise2.karplus_decay)),
    plain("Noise2KarplusDamp", LAYER(noise2.karplus_damp)),
    // filter
    plain("FilFreq", LAYER(filter.cutoff)),
    plain("FilRes", LAYER(filter.res)),
    named("FilMode", names::FILTER_MODE, LAYER(filter.mode)),
    named("FilModel", names::FILTER_MODEL, LAYER(filter.model)),
    plain("FilDrive", LAYER(filter.drive)),
    // effects
    plain("DistAmt", LAYER(fx.distort)),
    named("DistAlgo", names::DISTORT_ALGO, LAYER(fx.distort_algo)),
    plain("BitCrush", LAYER(fx.bit_crush)),
    plain("BitCrushMix", LAYER(fx.bit_crush_mix)),
    plain("BitCrushDither", LAYER(fx.bit_crush_dither)),
    plain("RingModFreq", LAYER(fx.ring_mod_freq)),
    plain("RingModMix", LAYER(fx.ring_mod_mix)),
    named("RingWave", names::RING_WAVE, LAYER(fx.ring_mod_wave)),
    plain("RingModStereo", LAYER(fx.ring_mod_stereo)),
    plain("WidenerAmt", LAYER(fx.widener_amt)),
    plain("WavefoldAmt", LAYER(fx.wavefold_amt)),
    plain("FreqShift", LAYER(fx.freq_shift)),
    plain("FreqShiftMix", LAYER(fx.freq_shift_mix)),
    plain("DelaySend", LAYER(fx.delay_send)),
    plain("DelayTime", LAYER(fx.delay_time)),
    plain("DelayFb", LAYER(fx.delay_feedback)),
    plain("RevSend", LAYER(fx.reverb_send)),
    plain("RevSize", LAYER(fx.reverb_size)),
    plain("RevDecay", LAYER(fx.reverb_decay)),
    plain("RevDamp", LAYER(fx.reverb_damp)),
    plain("RevPinch", LAYER(fx.reverb_pinch)),
    plain("RevSqueeze", LAYER(fx.reverb_squeeze)),
    toggle("RevFreeze", LAYER(fx.reverb_freeze)),
    named("RevMode", names::REVERB_MODE, LAYER(fx.reverb_mode)),
    plain("SpectralSend", LAYER(fx.spectral_send)),
    plain("SpectralGate", LAYER(fx.spectral_gate)),
    plain("SpectralTilt", LAYER(fx.spectral_tilt)),
    plain("SpectralMorph", LAYER(fx.spectral_morph)),
    plain("SpectralSmooth", LAYER(fx.spectral_smooth)),
    toggle("SpectralFreeze", LAYER(fx.spectral_freeze)),
    plain("PhaserRate", LAYER(fx.phaser_rate)),
    plain("PhaserDepth", LAYER(fx.phaser_depth)),
    plain("PhaserFb", LAYER(fx.phaser_feedback)),
    plain("PhaserMix", LAYER(fx.phaser_mix)),
    plain("ChorusRate", LAYER(fx.chorus_rate)),
    plain("ChorusDepth", LAYER(fx.chorus_depth)),
    plain("ChorusMix", LAYER(fx.chorus_mix)),
    toggle("ChorusBassMode", LAYER(fx.chorus_bass_mode)),
    plain("EQLowFreq", LAYER(fx.eq_low_freq)),
    plain("EQLow", LAYER(fx.eq_low_gain)),
    plain("EQMidFreq", LAYER(fx.eq_mid_freq)),
    plain("EQMidGain", LAYER(fx.eq_mid_gain)),
    plain("EQHighFreq", LAYER(fx.eq_high_freq)),
    plain("EQHigh", LAYER(fx.eq_high_gain)),
    named("ClickType", names::CLICK_TYPE, LAYER(fx.click_type)),
    plain("ClickLevel", LAYER(fx.click_level)),
    plain("ClickTune", LAYER(fx.click_tune)),
    plain("ClickDuration", LAYER(fx.click_duration)),
    // LFOs and modulation envelopes (their slots follow below)
    named("Lfo1Wave", names::LFO_WAVE, LAYER(lfo1.wave)),
    plain("Lfo1Rate", LAYER(lfo1.rate)),
    named("Lfo1Pol", names::LFO_POLARITY, LAYER(lfo1.polarity)),
    toggle("Lfo1Retrig", LAYER(lfo1.retrig)),
    named("Lfo2Wave", names::LFO_WAVE, LAYER(lfo2.wave)),
    plain("Lfo2Rate", LAYER(lfo2.rate)),
    named("Lfo2Pol", names::LFO_POLARITY, LAYER(lfo2.polarity)),
    toggle("Lfo2Retrig", LAYER(lfo2.retrig)),
    plain("Me1Attack", LAYER(me1.attack)),
    plain("Me1Decay", LAYER(me1.decay)),
    plain("Me1Sustain", LAYER(me1.sustain)),
    plain("Me1Release", LAYER(me1.release)),
    toggle("Me1Retrig", LAYER(me1.retrig)),
    plain("Me2Attack", LAYER(me2.attack)),
    plain("Me2Decay", LAYER(me2.decay)),
    plain("Me2Sustain", LAYER(me2.sustain)),
    plain("Me2Release", LAYER(me2.release)),
    toggle("Me2Retrig", LAYER(me2.retrig)),
};

// Appended after the slot keys, so these eight entries come last in the vocabulary. Their access
// functions reach ChannelParams members and ignore the layer argument, whichever layer the caller
// passes.
const PatchKey CHANNEL_KEYS[] = {
    on_channel(named("Archetype", names::ARCHETYPE, CHANNEL(archetype))),
    on_channel(named("ChokeGroup", names::CHOKE_GROUP, CHANNEL(choke_group)), Scope::ChannelShared),
    on_channel(named("FilterDriveType", names::DRIVE_TYPE, CHANNEL(filter_drive_type))),
    on_channel(plain("TransAttack", CHANNEL(trans_attack))),
    on_channel(plain("TransSustain", CHANNEL(trans_sustain))),
    on_channel(plain("CompThresh", CHANNEL(comp_thresh))),
    on_channel(plain("CompRatio", CHANNEL(comp_ratio))),
    on_channel(named("SidechainSource", names::SIDECHAIN_SOURCE, CHANNEL(sc_source))),
};

#undef LAYER
#undef CHANNEL

// The four modulation sources, in key order.
struct SlotSource {
    // Key text prefix: each slot key is this prefix, "M", the slot number from 1, then "Dest" or
    // "Amt".
    std::string_view prefix;
    // Reach this source's destination Param (dest) and amount Param (amt) for slot s. Each is
    // called with the entry's stored slot index, so one function serves every slot of the source.
    PatchParamAccess dest;
    PatchParamAccess amt;
};

// This order fixes the slot keys' order in the vocabulary: every Lfo1 slot, then Lfo2, Me1 and
// Me2, each slot giving Dest before Amt.
const SlotSource SLOT_SOURCES[] = {
    {"Lfo1",
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.lfo1.slots[s].dest; },
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.lfo1.slots[s].amt; }},
    {"Lfo2",
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.lfo2.slots[s].dest; },
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.lfo2.slots[s].amt; }},
    {"Me1", [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.me1.slots[s].dest; },
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.me1.slots[s].amt; }},
    {"Me2", [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.me2.slots[s].dest; },
     [](ChannelParams&, VoiceLayerParams& l, std::size_t s) -> Param& { return l.me2.slots[s].amt; }},
};

// Four sources, MOD_SLOTS slots each, two keys per slot; with 15 slots that makes the header's 120
// slot keys.
constexpr std::size_t SLOT_KEY_COUNT = std::size(SLOT_SOURCES) * MOD_SLOTS * 2;

// Owns every entry and the texts that the generated entries point into. It is built once and never
// changed, so the views held in keys and by_key stay valid.
struct Vocabulary {
    // The slot keys' texts; the entries' views point into them.
    std::array<std::string, SLOT_KEY_COUNT> slot_texts;
    // Entries in vocabulary order; patch_vocabulary hands out a view of this vector.
    std::vector<PatchKey> keys;
    // Key text to index into keys. Its string_view keys point at the same texts as the entries:
    // static literals for fixed and channel keys, slot_texts for slot keys.
    std::unordered_map<std::string_view, std::size_t> by_key;

    Vocabulary() {
        // Reserves the header's declared total up front. The entries are copied by value, so a
        // reallocation would not affect the views they hold.
        keys.reserve(PATCH_KEY_COUNT);
        keys.insert(keys.end(), std::begin(FIXED_KEYS), std::end(FIXED_KEYS));
        // Index into slot_texts, advanced once per generated key.
        std::size_t text = 0;
        for (const SlotSource& source : SLOT_SOURCES) {
            for (std::size_t s = 0; s < MOD_SLOTS; ++s) {
                // For Lfo1 slot 0 this gives "Lfo1M1", so the keys are "Lfo1M1Dest" and
                // "Lfo1M1Amt"; slot 14 gives "Lfo1M15".
                const std::string stem = std::string(source.prefix) + "M" + std::to_string(s + 1);
                // The entry's view is taken from slot_texts[text] after assignment. That string is
                // never changed or moved afterwards, because the vocabulary lives in a
                // function-local static.
                slot_texts[text] = stem + "Dest";
                // Dest keys store a destination name, using the shared modulation-destination
                // table, and keep the slot index for the access function.
                keys.push_back({slot_texts[text++], Form::Name, Scope::Layer, &mod_destination_names(),
                                source.dest, std::uint8_t(s)});
                slot_texts[text] = stem + "Amt";
                // Amt keys store a plain number and have no name table.
                keys.push_back(
                    {slot_texts[text++], Form::Plain, Scope::Layer, nullptr, source.amt, std::uint8_t(s)});
            }
        }
        keys.insert(keys.end(), std::begin(CHANNEL_KEYS), std::end(CHANNEL_KEYS));
        // emplace leaves an existing text alone, so if two entries shared a text, the earlier
        // index would stay in by_key.
        for (std::size_t i = 0; i < keys.size(); ++i) by_key.emplace(keys[i].key, i);
    }
};

// C++ runs this initialization exactly once, even when several threads make the first call
// together. Afterwards the object is only read, which is what lets every function below run on any
// thread.
const Vocabulary& vocabulary() {
    static const Vocabulary v;
    return v;
}

}  // namespace

// The span views the vector inside the static vocabulary, so it stays valid for the rest of the
// program.
std::span<const PatchKey> patch_vocabulary() {
    return vocabulary().keys;
}

// Exact hash lookup with no trimming or case folding: "mix" or " Mix" find nothing. The pointer
// returned aims into keys, which never changes after construction.
const PatchKey* find_patch_key(std::string_view key) {
    const Vocabulary& v = vocabulary();
    const auto it = v.by_key.find(key);
    return it == v.by_key.end() ? nullptr : &v.keys[it->second];
}

const PatchNameTable* patch_name_table(std::string_view key) {
    // Checked before the lookup because "NEnvMod" has no entry of its own; it shares NEnvMode's
    // table, so text written under either key resolves against the same names.
    if (key == "NEnvMod") return &patch_names::NOISE_ENV_MODE;
    const PatchKey* entry = find_patch_key(key);
    // Entries other than Name keys carry a null table, so a numeric key such as "Pan" also gives
    // null.
    return entry ? entry->names : nullptr;
}

}  // namespace varek

// Compiled in a batch with other files: the shorthands end here.
#undef LAYER
#undef CHANNEL
