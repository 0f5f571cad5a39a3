#pragma once
// Stereo source of a noise layer: white, pink and brown noise, a
// noise-excited metallic comb, velvet impulses, or playback of the layer's
// sample slot. Renders a block at a time into a left and a right buffer.
// Its comb lines keep ringing across notes; only the sample position restarts.
// They are allocated only when asked for (allocate_metal_lines); without
// them the metallic comb is silent.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/line_buffer.h"
#include "dsp/noise_type.h"
#include "dsp/xoshiro128_plus.h"

namespace varek {

// What the voice passes for one block.
struct NoiseSettings {
    NoiseType type = NoiseType::White;
    bool stereo = false;          // independent right channel (detuned where periodic)
    float tone = 1000.f;          // Hz: metallic comb pitch, velvet impulse rate
    float feedback = 0.f;         // metallic comb feedback
    float damping = 0.f;          // metallic comb loop damping, 0..1
    float sample_pitch = 0.f;     // semitones
    float sample_start = 0.f;     // percent of the sample
    float sample_length = 100.f;  // percent of the sample, from the start
    bool has_end = false;         // an explicit end (from the trigger) replaces the length
    float sample_end = 100.f;     // percent of the sample
    float rate_factor = 1.f;      // the note's pitch factor
};

class NoiseGenerator {
public:
    static constexpr std::size_t METAL_LINE_LENGTH = 4096;

    // Any thread. A generator without its comb lines.
    explicit NoiseGenerator(float sample_rate = 44100.f);

    // Main or worker thread, while the generator does not run: the metallic
    // comb's silent lines, unless they are there already. Allocates.
    void allocate_metal_lines();
    // Any thread that owns the generator. Whether the comb lines are there.
    bool has_metal_lines() const { return !left_.metal_line.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(left_.metal_line);
        visit(right_.metal_line);
    }

    // Activation thread, between blocks.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread. Clears the filter memories, comb lines and velvet clocks
    // and restarts the sample; the random states and the sample stay.
    void reset();

    // Audio thread. Puts new sample data (read-only, shared with the thread
    // that decoded it; null for none) in the slot, with its own rate, and
    // restarts playback. Returns the previous data: the caller hands it to
    // another thread to release, so no sample is ever freed on the audio thread.
    [[nodiscard]] std::shared_ptr<const std::vector<float>> exchange_sample(
        std::shared_ptr<const std::vector<float>> data, float source_rate);

    // Audio thread. Note start: playback from the start point again.
    void restart_sample() { play_position_ = 0.0; }

    // Audio thread. Overwrites both blocks over the shorter of the two.
    void render(std::span<float> left, std::span<float> right, const NoiseSettings& s);

    // Audio thread (the owner). The position counts samples from the start point.
    float sample_rate() const { return sample_rate_; }
    double play_position() const { return play_position_; }

private:
    // Per-channel memories; the right side runs only in stereo.
    struct Side {
        Xoshiro128Plus noise;
        float pink[7] = {};
        float brown = 0.f;
        float velvet_clock = 0.f;
        LineBuffer metal_line;
        std::size_t metal_write = 0;
        float metal_lp = 0.f;
    };

    static float pink(Side& side, float w);
    static float brown(Side& side, float w);
    static void metallic(Side& side, const float* white, float* out, std::size_t n, float period,
                         float feedback, float alpha);
    static float velvet(Side& side, float period);
    void render_sample(std::span<float> left, std::span<float> right, const NoiseSettings& s);

    float sample_rate_;
    Side left_;
    Side right_;
    std::shared_ptr<const std::vector<float>> sample_;
    float sample_source_rate_ = 44100.f;
    double play_position_ = 0.0;  // samples from the start point; double keeps long samples exact
    // The two metallic lines hold the same past (they have only ever run in
    // mono): the right one is not run and stands still until a stereo block
    // hands it the left one's state.
    bool metal_lines_shared_ = true;
};

}  // namespace varek
