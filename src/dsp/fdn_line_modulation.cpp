#include "dsp/fdn_line_modulation.h"

#include <cstring>

#include "dsp/float4.h"
#include "dsp/lanes.h"
#include "dsp/vector_width.h"

namespace varek {

namespace {

// How far a sample's sine can pull a target from its base delay: 0.5 times
// the polynomial's largest magnitude (just above 1), with room for rounding.
constexpr double WOBBLE_REACH = 0.51;

// The quantities of up to sixteen lines (one tank or two), flat.
template <std::size_t LINES>
struct FlatLines {
    alignas(64) float phase[LINES], increment[LINES], base[LINES], top[LINES], current[LINES], target[LINES];
    // Added to a phase to centre it on 0 (-1 above one half, else 0), for a
    // run in which no phase crosses one half.
    alignas(64) float centre[LINES];
};

// Whether over the next `count` samples every line's phase stays on its side
// of one half without reaching 1, and every target stays within [1, top]
// whatever the sine: then the wrap, the centring's choice and the clamp of
// every sample are known before the run (and `centre` holds the centring),
// and the run takes the same bits without them. A phase grows by at most
// its increment plus half its unit in the last place (2^-25 below 1) a
// sample.
template <std::size_t LINES>
bool run_is_steady(FlatLines<LINES>& f, std::size_t count) {
    bool steady = true;
    for (std::size_t k = 0; k < LINES; ++k) {
        const double reach = double(f.phase[k]) + double(count) * (double(f.increment[k]) + 0x1p-24);
        const bool upper = f.phase[k] > 0.5f;
        f.centre[k] = upper ? -1.f : 0.f;
        steady = steady && f.phase[k] >= 0.f && reach < 1.0 && (upper || reach <= 0.5) &&
                 double(f.base[k]) - WOBBLE_REACH >= 1.0 &&
                 double(f.base[k]) + WOBBLE_REACH <= double(f.top[k]);
    }
    return steady;
}

// `count` samples of LINES lines in G groups of W lanes, the groups side by
// side (independent recursions for the processor to overlap). STEADY: a
// steady run (run_is_steady), without the wraps, choices and clamps it
// cannot take. With `delays` (one tank: LINES 8) the delays before each
// glide go there, turned from one vector per sample into one row per line W
// samples at a time.
template <std::size_t W, std::size_t LINES, bool STEADY>
[[gnu::always_inline]] inline void step_lanes(FlatLines<LINES>& f, std::size_t count, FdnRunDelays* delays) {
    constexpr std::size_t G = LINES / W;
    using F = FloatN<W>;
    F phase[G], increment[G], base[G], top[G], current[G], target[G], centre[G];
    for (std::size_t g = 0; g < G; ++g) {
        phase[g] = load_lanes<W>(&f.phase[g * W]);
        increment[g] = load_lanes<W>(&f.increment[g * W]);
        base[g] = load_lanes<W>(&f.base[g * W]);
        top[g] = load_lanes<W>(&f.top[g * W]);
        current[g] = load_lanes<W>(&f.current[g * W]);
        target[g] = load_lanes<W>(&f.target[g * W]);
        centre[g] = load_lanes<W>(&f.centre[g * W]);
    }
    const F one = splat_lanes<W>(1.f);
    // One sample of group g: its delay before the glide into `now`.
    const auto step = [&](std::size_t g, F & now) __attribute__((always_inline)) {
        F u;
        if constexpr (STEADY) {
            phase[g] += increment[g];
            u = phase[g] + centre[g];
        } else {
            const F p = phase[g] + increment[g];
            phase[g] = p >= 1.f ? p - 1.f : p;
            u = phase[g] > 0.5f ? phase[g] - 1.f : phase[g];
        }
        // poly_sine of the phase, then the target around the base delay.
        const F w = 2.f * u;
        const F w2 = w * w;
        const F sine = w * (3.140625f - w2 * (5.165242f - w2 * (2.546385f - 0.530466f * w2)));
        const F v = base[g] + 0.5f * sine;
        if constexpr (STEADY) {
            target[g] = v;
        } else {
            target[g] = v < 1.f ? one : (top[g] < v ? top[g] : v);
        }
        now = current[g];
        current[g] += (target[g] - current[g]) * FDN_GLIDE;
    };
    std::size_t n = 0;
    if (delays != nullptr) {
        if constexpr (LINES == 8) {
            // W samples at a time: their vectors (per group) turned into rows.
            for (; n + W <= count; n += W) {
                F rows[G][W];
                for (std::size_t r = 0; r < W; ++r)
                    for (std::size_t g = 0; g < G; ++g) step(g, rows[g][r]);
                for (std::size_t g = 0; g < G; ++g) {
                    if constexpr (W == 8) {
                        transpose_8x8(rows[g]);
                    } else {
                        transpose4(rows[g][0], rows[g][1], rows[g][2], rows[g][3]);
                    }
                    for (std::size_t k = 0; k < W; ++k) store_lanes<W>(&(*delays)[g * W + k][n], rows[g][k]);
                }
            }
            for (; n < count; ++n)
                for (std::size_t g = 0; g < G; ++g) {
                    F now;
                    step(g, now);
                    for (std::size_t k = 0; k < W; ++k) (*delays)[g * W + k][n] = now[k];
                }
        }
    } else {
        for (; n < count; ++n)
            for (std::size_t g = 0; g < G; ++g) {
                F now;
                step(g, now);
            }
    }
    for (std::size_t g = 0; g < G; ++g) {
        store_lanes<W>(&f.phase[g * W], phase[g]);
        store_lanes<W>(&f.current[g * W], current[g]);
        store_lanes<W>(&f.target[g * W], target[g]);
    }
}

template <std::size_t W, std::size_t LINES>
[[gnu::always_inline]] inline void step_flat(FlatLines<LINES>& f, std::size_t count, FdnRunDelays* delays) {
    if (run_is_steady(f, count)) {
        step_lanes<W, LINES, true>(f, count, delays);
    } else {
        step_lanes<W, LINES, false>(f, count, delays);
    }
}

// One function per width and line count; each carries its instruction set.
void step_one_4(FlatLines<8>& f, std::size_t count, FdnRunDelays* delays) {
    step_flat<4, 8>(f, count, delays);
}
VAREK_LANES_8 void step_one_8(FlatLines<8>& f, std::size_t count, FdnRunDelays* delays) {
    step_flat<8, 8>(f, count, delays);
}
void step_two_4(FlatLines<16>& f, std::size_t count) {
    step_flat<4, 16>(f, count, nullptr);
}
VAREK_LANES_8 void step_two_8(FlatLines<16>& f, std::size_t count) {
    step_flat<8, 16>(f, count, nullptr);
}
VAREK_LANES_16 void step_two_16(FlatLines<16>& f, std::size_t count) {
    step_flat<16, 16>(f, count, nullptr);
}

// The tanks' quantities into (and the moving ones out of) flat arrays.
template <std::size_t LINES>
void flatten(FlatLines<LINES>& f, const FdnLineModulation* const (&tanks)[LINES / 8]) {
    for (std::size_t t = 0; t < LINES / 8; ++t) {
        const FdnLineModulation& m = *tanks[t];
        std::memcpy(&f.phase[8 * t], m.phase.data(), sizeof m.phase);
        std::memcpy(&f.increment[8 * t], m.increment.data(), sizeof m.increment);
        std::memcpy(&f.base[8 * t], m.base.data(), sizeof m.base);
        std::memcpy(&f.top[8 * t], m.top.data(), sizeof m.top);
        std::memcpy(&f.current[8 * t], m.current.data(), sizeof m.current);
        std::memcpy(&f.target[8 * t], m.target.data(), sizeof m.target);
    }
}
template <std::size_t LINES>
void unflatten(const FlatLines<LINES>& f, FdnLineModulation* const (&tanks)[LINES / 8]) {
    for (std::size_t t = 0; t < LINES / 8; ++t) {
        FdnLineModulation& m = *tanks[t];
        std::memcpy(m.phase.data(), &f.phase[8 * t], sizeof m.phase);
        std::memcpy(m.current.data(), &f.current[8 * t], sizeof m.current);
        std::memcpy(m.target.data(), &f.target[8 * t], sizeof m.target);
    }
}

}  // namespace

void step_line_modulation(FdnLineModulation& m, std::size_t count, FdnRunDelays* delays) {
    FlatLines<8> f;
    flatten<8>(f, {&m});
    if (vector_width() == VectorWidth::Four) {
        step_one_4(f, count, delays);
    } else {
        step_one_8(f, count, delays);
    }
    unflatten<8>(f, {&m});
}

void step_line_modulation_pair(FdnLineModulation& a, FdnLineModulation& b, std::size_t count) {
    FlatLines<16> f;
    flatten<16>(f, {&a, &b});
    switch (vector_width()) {
        case VectorWidth::Sixteen:
            step_two_16(f, count);
            break;
        case VectorWidth::Eight:
            step_two_8(f, count);
            break;
        case VectorWidth::Four:
            step_two_4(f, count);
            break;
    }
    unflatten<16>(f, {&a, &b});
}

}  // namespace varek
