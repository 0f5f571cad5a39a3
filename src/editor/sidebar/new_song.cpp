/*
 * Resets the editor to a fresh song. It sets the global parameters through the setter, makes every
 * pattern the default one, gives each channel the base patch and then a random patch of a drawn
 * archetype, and clears the engine-shared switches, the pattern chain and the song. Parameter
 * writes go through the ParamSetter; the pattern set, chain and song are changed under their
 * locks, and any whose lock was abandoned is skipped. song_dirty is stored last, with release
 * order.
 */
#include "editor/sidebar/new_song.h"

#include <atomic>
#include <cstdint>

#include "editor/actions/plain_set.h"
#include "patch/apply_patch_to_layer.h"
#include "randomizer/patch_randomizer.h"

namespace varek {
namespace {

constexpr float NEW_SONG_TEMPO = 120.f;
constexpr float NEW_SONG_SWING = 0.f;
constexpr float NEW_SONG_GAIN = 0.8f;
// The groove goes with the swing: a new song is not swung in secret.
constexpr GrooveTemplate NEW_SONG_GROOVE = GrooveTemplate::None;
constexpr float NEW_SONG_GROOVE_AMOUNT = 0.f;

bool fair_coin(PatchRng& rng) {
    // True for the lower half of the 64-bit range, so even odds.
    return rng.next_u64() < (std::uint64_t(1) << 63);
}

}  // namespace

ParsedPatch new_song_base_patch() {
    ParsedPatch patch;
    patch.enums["OscWave"] = "Sine";
    patch.params = {
        {"OscFreq", 55.f},    {"OscDcy", 30.f},   {"OscAtk", 0.f},     {"ModAmt", 0.f},
        {"ModRate", 50.f},    {"Mix", 0.f},       {"Level", 0.8f},     {"Pan", 0.f},
        {"FilFreq", 20000.f}, {"FilRes", 0.f},    {"DistAmt", 0.f},    {"BitCrush", 0.f},
        {"RevSend", 0.f},     {"DelaySend", 0.f}, {"Osc2Enable", 0.f}, {"Noise2Enable", 0.f},
    };
    return patch;
}

std::array<Archetype, CHANNEL_COUNT> new_song_archetypes(PatchRng& rng) {
    // The default kit, one archetype per channel in order.
    std::array<Archetype, CHANNEL_COUNT> kit = {Archetype::Kick, Archetype::Snare, Archetype::HiHat,
                                                Archetype::Clap, Archetype::Tom,   Archetype::Percussion,
                                                Archetype::Bass, Archetype::FX};
    // Half of new songs keep Bass and FX on the last two channels; a quarter get Cymbal and Bass,
    // and a quarter get Cymbal and FX.
    if (!fair_coin(rng)) {
        kit[6] = Archetype::Cymbal;
        kit[7] = fair_coin(rng) ? Archetype::Bass : Archetype::FX;
    }
    return kit;
}

void new_song(EditorState& state, ParamSetter& setter, PatchRng& rng) {
    PluginParams& params = *state.params;
    set_plain(setter, params.tempo, NEW_SONG_TEMPO);
    set_plain(setter, params.swing, NEW_SONG_SWING);
    set_plain(setter, params.gain, NEW_SONG_GAIN);
    set_plain(setter, params.groove_template, float(NEW_SONG_GROOVE));
    set_plain(setter, params.groove_amount, NEW_SONG_GROOVE_AMOUNT);

    {
        auto patterns = params.patterns->lock();
        if (!patterns.abandoned()) {
            // Every pattern slot is replaced, then published to the pattern input while the lock
            // is still held.
            for (Pattern& pattern : patterns->patterns) pattern = default_pattern();
            publish_patterns(state.pattern_input, *patterns);
        }
    }

    const ParsedPatch base = new_song_base_patch();
    // Every channel first gets the base patch on layer 0, and then the loop below applies its
    // random patch.
    for (ChannelParams& channel : params.channels) apply_patch_to_layer(setter, channel, base, 0);

    const auto kit = new_song_archetypes(rng);
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        // The archetype draw has already advanced `rng`, so the same starting rng state gives the
        // same kit and the same patches.
        apply_patch_to_layer(setter, params.channels[c], generate_patch(kit[c], RandomStyle::Random, rng), 0);
    }

    state.current_pattern->store(0, std::memory_order_relaxed);
    state.queued_pattern->store(0, std::memory_order_relaxed);
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        (*state.channel_mute)[c].store(false, std::memory_order_relaxed);
        (*state.channel_solo)[c].store(false, std::memory_order_relaxed);
        (*state.channel_enabled)[c].store(true, std::memory_order_relaxed);
        (*state.channel_queued)[c].store(0, std::memory_order_relaxed);
    }
    {
        auto chain = state.pattern_chain->lock();
        if (!chain.abandoned()) chain->clear();
    }
    {
        auto song = state.song->lock();
        // The song is replaced by a default Song.
        if (!song.abandoned()) *song = Song{};
    }
    state.song_mode->store(false, std::memory_order_relaxed);
    // Its block went with the old song.
    state.automation_open = false;
    // Release order after all the writes above, so a thread that reads the flag with acquire order
    // also sees them.
    state.song_dirty->store(true, std::memory_order_release);
}

}  // namespace varek
