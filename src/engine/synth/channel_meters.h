#pragma once
// The live displays' view of the 8 voices: spectrum bands, LFO phases and
// modulation envelopes, written by the engine at the end of every block and
// read by the editor. Every cell is one 32-bit atomic stored and loaded on
// its own (relaxed); a reader may see two blocks mixed, which a display
// tolerates. One word goes the other way: the editor counts the frames that
// draw a channel's spectrum, and the engine analyses the spectrum of a
// channel that does not send to its spectral bank only while that count
// moves (spectrum_watched).

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "util/bounded.h"

namespace varek {

inline constexpr std::size_t METER_CHANNELS = 8;
inline constexpr std::size_t METER_BANDS = 16;
inline constexpr std::size_t METER_SPECTRUM_WORDS = METER_BANDS / 4;
inline constexpr std::uint32_t MOD_ENV_LEVEL_MAX = 16777215;  // 24 bits

struct ChannelMeters {
    // Per channel the left spectral bank's 16 band levels as bytes 0..255,
    // four per word: band 4k + b in bits 8b..8b+7 of word k.
    std::array<std::array<std::atomic<std::uint32_t>, METER_SPECTRUM_WORDS>, METER_CHANNELS> spectrum{};
    // Phases 0..1 of each voice's two LFOs.
    std::array<std::atomic<float>, METER_CHANNELS> lfo1{};
    std::array<std::atomic<float>, METER_CHANNELS> lfo2{};
    // Each voice's modulation envelopes: level 0..1 as 0..16777215 in bits
    // 0..23, the stage (0 idle, 1 attack, 2 decay, 3 sustain, 4 release) in
    // bits 24..31.
    std::array<std::atomic<std::uint32_t>, METER_CHANNELS> mod_env1{};
    std::array<std::atomic<std::uint32_t>, METER_CHANNELS> mod_env2{};
    // Per channel, frames the editor drew that showed its spectrum (the
    // reader's word back to the writer, so it may move through a const view).
    mutable std::array<std::atomic<std::uint32_t>, METER_CHANNELS> spectrum_views{};

    static_assert(std::atomic<float>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};

// GUI thread, in a frame that shows channel `channel`'s spectrum: keeps
// its analysis running (the count is only compared, so a lost increment
// between two writers is harmless).
inline void note_spectrum_view(const ChannelMeters& meters, std::size_t channel) {
    std::atomic<std::uint32_t>& views = meters.spectrum_views[channel];
    views.store(views.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// How long a channel's spectrum counts as watched after the last frame
// that drew it, in seconds of audio. The editor draws no frame while
// nothing it shows moves; a spectrum that stopped for this long resumes
// with the next frame drawn for any other reason.
inline constexpr double SPECTRUM_WATCH_SECONDS = 2.0;

// Any thread. A band level (1 = full scale) as a display byte: levels above 1
// show as 255, negative and not-a-number levels as 0.
inline std::uint8_t spectrum_byte(float level) {
    const float scaled = std::min(level, 1.f) * 255.f;
    if (!(scaled > 0.f)) return 0;
    return static_cast<std::uint8_t>(scaled);
}

// Any thread. The 16 band levels packed into the four spectrum words.
inline std::array<std::uint32_t, METER_SPECTRUM_WORDS> pack_spectrum(
    const std::array<float, METER_BANDS>& levels) {
    std::array<std::uint32_t, METER_SPECTRUM_WORDS> words{};
    for (std::size_t band = 0; band < METER_BANDS; ++band) {
        words[band / 4] |= std::uint32_t(spectrum_byte(levels[band])) << (8 * (band % 4));
    }
    return words;
}

// Any thread. Byte 0..255 of band `band` from the packed words.
inline std::uint8_t spectrum_band(const std::array<std::uint32_t, METER_SPECTRUM_WORDS>& words,
                                  std::size_t band) {
    return std::uint8_t(words[band / 4] >> (8 * (band % 4)));
}

// Any thread. An envelope's level (clamped to 0..1, not-a-number as 0) and
// stage in one word.
inline std::uint32_t pack_mod_env(float level, std::uint8_t stage) {
    const float clamped = bounded(level, 0.f, 1.f);
    const auto scaled = static_cast<std::uint32_t>(clamped * float(MOD_ENV_LEVEL_MAX));
    return std::min(scaled, MOD_ENV_LEVEL_MAX) | (std::uint32_t(stage) << 24);
}

// Any thread (the editor). The two halves of a packed envelope word.
inline float mod_env_level(std::uint32_t word) {
    return float(word & MOD_ENV_LEVEL_MAX) / float(MOD_ENV_LEVEL_MAX);
}
inline std::uint8_t mod_env_stage(std::uint32_t word) {
    return std::uint8_t(word >> 24);
}

}  // namespace varek
