#pragma once
// The 32 single-cycle waveforms that the wavetable shapes of the macro
// oscillator read. One bank serves every voice of every engine in the
// process: it is built on first use and read-only afterwards.

#include <array>
#include <cmath>
#include <cstdint>

namespace varek {

inline constexpr int WAVETABLE_COUNT = 32;
inline constexpr int WAVETABLE_LENGTH = 256;

struct WavetableBank {
    // 256 samples of one cycle plus a guard sample equal to sample 0, so an
    // interpolated read never has to wrap.
    std::array<std::array<float, WAVETABLE_LENGTH + 1>, WAVETABLE_COUNT> tables{};

    // Audio thread. Table `index` at phase p in [0, 1), linearly interpolated.
    float read(int index, float p) const {
        const float pos = p * float(WAVETABLE_LENGTH);
        int h = int(pos);
        // A phase a rounding step below 0 or at 1 must not leave the table.
        h = h < 0 ? 0 : (h > WAVETABLE_LENGTH - 1 ? WAVETABLE_LENGTH - 1 : h);
        const float r = pos - float(h);
        const auto& t = tables[std::size_t(index)];
        return t[std::size_t(h)] + r * (t[std::size_t(h) + 1] - t[std::size_t(h)]);
    }
};

// Any thread. Fills `bank` with the 32 waveforms, each normalised to a peak of 0.9.
void init_wavetable_bank(WavetableBank& bank);

// Any thread. The process-wide bank; the first caller builds it, callers that
// meet the build in progress wait for it, later callers go straight on.
const WavetableBank& wavetable_bank();

// Any thread. How many times the process-wide bank has been built (0 before
// the first use, 1 after it).
std::uint32_t wavetable_bank_builds();

}  // namespace varek
