#pragma once
// Eight-line feedback delay network ("TinCan" reverb): four allpass
// diffusers smear the input, a Hadamard matrix mixes the lines, each line is
// damped by a one-pole low-pass and gently modulated by its own slow LFO.
// Freeze mutes the input and holds the loop at almost unit gain. The input
// loses its DC first: the loop would hold an offset for as long as it rings
// (for a minute when frozen). Mono; the right instance's LFOs run a quarter
// cycle ahead of the left ones.
//
// The lines are allocated only when asked for (allocate_memory): a channel
// that never sends to this reverb has no use for them. Until then the tank
// is silent and its blocks change nothing.

#include <array>
#include <cstddef>

#include "dsp/dc_blocker.h"
#include "dsp/fdn_line_modulation.h"
#include "dsp/lanes.h"
#include "dsp/line_buffer.h"

namespace varek {

class FdnReverb {
public:
    // Any thread, at construction: 0 for the left instance, 1 for the right.
    explicit FdnReverb(int channel_index = 0) : channel_index_(channel_index) {}

    // Main thread (voice construction and rate change). A change of more
    // than 1 Hz rebuilds the instance for `rate`: silent buffers (when it
    // has them; allocates), default settings (size 50, decay 50, damp 30,
    // pinch 0, squeeze 30, freeze off). A smaller change keeps everything.
    void set_sample_rate(float rate);

    // Main or worker thread, while the reverb does not run: silent lines for
    // the rate, unless it has them already. Allocates.
    void allocate_memory();
    // Any thread that owns the reverb. Whether the lines are there.
    bool has_memory() const { return !lines_[0].buffer.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        for (auto& line : lines_) visit(line.buffer);
        for (auto& diffuser : diffusers_) visit(diffuser.line.buffer);
    }

    // Audio thread, once per block. Percent values (nominally 0..100) and
    // the freeze switch. Line lengths are re-derived only when size or
    // pinch moved by more than 0.1.
    void set_params(float size, float decay, float damp, float pinch, float squeeze, bool freeze);

    // Audio thread, per sample: the wet signal only.
    float process(float x);

    // Audio thread. samples[i] += process(send * samples[i]) for each of
    // `count` samples, with the same result bit for bit, a chunk of samples
    // at a time: the lines' modulation, the diffusers and the reads and
    // writes of the tank each run over the whole chunk (the lines are far
    // longer than a chunk, so a chunk never reads what it writes; when a
    // line is short enough to, that chunk runs sample by sample). A tank
    // that holds nothing but zeros and gets silence costs only its
    // modulation.
    void process_block(float* samples, std::size_t count, float send);
    // Audio thread. samples[i] += process(0) for each of `count` samples.
    void process_block_silent(float* samples, std::size_t count);
    // Audio thread. left.process_block(l, count, send) and
    // right.process_block(r, count, send), bit for bit; while both tanks
    // rest, their modulations step side by side.
    static void process_block_pair(FdnReverb& left, FdnReverb& right, float* l, float* r, std::size_t count,
                                   float send);

    // Audio thread. Silences every buffer and filter; settings stay.
    void reset();

    // Any thread. Seconds until an unfrozen tank at these settings (percent,
    // as set_params takes them) has fallen 60 dB: its longest line's passes
    // at the loop gain, after the diffusers' smear.
    static double tail_seconds(float size, float decay, float pinch);

    // Audio thread: a slow average of |output|, for deciding when the tail
    // has died away.
    float tail_level() const { return tail_level_; }
    float sample_rate() const { return sample_rate_; }

private:
    struct ModulatedLine {
        LineBuffer buffer;  // `length` cells once allocated, else none
        std::size_t length = 0;
        std::size_t write = 0;
        float max_delay = 0.f;
        float current = 0.f;
        float target = 0.f;

        void build(std::size_t cells);
        float read() const;
        void advance(float written);
    };
    struct Diffuser {
        ModulatedLine line;
        float coeff = 0.5f;
        float process(float x);
    };

    void update_delays();
    void update_diffusers();
    bool phases_in_range() const;
    // The input blocker run over send * samples into `input`; null
    // (silence) when it rests and the samples are zeros, which leaves it at
    // rest.
    const float* feed(const float* samples, std::size_t count, float send, float* input);
    // feed's two halves: true (and nothing to run) when the blocker rests
    // and the samples are zeros; else the blocker run over send * samples
    // into `input`, which it returns.
    bool feed_passes_over(const float* samples, std::size_t count, float send);
    const float* run_feed(const float* samples, std::size_t count, float send, float* input);
    // Whether a chunk of `input` (null: silence) finds the tank at rest: it
    // holds nothing but zeros and gets silence, so it stays zeros and says
    // nothing, and only its delays move.
    bool rests_on(const float* input, std::size_t count) const;
    FdnLineModulation line_modulation() const;
    // The lines' phases, delays and targets as `stepped` left them.
    void keep_line_modulation(const FdnLineModulation& stepped);
    // The rest of a chunk at rest once the lines' modulation has been
    // stepped over it: the diffusers' glides (one that has reached its
    // target stays there), every write position, the tail level and the
    // zero run move on; `out` gets zeros.
    void pass_at_rest(const FdnLineModulation& stepped, float* out, std::size_t count);
    // One chunk of at most CHUNK samples: the wet output of `input` (null:
    // silence) into `out`.
    void process_chunk(const float* input, float* out, std::size_t count);
    // process_chunk's work on a tank that does not rest, W samples at a
    // time in vector lanes, in one function per width.
    template <std::size_t W>
    [[gnu::always_inline]] inline void run_chunk(const float* input, float* out, std::size_t count);
    static void run_chunk_4(FdnReverb& reverb, const float* input, float* out, std::size_t count);
    VAREK_LANES_8 static void run_chunk_8(FdnReverb& reverb, const float* input, float* out,
                                          std::size_t count);
    VAREK_LANES_16 static void run_chunk_16(FdnReverb& reverb, const float* input, float* out,
                                            std::size_t count);

    static constexpr std::size_t CHUNK = FDN_MODULATION_RUN;

    static constexpr std::size_t LINES = 8;
    int channel_index_ = 0;
    float sample_rate_ = 0.f;
    std::array<ModulatedLine, LINES> lines_;
    std::array<Diffuser, 4> diffusers_;
    std::array<float, LINES> lowpass_{};
    float damping_coeff_ = 0.5f;
    std::array<float, LINES> lfo_phase_{};  // cycles
    std::array<float, LINES> lfo_increment_{};
    std::array<float, LINES> base_delay_{};
    float size_ = 50.f, decay_ = 50.f, damp_ = 30.f, pinch_ = 0.f, squeeze_ = 30.f;
    float tail_level_ = 0.f;
    bool freeze_ = false;
    DcBlocker input_dc_;
    // Samples in a row whose writes into every line and diffuser were all
    // zero; from the longest buffer's length on, the whole tank is zero.
    std::size_t zero_run_ = 0;
    // The longest buffer of any line or diffuser.
    std::size_t longest_buffer_ = 0;
};

}  // namespace varek
