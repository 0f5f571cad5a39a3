#include "dsp/advanced_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/rational_tanh.h"

namespace varek {

namespace {

// What the topology outputs; several modes share one.
enum class Response : std::uint8_t { LowPass, HighPass, BandPass, Notch, AllPass, Peak };

// Filter characters that share one set of memories; a change between two
// different topologies starts from silence.
enum class Topology : std::uint8_t {
    StateVariable,      // Standard
    SymmetricCascade,   // Ladder
    AsymmetricCascade,  // ThreeOhThree
    SaturatedLadder,    // LittleFatty
    TwoPoleLadder,      // Japan
    ResonanceDriven,    // ChildGenius, ObXd
    Comb,
    LinearLadder,  // Grandad
    CutoffWarp,
    ResonanceWarp,
    SampleHold,
};

Response response_of(FilterMode mode) {
    switch (mode) {
        case FilterMode::LowPass:
        case FilterMode::LowShelf:
            return Response::LowPass;
        case FilterMode::HighPass:
        case FilterMode::HighShelf:
            return Response::HighPass;
        case FilterMode::BandPass:
            return Response::BandPass;
        case FilterMode::Notch:
            return Response::Notch;
        case FilterMode::AllPass:
            return Response::AllPass;
        case FilterMode::Peaking:
        case FilterMode::Peak:
            return Response::Peak;
    }
    return Response::LowPass;
}

Topology topology_of(FilterModel model) {
    switch (model) {
        case FilterModel::Standard:
            return Topology::StateVariable;
        case FilterModel::ThreeOhThree:
            return Topology::AsymmetricCascade;
        case FilterModel::LittleFatty:
            return Topology::SaturatedLadder;
        case FilterModel::Grandad:
            return Topology::LinearLadder;
        case FilterModel::Japan:
            return Topology::TwoPoleLadder;
        case FilterModel::ChildGenius:
        case FilterModel::ObXd:
            return Topology::ResonanceDriven;
        case FilterModel::Comb:
            return Topology::Comb;
        case FilterModel::Ladder:
            return Topology::SymmetricCascade;
        case FilterModel::CutoffWarp:
            return Topology::CutoffWarp;
        case FilterModel::ResonanceWarp:
            return Topology::ResonanceWarp;
        case FilterModel::SampleHold:
            return Topology::SampleHold;
    }
    return Topology::StateVariable;
}

// Steepness of the editor's curve per model.
float display_power(FilterModel model) {
    switch (model) {
        case FilterModel::ThreeOhThree:
        case FilterModel::Japan:
        case FilterModel::Ladder:
            return 2.6f;
        case FilterModel::LittleFatty:
        case FilterModel::Grandad:
            return 4.f;
        case FilterModel::Comb:
        case FilterModel::SampleHold:
            return 1.f;
        default:
            return 2.f;
    }
}

float response_shape(FilterMode mode, float ratio, float power, float factor) {
    const float octaves = std::fabs(std::log2(ratio));
    switch (mode) {
        case FilterMode::LowPass:
        case FilterMode::LowShelf:
            return 1.f / (1.f + std::pow(ratio, power));
        case FilterMode::HighPass:
        case FilterMode::HighShelf: {
            const float rp = std::pow(ratio, power);
            return rp / (1.f + rp);
        }
        case FilterMode::BandPass:
            return std::clamp(1.f - octaves / std::max(1.6f - factor, 0.35f), 0.f, 1.f);
        case FilterMode::Peaking:
        case FilterMode::Peak:
            return std::clamp(0.45f + 0.55f * factor * std::clamp(1.f - octaves / 1.2f, 0.f, 1.f), 0.f, 1.f);
        case FilterMode::Notch:
            return std::clamp(0.95f - factor * std::clamp(1.f - octaves / 1.1f, 0.f, 1.f), 0.f, 1.f);
        case FilterMode::AllPass:
            return 0.72f + 0.12f * std::sin(std::numbers::pi_v<float> * std::log2(ratio));
    }
    return 1.f;
}

float pick(Response r, float lp, float hp, float bp, float notch, float allpass, float peak) {
    switch (r) {
        case Response::LowPass:
            return lp;
        case Response::HighPass:
            return hp;
        case Response::BandPass:
            return bp;
        case Response::Notch:
            return notch;
        case Response::AllPass:
            return allpass;
        case Response::Peak:
            return peak;
    }
    return lp;
}

}  // namespace

float drive_saturate(float x, DriveType type, float amount) {
    if (amount <= 0.001f) return x;
    switch (type) {
        case DriveType::Tanh:
            return rational_tanh(x * (1.f + 1.5f * amount));
        case DriveType::Fold: {
            float y = x * (1.f + 3.f * amount);
            for (int pass = 0; pass < 16 && std::fabs(y) > 1.f; ++pass) {
                if (y > 1.f) {
                    y = 2.f - y;
                    if (y < -1.f) y = -2.f - y;
                } else {
                    y = -2.f - y;
                }
            }
            y = std::clamp(y, -1.f, 1.f);
            return std::isfinite(y) ? y : 0.f;
        }
        case DriveType::Asym:
        default:
            return x >= 0.f ? rational_tanh(x * (1.f + 2.f * amount))
                            : 0.7f * rational_tanh(x * (1.f + amount));
    }
}

namespace {

// The drive curve's steepest slope, at silence (`amount` above 0.001).
float drive_slope(DriveType type, float amount) {
    switch (type) {
        case DriveType::Tanh:
            return 1.f + 1.5f * amount;
        case DriveType::Fold:
            return 1.f + 3.f * amount;
        case DriveType::Asym:
        default:
            return 1.f + 2.f * amount;
    }
}

// How much of the drive curve the plain state-variable stage blends into its
// integrators: a quarter, unless that would let the loop gain. The zero-delay
// feedback solve counts on integrators of unit gain; the blend gives them a
// gain that moves with the signal, from the curve's slope near silence (up to
// 1.75 at full drive) down to three quarters where the curve flattens. Near
// the top of the band, where g (g + k) is large, either departure from unity
// lets the loop gain: a click grew into a full-scale tone at the Nyquist
// frequency, and a drive moving between blocks pumped the memories without
// bound. There the blend shrinks until the gain's spread times g (g + k)
// stays at a half; everywhere else it is the quarter it always was, bit for
// bit.
float driven_integrator_blend(DriveType type, float amount, float g_times_g_plus_k) {
    constexpr float QUARTER = 0.25f;
    // The gain (1 - blend) + blend * curve(v) / v lies within blend * spread
    // of unity: the curve's ratio to its input runs from its slope at
    // silence down towards 0, and for the fold to -slope / 3 (at its first
    // reflection).
    const float slope = drive_slope(type, amount);
    const float below = type == DriveType::Fold ? 1.f + slope / 3.f : 1.f;
    const float spread = std::max(slope - 1.f, below);
    const float most = 0.5f / (g_times_g_plus_k * spread);
    return QUARTER <= most ? QUARTER : most;
}

}  // namespace

float AdvancedFilter::max_cutoff(float rate) {
    return std::min(20000.f, std::max(20.f, 0.49f * rate));
}

float filter_response_magnitude(FilterMode mode, FilterModel model, float cutoff, float resonance,
                                float frequency, float sample_rate) {
    const float fc = std::min(AdvancedFilter::max_cutoff(sample_rate), std::max(20.f, cutoff));
    const float ratio = std::max(std::max(frequency, 20.f) / fc, 0.0001f);
    const float rc = std::clamp(resonance, 0.f, 1.f);
    const float factor = 0.25f + 0.85f * rc;
    const float power = display_power(model);
    float m = 0.f;
    switch (model) {
        case FilterModel::Comb:
            m = 0.25f +
                (0.55f + 0.35f * rc) * std::fabs(std::sin(std::numbers::pi_v<float> * frequency / fc));
            break;
        case FilterModel::CutoffWarp:
            m = response_shape(mode, ratio * (1.f - 0.35f * rc), power, factor);
            break;
        case FilterModel::ResonanceWarp:
            m = response_shape(mode, ratio, power, factor * (1.f - 0.35f * rc));
            break;
        case FilterModel::SampleHold:
            m = 1.f / (1.f + std::pow(ratio, 1.2f));
            break;
        default:
            m = response_shape(mode, ratio, power, factor);
            break;
    }
    return std::clamp(m, 0.f, 1.f);
}

AdvancedFilter::AdvancedFilter(float sample_rate)
    : sample_rate_(sample_rate), cutoff_(std::min(1000.f, max_cutoff(sample_rate))) {
    dc_.set_sample_rate(sample_rate);
    update_coefficients();
}

void AdvancedFilter::set_sample_rate(float rate) {
    sample_rate_ = rate;
    dc_.set_sample_rate(rate);
    update_coefficients();
}

void AdvancedFilter::reset() {
    clear_state();
}

void AdvancedFilter::allocate_comb_line() {
    if (comb_line_.empty()) comb_line_.assign_silent(COMB_LENGTH);
}

void AdvancedFilter::set(FilterModel model, FilterMode mode, float cutoff, float resonance, float drive_db,
                         DriveType drive_type) {
    const bool topology_changes = topology_of(model) != topology_of(model_);
    model_ = model;
    mode_ = mode;
    drive_type_ = drive_type;
    set_drive(drive_db);
    set_cutoff_resonance(cutoff, resonance);
    if (topology_changes) clear_state();
}

void AdvancedFilter::set_cutoff_resonance(float cutoff, float resonance) {
    cutoff_ = std::clamp(cutoff, 20.f, max_cutoff(sample_rate_));
    resonance_ = std::clamp(resonance, 0.f, 1.f);
    update_coefficients();
}

void AdvancedFilter::set_drive(float drive_db) {
    drive_ = std::clamp(drive_db, 0.f, MAX_DRIVE_DB);
    pre_gain_ = std::pow(10.f, drive_ / 20.f);
    drive_amount_ = std::clamp(drive_ / 12.f, 0.f, 2.f);
}

void AdvancedFilter::update_coefficients() {
    const float fc = std::min(max_cutoff(sample_rate_), std::max(20.f, cutoff_));
    // Q runs from 0.707 at resonance 0 to 24.707 at resonance 1.
    const float q = std::max(0.01f, 0.707f + 24.f * resonance_ * resonance_);
    k_ = 1.f / q;
    g_ = float(std::tan(std::numbers::pi * double(fc) / std::max(double(sample_rate_), 1.0)));
    a_ = g_ / (1.f + g_ * k_ + g_ * g_);
    g_plus_k_ = g_ + k_;
}

void AdvancedFilter::clear_state() {
    svf1_ = {};
    svf2_ = {};
    std::fill(std::begin(ladder_), std::end(ladder_), 0.f);
    std::fill(std::begin(two_pole_), std::end(two_pole_), 0.f);
    svf_resonant_ = {};
    comb_line_.clear();
    comb_write_ = 0;
    comb_damp_ = 0.f;
    held_ = 0.f;
    hold_phase_ = 0.f;
    dc_.reset();
}

float AdvancedFilter::process(float x) {
    if (!std::isfinite(x)) x = 0.f;
    const float u = drive_saturate(x * pre_gain_, drive_type_, drive_amount_);
    float y = run_topology(u);
    if (model_ != FilterModel::Standard || drive_ > 0.1f) y = rational_tanh(y);
    if (drive_type_ != DriveType::Tanh && drive_amount_ > 0.001f) y = dc_.process(y);
    if (!std::isfinite(y)) {
        // A state that overflowed would keep the filter silent for good;
        // start again from silence instead.
        clear_state();
        return 0.f;
    }
    return y;
}

namespace {

// process() of the plain state-variable stage (no drive, no output shaping)
// over samples[0..count) with the state in locals, the response fixed per
// loop. Stops before the first sample whose output is not finite and
// returns how many it wrote.
template <Response R>
std::size_t plain_state_variable(float* samples, std::size_t count, float& s1_state, float& s2_state, float g,
                                 float a, float g_plus_k, float pre_gain) {
    float s1 = s1_state, s2 = s2_state;
    std::size_t i = 0;
    for (; i < count; ++i) {
        float x = samples[i];
        if (!std::isfinite(x)) x = 0.f;
        const float u = x * pre_gain;
        const float v = a * (u - g_plus_k * s1 - s2);
        const float s1_next = s1 + 2.f * v;
        const float bp = s1_next - v;
        const float s2_next = s2 + 2.f * g * bp;
        const float lp = s2_next - g * bp;
        float y;
        if constexpr (R == Response::LowPass) {
            y = lp;
        } else if constexpr (R == Response::BandPass) {
            y = bp;
        } else if constexpr (R == Response::Peak) {
            y = u + bp;
        } else {
            const float hp = std::fabs(g) > 1e-10f ? v / g : 0.f;
            y = pick(R, lp, hp, bp, hp + lp, hp + lp - bp, u + bp);
        }
        if (!std::isfinite(y)) break;
        s1 = flush_predicted(s1_next);
        s2 = flush_predicted(s2_next);
        samples[i] = y;
    }
    s1_state = s1;
    s2_state = s2;
    return i;
}

}  // namespace

bool AdvancedFilter::runs_plain() const {
    return topology_of(model_) == Topology::StateVariable && drive_amount_ <= 0.001f && drive_ <= 0.1f;
}

void AdvancedFilter::process_block(float* samples, std::size_t count) {
    const bool plain = runs_plain();
    while (count > 0) {
        if (!plain) {
            for (std::size_t i = 0; i < count; ++i) samples[i] = process(samples[i]);
            return;
        }
        std::size_t done = 0;
        const auto run = [&]<Response R>() {
            done = plain_state_variable<R>(samples, count, svf1_.s1, svf1_.s2, g_, a_, g_plus_k_, pre_gain_);
        };
        switch (response_of(mode_)) {
            case Response::LowPass:
                run.operator()<Response::LowPass>();
                break;
            case Response::HighPass:
                run.operator()<Response::HighPass>();
                break;
            case Response::BandPass:
                run.operator()<Response::BandPass>();
                break;
            case Response::Notch:
                run.operator()<Response::Notch>();
                break;
            case Response::AllPass:
                run.operator()<Response::AllPass>();
                break;
            case Response::Peak:
                run.operator()<Response::Peak>();
                break;
        }
        if (done == count) return;
        // The sample whose output overflowed: the state starts again from
        // silence, as process() does.
        clear_state();
        samples[done] = 0.f;
        samples += done + 1;
        count -= done + 1;
    }
}

namespace {

// Eight filters side by side, one lane each, as two groups of four whose
// recursions interleave in one loop. Every lane does exactly the scalar
// loop's IEEE operations in its order (no fused multiply-adds: the build has
// none), so each lane's bits are its filter's own.
constexpr std::size_t LANES = 8;
// Samples per pass: the lanes' input and output live on the stack.
constexpr std::size_t LANE_CHUNK = 64;
using LaneRows = float[LANE_CHUNK][LANES];

// Four lanes' memories, coefficients and responses.
struct PlainLanes {
    Float4 s1, s2, g, a, g_plus_k, pre_gain;
    Int4 high_pass, band_pass, notch, all_pass, peak;  // lanes of other responses take the low-pass
};

// One sample of four lanes, before anything is committed.
struct PlainStep {
    Float4 s1, s2, y;
};

// std::isfinite lane by lane: a NaN fails every comparison.
Int4 finite4(Float4 v) {
    return abs4(v) <= std::numeric_limits<float>::max();
}

// Which responses the eight lanes take.
enum class LaneResponses : std::uint8_t {
    AllLowPass,
    NoHighPass,  // low-, band-pass and peak
    Any,
};

// One sample; the input is finite (the caller has put 0 in place of others).
template <LaneResponses R>
[[gnu::always_inline]] inline PlainStep plain_step(const PlainLanes& p, Float4 s1, Float4 s2, Float4 x) {
    const Float4 u = x * p.pre_gain;
    const Float4 v = p.a * (u - p.g_plus_k * s1 - s2);
    const Float4 s1_next = s1 + 2.f * v;
    const Float4 bp = s1_next - v;
    const Float4 s2_next = s2 + 2.f * p.g * bp;
    const Float4 lp = s2_next - p.g * bp;
    if constexpr (R == LaneResponses::AllLowPass) return {s1_next, s2_next, lp};
    Float4 y = p.peak ? u + bp : (p.band_pass ? bp : lp);
    if constexpr (R == LaneResponses::Any) {
        const Float4 hp = abs4(p.g) > 1e-10f ? v / p.g : splat4(0.f);
        const Float4 notch = hp + lp;
        y = p.high_pass ? hp : y;
        y = p.notch ? notch : y;
        y = p.all_pass ? notch - bp : y;
    }
    return {s1_next, s2_next, y};
}

// plain_state_variable for eight filters (two groups of four) over
// rows[0..count) of finite inputs, in place. Stops before the first sample where any lane's
// output is not finite and returns how many samples it wrote; the memories
// are those after them.
template <LaneResponses R>
std::size_t plain_state_variable_lanes(LaneRows& rows, std::size_t count, PlainLanes& low, PlainLanes& high) {
    Float4 s1_low = low.s1, s2_low = low.s2, s1_high = high.s1, s2_high = high.s2;
    std::size_t i = 0;
    for (; i < count; ++i) {
        const PlainStep a = plain_step<R>(low, s1_low, s2_low, load4(&rows[i][0]));
        const PlainStep b = plain_step<R>(high, s1_high, s2_high, load4(&rows[i][4]));
        if (!all4(finite4(a.y) & finite4(b.y))) [[unlikely]]
            break;
        s1_low = a.s1;
        s2_low = a.s2;
        s1_high = b.s1;
        s2_high = b.s2;
        const Int4 tiny_low = (abs4(s1_low) < FLUSH_THRESHOLD) | (abs4(s2_low) < FLUSH_THRESHOLD);
        const Int4 tiny_high = (abs4(s1_high) < FLUSH_THRESHOLD) | (abs4(s2_high) < FLUSH_THRESHOLD);
        if (any4(tiny_low | tiny_high)) [[unlikely]] {
            // As in flush_predicted: a branch keeps the test off the
            // feedback's path, and the asm keeps it a branch.
            asm volatile("");
            s1_low = flush4(s1_low);
            s2_low = flush4(s2_low);
            s1_high = flush4(s1_high);
            s2_high = flush4(s2_high);
        }
        store4(&rows[i][0], a.y);
        store4(&rows[i][4], b.y);
    }
    low.s1 = s1_low;
    low.s2 = s2_low;
    high.s1 = s1_high;
    high.s2 = s2_high;
    return i;
}

// Blocks to rows and back, four lanes by four samples at a time.
void blocks_to_rows(const std::array<const float*, LANES>& blocks, LaneRows& rows, std::size_t count) {
    for (std::size_t first = 0; first < LANES; first += 4) {
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            Float4 a = load4(blocks[first] + i), b = load4(blocks[first + 1] + i);
            Float4 c = load4(blocks[first + 2] + i), d = load4(blocks[first + 3] + i);
            transpose4(a, b, c, d);
            store4(&rows[i][first], a);
            store4(&rows[i + 1][first], b);
            store4(&rows[i + 2][first], c);
            store4(&rows[i + 3][first], d);
        }
        for (; i < count; ++i)
            for (std::size_t k = first; k < first + 4; ++k) rows[i][k] = blocks[k][i];
    }
}

void rows_to_blocks(const LaneRows& rows, const std::array<float*, LANES>& blocks, std::size_t lanes,
                    std::size_t count) {
    for (std::size_t first = 0; first < lanes; first += 4) {
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            Float4 a = load4(&rows[i][first]), b = load4(&rows[i + 1][first]);
            Float4 c = load4(&rows[i + 2][first]), d = load4(&rows[i + 3][first]);
            transpose4(a, b, c, d);
            const Float4 columns[] = {a, b, c, d};
            for (std::size_t k = first; k < std::min(first + 4, lanes); ++k)
                store4(blocks[k] + i, columns[k - first]);
        }
        for (; i < count; ++i)
            for (std::size_t k = first; k < std::min(first + 4, lanes); ++k) blocks[k][i] = rows[i][k];
    }
}

}  // namespace

void AdvancedFilter::process_together(std::span<const FilterBlock> blocks, std::size_t count) {
    std::array<FilterBlock, LANES> group;
    std::size_t members = 0;
    const auto run_group = [&] {
        if (members == 1) {
            group[0].filter->process_block(group[0].samples, count);
        } else if (members > 1) {
            process_plain_in_lanes(std::span(group).first(members), count);
        }
        members = 0;
    };
    for (const FilterBlock& entry : blocks) {
        if (!entry.filter->runs_plain()) {
            entry.filter->process_block(entry.samples, count);
            continue;
        }
        group[members++] = entry;
        if (members == LANES) run_group();
    }
    run_group();
}

void AdvancedFilter::process_plain_in_lanes(std::span<const FilterBlock> group, std::size_t count) {
    const std::size_t members = group.size();
    for (std::size_t start = 0; start < count; start += LANE_CHUNK) {
        const std::size_t n = std::min(LANE_CHUNK, count - start);
        // Lanes without a filter of their own repeat the first one and are
        // thrown away.
        std::array<const float*, LANES> inputs;
        std::array<float*, LANES> outputs{};
        PlainLanes lanes[2]{};
        bool high_passed = false, all_low_passed = true;
        for (std::size_t k = 0; k < LANES; ++k) {
            const FilterBlock& entry = group[k < members ? k : 0];
            const AdvancedFilter& f = *entry.filter;
            inputs[k] = entry.samples + start;
            outputs[k] = entry.samples + start;
            PlainLanes& l = lanes[k / 4];
            const std::size_t j = k % 4;
            l.s1[j] = f.svf1_.s1;
            l.s2[j] = f.svf1_.s2;
            l.g[j] = f.g_;
            l.a[j] = f.a_;
            l.g_plus_k[j] = f.g_plus_k_;
            l.pre_gain[j] = f.pre_gain_;
            const Response r = response_of(f.mode_);
            l.high_pass[j] = r == Response::HighPass ? -1 : 0;
            l.band_pass[j] = r == Response::BandPass ? -1 : 0;
            l.notch[j] = r == Response::Notch ? -1 : 0;
            l.all_pass[j] = r == Response::AllPass ? -1 : 0;
            l.peak[j] = r == Response::Peak ? -1 : 0;
            high_passed =
                high_passed || r == Response::HighPass || r == Response::Notch || r == Response::AllPass;
            all_low_passed = all_low_passed && r == Response::LowPass;
        }
        alignas(16) LaneRows rows;
        blocks_to_rows(inputs, rows, n);
        // A non-finite input counts as 0: settled before the recursion,
        // whose path it would only lengthen.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t first = 0; first < LANES; first += 4) {
                const Float4 x = load4(&rows[i][first]);
                store4(&rows[i][first], finite4(x) ? x : splat4(0.f));
            }
        std::size_t done = 0;
        if (high_passed) {
            done = plain_state_variable_lanes<LaneResponses::Any>(rows, n, lanes[0], lanes[1]);
        } else if (all_low_passed) {
            done = plain_state_variable_lanes<LaneResponses::AllLowPass>(rows, n, lanes[0], lanes[1]);
        } else {
            done = plain_state_variable_lanes<LaneResponses::NoHighPass>(rows, n, lanes[0], lanes[1]);
        }
        for (std::size_t k = 0; k < members; ++k) {
            group[k].filter->svf1_.s1 = lanes[k / 4].s1[k % 4];
            group[k].filter->svf1_.s2 = lanes[k / 4].s2[k % 4];
        }
        rows_to_blocks(rows, outputs, members, done);
        if (done < n) {
            // Some lane's output overflowed there: each filter goes on alone
            // from that sample, as its own process_block would.
            for (const FilterBlock& entry : group)
                entry.filter->process_block(entry.samples + start + done, count - start - done);
            return;
        }
    }
}

float AdvancedFilter::run_topology(float u) {
    switch (topology_of(model_)) {
        case Topology::StateVariable:
            return svf_stage(u, svf1_, {g_, a_, g_plus_k_}, 0);
        case Topology::SymmetricCascade:
        case Topology::AsymmetricCascade: {
            // Two identical stages: 24 dB per octave in the low- and high-pass modes.
            const int variant = topology_of(model_) == Topology::SymmetricCascade ? 1 : 2;
            const Coefficients c{g_, a_, g_plus_k_};
            return svf_stage(svf_stage(u, svf1_, c, variant), svf2_, c, variant);
        }
        case Topology::SaturatedLadder:
            return four_pole_ladder(u, true);
        case Topology::LinearLadder:
            return four_pole_ladder(u, false);
        case Topology::TwoPoleLadder:
            return two_pole_ladder(u);
        case Topology::ResonanceDriven:
            return resonance_driven_svf(u);
        case Topology::Comb:
            return comb(u);
        case Topology::CutoffWarp: {
            // Loud input opens the cutoff for that sample.
            const float gw = std::clamp(g_ * (1.f + 4.f * resonance_ * std::fabs(u)), 0.0001f, 10.f);
            return svf_stage(u, svf1_, {gw, gw / (1.f + gw * k_ + gw * gw), gw + k_}, 0);
        }
        case Topology::ResonanceWarp: {
            // Loud input damps the resonance for that sample.
            const float kw = std::clamp(k_ * (1.f + 4.f * resonance_ * std::fabs(u)), 0.01f, 40.f);
            return svf_stage(u, svf1_, {g_, g_ / (1.f + g_ * kw + g_ * g_), g_ + kw}, 0);
        }
        case Topology::SampleHold:
            return sample_and_hold(u);
    }
    return u;
}

// One trapezoidal (zero-delay feedback) state-variable stage. The variant
// picks how the integrators saturate: 0 blends in the drive curve, 1 clips
// symmetrically, 2 asymmetrically.
float AdvancedFilter::svf_stage(float x, SvfState& st, const Coefficients& c, int variant) {
    const float v = c.a * (x - c.g_plus_k * st.s1 - st.s2);
    const float d = drive_amount_;
    float r = v;
    if (variant == 0) {
        if (d > 0.001f) {
            const float blend = driven_integrator_blend(drive_type_, d, c.g * c.g_plus_k);
            r = (1.f - blend) * v + blend * drive_saturate(v, drive_type_, d);
        }
    } else if (variant == 1) {
        r = rational_tanh((1.f + 2.f * d) * v);
    } else {
        r = v >= 0.f ? rational_tanh(v * (2.f + 2.f * d)) : rational_tanh(v * (0.8f + d));
    }
    st.s1 += 2.f * r;
    const float bp = st.s1 - r;
    st.s2 += 2.f * c.g * bp;
    const float lp = st.s2 - c.g * bp;
    const float hp = std::fabs(c.g) > 1e-10f ? v / c.g : 0.f;
    st.s1 = flush(st.s1);
    st.s2 = flush(st.s2);
    return pick(response_of(mode_), lp, hp, bp, hp + lp, hp + lp - bp, x + bp);
}

float AdvancedFilter::four_pole_ladder(float u, bool saturated_stages) {
    const float g = std::max(g_, 0.0001f);
    const float G = g / (1.f + g);
    const float rc = std::clamp(resonance_, 0.f, 1.f);
    float* s = ladder_;
    const float G2 = G * G;
    const float S = s[3] + G * s[2] + G2 * s[1] + G2 * G * s[0];
    const float K = 3.98f * rc;
    float w = (u - K * rational_tanh(S)) / (1.f + K * G2 * G2);
    w = drive_saturate(w, drive_type_, drive_amount_);
    auto c = [saturated_stages](float v) { return saturated_stages ? rational_tanh(v) : v; };
    const float y0 = s[0] + G * (w - s[0]);
    const float y1 = s[1] + G * (c(y0) - s[1]);
    const float y2 = s[2] + G * (c(y1) - s[2]);
    const float y3 = s[3] + G * (c(y2) - s[3]);
    s[0] = flush(2.f * y0 - s[0]);
    s[1] = flush(2.f * y1 - s[1]);
    s[2] = flush(2.f * y2 - s[2]);
    s[3] = flush(2.f * y3 - s[3]);
    const float band = 2.f * (y1 - y3);
    return pick(response_of(mode_), y3, w - y3, band, w - band, w - band, w + y1 - y3);
}

float AdvancedFilter::two_pole_ladder(float u) {
    const float g = std::max(g_, 0.0001f);
    const float G = g / (1.f + g);
    const float K = 1.98f * std::clamp(resonance_, 0.f, 1.f);
    float* s = two_pole_;
    const float f = rational_tanh(K * (s[1] + G * s[0]));
    float w = (u - f) / (1.f + G * G * K);
    w = drive_saturate(w, drive_type_, drive_amount_);
    const float y0 = s[0] + G * (w - s[0]);
    const float y1 = s[1] + G * (y0 - s[1]);
    s[0] = flush(2.f * y0 - s[0]);
    s[1] = flush(2.f * y1 - s[1]);
    return pick(response_of(mode_), y1, w - 2.f * y0 + y1, y0 - y1, w - 2.f * (y0 - y1),
                w - 2.f * y0 + 2.f * y1, w + y0 - y1);
}

// A state-variable filter whose integrator input saturates harder as the
// resonance rises, with some band-pass mixed into the other responses.
float AdvancedFilter::resonance_driven_svf(float u) {
    SvfState& st = svf_resonant_;
    const float v = a_ * (u - g_plus_k_ * st.s1 - st.s2);
    const float r = rational_tanh((2.f * resonance_ + 1.f) * v);
    st.s1 += 2.f * r;
    const float bp = st.s1 - r;
    st.s2 += 2.f * g_ * bp;
    const float lp = st.s2 - g_ * bp;
    const float hp = std::fabs(g_) > 1e-10f ? v / g_ : 0.f;
    st.s1 = flush(st.s1);
    st.s2 = flush(st.s2);
    const float m = 0.65f * std::clamp(resonance_, 0.f, 1.f);
    return pick(response_of(mode_), (1.f - m) * lp + m * bp, (1.f - m) * hp + m * bp, bp,
                (1.f - m) * (hp + lp) + m * bp, hp + lp, u + (1.f + resonance_) * bp);
}

// A feedback comb one cutoff period long, read with a four-point cubic and
// damped in the loop. High-pass and notch invert the feedback.
float AdvancedFilter::comb(float u) {
    // Without its line the comb is silent (its owner allocates the line
    // before the model can be chosen).
    if (comb_line_.empty()) return 0.f;
    constexpr std::uint32_t N = COMB_LENGTH;
    const float delay = std::clamp(sample_rate_ / std::max(cutoff_, 20.f), 2.f, float(N - 3));
    const auto n = std::uint32_t(delay);
    const float f = delay - float(n);
    const std::uint32_t i = comb_write_;
    const float p = comb_line_[(i + N - n + 1) % N];
    const float q = comb_line_[(i + N - n) % N];
    const float r = comb_line_[(i + N - n - 1) % N];
    const float t = comb_line_[(i + N - n - 2) % N];
    const float e = q + f * (0.5f * (r - p) + f * ((p - 2.5f * q + 2.f * r - 0.5f * t) +
                                                   f * (1.5f * (q - r) + 0.5f * (t - p))));

    const float rc = std::clamp(resonance_, 0.f, 1.f);
    comb_damp_ = flush(e + (0.25f + 0.5f * rc) * (comb_damp_ - e));
    const float fb = std::min(0.98f, rc);
    const Response response = response_of(mode_);
    const bool inverted = response == Response::HighPass || response == Response::Notch;
    const float feedback = inverted ? -fb * comb_damp_ : fb * comb_damp_;
    comb_line_[i] = rational_tanh(u + feedback);
    comb_write_ = i + 1 == N ? 0 : i + 1;
    return pick(response, 0.5f * (u + e), 0.5f * (u - e), e, u - fb * e, e - fb * u, 0.5f * (u + e));
}

// Takes a new input value at the cutoff rate and holds it in between.
float AdvancedFilter::sample_and_hold(float u) {
    hold_phase_ += std::clamp(cutoff_ / sample_rate_, 0.00001f, 0.5f);
    if (hold_phase_ >= 1.f) {
        hold_phase_ -= std::floor(hold_phase_);
        held_ = u;
    }
    return held_;
}

}  // namespace varek
