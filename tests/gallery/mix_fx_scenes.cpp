// Pictures of the channel editor's mix and effects page: each of the eleven
// effect pages once, with settings that make its picture say something,
// at a host scale of 2 so the small captions can be read; the ring
// modulator at a slow carrier, and the side-chain and filter-model lists
// open.

#include <memory>
#include <string>

#include "editor/build_editor.h"
#include "editor/channel/fx_tabs.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

void lively_settings(EditorState& state) {
    ChannelParams& channel = state.params->channels[0];
    FxParams& fx = channel.layer_a.fx;
    fx.delay_send.set_plain_value(0.7f);
    fx.delay_time.set_plain_value(180.f);
    fx.delay_feedback.set_plain_value(0.6f);
    fx.reverb_size.set_plain_value(80.f);
    fx.reverb_damp.set_plain_value(45.f);
    fx.reverb_pinch.set_plain_value(40.f);
    fx.reverb_squeeze.set_plain_value(70.f);
    fx.eq_low_gain.set_plain_value(6.f);
    fx.eq_mid_gain.set_plain_value(-7.5f);
    fx.eq_high_gain.set_plain_value(4.f);
    fx.phaser_depth.set_plain_value(0.7f);
    fx.phaser_feedback.set_plain_value(0.6f);
    fx.chorus_depth.set_plain_value(0.6f);
    fx.chorus_bass_mode.set_plain_value(1.f);
    fx.ring_mod_freq.set_plain_value(1500.f);
    fx.ring_mod_mix.set_plain_value(0.6f);
    fx.ring_mod_wave.set_plain_value(1.f);
    fx.ring_mod_stereo.set_plain_value(0.5f);
    fx.distort.set_plain_value(30.f);
    fx.distort_algo.set_plain_value(2.f);
    fx.bit_crush.set_plain_value(70.f);
    fx.bit_crush_mix.set_plain_value(0.8f);
    fx.bit_crush_dither.set_plain_value(0.4f);
    fx.freq_shift.set_plain_value(-350.f);
    fx.freq_shift_mix.set_plain_value(0.8f);
    fx.spectral_gate.set_plain_value(0.4f);
    fx.spectral_tilt.set_plain_value(0.5f);
    fx.spectral_morph.set_plain_value(0.3f);
    channel.comp_thresh.set_plain_value(-24.f);
    channel.comp_ratio.set_plain_value(6.f);
    channel.choke_group.set_plain_value(2.f);
    std::array<float, METER_BANDS> bands{};
    for (std::size_t k = 0; k < bands.size(); ++k) bands[k] = k % 5 == 3 ? 0.004f : 0.9f / float(1 + k / 3);
    const auto words = pack_spectrum(bands);
    for (std::size_t w = 0; w < words.size(); ++w) state.live_meters->spectrum[0][w].store(words[w]);
}

}  // namespace

GALLERY_SCENE(mix_fx_pages) {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());
    auto& varek_editor = static_cast<VarekEditor&>(*editor);
    varek_editor.with_state(lively_settings);
    auto window = stage.open(*editor, 2.0);
    for (std::size_t tab = 0; tab < FX_TAB_COUNT; ++tab) {
        varek_editor.memory().set(fx_tab_id(0, false), std::uint8_t(tab));
        stage.frames(2);
        std::string name(FX_TAB_LABELS[tab]);
        for (char& c : name) c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
        stage.picture("mix-fx-" + name);
    }

    // A slow carrier: the two sidebands 700 and 900 Hz close together.
    varek_editor.with_state([](EditorState& state) {
        state.params->channels[0].layer_a.fx.ring_mod_freq.set_plain_value(100.f);
    });
    varek_editor.memory().set(fx_tab_id(0, false), std::uint8_t(5));
    stage.frames(2);
    stage.picture("mix-fx-ring-mod-100hz");

    // The side-chain list and the filter models, open: every entry shows.
    varek_editor.memory().set(fx_tab_id(0, false), std::uint8_t(7));
    stage.frames(2);
    if (stage.click("##sc_source_0")) {
        stage.frames(2);
        stage.picture("mix-fx-sidechain-list");
        stage.click(5.f, 5.f);
    }
    if (stage.click("##voice_model_0")) {
        stage.frames(2);
        stage.picture("mix-fx-filter-model-list");
    }
}

}  // namespace varek::gallery
