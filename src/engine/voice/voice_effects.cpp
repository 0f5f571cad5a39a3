// The voice's effect chain, in place on the output block: transient shaper,
// ring modulator, frequency shifter, bit crusher, distortion, wavefolder,
// three-band EQ, phaser, chorus, widener, compressor, delay, the first
// reverb, then the second reverb and the spectral bank. Every stage has a
// fixed place and a rule for when it is skipped; a skipped stage leaves the
// signal and its own state alone. Audio thread.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dsp/silence.h"
#include "engine/voice/eq_bands.h"
#include "engine/voice/mod_buffers.h"
#include "engine/voice/stereo_sides.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

constexpr float OFF = 0.001f;
constexpr float REVERB_TAIL_FLOOR = 1e-4f;

float clamp_amount(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// How hard the distortion drives under each saturation topology.
float topology_drive(std::uint8_t topology) {
    switch (voice::choice<voice::SatTopology>(topology, 4)) {
        case voice::SatTopology::DualStage:
            return 0.5f;
        case voice::SatTopology::Parallel:
            return 0.7f;
        case voice::SatTopology::PreFilter:
        case voice::SatTopology::PostFilter:
            break;
    }
    return 1.f;
}

// Audio thread. The EQ's bands that are on (left[k] and right[k] a band's
// two sides, shared[k] its flag) as one chain per side, by the rules of
// run_sides: while every band's left unit stands for both and the blocks
// are the same, the left chain runs alone; otherwise both do, and each band
// shares again where its two sides' states meet.
template <std::size_t BANDS>
void run_eq_bands(const std::array<Biquad*, BANDS>& left, const std::array<Biquad*, BANDS>& right,
                  const std::array<bool*, BANDS>& shared, bool& mono, std::span<float> l,
                  std::span<float> r) {
    // Bands at rest fed silence would give back every +0 and keep their
    // memories as they are.
    const auto rest = [](const std::array<Biquad*, BANDS>& bands, std::span<float> block) {
        for (const Biquad* b : bands)
            if (!b->rests_on(block.data(), block.size())) return false;
        return true;
    };
    bool all_shared = true;
    for (const bool* s : shared) all_shared = all_shared && *s;
    if (mono && all_shared) {
        if (!rest(left, l)) Biquad::process_chains<1, BANDS>({left}, {l.data()}, l.size());
        std::copy(l.begin(), l.end(), r.begin());
        return;
    }
    for (std::size_t k = 0; k < BANDS; ++k)
        if (*shared[k]) {
            *right[k] = *left[k];
            *shared[k] = false;
        }
    if (!rest(left, l) || !rest(right, r))
        Biquad::process_chains<2, BANDS>({left, right}, {l.data(), r.data()}, l.size());
    mono = same_block(l, r);
    for (std::size_t k = 0; k < BANDS; ++k) *shared[k] = std::memcmp(left[k], right[k], sizeof(Biquad)) == 0;
}

}  // namespace

void Voice::run_effect_chain(const ModScalars& s, float extra_drive, bool configure, bool mono,
                             bool front_at_rest) {
    const VoiceParams& p = params;
    const std::span<float, VOICE_BLOCK> l(out_l);
    const std::span<float, VOICE_BLOCK> r(out_r);
    // While both sides carry the same block, the symmetric stages run once
    // (stereo_sides.h); a stage that treats the sides differently ends that.
    const auto still_mono = [&] { return mono && same_block(l, r); };
    // The units at rest are passed over while the blocks stay +0; the
    // units that move on by themselves run as ever, and should one of them
    // hand back anything but +0, the units after it run as ever too.
    bool resting = front_at_rest;
    const auto still_resting = [&] {
        return resting && all_plus_zero(l.data(), VOICE_BLOCK) && all_plus_zero(r.data(), VOICE_BLOCK);
    };

    // 1. Transient shaper.
    if (configure)
        for (TransientShaper* t : {&transient_l, &transient_r})
            t->set_params(std::clamp(s.trans_attack, -1.f, 1.f), std::clamp(s.trans_sustain, -1.f, 1.f));
    if (!resting && (std::fabs(s.trans_attack) > 0.01f || std::fabs(s.trans_sustain) > 0.01f))
        run_sides(
            transient_l, transient_r, shared_.transient, mono, l, r,
            [](TransientShaper& t, std::span<float> block) { t.process_block(block.data(), block.size()); });

    // 2. Ring modulator (it passes a settled zero mix by itself).
    if (configure) {
        const auto wave = voice::choice<RingWave>(p.fx.ring_mod_wave, 5);
        for (RingModulator* m : {&ring_l, &ring_r})
            m->set_params(std::max(s.ring_mod_freq, 0.1f), clamp_amount(s.ring_mod_mix), wave);
    }
    run_sides(ring_l, ring_r, shared_.ring, mono, l, r,
              [](RingModulator& m, std::span<float> block) { m.process_block(block.data(), block.size()); });
    resting = still_resting();

    // 3. Frequency shifter.
    if (configure)
        for (FrequencyShifter* f : {&freq_shift_l, &freq_shift_r})
            f->set_params(s.freq_shift, clamp_amount(s.freq_shift_mix));
    // At rest only its oscillator moves on.
    if (clamp_amount(s.freq_shift_mix) > OFF || std::fabs(s.freq_shift) >= 0.1f)
        run_sides(freq_shift_l, freq_shift_r, shared_.freq_shift, mono, l, r,
                  [resting](FrequencyShifter& f, std::span<float> block) {
                      if (resting) {
                          f.pass_at_rest(block.size());
                      } else {
                          f.process_block(block.data(), block.size());
                      }
                  });

    // 4. Bit crusher (it passes a zero amount or mix by itself). Its sides
    // dither from different seeds, so they always run apart.
    if (configure)
        for (BitCrusher* c : {&crusher_l, &crusher_r})
            c->set_params(clamp_amount(s.bit_crush / 100.f), clamp_amount(p.fx.bit_crush_mix),
                          clamp_amount(p.fx.bit_crush_dither));
    crusher_l.process_block(l.data(), VOICE_BLOCK);
    crusher_r.process_block(r.data(), VOICE_BLOCK);
    mono = still_mono();
    resting = still_resting();

    // 5. Distortion, scaled by the saturation topology.
    const float distort = clamp_amount(s.distort / 100.f + extra_drive / 100.f);
    if (!resting && distort > OFF) {
        const float amount = distort * topology_drive(p.sat_topology);
        const auto algo = voice::choice<DistortAlgo>(p.fx.distort_algo, 8);
        run_sides(distortion_l, distortion_r, shared_.distortion, mono, l, r,
                  [&](Distortion& d, std::span<float> block) {
                      d.process_block(block.data(), block.size(), amount, algo);
                  });
    }

    // 6. Wavefolder.
    if (!resting && s.wavefold > OFF) {
        if (configure)
            for (Wavefolder* w : {&wavefolder_l, &wavefolder_r}) w->set_amount(std::min(s.wavefold, 1.f));
        run_sides(wavefolder_l, wavefolder_r, shared_.wavefolder, mono, l, r,
                  [](Wavefolder& w, std::span<float> block) { w.process_block(block.data(), block.size()); });
    }

    // 7. Three-band EQ; a band at flat is left out once it rests there
    // (eq_bands.h).
    if (configure) {
        using voice::EQ_Q, voice::eq_band_gain;
        eq_low_l.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, eq_band_gain(s.eq_low_gain));
        eq_mid_l.set(FilterMode::Peaking, s.eq_mid_freq, EQ_Q, eq_band_gain(s.eq_mid_gain));
        eq_high_l.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, eq_band_gain(s.eq_high_gain));
        eq_low_r.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, eq_band_gain(s.eq_low_gain));
        eq_mid_r.set(FilterMode::Peaking, s.eq_mid_freq, EQ_Q, eq_band_gain(s.eq_mid_gain));
        eq_high_r.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, eq_band_gain(s.eq_high_gain));
        for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r})
            b->update_coefficients();
    }
    if (!resting) {
        std::array<Biquad*, 3> left{}, right{};
        std::array<bool*, 3> shared{};
        std::size_t on = 0;
        const auto add = [&](float gain_db, Biquad& band_l, Biquad& band_r, bool& band_shared, bool& out) {
            const bool moving = band_l.moving() || (!band_shared && band_r.moving());
            const bool was_out = out;
            out = voice::eq_band_out(voice::eq_band_flat(gain_db), was_out, moving);
            if (out) return;
            if (was_out)
                for (Biquad* b : {&band_l, &band_r}) b->glide_in_from_flat();
            left[on] = &band_l;
            right[on] = &band_r;
            shared[on] = &band_shared;
            ++on;
        };
        add(s.eq_low_gain, eq_low_l, eq_low_r, shared_.eq_low, eq_out_.low);
        add(s.eq_mid_gain, eq_mid_l, eq_mid_r, shared_.eq_mid, eq_out_.mid);
        add(s.eq_high_gain, eq_high_l, eq_high_r, shared_.eq_high, eq_out_.high);
        if (on == 3) run_eq_bands<3>(left, right, shared, mono, l, r);
        if (on == 2)
            run_eq_bands<2>({left[0], left[1]}, {right[0], right[1]}, {shared[0], shared[1]}, mono, l, r);
        if (on == 1) run_eq_bands<1>({left[0]}, {right[0]}, {shared[0]}, mono, l, r);
    }

    // 8. Phaser; the right side sweeps half a cycle from the left. At rest
    // only its LFOs move on.
    if (s.phaser_mix > OFF) {
        const float rate = std::max(s.phaser_rate, 0.01f);
        if (resting) {
            Phaser::pass_pair_at_rest(phaser_l, phaser_r, VOICE_BLOCK, rate, s.phaser_mix);
        } else {
            Phaser::process_pair(phaser_l, phaser_r, l.data(), r.data(), VOICE_BLOCK, rate, s.phaser_depth,
                                 s.phaser_feedback, s.phaser_mix);
            mono = still_mono();
        }
    }

    // 9. Chorus (it passes a zero mix by itself). At rest only its LFOs and
    // write positions move on.
    {
        const float rate = std::max(s.chorus_rate, 0.01f);
        chorus_l.set_bass_mode(p.fx.chorus_bass_mode);
        chorus_r.set_bass_mode(p.fx.chorus_bass_mode);
        if (resting) {
            chorus_l.pass_at_rest(VOICE_BLOCK, rate, s.chorus_mix);
            chorus_r.pass_at_rest(VOICE_BLOCK, rate, s.chorus_mix);
        } else {
            chorus_l.process_block(l.data(), VOICE_BLOCK, rate, s.chorus_depth, s.chorus_mix);
            chorus_r.process_block(r.data(), VOICE_BLOCK, rate, s.chorus_depth, s.chorus_mix);
            if (s.chorus_mix > OFF) mono = still_mono();
        }
    }

    // 10. Widener, on the right side only.
    if (configure) widener.set_amount(clamp_amount(s.widener));
    widener.process_block(r.data(), VOICE_BLOCK);
    mono = still_mono();
    resting = still_resting();

    // 11. Compressor, keyed by another channel while that one sounds.
    if (!resting && s.comp_ratio > 1.001f) {
        if (configure)
            for (ChannelCompressor* c : {&comp_l, &comp_r}) {
                c->set_params(s.comp_thresh, s.comp_ratio);
                c->update_coefficients();
            }
        const bool keyed = sidechain_level > 1e-6f && p.sc_source != 0;
        const float key = sidechain_level;
        run_sides(comp_l, comp_r, shared_.comp, mono, l, r,
                  [keyed, key](ChannelCompressor& c, std::span<float> block) {
                      // Unkeyed and at rest on silence it would hand the block back.
                      if (!keyed && c.passes_silence(block.data(), block.size())) return;
                      for (float& x : block) x = c.process(x, keyed ? key : std::fabs(x));
                  });
    }

    // A choke's fall: everything above falls with it, the sends below take
    // the falling sound.
    if (choke_fall_.frames > 0.f) fade_choked_block(l, r);

    // 12. Delay: a delay with feedback keeps running after its send closed.
    for (Delay* d : {&delay_l, &delay_r}) d->set_params(s.delay_time, s.delay_feedback, s.delay_send);
    // Without its lines (a send that stays shut) the delay hands the block
    // back as it came, keeping its place for lines that may come.
    if (s.delay_send > OFF || s.delay_feedback > OFF)
        run_sides(
            delay_l, delay_r, shared_.delay, mono, l, r,
            [](Delay& d, std::span<float> block) { d.process_block(block.data(), block.size()); },
            [](Delay& left, Delay& right, std::span<float> left_block, std::span<float> right_block) {
                Delay::process_block_pair(left, right, left_block.data(), right_block.data(),
                                          left_block.size());
            });

    // 13. First reverb; Hall mode feeds the second reverb instead. The two
    // sides' tanks differ.
    if (configure)
        for (FdnReverb* v : {&reverb_l, &reverb_r})
            v->set_params(s.reverb_size, s.reverb_decay, s.reverb_damp, s.reverb_pinch, s.reverb_squeeze,
                          p.fx.reverb_freeze);
    const bool hall = voice::choice<voice::ReverbMode>(p.fx.reverb_mode, 2) == voice::ReverbMode::Hall;
    const float send = hall ? 0.f : s.reverb_send;
    if (send > OFF || p.fx.reverb_freeze) {
        FdnReverb::process_block_pair(reverb_l, reverb_r, l.data(), r.data(), VOICE_BLOCK, send);
    } else {
        for (auto [reverb, side] : {std::pair{&reverb_l, l}, std::pair{&reverb_r, r}})
            if (reverb->tail_level() >= REVERB_TAIL_FLOOR)
                reverb->process_block_silent(side.data(), side.size());
    }
    mono = still_mono();

    // 14.
    render_reverb_b(mono);
}

bool Voice::front_rests_on_silence(const ModScalars& s) const {
    const VoiceParams& p = params;
    static constexpr std::array<float, VOICE_BLOCK> ZEROS{};
    // A pair's right unit runs only while it does not share the left one's state.
    const auto pair_rests = [](const auto& left, const auto& right, bool shared, auto&& rests) {
        return rests(left) && (shared || rests(right));
    };
    // 1, 3
    if ((std::fabs(s.trans_attack) > 0.01f || std::fabs(s.trans_sustain) > 0.01f) &&
        !pair_rests(transient_l, transient_r, shared_.transient,
                    [](const TransientShaper& t) { return t.rests_on_silence(); }))
        return false;
    if ((clamp_amount(s.freq_shift_mix) > OFF || std::fabs(s.freq_shift) >= 0.1f) &&
        !pair_rests(freq_shift_l, freq_shift_r, shared_.freq_shift,
                    [](const FrequencyShifter& f) { return f.rests(); }))
        return false;
    // 5, 6
    const float distort = clamp_amount(s.distort / 100.f);
    if (distort > OFF) {
        const float amount = distort * topology_drive(p.sat_topology);
        const auto algo = voice::choice<DistortAlgo>(p.fx.distort_algo, 8);
        if (!pair_rests(distortion_l, distortion_r, shared_.distortion,
                        [&](const Distortion& d) { return d.rests_on_silence(amount, algo); }))
            return false;
    }
    if (s.wavefold > OFF && !pair_rests(wavefolder_l, wavefolder_r, shared_.wavefolder,
                                        [](const Wavefolder& w) { return w.rests(); }))
        return false;
    // 7
    const auto band_rests = [&](float gain_db, const Biquad& left, const Biquad& right, bool shared,
                                bool out) {
        const bool moving = left.moving() || (!shared && right.moving());
        return voice::eq_band_out(voice::eq_band_flat(gain_db), out, moving) ||
               pair_rests(left, right, shared,
                          [](const Biquad& b) { return b.rests_on(ZEROS.data(), VOICE_BLOCK); });
    };
    if (!band_rests(s.eq_low_gain, eq_low_l, eq_low_r, shared_.eq_low, eq_out_.low) ||
        !band_rests(s.eq_mid_gain, eq_mid_l, eq_mid_r, shared_.eq_mid, eq_out_.mid) ||
        !band_rests(s.eq_high_gain, eq_high_l, eq_high_r, shared_.eq_high, eq_out_.high))
        return false;
    // 8, 9: the phaser's sides run together.
    if (s.phaser_mix > OFF) {
        const float rate = std::max(s.phaser_rate, 0.01f);
        if (!phaser_l.rests(rate, s.phaser_depth, s.phaser_feedback) ||
            !phaser_r.rests(rate, s.phaser_depth, s.phaser_feedback))
            return false;
    }
    if (s.chorus_mix > OFF && (!chorus_l.rests(s.chorus_mix) || !chorus_r.rests(s.chorus_mix))) return false;
    // 11
    if (s.comp_ratio > 1.001f) {
        if (sidechain_level > 1e-6f && p.sc_source != 0) return false;
        if (!pair_rests(comp_l, comp_r, shared_.comp, [](const ChannelCompressor& c) {
                return c.passes_silence(ZEROS.data(), VOICE_BLOCK);
            }))
            return false;
    }
    return true;
}

void Voice::render_reverb_b(bool mono) {
    const FxVoiceParams& fx = params.fx;
    if (voice::choice<voice::ReverbMode>(fx.reverb_mode, 2) == voice::ReverbMode::Hall &&
        fx.reverb_send > OFF) {
        for (CombReverb* v : {&reverb_b_l, &reverb_b_r})
            v->set_params(fx.reverb_size, fx.reverb_decay, fx.reverb_damp);
        reverb_b_l.process_block(out_l.data(), VOICE_BLOCK, fx.reverb_send);
        reverb_b_r.process_block(out_r.data(), VOICE_BLOCK, fx.reverb_send);
        mono = mono && same_block(out_l, out_r);
    }
    // The bank's analysis only feeds a spectrum someone looks at while it
    // sends nothing. What it heard meanwhile is dropped when its send opens
    // (watched or not, so that the sound never depends on the editor): its
    // band-passes start at rest, and its levels and gains too (as after a
    // long silence, gains rising from 0) unless a freeze held them all along.
    const bool wet = fx.spectral_send > SPECTRAL_SEND_OFF;
    if (!wet && !fx.spectral_freeze) spectral_levels_unheard_ = true;
    if (wet && !spectral_wet_) {
        for (SpectralBank* b : {&spectral_l, &spectral_r}) {
            b->clear_bands();
            if (spectral_levels_unheard_) b->clear_levels();
        }
        spectral_levels_unheard_ = false;
    }
    spectral_wet_ = wet;
    if (!wet && !spectrum_watched) return;
    using SpectralSpan = std::span<float, SPECTRAL_BLOCK>;
    run_sides(
        spectral_l, spectral_r, shared_.spectral, mono, out_l, out_r,
        [&fx](SpectralBank& b, std::span<float> block) {
            b.process_block(SpectralSpan(block.data(), SPECTRAL_BLOCK), fx.spectral_send, fx.spectral_gate,
                            fx.spectral_tilt, fx.spectral_morph, fx.spectral_smooth, fx.spectral_freeze);
        },
        [&fx](SpectralBank& left, SpectralBank& right, std::span<float> l, std::span<float> r) {
            SpectralBank::process_pair(left, right, SpectralSpan(l.data(), SPECTRAL_BLOCK),
                                       SpectralSpan(r.data(), SPECTRAL_BLOCK), fx.spectral_send,
                                       fx.spectral_gate, fx.spectral_tilt, fx.spectral_morph,
                                       fx.spectral_smooth, fx.spectral_freeze);
        });
}

}  // namespace varek
