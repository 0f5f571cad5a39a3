#pragma once
// The voice's multi-model filter: twelve characters (state-variable,
// cascaded, ladder, comb, sample-and-hold ...) over one shared set of nine
// modes, with a drive stage in front. Mono and per sample; the voice keeps one
// per stereo side for the main filter and for each noise layer. The Asym
// drive bends the two half-waves differently, and the Fold drive folding
// inside the integrators can settle off centre: both make an offset, which a
// DC blocker takes out of the output while either drives.
//
// The comb model's line is allocated only when asked for
// (allocate_comb_line): most filters never play the comb. Without it the
// comb model is silent.
//
// filter_response_magnitude is a cheap closed-form picture of the response
// for the editor's curve; it does not run the filter.

#include <cstdint>
#include <span>

#include "dsp/dc_blocker.h"
#include "dsp/drive_type.h"
#include "dsp/filter_mode.h"
#include "dsp/filter_model.h"
#include "dsp/line_buffer.h"

namespace varek {

// Any thread. Soft saturation by the drive type; `amount` 0..2 (0 leaves the
// sample untouched).
float drive_saturate(float x, DriveType type, float amount);

// GUI thread (any thread). Display magnitude in [0, 1] of `model` in `mode`
// at `frequency`; the editor passes a sample rate of 48000.
float filter_response_magnitude(FilterMode mode, FilterModel model, float cutoff, float resonance,
                                float frequency, float sample_rate);

class AdvancedFilter;

// One filter and the block it runs over in place, for
// AdvancedFilter::process_together.
struct FilterBlock {
    AdvancedFilter* filter = nullptr;
    float* samples = nullptr;
};

class AdvancedFilter {
public:
    static constexpr std::size_t COMB_LENGTH = 16384;
    static constexpr float MAX_DRIVE_DB = 24.f;

    // Any thread. A filter without its comb line.
    explicit AdvancedFilter(float sample_rate = 44100.f);

    // Activation thread, between blocks. Coefficients follow; state stays.
    void set_sample_rate(float rate);

    // Audio thread. Clears every memory (the comb line included).
    void reset();

    // Main or worker thread, while the filter does not run: the comb
    // model's silent line, unless it has one already. Allocates.
    void allocate_comb_line();
    // Any thread that owns the filter. Whether the comb line is there.
    bool has_comb_line() const { return !comb_line_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(comb_line_);
    }

    // Audio thread, once per block. Clamps and stores everything and
    // recomputes the coefficients. A change to a model of another topology
    // clears the state; a change of mode alone never does.
    void set(FilterModel model, FilterMode mode, float cutoff, float resonance, float drive_db,
             DriveType drive_type);

    // Audio thread, between samples (per-sample modulation). Cutoff in Hz is
    // clamped to [20, max cutoff], resonance to 0..1; recomputes coefficients.
    void set_cutoff_resonance(float cutoff, float resonance);

    // Audio thread, between samples. Drive in dB, clamped to 0..24.
    void set_drive(float drive_db);

    // Audio thread. One sample through the filter. A non-finite input counts
    // as 0 and a non-finite output becomes 0.
    float process(float x);

    // Audio thread. process() for each of `count` samples in place, with the
    // same result; the plain state-variable filter runs as a tight loop.
    void process_block(float* samples, std::size_t count);

    // Audio thread. process_block(samples, count) for every entry (distinct
    // filters, distinct blocks), with the same results bit for bit: the plain
    // state-variable filters among them run side by side in vector lanes,
    // eight at a time, since one alone waits on its own feedback most of the
    // time; the others run one after another.
    static void process_together(std::span<const FilterBlock> blocks, std::size_t count);

    // Audio thread (the owner): the stored, clamped settings.
    float cutoff() const { return cutoff_; }
    float resonance() const { return resonance_; }
    float drive() const { return drive_; }
    FilterModel model() const { return model_; }
    FilterMode mode() const { return mode_; }

    // Any thread. The highest cutoff at `rate`: 0.49 of it, within 20..20000 Hz.
    static float max_cutoff(float rate);

private:
    struct SvfState {
        float s1 = 0.f;
        float s2 = 0.f;
    };
    struct Coefficients {
        float g, a, g_plus_k;
    };

    void update_coefficients();
    void clear_state();
    // The plain state-variable loop: no drive, no output shaping.
    bool runs_plain() const;
    // process_together for up to eight filters that all run plain.
    static void process_plain_in_lanes(std::span<const FilterBlock> group, std::size_t count);
    float run_topology(float u);
    float svf_stage(float x, SvfState& st, const Coefficients& c, int variant);
    float four_pole_ladder(float u, bool saturated_stages);
    float two_pole_ladder(float u);
    float resonance_driven_svf(float u);
    float comb(float u);
    float sample_and_hold(float u);

    float sample_rate_;
    float cutoff_ = 1000.f;
    float resonance_ = 0.f;
    float drive_ = 0.f;
    float pre_gain_ = 1.f;      // 10^(drive/20)
    float drive_amount_ = 0.f;  // clamp(drive / 12, 0, 2)
    FilterModel model_ = FilterModel::Standard;
    FilterMode mode_ = FilterMode::LowPass;
    DriveType drive_type_ = DriveType::Tanh;

    float g_ = 0.f;
    float a_ = 0.f;
    float g_plus_k_ = 0.f;
    float k_ = 0.f;

    SvfState svf1_;
    SvfState svf2_;
    float ladder_[4] = {};
    float two_pole_[2] = {};
    SvfState svf_resonant_;
    LineBuffer comb_line_;
    std::uint32_t comb_write_ = 0;
    float comb_damp_ = 0.f;
    float held_ = 0.f;
    float hold_phase_ = 0.f;
    DcBlocker dc_;
};

}  // namespace varek
