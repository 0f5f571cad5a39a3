/*
 * These tests check KalidrawMetrics, which gathers per-channel block measurements through
 * update_block and triggers through record_trigger, and hands them out as a MetricsFrame from
 * to_frame. They hold its derived values to closed formulas built on the crest factor peak / rms.
 * They also check that bad inputs are stored as zero, that flux counts only rises, that the
 * envelope decays over a fixed number of blocks, and that a frame changes only after a new block.
 */
#include "engine/synth/metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varek::metrics_test {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Puts the value on channel c and leaves every other channel at zero.
ChannelValues on_channel(std::size_t c, float value) {
    ChannelValues values{};
    values[c] = value;
    return values;
}

TEST(KalidrawMetrics, FreshRecordGivesAZeroFrame) {
    KalidrawMetrics metrics;
    const MetricsFrame frame = metrics.to_frame();
    EXPECT_EQ(frame.protocol_version, 1);
    EXPECT_EQ(frame.sequence, 0u);
    EXPECT_FALSE(frame.playing);
    EXPECT_EQ(frame.bpm, 0.f);
    EXPECT_EQ(frame, MetricsFrame{});
}

TEST(KalidrawMetrics, BlockValuesFollowTheClosedFormulas) {
    struct Case {
        const char* name;
        float peak, rms;
        // For the steady sine, peak / rms = √2, so the centroid is tanh(0.1414) ≈ 0.1405, which
        // the check after the loop confirms as 0.14.
        float centroid;  // tanh(peak / rms / 10), 0 when rms <= 1e-6
        std::array<float, 4> bands;
    };
    // Each band is built from rms, peak and g, the crest tanh: band 0 is 2·rms·(1 − g), band 1 is
    // rms·(1 − g/2), band 2 is rms·g and band 3 is peak·g/2, each capped at 1.
    const float sine_g = std::tanh(std::sqrt(2.f) / 10.f);
    const float loud_g = std::tanh(0.9f / 0.1f / 10.f);
    const Case cases[] = {
        {"silence", 0.f, 0.f, 0.f, {0.f, 0.f, 0.f, 0.f}},
        {"steady sine",
         0.5f * std::sqrt(2.f),
         0.5f,
         sine_g,
         {2 * 0.5f * (1 - sine_g), 0.5f * (1 - 0.5f * sine_g), 0.5f * sine_g,
          0.5f * 0.5f * std::sqrt(2.f) * sine_g}},
        {"transient",
         0.9f,
         0.1f,
         loud_g,
         {2 * 0.1f * (1 - loud_g), 0.1f * (1 - 0.5f * loud_g), 0.1f * loud_g, 0.5f * 0.9f * loud_g}},
        // At or below 1e-6 the crest measure is 0.
        {"rms at the floor", 0.5f, 1e-6f, 0.f, {2e-6f, 1e-6f, 0.f, 0.f}},
        {"loud rms clamps",
         4.f,
         2.f,
         std::tanh(0.2f),
         {1.f, 1.f, 2.f * std::tanh(0.2f), 2.f * std::tanh(0.2f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KalidrawMetrics metrics;
        // Arguments: playing, bpm, pattern, step, then the per-channel peaks and rms.
        metrics.update_block(true, 120.f, 3, 17, on_channel(5, c.peak), on_channel(5, c.rms));
        const ChannelMetrics m = metrics.to_frame().channels[5];
        EXPECT_EQ(m.peak, c.peak);
        EXPECT_EQ(m.rms, c.rms);
        EXPECT_NEAR(m.spectral_centroid, c.centroid, 1e-6);
        // In the loud case, 4 / 2 / 10 gives g = tanh(0.2), and band 0 = 4·(1 − g) exceeds 1 and
        // is capped, as band 1 is.
        for (int b = 0; b < 4; ++b) EXPECT_NEAR(m.band_energy[b], std::min(1.f, c.bands[b]), 1e-6) << b;
    }
    KalidrawMetrics sine;
    sine.update_block(false, 0.f, 0, 0, on_channel(0, std::sqrt(2.f)), on_channel(0, 1.f));
    EXPECT_NEAR(sine.to_frame().channels[0].spectral_centroid, 0.14f, 0.001f);
}

TEST(KalidrawMetrics, NonFiniteAndNegativeInputsAreStoredAsZero) {
    KalidrawMetrics metrics;
    // An infinite peak is stored as zero rather than capped, just like NaN and negative values.
    const ChannelValues peaks{NaN, INF, -INF, -0.5f, 0.25f, 0.f, 0.f, 0.f};
    const ChannelValues rms{0.1f, 0.1f, 0.1f, 0.1f, NaN, INF, -1.f, 0.f};
    // NaN, infinite or negative bpm is also stored as zero.
    metrics.update_block(true, NaN, 1, 2, peaks, rms);
    MetricsFrame frame = metrics.to_frame();
    EXPECT_EQ(frame.bpm, 0.f);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frame.channels[c].peak, 0.f) << c;
    for (int c = 4; c < 7; ++c) EXPECT_EQ(frame.channels[c].rms, 0.f) << c;
    for (const ChannelMetrics& m : frame.channels) {
        for (float v : {m.spectral_centroid, m.spectral_flux, m.envelope_phase, m.band_energy[0],
                        m.band_energy[1], m.band_energy[2], m.band_energy[3]}) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    for (float bpm : {INF, -120.f}) {
        metrics.update_block(true, bpm, 1, 2, peaks, rms);
        EXPECT_EQ(metrics.to_frame().bpm, 0.f);
    }
}

TEST(KalidrawMetrics, FluxIsTheRiseOfRmsOnly) {
    KalidrawMetrics metrics;
    const float rises[] = {0.05f, 0.2f, 0.2f, 0.1f};
    // Flux is tanh of ten times the rms rise from the previous block: a rise of 0.05 from silence
    // gives tanh(0.5), then a rise of 0.15 gives tanh(1.5), while an unchanged or falling rms
    // gives 0.
    const float expected[] = {std::tanh(0.5f), std::tanh(1.5f), 0.f, 0.f};
    for (int block = 0; block < 4; ++block) {
        metrics.update_block(true, 120.f, 0, 0, on_channel(2, 1.f), on_channel(2, rises[block]));
        EXPECT_NEAR(metrics.to_frame().channels[2].spectral_flux, expected[block], 1e-6) << block;
    }
}

TEST(KalidrawMetrics, TriggerRecordsVelocityCountAndEnvelope) {
    struct Case {
        float velocity, stored;
    };
    // Velocity is clamped into 0 to 1 and non-finite values are stored as 0, but every call still
    // counts as a trigger.
    const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1.f}, {-0.2f, 0.f}, {NaN, 0.f}, {INF, 0.f}};
    KalidrawMetrics metrics;
    std::uint32_t count = 0;
    for (const Case& c : cases) {
        metrics.record_trigger(3, c.velocity);
        const ChannelMetrics m = metrics.to_frame().channels[3];
        EXPECT_EQ(m.last_velocity, c.stored) << c.velocity;
        EXPECT_EQ(m.trigger_count, ++count);
    }
    metrics.record_trigger(8, 1.f);  // no such channel: nothing changes
    metrics.record_trigger(99, 1.f);
    MetricsFrame frame = metrics.to_frame();
    for (std::size_t c = 0; c < KALIDRAW_CHANNELS; ++c) {
        EXPECT_EQ(frame.channels[c].trigger_count, c == 3 ? count : 0u);
    }
}

TEST(KalidrawMetrics, EnvelopePublishes097ThenReachesZeroOnBlock227) {
    KalidrawMetrics metrics;
    const ChannelValues silence{};
    metrics.record_trigger(1, 1.f);
    // The trigger shows in the envelope only after the next update_block.
    EXPECT_EQ(metrics.to_frame().channels[1].envelope_phase, 0.f);  // published at block end
    metrics.update_block(true, 120.f, 0, 0, silence, silence);
    EXPECT_FLOAT_EQ(metrics.to_frame().channels[1].envelope_phase, 0.97f);
    // After the 0.97 of the first block, the phase stays above zero through block 226 and reads
    // exactly zero at block 227.
    for (int block = 2; block <= 226; ++block) metrics.update_block(true, 120.f, 0, 0, silence, silence);
    EXPECT_GT(metrics.to_frame().channels[1].envelope_phase, 0.f) << "block 226";
    metrics.update_block(true, 120.f, 0, 0, silence, silence);
    EXPECT_EQ(metrics.to_frame().channels[1].envelope_phase, 0.f) << "block 227";
}

TEST(KalidrawMetrics, FramesRepeatUntilTheNextBlock) {
    KalidrawMetrics metrics;
    metrics.update_block(true, 98.5f, 4, 63, on_channel(0, 0.3f), on_channel(0, 0.1f));
    const MetricsFrame a = metrics.to_frame();
    const MetricsFrame b = metrics.to_frame();
    EXPECT_EQ(a, b);
    // to_frame does not advance the sequence; one update_block call has made it 1.
    EXPECT_EQ(a.sequence, 1u);
    EXPECT_TRUE(a.playing);
    EXPECT_EQ(a.bpm, 98.5f);
    EXPECT_EQ(a.pattern, 4u);
    EXPECT_EQ(a.step, 63u);
}

}  // namespace
}  // namespace varek::metrics_test
