// One 64-sample block of the voice. Audio thread; everything of the block
// lives on this call's stack.

#include <algorithm>
#include <cmath>

#include "dsp/float4.h"
#include "dsp/rational_tanh.h"
#include "dsp/silence.h"
#include "engine/voice/filter_follow.h"
#include "engine/voice/mod_buffers.h"
#include "engine/voice/mod_sources.h"
#include "engine/voice/stereo_sides.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

using Block = std::array<float, VOICE_BLOCK>;

constexpr float RENDER_OFF = 0.001f;
// Far beyond anything a voice plays (74 dB above full scale; the loudest
// settings in range peak near 800, +58 dB), and low enough that a sound
// growing past it is stopped before it is heard as a blast: a block that
// reaches it, or holds a value that is not a number, has run away.
constexpr float RUNAWAY_LEVEL = 5e3f;
// From this mix on the oscillators (and the feedback) are gone entirely.
constexpr float NOISE_ONLY = 0.999f;
static_assert(VOICE_BLOCK % 4 == 0, "the mix runs four samples at a time");

}  // namespace

void Voice::mix_into_filter(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> o1,
                            std::span<const float, VOICE_BLOCK> o2, std::span<const float, VOICE_BLOCK> n1l,
                            std::span<const float, VOICE_BLOCK> n1r, std::span<const float, VOICE_BLOCK> n2l,
                            std::span<const float, VOICE_BLOCK> n2r, float feedback) {
    // Plain local arrays in and out, the mix four samples at a time in
    // vector lanes with the scalar operations.
    Block osc, layer_mix, noise_mix, mix, left, right;
    if (params.osc_ring_mod) {
        for (std::size_t i = 0; i < VOICE_BLOCK; ++i) osc[i] = 2.f * o1[i] * o2[i];
    } else {
        mod.osc_layer_mix.copy_to(layer_mix);
        for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
            const float lo = layer_mix[i];
            osc[i] = (1.f - lo) * o1[i] + lo * o2[i];
        }
    }
    mod.noise_layer_mix.copy_to(noise_mix);
    mod.mix.copy_to(mix);
    const float velocity_gain = trigger_velocity;
    for (std::size_t i = 0; i < VOICE_BLOCK; i += 4) {
        const Float4 ln = load4(&noise_mix[i]);
        const Float4 noise_l = (1.f - ln) * load4(&n1l[i]) + ln * load4(&n2l[i]);
        const Float4 noise_r = (1.f - ln) * load4(&n1r[i]) + ln * load4(&n2r[i]);
        const Float4 m = load4(&mix[i]);
        const Float4 k = m < NOISE_ONLY ? 1.f - m : splat4(0.f);
        const Float4 tonal = k * (feedback + load4(&osc[i]));
        store4(&left[i], velocity_gain * (m * noise_l + tonal));
        store4(&right[i], velocity_gain * (m * noise_r + tonal));
    }
    out_l = left;
    out_r = right;

    // The filter follows its modulated settings sample by sample; settings
    // that hold still for the block are taken once, which is the same.
    const float highest = AdvancedFilter::max_cutoff(sample_rate_);
    const auto cutoff = [&](std::size_t i) {
        return std::min(std::clamp(mod.cutoff[i], 20.f, 20000.f), highest);
    };
    const auto resonance = [&](std::size_t i) { return std::clamp(mod.resonance[i], 0.f, 1.f); };
    const auto drive = [&](std::size_t i) { return std::clamp(mod.drive[i], 0.f, 24.f); };
    const auto follow = [&](AdvancedFilter& f, std::size_t i) {
        follow_cutoff_resonance(f, cutoff(i), resonance(i));
        if (std::fabs(drive(i) - f.drive()) >= 0.01f) f.set_drive(drive(i));
    };
    const bool settings_move = mod.cutoff.varies || mod.resonance.varies || mod.drive.varies;
    bool mono = same_block(out_l, out_r);
    if (shared_.filter && mono && !settings_move) {
        // The left filter stands for both sides: set now, run by the owner
        // (perhaps beside other voices' filters), its result then copied
        // right.
        follow(filter_l, 0);
        work_.pending = {&filter_l, out_l.data()};
        return;
    }
    run_sides(filter_l, filter_r, shared_.filter, mono, out_l, out_r,
              [&](AdvancedFilter& f, std::span<float> block) {
                  if (settings_move) {
                      for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                          follow(f, i);
                          block[i] = f.process(block[i]);
                      }
                  } else {
                      follow(f, 0);
                      f.process_block(block.data(), block.size());
                  }
              });
}

void Voice::render_block() {
    bool more = start_block();
    while (more) {
        const FilterBlock pending = pending_filter();
        if (pending.filter != nullptr) pending.filter->process_block(pending.samples, VOICE_BLOCK);
        more = next_block_step();
    }
}

bool Voice::start_block() {
    // The block plays the record at the voice's morph as it stands now.
    follow_morph();
    const VoiceParams& p = params;
    work_.pending = {};
    work_.step = 0;
    // A choke whose fall has run out (or whose sound ended first) leaves the
    // voice to its tails.
    if (choke_fall_.frames > 0.f && (choke_gain(choke_fall_.done) == 0.f || !sounding())) end_choke();

    if (!sounding()) {
        // The units ring out, and wait for the next note, on the plain
        // settings, taken up here where the voice comes to rest.
        if (!settings_current_) configure_units();
        // Nothing plays: the effects ring out on silence while a delay or
        // reverb may still hold sound; otherwise nothing is touched at all.
        // A block left silent by the last one is silence already.
        if (!out_silent) {
            out_l.fill(0.f);
            out_r.fill(0.f);
        }
        out_silent = true;
        if (p.fx.reverb_send > RENDER_OFF || p.fx.delay_feedback > RENDER_OFF ||
            p.fx.delay_send > RENDER_OFF || p.fx.reverb_freeze) {
            ModScalars plain;
            fill_start_scalars(plain, p);
            run_effect_chain(plain, 0.f, false, true,
                             pass_over_resting_units && front_rests_on_silence(plain));
            // Units at rest hand silence back as it came.
            out_silent = all_plus_zero(out_l.data(), VOICE_BLOCK) && all_plus_zero(out_r.data(), VOICE_BLOCK);
            if (!out_silent) stop_if_run_away();
        }
        return false;
    }

    // A sounding block moves the units' settings with its modulation.
    settings_current_ = false;
    out_silent = false;
    ModBuffers& mod = work_.mod;
    ModSourceBlocks sources;
    run_modulation(mod, sources);
    apply_envelope_times(mod);

    Block amp, pitch_envelope;
    Envelope* const envelopes[] = {&amp_env, &noise_env, &pitch_env};
    float* const levels[] = {amp.data(), work_.noise_envelope.data(), pitch_envelope.data()};
    Envelope::process_together(envelopes, levels, VOICE_BLOCK);

    render_oscillator_layers(mod, pitch_envelope, amp, work_.o1, work_.o2);
    start_noise_layers(mod, work_.noise_envelope, work_.n1l, work_.n1r);
    return true;
}

bool Voice::next_block_step() {
    const VoiceParams& p = params;
    const ModBuffers& mod = work_.mod;
    if (work_.step == 0) {
        work_.step = 1;
        finish_noise_layers(mod, work_.noise_envelope, work_.n1l, work_.n1r, work_.n2l, work_.n2r);
        const float feedback_amount = std::clamp(p.feedback_amount, 0.f, 1.f);
        const float feedback =
            feedback_amount > RENDER_OFF ? rational_tanh(feedback_amount * feedback_tap * 0.5f) : 0.f;
        mix_into_filter(mod, work_.o1, work_.o2, work_.n1l, work_.n1r, work_.n2l, work_.n2r, feedback);
        return true;
    }

    // The main filter, left to the owner, has run over the left side; the
    // right is its copy, so the sides start the effects equal.
    const bool filtered_for_both = work_.pending.filter != nullptr;
    if (filtered_for_both) {
        out_r = out_l;
        work_.pending = {};
    }
    const float feedback_amount = std::clamp(p.feedback_amount, 0.f, 1.f);
    run_effect_chain(mod, mutation.drive, true, filtered_for_both || same_block(out_l, out_r));

    {
        // The note's pan offset is the same sum for every sample; four
        // samples at a time in vector lanes with the scalar operations.
        const float pan_base = pan_offset + mutation.pan;
        Block pan_lane, level_lane, left = out_l, right = out_r;
        mod.pan.copy_to(pan_lane);
        mod.level.copy_to(level_lane);
        for (std::size_t i = 0; i < VOICE_BLOCK; i += 4) {
            const Float4 pan = clamp4(pan_base + load4(&pan_lane[i]), -1.f, 1.f);
            const Float4 gain = load4(&level_lane[i]);
            store4(&left[i], load4(&left[i]) * ((1.f - max4(pan, splat4(0.f))) * gain));
            store4(&right[i], load4(&right[i]) * ((1.f + min4(pan, splat4(0.f))) * gain));
        }
        out_l = left;
        out_r = right;
    }

    if (choke_fall_.frames > 0.f)
        add_choked_click();
    else
        click.process(out_l, out_r, voice::choice<ClickType>(p.click_type, 5), p.click_duration, p.click_tune,
                      p.click_level);

    feedback_tap = feedback_amount > RENDER_OFF
                       ? rational_tanh((out_l[VOICE_BLOCK - 1] + out_r[VOICE_BLOCK - 1]) * 0.5f)
                       : 0.f;
    // The next block blends its layers at the morph this one's modulation
    // left.
    morph_sources_.modulation = mod.morph;
    update_morph();
    stop_if_run_away();
    return false;
}

bool Voice::stop_if_run_away() {
    // One comparison a sample, no branch: a NaN fails it as well.
    bool away = false;
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
        away |= !(std::fabs(out_l[i]) < RUNAWAY_LEVEL) | !(std::fabs(out_r[i]) < RUNAWAY_LEVEL);
    if (!away) [[likely]]
        return false;
    // Whatever unit let it grow holds it in its memory: start again from
    // silence now rather than play it, and feed it to the channel's output,
    // the sends and the master, for good.
    silence();
    ++runaways_;
    return true;
}

}  // namespace varek
