/*
 * Parses the standalone program's arguments with CLI11 and prints its own help. A table of 15
 * options, indexed by OptionId, drives both the CLI11 registration and the help text, and CLI11
 * only collects each option's last raw string into an array with the same indexing. After parsing,
 * the help flags win; then the backend name is matched against the backend table, the device and
 * port strings are copied, and six numbers are read and range-checked. Any failure becomes a usage
 * error with status 2, and the config is left unset.
 */
#include "framework/standalone/command_line.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cmath>
#include <filesystem>

#include "framework/standalone/decimal_text.h"

namespace varek {

namespace {

enum class OptionId : std::uint8_t {
    Backend,
    AudioLayout,
    SampleRate,
    PeriodSize,
    InputDevice,
    OutputDevice,
    MidiInput,
    MidiOutput,
    ConnectJackInputs,
    ConnectJackMidiInput,
    ConnectJackMidiOutput,
    DpiScale,
    Tempo,
    TimesigNum,
    TimesigDenom,
};

struct OptionInfo {
    OptionId id;
    const char* long_name;
    char short_name;  // 0: none
    const char* value_name;
    const char* default_text;  // null: none
    const char* help;
    const char* long_help;  // null: the one-line help is all
};

// Entry k must be the option whose id has the value k, because info and the parsed values array
// are both indexed by the id.
constexpr std::array<OptionInfo, 15> OPTIONS = {{
    {OptionId::Backend, "backend", 'b', "BACKEND", "auto", "The audio and MIDI backend to use",
     "The 'auto' option will try all backends in order, and falls back to the dummy backend with no audio "
     "input or output if the other backends are not available."},
    {OptionId::AudioLayout, "audio-layout", 'l', "AUDIO_LAYOUT", nullptr,
     "The audio layout to use. Defaults to the first layout",
     "Specifying an empty argument or other invalid value will list all available audio layouts."},
    {OptionId::SampleRate, "sample-rate", 'r', "SAMPLE_RATE", "48000", "The audio backend's sample rate",
     "This setting is ignored when using the JACK backend."},
    {OptionId::PeriodSize, "period-size", 'p', "PERIOD_SIZE", "512", "The audio backend's period size",
     "This setting is ignored when using the JACK backend."},
    {OptionId::InputDevice, "input-device", 0, "INPUT_DEVICE", nullptr,
     "The input device for the ALSA, CoreAudio, and WASAPI backends. No input will be connected if this is "
     "not specified",
     "Specifying an empty string or other invalid value will list all available input devices."},
    {OptionId::OutputDevice, "output-device", 0, "OUTPUT_DEVICE", nullptr,
     "The output device for the ALSA, CoreAudio, and WASAPI backends",
     "Specifying an empty string or other invalid value will list all available output devices."},
    {OptionId::MidiInput, "midi-input", 0, "MIDI_INPUT", nullptr,
     "The input MIDI device for the ALSA, CoreAudio, and WASAPI backends",
     "Specifying an empty string or other invalid value will list all available MIDI inputs."},
    {OptionId::MidiOutput, "midi-output", 0, "MIDI_OUTPUT", nullptr,
     "The output output device for the ALSA, CoreAudio, and WASAPI backends",
     "Specifying an empty string or other invalid value will list all available MIDI output."},
    {OptionId::ConnectJackInputs, "connect-jack-inputs", 0, "CONNECT_JACK_INPUTS", nullptr,
     "If set to a port name ('foo:bar_1'), then all all inputs will be connected to that port. If the "
     "option is set to a comma separated list of port names ('foo:bar_1,foo:bar_2') then the input ports "
     "will be connected in that order. No inputs will be connected if the port option is not set",
     "This option is only used with the JACK backend."},
    {OptionId::ConnectJackMidiInput, "connect-jack-midi-input", 0, "CONNECT_JACK_MIDI_INPUT", nullptr,
     "If set, then the plugin's MIDI input port will be connected to this JACK MIDI output port",
     "This option is only used with the JACK backend."},
    {OptionId::ConnectJackMidiOutput, "connect-jack-midi-output", 0, "CONNECT_JACK_MIDI_OUTPUT", nullptr,
     "If set, then the plugin's MIDI output port will be connected to this JACK MIDI input port",
     "This option is only used with the JACK backend."},
    {OptionId::DpiScale, "dpi-scale", 0, "DPI_SCALE", "1.0", "The editor's DPI scaling factor",
     "This option is ignored on macOS."},
    {OptionId::Tempo, "tempo", 0, "TEMPO", "120", "The transport's tempo", nullptr},
    {OptionId::TimesigNum, "timesig-num", 0, "TIMESIG_NUM", "4", "The time signature's numerator", nullptr},
    {OptionId::TimesigDenom, "timesig-denom", 0, "TIMESIG_DENOM", "4", "The time signature's denominator",
     nullptr},
}};

struct BackendInfo {
    BackendKind kind;
    const char* name;
    const char* help;
};

// These names are the values --backend accepts, matched exactly, and this is also the order in
// which the help lists them.
constexpr std::array<BackendInfo, 4> BACKENDS = {{
    {BackendKind::Auto, "auto", "Automatically pick the backend depending on what's available"},
    {BackendKind::Jack, "jack", "Use JACK for audio and MIDI"},
    {BackendKind::Wasapi, "wasapi", "Use WASAPI for audio and MIDI"},
    {BackendKind::Dummy, "dummy", "Does not playback or receive any audio or MIDI"},
}};

// Example: "-b, --backend <BACKEND>". Options without a short name start with four spaces so that
// their long names line up under the others.
std::string option_usage(const OptionInfo& option) {
    std::string text;
    if (option.short_name != 0) {
        text += '-';
        text += option.short_name;
        text += ", ";
    } else {
        text += "    ";
    }
    text += "--";
    text += option.long_name;
    text += " <";
    text += option.value_name;
    text += '>';
    return text;
}

// Example: "auto, jack, wasapi, dummy".
std::string possible_backends() {
    std::string text;
    for (const auto& backend : BACKENDS) {
        if (!text.empty()) text += ", ";
        text += backend.name;
    }
    return text;
}

constexpr const char* INDENT = "          ";

// Short help puts each option's help, default and possible values on one line under its usage.
// Long help adds the long text, the default and one line per backend, and ends each option with a
// blank line.
std::string help_text(const std::string& program, bool long_help) {
    std::string text = "Usage: " + program + " [OPTIONS]\n\nOptions:\n";
    for (const auto& option : OPTIONS) {
        text += "  " + option_usage(option) + "\n" + INDENT + option.help;
        const bool is_backend = option.id == OptionId::Backend;
        if (long_help) {
            if (option.long_help != nullptr) {
                text += std::string(".\n\n") + INDENT + option.long_help;
            }
            if (option.default_text != nullptr) {
                text += std::string("\n\n") + INDENT + "[default: " + option.default_text + "]";
            }
            if (is_backend) {
                text += std::string("\n\n") + INDENT + "Possible values:";
                for (const auto& backend : BACKENDS) {
                    std::string name = std::string(backend.name) + ":";
                    // Pads "auto:" to "auto:  " so the backend helps line up; "wasapi:" already
                    // fills all 7 places.
                    name.resize(7, ' ');
                    text += std::string("\n") + INDENT + "- " + name + " " + backend.help;
                }
            }
            text += "\n\n";
        } else {
            if (option.default_text != nullptr)
                text += std::string(" [default: ") + option.default_text + "]";
            if (is_backend) text += " [possible values: " + possible_backends() + "]";
            text += "\n";
        }
    }
    text += "  -h, --help\n";
    text += INDENT;
    text += long_help ? "Print help (see a summary with '-h')\n" : "Print help (see more with '--help')\n";
    return text;
}

// Why a value does not make sense for its option.
struct ValueError {
    std::string message;
};

// Example: "invalid value 'abc' for '--sample-rate <SAMPLE_RATE>': not a number". An empty reason
// drops the colon and everything after it.
std::string invalid_value(const OptionInfo& option, const std::string& value, std::string_view why) {
    std::string text =
        "invalid value '" + value + "' for '--" + option.long_name + " <" + option.value_name + ">'";
    if (!why.empty()) {
        text += ": ";
        text += why;
    }
    return text;
}

const OptionInfo& info(OptionId id) {
    return OPTIONS[std::size_t(id)];
}

// An absent option leaves out untouched, so the config's default stands. "nan" and "inf" read as
// numbers but fail the finite check. "-5" and "0" fail the above-0 check, and because that
// comparison is negated it rejects NaN as well.
std::optional<ValueError> read_positive_float(OptionId id, const std::optional<std::string>& text, float& out,
                                              std::string_view quantity) {
    if (!text) return std::nullopt;
    const auto value = read_decimal_float(*text);
    if (!value) return ValueError{invalid_value(info(id), *text, "not a number")};
    if (!std::isfinite(*value) || !(*value > 0.f)) {
        return ValueError{
            invalid_value(info(id), *text, std::string(quantity) + " must be a finite number above 0")};
    }
    out = *value;
    return std::nullopt;
}

// Example: "0" fails with "the period size must be at least 1", while "-1", "1.5" and "4294967296"
// fail as not a whole number.
std::optional<ValueError> read_count(OptionId id, const std::optional<std::string>& text, std::uint32_t& out,
                                     std::string_view quantity) {
    if (!text) return std::nullopt;
    const auto value = read_unsigned_decimal(*text);
    if (!value) return ValueError{invalid_value(info(id), *text, "not a whole number from 0 to 4294967295")};
    if (*value == 0)
        return ValueError{invalid_value(info(id), *text, std::string(quantity) + " must be at least 1")};
    out = *value;
    return std::nullopt;
}

// The caller writes this text to standard error; it is the message under an "error: " prefix plus
// a short usage line.
CommandLineOutcome usage_error(const std::string& program, const std::string& message) {
    CommandLineOutcome outcome;
    outcome.exit_status = USAGE_ERROR_STATUS;
    outcome.text_is_error = true;
    outcome.text =
        "error: " + message + "\n\nUsage: " + program + " [OPTIONS]\n\nFor more information, try '--help'.\n";
    return outcome;
}

}  // namespace

// Returns the table's name for the kind; a kind missing from the table is named "auto".
std::string_view backend_kind_name(BackendKind kind) {
    for (const auto& backend : BACKENDS) {
        if (backend.kind == kind) return backend.name;
    }
    return "auto";
}

CommandLineOutcome parse_standalone_command_line(std::span<const std::string> args) {
    // Usage lines show only the file name of the program path; with no arguments at all the name
    // is varek_standalone.
    const std::string program = args.empty() ? std::string("varek_standalone")
                                             : std::filesystem::path(args.front()).filename().string();

    CLI::App app{"", program};
    // Called with no argument, set_help_flag removes CLI11's own help flag, so -h and --help
    // become plain flags and the text comes from help_text.
    app.set_help_flag();
    bool short_help = false;
    bool long_help = false;
    app.add_flag("-h", short_help);
    app.add_flag("--help", long_help);
    std::array<std::optional<std::string>, OPTIONS.size()> values;
    for (const auto& option : OPTIONS) {
        std::string names = std::string("--") + option.long_name;
        if (option.short_name != 0) names = std::string("-") + option.short_name + "," + names;
        app.add_option(names, values[std::size_t(option.id)])
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    // CLI11's vector overload of parse consumes its arguments from the back, so they are reversed
    // first; the program path, now last, is dropped.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    if (!reversed.empty()) reversed.pop_back();  // the program path
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return usage_error(program, error.what());
    }
    // Help is checked only after parsing, so an unknown option still fails first, but a bad value
    // such as an unknown backend does not stop the help.
    if (short_help || long_help) {
        CommandLineOutcome outcome;
        outcome.text = help_text(program, long_help);
        return outcome;
    }

    StandaloneConfig config;
    // Returns a reference into values, so a string is copied only where it is assigned.
    auto value = [&](OptionId id) -> const std::optional<std::string>& { return values[std::size_t(id)]; };
    if (const auto& text = value(OptionId::Backend)) {
        bool known = false;
        // The match is exact and case-sensitive: "JACK" is rejected, and the error lists the
        // possible values.
        for (const auto& backend : BACKENDS) {
            if (*text == backend.name) {
                config.backend = backend.kind;
                known = true;
            }
        }
        if (!known) {
            return usage_error(program, invalid_value(info(OptionId::Backend), *text, "") +
                                            "\n  [possible values: " + possible_backends() + "]");
        }
    }
    // The strings are copied as given, empty strings included.
    config.audio_layout = value(OptionId::AudioLayout);
    config.input_device = value(OptionId::InputDevice);
    config.output_device = value(OptionId::OutputDevice);
    config.midi_input = value(OptionId::MidiInput);
    config.midi_output = value(OptionId::MidiOutput);
    config.connect_jack_inputs = value(OptionId::ConnectJackInputs);
    config.connect_jack_midi_input = value(OptionId::ConnectJackMidiInput);
    config.connect_jack_midi_output = value(OptionId::ConnectJackMidiOutput);

    // All six numbers are read, each straight into the config. The first error in this order is
    // the one reported, e.g. a bad sample rate hides a bad tempo.
    const std::optional<ValueError> errors[] = {
        read_positive_float(OptionId::SampleRate, value(OptionId::SampleRate), config.sample_rate,
                            "the sample rate"),
        read_count(OptionId::PeriodSize, value(OptionId::PeriodSize), config.period_size, "the period size"),
        read_positive_float(OptionId::DpiScale, value(OptionId::DpiScale), config.dpi_scale, "the scale"),
        read_positive_float(OptionId::Tempo, value(OptionId::Tempo), config.tempo, "the tempo"),
        read_count(OptionId::TimesigNum, value(OptionId::TimesigNum), config.timesig_num, "the numerator"),
        read_count(OptionId::TimesigDenom, value(OptionId::TimesigDenom), config.timesig_denom,
                   "the denominator"),
    };
    for (const auto& error : errors) {
        if (error) return usage_error(program, error->message);
    }

    // config is set only here; exit_status stays 0 and text stays empty.
    CommandLineOutcome outcome;
    outcome.config = config;
    return outcome;
}

}  // namespace varek
