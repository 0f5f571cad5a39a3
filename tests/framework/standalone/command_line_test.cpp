/*
 * Tests parse_standalone_command_line, which turns an argument vector into an outcome. The outcome
 * holds either a StandaloneConfig or a text together with an exit status and an error flag. The
 * tests cover the defaults and the separate, short-joined and "=" forms of values. They also check
 * that a repeated option keeps its last value and that bad values, unknown options, stray words
 * and missing values are usage errors that name the offending option. Help output is checked too:
 * -h gives one line per option, and --help adds whole paragraphs.
 */
#include "framework/standalone/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

// A full path is put in as argv[0], and the help tests expect the usage line to show only
// "varek_standalone", so only the last part of that path is used.
CommandLineOutcome parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/opt/varek/varek_standalone");
    return parse_standalone_command_line(args);
}

TEST(StandaloneCommandLine, NoOptionsGiveTheDefaults) {
    const auto outcome = parse({});
    ASSERT_TRUE(outcome.config.has_value()) << outcome.text;
    const StandaloneConfig& c = *outcome.config;
    EXPECT_EQ(c.backend, BackendKind::Auto);
    EXPECT_FALSE(c.audio_layout.has_value());
    EXPECT_EQ(c.sample_rate, 48000.f);
    EXPECT_EQ(c.period_size, 512u);
    EXPECT_EQ(c.dpi_scale, 1.f);
    EXPECT_EQ(c.tempo, 120.f);
    EXPECT_EQ(c.timesig_num, 4u);
    EXPECT_EQ(c.timesig_denom, 4u);
    // Each of these string options is optional and must stay unset, not empty, when it is not
    // given.
    for (const auto* text :
         {&c.input_device, &c.output_device, &c.midi_input, &c.midi_output, &c.connect_jack_inputs,
          &c.connect_jack_midi_input, &c.connect_jack_midi_output}) {
        EXPECT_FALSE(text->has_value());
    }
}

TEST(StandaloneCommandLine, EveryOptionReadsItsValueInEachForm) {
    // The arguments mix the forms: "-b jack" as a separate value, "-r96000" joined to a short
    // option, "--period-size=256" after "=", and a leading "+" on "+2" and "+133.5". Empty strings
    // count as given values.
    const auto outcome = parse({"-b",
                                "jack",
                                "--audio-layout",
                                "+2",
                                "-r96000",
                                "--period-size=256",
                                "--input-device",
                                "in dev",
                                "--output-device",
                                "",
                                "--midi-input",
                                "",
                                "--midi-output",
                                "Port 1",
                                "--connect-jack-inputs",
                                "a:b,c:d",
                                "--connect-jack-midi-input",
                                "seq:out",
                                "--connect-jack-midi-output",
                                "synth:in",
                                "--dpi-scale",
                                "1.25",
                                "--tempo",
                                "+133.5",
                                "--timesig-num",
                                "7",
                                "--timesig-denom=8"});
    ASSERT_TRUE(outcome.config.has_value()) << outcome.text;
    const StandaloneConfig& c = *outcome.config;
    EXPECT_EQ(c.backend, BackendKind::Jack);
    EXPECT_EQ(c.audio_layout, "+2");
    EXPECT_EQ(c.sample_rate, 96000.f);
    EXPECT_EQ(c.period_size, 256u);
    EXPECT_EQ(c.input_device, "in dev");
    // An empty value is stored as a present empty string, which is different from the option being
    // absent.
    EXPECT_EQ(c.output_device, "");
    EXPECT_EQ(c.midi_input, "");
    EXPECT_EQ(c.midi_output, "Port 1");
    EXPECT_EQ(c.connect_jack_inputs, "a:b,c:d");
    EXPECT_EQ(c.connect_jack_midi_input, "seq:out");
    EXPECT_EQ(c.connect_jack_midi_output, "synth:in");
    EXPECT_EQ(c.dpi_scale, 1.25f);
    EXPECT_EQ(c.tempo, 133.5f);
    EXPECT_EQ(c.timesig_num, 7u);
    EXPECT_EQ(c.timesig_denom, 8u);
}

TEST(StandaloneCommandLine, AnOptionGivenTwiceKeepsItsLastValue) {
    // What a re-launched child sees when the user gave a joined period size.
    const auto joined = parse({"--period-size", "2048", "--dpi-scale", "1", "--period-size=256"});
    ASSERT_TRUE(joined.config.has_value()) << joined.text;
    EXPECT_EQ(joined.config->period_size, 256u);
    const auto scales = parse({"--period-size", "2048", "--dpi-scale", "1.25", "--dpi-scale=2"});
    ASSERT_TRUE(scales.config.has_value()) << scales.text;
    EXPECT_EQ(scales.config->dpi_scale, 2.f);
    // The short and long spellings set the same field, so the later "--backend dummy" replaces "-b
    // jack".
    EXPECT_EQ(parse({"-b", "jack", "--backend", "dummy"}).config->backend, BackendKind::Dummy);
}

TEST(StandaloneCommandLine, ValuesThatCannotRunAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string names;  // the option the message names
    };
    // Rejected values include zero, negative numbers, NaN, infinity and 1e39, which is beyond the
    // float range. For the period size, 4294967296 is 2^32, one past the largest 32-bit unsigned
    // value, and hex and exponent forms are refused, so only plain decimal digits are accepted. An
    // unknown backend name, an unknown option, a word that is not an option, and --tempo with no
    // value are also rejected.
    const Case cases[] = {
        {{"--sample-rate", "0"}, "--sample-rate <SAMPLE_RATE>"},
        {{"--sample-rate=-44100"}, "--sample-rate <SAMPLE_RATE>"},
        {{"-r", "nan"}, "--sample-rate <SAMPLE_RATE>"},
        {{"-r", "inf"}, "--sample-rate <SAMPLE_RATE>"},
        {{"-r", "1e39"}, "--sample-rate <SAMPLE_RATE>"},
        {{"-r", "fast"}, "--sample-rate <SAMPLE_RATE>"},
        {{"-p", "0"}, "--period-size <PERIOD_SIZE>"},
        {{"--period-size=-1"}, "--period-size <PERIOD_SIZE>"},
        {{"-p", "4294967296"}, "--period-size <PERIOD_SIZE>"},
        {{"-p", "0x10"}, "--period-size <PERIOD_SIZE>"},
        {{"-p", "1e3"}, "--period-size <PERIOD_SIZE>"},
        {{"--timesig-num", "0"}, "--timesig-num <TIMESIG_NUM>"},
        {{"--timesig-denom", "0"}, "--timesig-denom <TIMESIG_DENOM>"},
        {{"--tempo", "0"}, "--tempo <TEMPO>"},
        {{"--tempo=-120"}, "--tempo <TEMPO>"},
        {{"--tempo", "nan"}, "--tempo <TEMPO>"},
        {{"--dpi-scale", "0"}, "--dpi-scale <DPI_SCALE>"},
        {{"--dpi-scale", "-inf"}, "--dpi-scale <DPI_SCALE>"},
        {{"-b", "alsa"}, "--backend <BACKEND>"},
        {{"--no-such-option", "1"}, "--no-such-option"},
        {{"stray"}, "stray"},
        {{"--tempo"}, "--tempo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto outcome = parse(c.args);
        EXPECT_FALSE(outcome.config.has_value());
        // Every rejection must give the usage status, no config and error text.
        EXPECT_EQ(outcome.exit_status, USAGE_ERROR_STATUS);
        EXPECT_TRUE(outcome.text_is_error);
        // rfind with position 0 can only match at the start, so this checks that the text begins
        // with "error: ".
        EXPECT_EQ(outcome.text.rfind("error: ", 0), 0u) << outcome.text;
        // Value errors name the option with its placeholder, while unknown options and stray words
        // are named exactly as typed.
        EXPECT_NE(outcome.text.find(c.names), std::string::npos) << outcome.text;
    }
}

TEST(StandaloneCommandLine, ShortHelpListsTheOptionsAndLongHelpAddsTheParagraphs) {
    const auto summary = parse({"-h"});
    const auto full = parse({"--help"});
    // Both help forms give no config, exit status 0 and non-error text beginning with the usage
    // line.
    for (const auto* help : {&summary, &full}) {
        EXPECT_FALSE(help->config.has_value());
        EXPECT_EQ(help->exit_status, 0);
        EXPECT_FALSE(help->text_is_error);
        EXPECT_EQ(help->text.rfind("Usage: varek_standalone [OPTIONS]\n", 0), 0u) << help->text;
        for (const char* line :
             {"-b, --backend <BACKEND>", "-l, --audio-layout <AUDIO_LAYOUT>",
              "-r, --sample-rate <SAMPLE_RATE>", "-p, --period-size <PERIOD_SIZE>",
              "--connect-jack-midi-output <CONNECT_JACK_MIDI_OUTPUT>", "--timesig-denom <TIMESIG_DENOM>",
              "The input device for the ALSA, CoreAudio, and WASAPI backends. No input will be "
              "connected if this is not specified"}) {
            EXPECT_NE(help->text.find(line), std::string::npos) << line;
        }
    }
    // In the long help, the paragraph follows a blank line and is indented by ten spaces.
    const std::string paragraph =
        "The audio and MIDI backend to use.\n\n          The 'auto' option will try all backends in order, "
        "and falls "
        "back to the dummy backend with no audio input or output if the other backends are not available.";
    EXPECT_NE(full.text.find(paragraph), std::string::npos) << full.text;
    EXPECT_NE(full.text.find("- wasapi: Use WASAPI for audio and MIDI"), std::string::npos);
    EXPECT_NE(full.text.find("- dummy:  Does not playback or receive any audio or MIDI"), std::string::npos);
    // The summary leaves out the paragraph and puts the default and the possible values on the
    // option's own line.
    EXPECT_EQ(summary.text.find("The 'auto' option"), std::string::npos);
    EXPECT_NE(
        summary.text.find("The audio and MIDI backend to use [default: auto] [possible values: auto, jack, "
                          "wasapi, dummy]"),
        std::string::npos);
    // An option without a paragraph has no full stop added.
    EXPECT_NE(full.text.find("The transport's tempo\n\n          [default: 120]"), std::string::npos);
}

}  // namespace
}  // namespace varek
