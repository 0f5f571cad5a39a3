#include "dsp/fdn_reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/poly_sine.h"
#include "dsp/reverb_damping.h"
#include "dsp/silence.h"

namespace varek {

namespace {

constexpr float REFERENCE_RATE = 44100.f;
constexpr float LINE_SAMPLES = 4000.f;  // at the reference rate, ~91 ms
// Line lengths at the reference rate; pinch morphs from the prime-ish set A
// to the more regular set B.
constexpr std::array<float, 8> DELAYS_A = {1087, 1153, 1229, 1297, 1381, 1453, 1523, 1601};
constexpr std::array<float, 8> DELAYS_B = {1000, 1333, 1500, 1777, 2000, 2333, 2666, 3000};
constexpr std::array<float, 4> DIFFUSER_SAMPLES = {113, 199, 283, 401};
constexpr std::array<float, 8> LFO_HZ = {0.11f, 0.13f, 0.17f, 0.19f, 0.23f, 0.29f, 0.31f, 0.37f};
constexpr float GLIDE = 0.02f;                // per-sample approach of a delay to its target
constexpr float HADAMARD_SCALE = 0.3535534f;  // 1 / sqrt(8)
constexpr float FROZEN_GAIN = 0.9995f;

}  // namespace

void FdnReverb::ModulatedLine::build(std::size_t length) {
    buffer.assign(length, 0.f);
    write = 0;
    max_delay = static_cast<float>(length - 1);
    current = target = max_delay / 2.f;
}

// Linear interpolation `current` samples behind the write index.
inline float FdnReverb::ModulatedLine::read() const {
    const std::size_t n = buffer.size();
    float pos = static_cast<float>(write) - current;
    if (pos < 0.f) pos += static_cast<float>(n);
    if (!(pos >= 0.f)) pos = 0.f;  // a delay that is not a number
    // pos lies in [0, n]: truncation is floor, and one subtraction wraps it.
    const auto whole = static_cast<std::size_t>(pos);
    const float f = pos - static_cast<float>(whole);
    const std::size_t i = whole >= n ? whole - n : whole;
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    return (1.f - f) * buffer[i] + f * buffer[j];
}

void FdnReverb::ModulatedLine::advance(float written) {
    buffer[write] = flush(written);
    if (++write >= buffer.size()) write = 0;
    current += (target - current) * GLIDE;
}

namespace {

// Any thread. Whether a stored value is anything but +0 (flush never stores
// -0).
inline bool stored_nonzero(const std::vector<float>& buffer, std::size_t index_after) {
    return buffer[index_after == 0 ? buffer.size() - 1 : index_after - 1] != 0.f;
}

// Mixes the lines through the 8 x 8 Hadamard matrix in Sylvester order
// (entry (k, j) negative when k AND j has an odd number of bits): three
// rounds of butterflies instead of 64 multiplies. Scaled by 1 / sqrt(8) it
// is orthogonal, so the loop loses energy only through g and damping.
inline void hadamard(std::array<float, 8>& v) {
    for (std::size_t half = 1; half < 8; half *= 2)
        for (std::size_t start = 0; start < 8; start += 2 * half)
            for (std::size_t i = start; i < start + half; ++i) {
                const float a = v[i];
                const float b = v[i + half];
                v[i] = a + b;
                v[i + half] = a - b;
            }
}

using Float8 = float __attribute__((vector_size(32)));
using Float16 = float __attribute__((vector_size(64)));
using Int16 = std::int32_t __attribute__((vector_size(64)));

// Any thread. Whether any bit of any lane is set, for vectors of any width.
// (Tests on vectors go through their bits: GCC builds a comparison's mask
// of a 512-bit vector lane by lane in scalar code unless it only selects.)
template <class Vec>
__attribute__((always_inline)) inline bool any_bits(const Vec& v) {
    // Folded in halves as vectors, down to two 64-bit words.
    using Words2 = std::uint64_t __attribute__((vector_size(16)));
    using Words4 = std::uint64_t __attribute__((vector_size(32)));
    static_assert(sizeof(Vec) == 16 || sizeof(Vec) == 32 || sizeof(Vec) == 64);
    const auto fold = [](const char* bytes, auto& half) {
        std::remove_reference_t<decltype(half)> low, high;
        std::memcpy(&low, bytes, sizeof low);
        std::memcpy(&high, bytes + sizeof low, sizeof high);
        half = low | high;
    };
    Words2 words;
    if constexpr (sizeof(Vec) == 64) {
        Words4 half;
        fold(reinterpret_cast<const char*>(&v), half);
        fold(reinterpret_cast<const char*>(&half), words);
    } else if constexpr (sizeof(Vec) == 32) {
        fold(reinterpret_cast<const char*>(&v), words);
    } else {
        std::memcpy(&words, &v, sizeof words);
    }
    return (words[0] | words[1]) != 0;
}

using Int8 = std::int32_t __attribute__((vector_size(32)));

// The integer vector of a float vector's width.
template <class Vec>
struct IntLanes;
template <>
struct IntLanes<Float4> {
    using type = Int4;
};
template <>
struct IntLanes<Float8> {
    using type = Int8;
};
template <>
struct IntLanes<Float16> {
    using type = Int16;
};

// Any thread. |v| lane by lane (the sign bit cleared, as std::fabs does),
// for vectors of any width. (Vectors go by reference: GCC warns that a
// wide vector passed by value changes the ABI between the clones.)
template <class Vec>
__attribute__((always_inline)) inline void take_magnitude(Vec& v) {
    typename IntLanes<Vec>::type bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
}

// Any thread. flush() lane by lane, for vectors of any width.
template <class Vec>
__attribute__((always_inline)) inline void flush_lanes(Vec& v) {
    Vec size = v;
    take_magnitude(size);
    v = size < FLUSH_THRESHOLD ? Vec{} : v;
}

// Any thread. The reads n = from, from + W, ... of read_chunk while a whole
// vector of W samples fits before `count`, W = the lanes of `Vec`; `n` ends
// past the last one taken. Lane by lane the arithmetic of
// ModulatedLine::read, so the same bits at every width. With
// `check_overlap`, `early` collects the reads that fall on a cell the chunk
// writes before them.
template <class Vec, class Ints, bool check_overlap>
__attribute__((always_inline)) inline void read_lanes(const float* buffer, std::size_t size,
                                                      std::size_t start, const float* delay,
                                                      std::size_t count, float* y, std::size_t& n,
                                                      bool& early, bool& near) {
    constexpr std::size_t W = sizeof(Vec) / sizeof(float);
    Ints step;
    for (std::size_t k = 0; k < W; ++k) step[k] = std::int32_t(k);
    const Ints size4 = Ints{} + std::int32_t(size);
    const Vec size_f = __builtin_convertvector(size4, Vec);
    const Ints start4 = Ints{} + std::int32_t(start);
    const Ints zero = Ints{}, ones = zero - 1;
    Ints late = zero;
    const float nearest = float(count) + 2.f, farthest = float(size) - 1.f;
    Vec outside{};
    for (; n + W <= count; n += W) {
        const Ints at = step + std::int32_t(n);
        Ints write = start4 + at;
        write = write >= size4 ? write - size4 : write;
        Vec d;
        std::memcpy(&d, &delay[n], sizeof d);
        if constexpr (!check_overlap) {
            outside = d >= nearest ? outside : outside + 1.f;
            outside = d <= farthest ? outside : outside + 1.f;
        }
        Vec pos = __builtin_convertvector(write, Vec) - d;
        pos = pos < 0.f ? pos + size_f : pos;
        pos = pos >= 0.f ? pos : Vec{};
        const Ints whole = __builtin_convertvector(pos, Ints);
        const Vec f = pos - __builtin_convertvector(whole, Vec);
        const Ints i = whole >= size4 ? whole - size4 : whole;
        const Ints j = i + 1 == size4 ? zero : i + 1;
        if constexpr (check_overlap) {
            const Ints after_i = i >= start4 ? i - start4 : i + size4 - start4;
            const Ints after_j = j >= start4 ? j - start4 : j + size4 - start4;
            late = after_i < at ? ones : late;
            late = after_j < at ? ones : late;
        }
        // The delay barely moves within a chunk: the reads mostly take
        // neighbouring cells, which two loads fetch at once.
        Vec a, b;
        const std::int32_t first = i[0];
        if (!any_bits((i - step) ^ first) && std::size_t(first) + W < size) {
            std::memcpy(&a, buffer + first, sizeof a);
            std::memcpy(&b, buffer + first + 1, sizeof b);
        } else {
            for (std::size_t k = 0; k < W; ++k) {
                a[k] = buffer[i[k]];
                b[k] = buffer[j[k]];
            }
        }
        const Vec out = (1.f - f) * a + f * b;
        std::memcpy(&y[n], &out, sizeof out);
    }
    if constexpr (check_overlap)
        early = early || any_bits(late);
    else
        near = near || any_bits(outside);
}

// Linear reads of a chunk from `buffer`: read n lies delay[n] samples
// behind write position start + n, the arithmetic of ModulatedLine::read.
// All are taken before any of the chunk's writes; true when one falls on a
// cell the chunk writes before it (then it is not what sample by sample
// would read, and `y` must be thrown away). Sixteen reads per vector: one
// register where the processor has AVX-512; no fused multiply-adds, which
// would round differently from the sample-by-sample form.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) bool read_chunk(
    const std::vector<float>& line, std::size_t start, const float* delay, std::size_t count, float* y) {
    const float* buffer = line.data();
    const std::size_t size = line.size();
    bool overlap = false;
    std::size_t n = 0;
    if (size > count && size < (std::size_t(1) << 24)) {
        // A read more than a sample and a margin behind its own write
        // position lies behind the chunk's first write, so none can fall on
        // a cell the chunk writes (and a delay that is not a number fails
        // the test). Nearly always so: the vector reads are taken as if, the
        // test run alongside, and taken again with the overlap checked when a
        // delay fails it (the single reads after them always check). A line
        // longer than a chunk wraps its write position at most once in it.
        bool near = false;
        read_lanes<Float16, Int16, false>(buffer, size, start, delay, count, y, n, overlap, near);
        read_lanes<Float4, Int4, false>(buffer, size, start, delay, count, y, n, overlap, near);
        if (near) {
            n = 0;
            read_lanes<Float16, Int16, true>(buffer, size, start, delay, count, y, n, overlap, near);
            read_lanes<Float4, Int4, true>(buffer, size, start, delay, count, y, n, overlap, near);
        }
    }
    std::size_t write = (start + n) % size;
    for (; n < count; ++n) {
        float pos = static_cast<float>(write) - delay[n];
        if (pos < 0.f) pos += static_cast<float>(size);
        if (!(pos >= 0.f)) pos = 0.f;
        const auto whole = static_cast<std::size_t>(pos);
        const float f = pos - static_cast<float>(whole);
        const std::size_t i = whole >= size ? whole - size : whole;
        const std::size_t j = i + 1 == size ? 0 : i + 1;
        const std::size_t after_i = i >= start ? i - start : i + size - start;
        const std::size_t after_j = j >= start ? j - start : j + size - start;
        overlap = overlap || after_i < n || after_j < n;
        y[n] = (1.f - f) * buffer[i] + f * buffer[j];
        if (++write >= size) write = 0;
    }
    return overlap;
}

// Any thread. Copies `count` values into the ring `line` from `write` on
// (wrapping) and moves `write` past them; the values' bits ORed together.
std::uint32_t write_chunk(std::vector<float>& line, std::size_t& write, const float* values,
                          std::size_t count) {
    std::uint32_t bits = 0;
    const std::size_t size = line.size();
    std::size_t n = 0;
    while (n < count) {
        const std::size_t run = std::min(count - n, size - write);
        float* to = line.data() + write;
        for (std::size_t r = 0; r < run; ++r) {
            const float v = values[n + r];
            to[r] = v;
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            bits |= b;
        }
        n += run;
        write += run;
        if (write >= size) write = 0;
    }
    return bits;
}

// Any thread. `count` samples of LFO and glide for as many lines as `Vec`
// has lanes, each sample's delays before their glide handed to `record`:
// lane by lane the same operations as FdnReverb::process (so the same bits)
// at every width. Inlined into each caller's clone.
template <class Vec, class Record = decltype([](std::size_t, const Vec&) {})>
__attribute__((always_inline)) inline void step_modulation_lanes(Vec& phase, const Vec& increment,
                                                                 const Vec& base, const Vec& top,
                                                                 Vec& current, Vec& target, std::size_t count,
                                                                 Record record = {}) {
    Vec one{};
    one += 1.f;
    for (std::size_t n = 0; n < count; ++n) {
        const Vec p = phase + increment;
        phase = p >= 1.f ? p - 1.f : p;
        const Vec u = phase > 0.5f ? phase - 1.f : phase;
        const Vec w = 2.f * u;
        const Vec w2 = w * w;
        const Vec sine = w * (3.140625f - w2 * (5.165242f - w2 * (2.546385f - 0.530466f * w2)));
        const Vec v = base + 0.5f * sine;
        target = v < 1.f ? one : (top < v ? top : v);
        record(n, current);
        current += (target - current) * GLIDE;
    }
}

// Any thread. The eight lines of `m` into lanes `lane` to `lane` + 7 of the
// vectors, and back.
template <class Vec>
__attribute__((always_inline)) inline void load_lines(Vec& phase, Vec& increment, Vec& base, Vec& top,
                                                      Vec& current, Vec& target, const FdnLineModulation& m,
                                                      std::size_t lane) {
    constexpr std::size_t BYTES = sizeof(std::array<float, 8>);
    for (auto [to, from] :
         {std::pair{&phase, &m.phase}, std::pair{&increment, &m.increment}, std::pair{&base, &m.base},
          std::pair{&top, &m.top}, std::pair{&current, &m.current}, std::pair{&target, &m.target}})
        std::memcpy(reinterpret_cast<char*>(to) + lane * sizeof(float), from->data(), BYTES);
}
template <class Vec>
__attribute__((always_inline)) inline void store_lines(FdnLineModulation& m, const Vec& phase,
                                                       const Vec& current, const Vec& target,
                                                       std::size_t lane) {
    constexpr std::size_t BYTES = sizeof(std::array<float, 8>);
    for (auto [from, to] :
         {std::pair{&phase, &m.phase}, std::pair{&current, &m.current}, std::pair{&target, &m.target}})
        std::memcpy(to->data(), reinterpret_cast<const char*>(from) + lane * sizeof(float), BYTES);
}

// Any thread. `count` samples of every line's LFO and glide, lane by lane
// the same operations as FdnReverb::process (so the same bits), all eight
// lines in one register where the processor has AVX.
__attribute__((target_clones("avx", "default"))) void step_line_modulation(FdnLineModulation& m,
                                                                           std::size_t count) {
    Float8 phase, increment, base, top, current, target;
    load_lines(phase, increment, base, top, current, target, m, 0);
    step_modulation_lanes(phase, increment, base, top, current, target, count);
    store_lines(m, phase, current, target, 0);
}

// Any thread. step_line_modulation of two tanks at once, lane by lane the
// same operations (so the same bits): the sixteen lines in one register
// where the processor has AVX-512, two side by side where it has AVX.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) void
step_line_modulation_pair(FdnLineModulation& a, FdnLineModulation& b, std::size_t count) {
    // Each vector: the first tank's eight lines, then the second's.
    Float16 phase, increment, base, top, current, target;
    load_lines(phase, increment, base, top, current, target, a, 0);
    load_lines(phase, increment, base, top, current, target, b, 8);
    step_modulation_lanes(phase, increment, base, top, current, target, count);
    store_lines(a, phase, current, target, 0);
    store_lines(b, phase, current, target, 8);
}

// Any thread. Swaps the off-diagonal B x B blocks of the two rows' W x W
// square: with B = W/2, W/4, ..., 1 on the right row pairs, a transpose.
template <class Vec, std::size_t B, std::size_t... C>
__attribute__((always_inline)) inline void swap_blocks(Vec& a, Vec& b, std::index_sequence<C...>) {
    constexpr std::size_t W = sizeof...(C);
    const Vec low = __builtin_shufflevector(a, b, ((C & B) == 0 ? C : W + C - B)...);
    const Vec high = __builtin_shufflevector(a, b, ((C & B) == 0 ? C + B : W + C)...);
    a = low;
    b = high;
}

// Any thread. Transposes the square whose rows are `rows` (W vectors of W
// lanes): lane k of row r trades places with lane r of row k.
template <class Vec, std::size_t B = sizeof(Vec) / sizeof(float) / 2>
__attribute__((always_inline)) inline void transpose_square(
    std::array<Vec, sizeof(Vec) / sizeof(float)>& rows) {
    constexpr std::size_t W = sizeof(Vec) / sizeof(float);
    for (std::size_t i = 0; i < W; ++i)
        if ((i & B) == 0) swap_blocks<Vec, B>(rows[i], rows[i + B], std::make_index_sequence<W>{});
    if constexpr (B > 1) transpose_square<Vec, B / 2>(rows);
}

// Any thread. `count` (at most FDN_CHUNK) samples of the lines
// of `tanks` stepped side by side, eight lanes per tank, and each sample's
// delays before their glide turned into one row per line:
// rows[t][k][n] for line k of tank t. Inlined into each caller's clone.
template <class Vec, std::size_t TANKS>
__attribute__((always_inline)) inline void line_delay_rows(const std::array<FdnLineModulation*, TANKS>& tanks,
                                                           std::size_t count,
                                                           const std::array<FdnDelayRows*, TANKS>& rows) {
    constexpr std::size_t W = sizeof(Vec) / sizeof(float);
    static_assert(W == 8 * TANKS);
    Vec phase, increment, base, top, current, target;
    for (std::size_t t = 0; t < TANKS; ++t)
        load_lines(phase, increment, base, top, current, target, *tanks[t], 8 * t);
    std::array<Vec, FDN_CHUNK> before;
    step_modulation_lanes(phase, increment, base, top, current, target, count,
                          [&](std::size_t n, const Vec& now) { before[n] = now; });
    for (std::size_t t = 0; t < TANKS; ++t) store_lines(*tanks[t], phase, current, target, 8 * t);
    // W samples at a time, turned from one vector per sample into one per
    // line.
    std::size_t n = 0;
    for (; n + W <= count; n += W) {
        std::array<Vec, W> block;
        std::copy_n(&before[n], W, block.begin());
        transpose_square(block);
        for (std::size_t k = 0; k < W; ++k) std::memcpy(&(*rows[k / 8])[k % 8][n], &block[k], sizeof(Vec));
    }
    for (; n < count; ++n)
        for (std::size_t k = 0; k < W; ++k) (*rows[k / 8])[k % 8][n] = before[n][k];
}

// Any thread. The delays of `count` samples of one tank's lines, and the
// modulation stepped past them: all eight lines in one register where the
// processor has AVX; no fused multiply-adds.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) void line_delays(
    FdnLineModulation& m, std::size_t count, FdnDelayRows& rows) {
    line_delay_rows<Float8, 1>({&m}, count, {&rows});
}

// Any thread. line_delays of two tanks at once, lane by lane the same
// operations (so the same bits): the sixteen lines in one register where
// the processor has AVX-512.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) void
line_delays_pair(FdnLineModulation& a, FdnLineModulation& b, std::size_t count, FdnDelayRows& rows_a,
                 FdnDelayRows& rows_b) {
    line_delay_rows<Float16, 2>({&a, &b}, count, {&rows_a, &rows_b});
}

// Any thread. The sixteen-lane step of a diffuser's chunk, then the
// four-lane and the single ones: lane by lane x + coeff e into the line
// (flushed) and e (1 - coeff^2) - coeff x out, as Diffuser::process.
template <class Vec>
__attribute__((always_inline)) inline void diffuse_lanes(float* diffused, const float* e, float* written,
                                                         float coeff, float keep, std::size_t& n,
                                                         std::size_t count) {
    constexpr std::size_t W = sizeof(Vec) / sizeof(float);
    // Counted in whole vectors of at most a chunk, which spares GCC's
    // bounds warnings.
    const std::size_t end = std::min(count, FDN_CHUNK) / W * W;
    for (; n < end; n += W) {
        Vec x, echo;
        std::memcpy(&x, &diffused[n], sizeof x);
        std::memcpy(&echo, &e[n], sizeof echo);
        Vec into = x + coeff * echo;
        flush_lanes(into);
        const Vec from = echo * keep - coeff * x;
        std::memcpy(&written[n], &into, sizeof into);
        std::memcpy(&diffused[n], &from, sizeof from);
    }
}

// Any thread. to[n] = flush(a[n] + b[n]) from `n` on while whole vectors
// fit before `count`, their bits ORed into `bits`.
template <class Vec, class Ints>
__attribute__((always_inline)) inline void flushed_sums(const float* a, const float* b, float* to,
                                                        std::size_t& n, std::size_t count, Ints& bits) {
    constexpr std::size_t W = sizeof(Vec) / sizeof(float);
    const std::size_t end = std::min(count, FDN_CHUNK) / W * W;
    for (; n < end; n += W) {
        Vec x, y;
        std::memcpy(&x, &a[n], sizeof x);
        std::memcpy(&y, &b[n], sizeof y);
        Vec v = x + y;
        flush_lanes(v);
        std::memcpy(&to[n], &v, sizeof v);
        Ints v_bits;
        std::memcpy(&v_bits, &v, sizeof v_bits);
        bits |= v_bits;
    }
}

}  // namespace

bool FdnReverb::rests_on(const float* input, std::size_t count) const {
    if (lines_[0].buffer.empty() || !phases_in_range()) return false;
    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    const bool silent_input = freeze_ || input == nullptr || all_zero(input, count);
    std::size_t longest = lines_[0].buffer.size();
    bool finite = std::isfinite(g) && std::isfinite(c);
    for (const auto& diffuser : diffusers_) {
        longest = std::max(longest, diffuser.line.buffer.size());
        finite = finite && std::isfinite(diffuser.coeff);
    }
    return silent_input && finite && zero_run_ >= longest && all_zero(lowpass_.data(), LINES);
}

bool FdnReverb::phases_in_range() const {
    bool in_range = true;
    for (std::size_t k = 0; k < LINES; ++k)
        in_range &= lfo_phase_[k] >= 0.f && lfo_phase_[k] < 1.f && lfo_increment_[k] >= 0.f &&
                    lfo_increment_[k] < 1.f;
    return in_range;
}

FdnLineModulation FdnReverb::line_modulation() const {
    FdnLineModulation m;
    for (std::size_t k = 0; k < LINES; ++k) {
        m.phase[k] = lfo_phase_[k];
        m.increment[k] = lfo_increment_[k];
        m.base[k] = base_delay_[k];
        m.top[k] = std::max(1.f, lines_[k].max_delay);
        m.current[k] = lines_[k].current;
        m.target[k] = lines_[k].target;
    }
    return m;
}

void FdnReverb::take_line_modulation(const FdnLineModulation& stepped) {
    for (std::size_t k = 0; k < LINES; ++k) {
        lfo_phase_[k] = stepped.phase[k];
        lines_[k].current = stepped.current[k];
        lines_[k].target = stepped.target[k];
    }
}

bool FdnReverb::runs_in_chunks() const {
    return !lines_[0].buffer.empty() && phases_in_range();
}

void FdnReverb::pass_at_rest(const FdnLineModulation& stepped, float* out, std::size_t count) {
    take_line_modulation(stepped);
    Float4 current, target;
    for (std::size_t k = 0; k < 4; ++k) {
        current[k] = diffusers_[k].line.current;
        target[k] = diffusers_[k].line.target;
    }
    const Float4 next = current + (target - current) * GLIDE;
    if (!all4(next == current))
        for (std::size_t n = 0; n < count; ++n) current += (target - current) * GLIDE;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& line = diffusers_[k].line;
        line.current = current[k];
        line.write = (line.write + count) % line.buffer.size();
    }
    for (auto& line : lines_) line.write = (line.write + count) % line.buffer.size();
    std::fill(out, out + count, 0.f);
    if (tail_level_ != 0.f)
        for (std::size_t n = 0; n < count; ++n)
            tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(0.f));
    zero_run_ += std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
}

bool FdnReverb::feed_passes_over(const float* samples, std::size_t count, float send) {
    // A blocker at rest fed zeros gives +0 throughout and stays at rest (only
    // its last input, a zero of either sign, is kept).
    if (input_dc_.at_rest() && std::isfinite(input_dc_.r) && std::isfinite(send) &&
        all_zero(samples, count)) {
        input_dc_.x_prev = send * samples[count - 1];
        return true;
    }
    return false;
}

const float* FdnReverb::run_feed(const float* samples, std::size_t count, float send, float* input) {
    // A copy stays in registers: the stores into `input` might alias the
    // member's memories.
    DcBlocker dc = input_dc_;
    for (std::size_t n = 0; n < count; ++n) input[n] = dc.process(send * samples[n]);
    input_dc_ = dc;
    return input;
}

const float* FdnReverb::feed(const float* samples, std::size_t count, float send, float* input) {
    return feed_passes_over(samples, count, send) ? nullptr : run_feed(samples, count, send, input);
}

void FdnReverb::follow_tail(const float* out, std::size_t count) {
    float tail = tail_level_;
    for (std::size_t n = 0; n < count; ++n)
        tail = flush_predicted(0.9995f * tail + 0.0005f * std::fabs(out[n]));
    tail_level_ = tail;
}

// Schroeder allpass: v = x + g e goes into the line, the output is e - g v.
// Written as e (1 - g^2) - g x it has unit gain at every frequency, so the
// squeeze (which sets g up to 0.85) changes the diffusion, not the level.
float FdnReverb::Diffuser::process(float x) {
    const float e = line.read();
    line.advance(x + coeff * e);
    return e * (1.f - coeff * coeff) - coeff * x;
}

void FdnReverb::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= 1.f && !lines_[0].buffer.empty()) return;
    sample_rate_ = rate;
    const float scale = rate / REFERENCE_RATE;
    for (auto& line : lines_)
        line.build(static_cast<std::size_t>(std::max(0.f, std::floor(LINE_SAMPLES * scale))) + 1);
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        diffusers_[k].line.build(
            static_cast<std::size_t>(std::max(0.f, std::floor(2.f * DIFFUSER_SAMPLES[k] * scale))) + 1);
        diffusers_[k].coeff = 0.5f;
    }
    lowpass_.fill(0.f);
    damping_coeff_ = 0.5f;
    input_dc_.set_sample_rate(rate, TAIL_FEED_DC_POLE);
    input_dc_.reset();
    for (std::size_t k = 0; k < LINES; ++k) {
        const float start = static_cast<float>(channel_index_) / 4.f + static_cast<float>(k) / 8.f;
        lfo_phase_[k] = start - std::floor(start);
        lfo_increment_[k] = LFO_HZ[k] / rate;
    }
    size_ = 50.f;
    decay_ = 50.f;
    damp_ = 30.f;
    pinch_ = 0.f;
    squeeze_ = 30.f;
    tail_level_ = 0.f;
    freeze_ = false;
    zero_run_ = std::numeric_limits<std::size_t>::max();
    update_delays();
    update_diffusers();
}

double FdnReverb::tail_seconds(float size, float decay, float pinch) {
    const double g = 0.5 + 0.47 * std::clamp(double(decay), 0.0, 100.0) / 100.0;
    const double m = 0.3 + 1.2 * std::clamp(double(size), 0.0, 100.0) / 100.0;
    const double p = std::clamp(double(pinch), -100.0, 100.0) / 100.0;
    double longest = 1.0;
    for (std::size_t k = 0; k < LINES; ++k)
        longest = std::max(longest, m * (DELAYS_A[k] + p * (DELAYS_B[k] - DELAYS_A[k])));
    double smear = 0.0;
    for (const float d : DIFFUSER_SAMPLES) smear += 2.0 * d;
    const double pass = std::min(longest, double(LINE_SAMPLES)) / REFERENCE_RATE;
    return (smear / REFERENCE_RATE) + pass * std::log(1e-3) / std::log(g);
}

void FdnReverb::reset() {
    for (auto& line : lines_) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.f);
        line.write = 0;
    }
    for (auto& diffuser : diffusers_) {
        std::fill(diffuser.line.buffer.begin(), diffuser.line.buffer.end(), 0.f);
        diffuser.line.write = 0;
    }
    lowpass_.fill(0.f);
    input_dc_.reset();
    tail_level_ = 0.f;
    zero_run_ = std::numeric_limits<std::size_t>::max();
}

void FdnReverb::set_params(float size, float decay, float damp, float pinch, float squeeze, bool freeze) {
    decay_ = decay;
    squeeze_ = squeeze;
    freeze_ = freeze;
    damp_ = damp;
    damping_coeff_ = reverb_damping_coeff(damp, sample_rate_);
    const bool moved = std::fabs(size - size_) > 0.1f || std::fabs(pinch - pinch_) > 0.1f;
    size_ = size;
    pinch_ = pinch;
    if (moved) update_delays();
    update_diffusers();
}

void FdnReverb::update_delays() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float m = 0.3f + 1.2f * size_ / 100.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        base_delay_[k] = m * scale * (DELAYS_A[k] + pinch_ / 100.f * (DELAYS_B[k] - DELAYS_A[k]));
        lines_[k].target = std::clamp(base_delay_[k], 1.f, std::max(1.f, lines_[k].max_delay));
    }
}

void FdnReverb::update_diffusers() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float s = squeeze_ / 100.f;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& d = diffusers_[k];
        d.coeff = 0.3f + 0.55f * s;
        d.line.target =
            std::clamp((1.f - 0.5f * s) * scale * DIFFUSER_SAMPLES[k], 1.f, std::max(1.f, d.line.max_delay));
    }
}

float FdnReverb::process(float x) {
    if (lines_[0].buffer.empty()) return 0.f;
    x = input_dc_.process(x);
    for (std::size_t k = 0; k < LINES; ++k) {
        lfo_phase_[k] += lfo_increment_[k];
        if (lfo_phase_[k] >= 1.f) lfo_phase_[k] -= 1.f;
        // Half a sample of wobble keeps the modes from ringing metallic.
        lines_[k].target = std::clamp(base_delay_[k] + 0.5f * poly_sine(lfo_phase_[k]), 1.f,
                                      std::max(1.f, lines_[k].max_delay));
    }

    float diffused = freeze_ ? 0.f : x;
    for (auto& diffuser : diffusers_) diffused = diffuser.process(diffused);
    const float d = diffused * 0.25f;

    std::array<float, LINES> y;
    float sum = 0.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        y[k] = lines_[k].read();
        sum += y[k];
    }

    std::array<float, LINES> mixed = y;
    hadamard(mixed);

    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    for (std::size_t k = 0; k < LINES; ++k) {
        lowpass_[k] = flush(g * HADAMARD_SCALE * mixed[k] * (1.f - c) + c * lowpass_[k]);
        lines_[k].advance(d + lowpass_[k]);
    }

    const float out = 0.6f * sum;
    tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(out));

    bool wrote = false;
    for (const auto& diffuser : diffusers_)
        wrote = wrote || stored_nonzero(diffuser.line.buffer, diffuser.line.write);
    for (const auto& line : lines_) wrote = wrote || stored_nonzero(line.buffer, line.write);
    zero_run_ = wrote ? 0 : zero_run_ + (zero_run_ < std::numeric_limits<std::size_t>::max());
    return out;
}

void FdnReverb::process_block(float* samples, std::size_t count, float send) {
    std::array<float, CHUNK> input, out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        process_chunk(feed(samples, m, send, input.data()), out.data(), m);
        for (std::size_t n = 0; n < m; ++n) samples[n] += out[n];
        samples += m;
        count -= m;
    }
}

void FdnReverb::process_block_pair(FdnReverb& left, FdnReverb& right, float* l, float* r, std::size_t count,
                                   float send) {
    std::array<float, CHUNK> input_l, input_r, out_l, out_r;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        const float *fed_l = nullptr, *fed_r = nullptr;
        const bool quiet_l = left.feed_passes_over(l, m, send), quiet_r = right.feed_passes_over(r, m, send);
        if (!quiet_l && !quiet_r) {
            // The two blockers' recursions side by side.
            DcBlocker dc_l = left.input_dc_, dc_r = right.input_dc_;
            for (std::size_t n = 0; n < m; ++n) {
                input_l[n] = dc_l.process(send * l[n]);
                input_r[n] = dc_r.process(send * r[n]);
            }
            left.input_dc_ = dc_l;
            right.input_dc_ = dc_r;
            fed_l = input_l.data();
            fed_r = input_r.data();
        } else {
            if (!quiet_l) fed_l = left.run_feed(l, m, send, input_l.data());
            if (!quiet_r) fed_r = right.run_feed(r, m, send, input_r.data());
        }
        const bool rest_l = left.rests_on(fed_l, m), rest_r = right.rests_on(fed_r, m);
        if (rest_l && rest_r) {
            FdnLineModulation modulation_l = left.line_modulation(), modulation_r = right.line_modulation();
            step_line_modulation_pair(modulation_l, modulation_r, m);
            left.pass_at_rest(modulation_l, out_l.data(), m);
            right.pass_at_rest(modulation_r, out_r.data(), m);
        } else if (!rest_l && !rest_r && left.runs_in_chunks() && right.runs_in_chunks()) {
            // Both play: their lines' modulations step side by side.
            FdnLineModulation modulation_l = left.line_modulation(), modulation_r = right.line_modulation();
            FdnChunkDelays delays_l, delays_r;
            line_delays_pair(modulation_l, modulation_r, m, delays_l.line, delays_r.line);
            left.take_line_modulation(modulation_l);
            right.take_line_modulation(modulation_r);
            left.diffuser_delays(m, delays_l);
            right.diffuser_delays(m, delays_r);
            left.run_chunk(fed_l, out_l.data(), m, delays_l);
            right.run_chunk(fed_r, out_r.data(), m, delays_r);
            // The two tail followers' recursions side by side.
            float tail_l = left.tail_level_, tail_r = right.tail_level_;
            for (std::size_t n = 0; n < m; ++n) {
                tail_l = flush_predicted(0.9995f * tail_l + 0.0005f * std::fabs(out_l[n]));
                tail_r = flush_predicted(0.9995f * tail_r + 0.0005f * std::fabs(out_r[n]));
            }
            left.tail_level_ = tail_l;
            right.tail_level_ = tail_r;
        } else {
            left.process_chunk(fed_l, out_l.data(), m);
            right.process_chunk(fed_r, out_r.data(), m);
        }
        for (std::size_t n = 0; n < m; ++n) l[n] += out_l[n];
        for (std::size_t n = 0; n < m; ++n) r[n] += out_r[n];
        l += m;
        r += m;
        count -= m;
    }
}

void FdnReverb::process_block_silent(float* samples, std::size_t count) {
    std::array<float, CHUNK> input, out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        // The input blocker still settles from the last input it had.
        const bool settling = input_dc_.active();
        if (settling)
            for (std::size_t n = 0; n < m; ++n) input[n] = input_dc_.process(0.f);
        process_chunk(settling ? input.data() : nullptr, out.data(), m);
        for (std::size_t n = 0; n < m; ++n) samples[n] += out[n];
        samples += m;
        count -= m;
    }
}

void FdnReverb::process_chunk(const float* input, float* out, std::size_t count) {
    if (lines_[0].buffer.empty()) {
        std::fill(out, out + count, 0.f);
        return;
    }
    // Phases stay in [0, 1) (they start there and every increment is
    // below 1), which the chunk's vector form of the sine relies on;
    // anything else runs sample by sample.
    if (!phases_in_range()) {
        for (std::size_t n = 0; n < count; ++n) out[n] = process(input != nullptr ? input[n] : 0.f);
        return;
    }

    if (rests_on(input, count)) {
        FdnLineModulation modulation = line_modulation();
        step_line_modulation(modulation, count);
        pass_at_rest(modulation, out, count);
        return;
    }
    FdnChunkDelays delays;
    FdnLineModulation modulation = line_modulation();
    line_delays(modulation, count, delays.line);
    take_line_modulation(modulation);
    diffuser_delays(count, delays);
    run_chunk(input, out, count, delays);
    follow_tail(out, count);
}

void FdnReverb::diffuser_delays(std::size_t count, FdnChunkDelays& delays) const {
    Float4 current, target;
    for (std::size_t k = 0; k < 4; ++k) {
        current[k] = diffusers_[k].line.current;
        target[k] = diffusers_[k].line.target;
    }
    // A glide that has reached its target stays there (the squeeze rarely
    // moves); compared by their bits.
    const Float4 next = current + (target - current) * GLIDE;
    if (std::memcmp(&next, &current, sizeof next) == 0) {
        for (std::size_t k = 0; k < 4; ++k) std::fill_n(delays.diffuser[k].begin(), count, current[k]);
        store4(delays.diffuser_after.data(), current);
        return;
    }
    const auto step = [&] {
        const Float4 now = current;
        current += (target - current) * GLIDE;
        return now;
    };
    std::size_t n = 0;
    // Four samples at a time, turned from one vector per sample into one
    // per diffuser.
    for (; n + 4 <= count; n += 4) {
        std::array<Float4, 4> v;
        for (std::size_t r = 0; r < 4; ++r) v[r] = step();
        transpose4(v[0], v[1], v[2], v[3]);
        for (std::size_t k = 0; k < 4; ++k) store4(&delays.diffuser[k][n], v[k]);
    }
    for (; n < count; ++n) {
        const Float4 v = step();
        for (std::size_t k = 0; k < 4; ++k) delays.diffuser[k][n] = v[k];
    }
    store4(delays.diffuser_after.data(), current);
}

// Its row loops run sixteen samples per register where the processor has
// AVX-512; no fused multiply-adds.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) void
FdnReverb::run_chunk(const float* input, float* out, std::size_t count, const FdnChunkDelays& delays) {
    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    const bool silent_input = freeze_ || input == nullptr || all_zero(input, count);
    const auto& delay = delays.line;
    const auto& diffuser_delay = delays.diffuser;

    // 1. The diffusers, one after the other over the chunk: each one's
    // reads first, then its arithmetic and writes as vector loops. A
    // diffuser short enough to read what the chunk writes runs sample by
    // sample.
    std::array<float, CHUNK> diffused;
    for (std::size_t n = 0; n < count; ++n) diffused[n] = silent_input ? 0.f : input[n];
    bool wrote = false;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& line = diffusers_[k].line;
        const float coeff = diffusers_[k].coeff;
        std::array<float, CHUNK> e;
        if (!read_chunk(line.buffer, line.write, diffuser_delay[k].data(), count, e.data())) {
            const float keep = 1.f - coeff * coeff;
            std::array<float, CHUNK> written;
            std::size_t n = 0;
            diffuse_lanes<Float16>(diffused.data(), e.data(), written.data(), coeff, keep, n, count);
            diffuse_lanes<Float4>(diffused.data(), e.data(), written.data(), coeff, keep, n, count);
            for (; n < count; ++n) {
                const float x = diffused[n];
                written[n] = flush(x + coeff * e[n]);
                diffused[n] = e[n] * keep - coeff * x;
            }
            wrote = write_chunk(line.buffer, line.write, written.data(), count) != 0 || wrote;
            line.current = delays.diffuser_after[k];
        } else {
            for (std::size_t n = 0; n < count; ++n) {
                const float x = diffused[n];
                const float echo = line.read();
                line.advance(x + coeff * echo);
                wrote = wrote || stored_nonzero(line.buffer, line.write);
                diffused[n] = echo * (1.f - coeff * coeff) - coeff * x;
            }
        }
    }
    std::array<float, CHUNK> d;
    for (std::size_t n = 0; n < count; ++n) d[n] = diffused[n] * 0.25f;

    // 2. Every line's reads of the chunk, taken before any write: the same
    // values as sample by sample unless a read falls on a cell the chunk
    // writes first.
    std::array<std::array<float, CHUNK>, LINES> y;
    bool overlap = false;
    for (std::size_t k = 0; k < LINES; ++k)
        overlap =
            read_chunk(lines_[k].buffer, lines_[k].write, delay[k].data(), count, y[k].data()) || overlap;

    if (overlap) {
        // Sample by sample, as process() does.
        std::array<float, LINES> glided;
        for (std::size_t k = 0; k < LINES; ++k) glided[k] = lines_[k].current;
        for (std::size_t n = 0; n < count; ++n) {
            std::array<float, LINES> mixed;
            float sum = 0.f;
            for (std::size_t k = 0; k < LINES; ++k) {
                lines_[k].current = delay[k][n];
                mixed[k] = lines_[k].read();
                sum += mixed[k];
            }
            hadamard(mixed);
            for (std::size_t k = 0; k < LINES; ++k) {
                auto& line = lines_[k];
                lowpass_[k] = flush(g * HADAMARD_SCALE * mixed[k] * (1.f - c) + c * lowpass_[k]);
                line.buffer[line.write] = flush(d[n] + lowpass_[k]);
                wrote = wrote || line.buffer[line.write] != 0.f;
                if (++line.write >= line.buffer.size()) line.write = 0;
            }
            out[n] = 0.6f * sum;
        }
        for (std::size_t k = 0; k < LINES; ++k) lines_[k].current = glided[k];
    } else {
        std::array<float, CHUNK> sum{};
        for (std::size_t k = 0; k < LINES; ++k)
            for (std::size_t n = 0; n < count; ++n) sum[n] += y[k][n];
        // The butterflies of hadamard() on whole rows.
        for (std::size_t half = 1; half < LINES; half *= 2)
            for (std::size_t first = 0; first < LINES; first += 2 * half)
                for (std::size_t k = first; k < first + half; ++k)
                    for (std::size_t n = 0; n < count; ++n) {
                        const float a = y[k][n];
                        const float b = y[k + half][n];
                        y[k][n] = a + b;
                        y[k + half][n] = a - b;
                    }
        const float gain = g * HADAMARD_SCALE;
        const float pass = 1.f - c;
        for (auto& row : y)
            for (std::size_t n = 0; n < count; ++n) row[n] = gain * row[n] * pass;
        // The damping low-passes, all eight lines in one vector, eight
        // samples at a time turned from rows into one vector per sample.
        Float8 lowpass;
        std::memcpy(&lowpass, lowpass_.data(), sizeof lowpass);
        const auto damp = [&](Float8& v) {
            lowpass = v + c * lowpass;
            Float8 size = lowpass;
            take_magnitude(size);
            if (any_bits(size < FLUSH_THRESHOLD)) [[unlikely]]
                lowpass = size < FLUSH_THRESHOLD ? Float8{} : lowpass;
            v = lowpass;
        };
        std::size_t n = 0;
        for (; n + 8 <= count; n += 8) {
            std::array<Float8, 8> v;
            for (std::size_t k = 0; k < LINES; ++k) std::memcpy(&v[k], &y[k][n], sizeof v[k]);
            transpose_square(v);
            for (std::size_t r = 0; r < 8; ++r) damp(v[r]);
            transpose_square(v);
            for (std::size_t k = 0; k < LINES; ++k) std::memcpy(&y[k][n], &v[k], sizeof v[k]);
        }
        for (; n < count; ++n) {
            Float8 v;
            for (std::size_t k = 0; k < LINES; ++k) v[k] = y[k][n];
            damp(v);
            for (std::size_t k = 0; k < LINES; ++k) y[k][n] = v[k];
        }
        std::memcpy(lowpass_.data(), &lowpass, sizeof lowpass);
        // The lines' writes, straight into a line that does not wrap in the
        // chunk.
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < LINES; ++k) {
            auto& line = lines_[k];
            const bool straight = line.write + count < line.buffer.size();
            std::array<float, CHUNK> written;
            float* to = straight ? line.buffer.data() + line.write : written.data();
            Int16 bits16{};
            Int4 bits4{};
            n = 0;
            flushed_sums<Float16>(d.data(), y[k].data(), to, n, count, bits16);
            flushed_sums<Float4>(d.data(), y[k].data(), to, n, count, bits4);
            for (; n < count; ++n) {
                to[n] = flush(d[n] + y[k][n]);
                std::uint32_t b;
                std::memcpy(&b, &to[n], sizeof b);
                bits |= b;
            }
            bits |= std::uint32_t(any_bits(bits16) || any_bits(bits4));
            if (straight)
                line.write += count;
            else
                bits |= write_chunk(line.buffer, line.write, written.data(), count);
        }
        wrote = wrote || bits != 0;
        for (std::size_t n = 0; n < count; ++n) out[n] = 0.6f * sum[n];
    }

    zero_run_ = wrote ? 0 : zero_run_ + std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
}

}  // namespace varek
