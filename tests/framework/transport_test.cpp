/*
 * Checks the transport value. advanced moves the beat position by a sample count only while
 * playing with a known tempo, and the beat helpers convert seconds or samples into beats.
 * transport_from_clap reads a CLAP transport event into playing, tempo and position, with a null
 * event giving an empty transport.
 */
#include "framework/transport.h"
#include "framework/clap/clap_events.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

TEST(Transport, PositionMovesOnOnlyWhilePlayingWithATempo) {
    const Transport playing{true, 120.0, 4.0};
    EXPECT_DOUBLE_EQ(*playing.advanced(24000, 48000.0).pos_beats, 5.0);  // half a second at 120 BPM
    EXPECT_DOUBLE_EQ(*playing.advanced(0, 48000.0).pos_beats, 4.0);
    const Transport stopped{false, 120.0, 4.0};
    // A stopped transport keeps its position, and so does one that plays without a tempo.
    EXPECT_DOUBLE_EQ(*stopped.advanced(24000, 48000.0).pos_beats, 4.0);
    const Transport no_tempo{true, std::nullopt, 4.0};
    EXPECT_DOUBLE_EQ(*no_tempo.advanced(24000, 48000.0).pos_beats, 4.0);
    // A transport with no position stays without one after advancing.
    EXPECT_FALSE(Transport{}.advanced(100, 48000.0).pos_beats.has_value());

    // 2.5 s × 120 / 60 = 5 beats, and 96000 / 48000 = 2 s × 90 / 60 = 3 beats.
    EXPECT_DOUBLE_EQ(beats_from_seconds(2.5, 120.0), 5.0);
    EXPECT_DOUBLE_EQ(beats_from_samples(96000, 48000.0, 90.0), 3.0);
}

TEST(ClapTransport, ReadsFlagsAndDerivesBeatsFromSeconds) {
    clap_event_transport_t t{};
    t.flags = CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
              CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
    t.tempo = 140.0;
    // CLAP beat positions are fixed point scaled by CLAP_BEATTIME_FACTOR, so this value is 3 + 1/4
    // = 3.25 beats.
    t.song_pos_beats = 3 * CLAP_BEATTIME_FACTOR + CLAP_BEATTIME_FACTOR / 4;
    t.song_pos_seconds = 100 * CLAP_SECTIME_FACTOR;  // ignored: the beat timeline wins
    auto read = transport_from_clap(&t);
    EXPECT_TRUE(read.playing);
    EXPECT_DOUBLE_EQ(*read.tempo, 140.0);
    EXPECT_DOUBLE_EQ(*read.pos_beats, 3.25);

    // Seconds only: seconds x tempo / 60.
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
    t.tempo = 120.0;
    // 1.5 s × 120 / 60 = 3 beats; the playing flag is now clear, so playing reads false.
    t.song_pos_seconds = 3 * CLAP_SECTIME_FACTOR / 2;
    read = transport_from_clap(&t);
    EXPECT_FALSE(read.playing);
    EXPECT_DOUBLE_EQ(*read.pos_beats, 3.0);

    // Seconds without a tempo give no position.
    t.flags = CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    read = transport_from_clap(&t);
    EXPECT_TRUE(read.playing);
    EXPECT_FALSE(read.tempo.has_value());
    EXPECT_FALSE(read.pos_beats.has_value());

    // A null event gives a stopped transport with no tempo and no position.
    read = transport_from_clap(nullptr);
    EXPECT_FALSE(read.playing);
    EXPECT_FALSE(read.tempo.has_value());
    EXPECT_FALSE(read.pos_beats.has_value());
}

}  // namespace
}  // namespace varek
