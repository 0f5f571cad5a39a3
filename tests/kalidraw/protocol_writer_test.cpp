/*
 * Pins the exact JSON text the server writes, byte for byte: float and string formatting, each
 * fixed message, the metrics frame, draw configs and draw-mode tags. Because whole strings are
 * compared, member order, number format and the lack of spaces are all part of what is checked,
 * and any change to the writer shows up here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "json/json_writer.h"
#include "json/number_text.h"
#include "kalidraw/protocol/server_message.h"

namespace varek {
namespace {

TEST(BridgeProtocolWriter, FloatsUseTheShortestRoundTripText) {
    struct Case {
        float value;
        const char* text;
    };
    // Every finite float keeps a fraction or an exponent, so 8 prints as "8.0". Plain notation
    // still covers 1e12 and 0.000001, while 1.5e13 and 1e-7 switch to an exponent, signed and
    // without leading zeros. 0.1f + 0.2f rounds to the same float as 0.3f and so prints "0.3". NaN
    // and both infinities become null, since JSON has no such numbers.
    const Case cases[] = {
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {8.f, "8.0"},
        {120.f, "120.0"},
        {0.8f, "0.8"},
        {0.001f, "0.001"},
        {0.000001f, "0.000001"},
        {1e-7f, "1e-7"},
        {1.5e13f, "1.5e+13"},
        {1e12f, "1000000000000.0"},
        {123456.79f, "123456.79"},
        {0.1f + 0.2f, "0.3"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {-2.5e-7f, "-2.5e-7"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_f32(out, c.value);
        // Streaming the expected text into the failure message names the case that failed.
        EXPECT_EQ(out, c.text) << c.text;
    }
}

TEST(BridgeProtocolWriter, StringsEscapeOnlyWhatJsonNeeds) {
    std::string out;
    // Taking sizeof raw - 1 drops only the terminator and keeps the embedded \0, which a C-string
    // length would stop at.
    const char raw[] = "q\" b\\ /\b\t\n\f\r\x01\x1f \0é";
    append_json_string(out, std::string_view(raw, sizeof raw - 1));
    EXPECT_EQ(out, R"("q\" b\\ /\b\t\n\f\r\u0001\u001f \u0000é")");
}

TEST(BridgeProtocolWriter, FixedMessagesHaveTheirExactText) {
    struct Case {
        ServerMessage message;
        std::string_view text;
    };
    // An absent optional message is written as null rather than left out. The pong id is the
    // largest uint64, so it must be written as an exact integer and not through a floating-point
    // value.
    const Case cases[] = {
        {HelloMessage{}, R"({"type":"hello","protocol_version":1,"app":"VAReK"})"},
        {CapabilitiesMessage{},
         R"({"type":"capabilities","protocol_version":1,"channels":8,"supports_webview":true,"supports_browser_fallback":true})"},
        {BridgeStatusMessage{true, BridgeMode::Browser, std::string("hide_requested")},
         R"({"type":"bridge_status","connected":true,"mode":"browser","message":"hide_requested"})"},
        {BridgeStatusMessage{false, BridgeMode::DevServer, std::nullopt},
         R"({"type":"bridge_status","connected":false,"mode":"dev_server","message":null})"},
        {PongMessage{18446744073709551615ull}, R"({"type":"pong","id":18446744073709551615})"},
        {ErrorMessage{"Invalid Kalidraw command"},
         R"({"type":"error","message":"Invalid Kalidraw command"})"},
        {FocusWindowMessage{}, R"({"type":"focus_window"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(write_server_message(c.message), c.text);
    // 51 is the character count of the hello text above.
    EXPECT_EQ(write_server_message(HelloMessage{}).size(), 51u);
    // Pins the length of the fallback text, so any edit to it fails here.
    EXPECT_EQ(SERIALIZATION_FAILED_TEXT.size(), 49u);
}

TEST(BridgeProtocolWriter, MetricsFrameListsEveryMemberInOrder) {
    MetricsFrame frame;
    // The largest uint32 must print as an exact integer.
    frame.sequence = 4294967295u;
    frame.playing = true;
    // A NaN bpm has to come out as null, as with append_f32.
    frame.bpm = std::numeric_limits<float>::quiet_NaN();
    frame.pattern = 12;
    frame.step = 130;
    // The initialiser follows the member order of the written object: peak, rms, trigger_count,
    // last_velocity, spectral_centroid, spectral_flux, envelope_phase, then the four band
    // energies.
    frame.channels[0] = {0.5f, 0.25f, 3, 1.f, 0.125f, 0.f, 0.97f, {0.1f, 0.2f, 0.3f, 0.4f}};
    const std::string text = write_server_message(MetricsFrameMessage{frame});

    const std::string channel0 =
        R"({"peak":0.5,"rms":0.25,"trigger_count":3,"last_velocity":1.0,"spectral_centroid":0.125,)"
        R"("spectral_flux":0.0,"envelope_phase":0.97,"band_energy":[0.1,0.2,0.3,0.4]})";
    const std::string silent =
        R"({"peak":0.0,"rms":0.0,"trigger_count":0,"last_velocity":0.0,"spectral_centroid":0.0,)"
        R"("spectral_flux":0.0,"envelope_phase":0.0,"band_energy":[0.0,0.0,0.0,0.0]})";
    std::string expected =
        R"({"type":"metrics_frame","frame":{"protocol_version":1,"sequence":4294967295,"playing":true,)"
        R"("bpm":null,"pattern":12,"step":130,"channels":[)" +
        channel0;
    // Channels 1 to 7 keep their default values, which are written as all zeros, so the array
    // always holds eight entries.
    for (int c = 1; c < 8; ++c) expected += "," + silent;
    expected += "]}}";
    EXPECT_EQ(text, expected);
    // A coarse size floor that still holds if the exact comparison above is changed.
    EXPECT_GT(text.size(), 1400u);
}

TEST(BridgeProtocolWriter, DefaultDrawConfigHasEightEqualChannels) {
    const std::string channel =
        R"({"enabled":false,"brush":"SHAPES","hue":0.0,"saturation":0.8,"lightness":0.5,)"
        R"("size_min":8.0,"size_max":40.0,"zone_x":0.5,"zone_y":0.5,"zone_radius":0.3,)"
        R"("draw_mode":"hit_stamp","opacity":1.0,"affects":["LIMIT"],"limit_max":4})";
    std::string expected = R"({"type":"draw_config","config":{"channels":[)";
    // Eight identical channel objects joined by commas, with no comma before the first.
    for (int c = 0; c < 8; ++c) expected += (c ? "," : "") + channel;
    expected += R"(],"auto_clear_every":0}})";
    EXPECT_EQ(write_server_message(DrawConfigMessage{default_draw_config()}), expected);
}

TEST(BridgeProtocolWriter, DrawConfigIsWrittenWithExactlyItsEntries) {
    DrawConfig config;
    config.auto_clear_every = 64;
    ChannelDrawConfig channel;
    channel.enabled = true;
    channel.brush = "VINE";
    channel.hue = 240.f;
    channel.draw_mode = DrawMode::Weave;
    // Clearing affects writes "affects":[] instead of the default ["LIMIT"], and limit_max 999 is
    // written as is, not clamped.
    channel.affects.clear();
    channel.limit_max = 999;
    // The channel array follows the vector's length: one entry here, and none after the clear
    // below.
    config.channels = {channel};
    EXPECT_EQ(write_server_message(DrawConfigMessage{config}),
              R"({"type":"draw_config","config":{"channels":[{"enabled":true,"brush":"VINE","hue":240.0,)"
              R"("saturation":0.8,"lightness":0.5,"size_min":8.0,"size_max":40.0,"zone_x":0.5,"zone_y":0.5,)"
              R"("zone_radius":0.3,"draw_mode":"weave","opacity":1.0,"affects":[],"limit_max":999}],)"
              R"("auto_clear_every":64}})");
    // With no channels, the array is empty but auto_clear_every is still written.
    config.channels.clear();
    EXPECT_EQ(write_server_message(DrawConfigMessage{config}),
              R"({"type":"draw_config","config":{"channels":[],"auto_clear_every":64}})");
}

TEST(BridgeProtocolWriter, DrawModeTagsFollowTheirOrder) {
    EXPECT_EQ(draw_mode_tag(DrawMode::HitStamp), "hit_stamp");
    EXPECT_EQ(draw_mode_tag(DrawMode::RandomWalk), "random_walk");
    EXPECT_EQ(draw_mode_tag(DrawMode::FrequencyRings), "frequency_rings");
    EXPECT_EQ(draw_mode_tag(DrawMode::Weave), "weave");
    // Weave must stay the last mode, since DRAW_MODE_COUNT equals its value plus one; a mode added
    // after it fails here.
    EXPECT_EQ(static_cast<int>(DrawMode::Weave) + 1, static_cast<int>(DRAW_MODE_COUNT));
}

}  // namespace
}  // namespace varek
