#pragma once
// Spectral bank: sixteen band-passes from 80 Hz to 16 kHz whose outputs are
// re-weighted by a slowly updated gain vector and mixed back into the signal.
// The gains follow the band levels through a noise gate, a spectral tilt, a
// neighbour blur and a smoothing time; freeze holds them.

#include <array>
#include <limits>
#include <span>

namespace varek {

inline constexpr std::size_t SPECTRAL_BANDS = 16;
inline constexpr std::size_t SPECTRAL_BLOCK = 64;
// The largest send that mixes nothing in.
inline constexpr float SPECTRAL_SEND_OFF = 0.001f;

// The bank's noise gate: whether a band's level, in dB, lies above a
// threshold (20 log10(max(level, 1e-6)) > threshold_db), with the logarithm
// taken only for levels near the threshold's own level; elsewhere the side
// is sure whatever the logarithm's rounding.
struct SpectralGate {
    float threshold_db = std::numeric_limits<float>::quiet_NaN();  // NaN: none yet
    float surely_below = 0.f, surely_above = 0.f;

    // Any thread. The gate for `threshold_db`.
    static SpectralGate at(float threshold_db);
    // Any thread.
    bool passes(float level) const;
};

class SpectralBank {
public:
    // Main thread. Computes the band coefficients and the output
    // normalisation for `sample_rate`; states and levels 0, gains 1.
    explicit SpectralBank(float sample_rate = 44100.f);

    // Main thread. Rebuilds the bank for a new rate; all state starts over.
    void set_sample_rate(float sample_rate) { *this = SpectralBank(sample_rate); }

    // Audio thread. Band states and levels back to 0, gains to 1; the
    // coefficients stay.
    void reset();

    // Audio thread. The band-passes' states 0 (the coefficients stay).
    void clear_bands();
    // Audio thread. Levels and gains 0: where they come to rest on silence.
    void clear_levels();

    // Audio thread, per 64-sample block, in place. `send` 0..1 wet amount,
    // `gate` 0..1 (-80 dB .. 0 dB threshold), `tilt` -1..1, `blur` 0..1,
    // `smooth_ms` gain smoothing time, `freeze` holds levels and gains. A
    // `send` of at most SPECTRAL_SEND_OFF leaves the block as it is.
    void process_block(std::span<float, SPECTRAL_BLOCK> block, float send, float gate, float tilt, float blur,
                       float smooth_ms, bool freeze);

    // Audio thread. process_block of `left` on `l` and of `right` on `r`,
    // with the same result bit for bit; the two banks' bands run side by
    // side, which takes little longer than one.
    static void process_pair(SpectralBank& left, SpectralBank& right, std::span<float, SPECTRAL_BLOCK> l,
                             std::span<float, SPECTRAL_BLOCK> r, float send, float gate, float tilt,
                             float blur, float smooth_ms, bool freeze);

    // Audio thread (the engine's spectrum meter reads the left instance after each host block).
    const std::array<float, SPECTRAL_BANDS>& band_levels() const { return levels_; }
    const std::array<float, SPECTRAL_BANDS>& band_gains() const { return gains_; }
    float normalisation() const { return normalisation_; }

    // Any thread. Nominal centre of band k: 80 Hz x 200^(k/15).
    static float nominal_centre(std::size_t band);

private:
    // The sixteen state-variable band-passes, one array per quantity so a
    // sample runs through all bands in a few vector operations.
    struct Bands {
        std::array<float, SPECTRAL_BANDS> g{};         // tan(pi f / rate)
        std::array<float, SPECTRAL_BANDS> a{};         // g / (1 + g (g + damping))
        std::array<float, SPECTRAL_BANDS> g_damped{};  // g + damping
        std::array<float, SPECTRAL_BANDS> s1{};
        std::array<float, SPECTRAL_BANDS> s2{};

        // One input sample through every band; the band outputs go to `bp`.
        void step(float x, std::array<float, SPECTRAL_BANDS>& bp);
        bool at_rest() const;
    };

    template <std::size_t SIDES>
    static void process_banks(const std::array<SpectralBank*, SIDES>& banks,
                              const std::array<float*, SIDES>& blocks, float send, float gate, float tilt,
                              float blur, float smooth_ms, bool freeze);
    void update_gains(const std::array<float, SPECTRAL_BANDS>& energy, float gate, float tilt, float blur,
                      float smooth_ms);
    // The gains' smoothing coefficient for `smooth_ms`, worked out again
    // only when the time changed.
    float smoothing(float smooth_ms);

    Bands bands_{};
    std::array<float, SPECTRAL_BANDS> levels_{};
    std::array<float, SPECTRAL_BANDS> gains_{};
    float normalisation_ = 0.0625f;
    float sample_rate_ = 44100.f;
    SpectralGate gate_{};
    // The last smoothing time (NaN: none yet) and its coefficient.
    struct Smoothing {
        float ms = std::numeric_limits<float>::quiet_NaN();
        float coeff = 0.f;
    };
    Smoothing smoothing_{};
};

}  // namespace varek
