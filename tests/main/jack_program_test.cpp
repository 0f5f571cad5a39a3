// The program under JACK, against a server of the test's own: its ports, the
// connections it makes, its messages, and notes from a JACK MIDI sequencer
// heard on its master mix.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "jack_server.h"
#include "standalone_program.h"
#include "support/dsp_probe.h"
#include "support/wait_until.h"

namespace varek::test {
namespace {

// The trailing colon lets a prefix test pick out this client's ports and lets the prefix be
// stripped to leave the bare port name.
const std::string CLIENT = "varek_drum_synth:";

// With a server running, "auto" chooses JACK.
std::vector<std::string> instrument_args(std::vector<std::string> extra) {
    // A period of 256 is passed to every run, and callers' options follow it.
    std::vector<std::string> args = {"-p", "256"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The program's ports and their connections, once its outputs are connected
// (the last thing before the inputs the command line names).
std::map<std::string, std::vector<std::string>> wait_for_ports(const JackServer& jack, ChildProcess& program,
                                                               std::size_t expected_connections) {
    // The map is keyed by the bare port name, so iteration and names_of come out in sorted order.
    std::map<std::string, std::vector<std::string>> ours;
    wait_until(
        [&] {
            // The map is rebuilt on each poll so that ports which have gone away do not linger.
            ours.clear();
            std::size_t connections = 0;
            for (const auto& [port, peers] : jack.connections()) {
                if (port.rfind(CLIENT, 0) != 0) continue;
                ours[port.substr(CLIENT.size())] = peers;
                connections += peers.size();
            }
            // The wait ends on enough connections or on the program's exit. Its result is ignored,
            // so after a timeout the map holds whatever the last poll saw, and the callers' checks
            // report the difference.
            return connections >= expected_connections || !program.running();
        },
        JackServer::START_LIMIT);
    return ours;
}

std::vector<std::string> names_of(const std::map<std::string, std::vector<std::string>>& ports) {
    std::vector<std::string> names;
    for (const auto& [name, peers] : ports) names.push_back(name);
    return names;
}

// The 16 channel outputs run from ch_1_1 and ch_1_2 up to ch_8_2.
std::vector<std::string> channel_outputs() {
    std::vector<std::string> names;
    for (int ch = 1; ch <= 8; ++ch) {
        names.push_back("ch_" + std::to_string(ch) + "_1");
        names.push_back("ch_" + std::to_string(ch) + "_2");
    }
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

const char* INPUT_HINT =
    "Audio inputs are not connected automatically to prevent feedback. Use the '--connect-jack-inputs' "
    "option to "
    "connect the input ports.";

TEST(JackProgram, EachLayoutHasItsPortsAndOnlyTheMasterMixGoesToPlayback) {
    JackServer jack;
    ASSERT_TRUE(jack.ready()) << jack.server_log();
    struct Case {
        std::string layout;
        std::vector<std::string> ports;
        bool input_hint;
    };
    std::vector<std::string> multi_out = {"sidechain_1", "sidechain_2", "master_mix_1", "master_mix_2"};
    for (const auto& name : channel_outputs()) multi_out.push_back(name);
    multi_out.insert(multi_out.end(), {"midi_input", "midi_output"});
    // The layout without inputs drops the first two entries, sidechain_1 and sidechain_2.
    std::vector<std::string> no_input(multi_out.begin() + 2, multi_out.end());
    const Case cases[] = {
        {"1", multi_out, true},
        {"2", no_input, false},
        {"3", {"input_1", "input_2", "output_1", "output_2", "midi_input", "midi_output"}, true},
        {"4", {"output_1", "output_2", "midi_input", "midi_output"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("layout " + c.layout);
        ChildProcess program(STANDALONE, instrument_args({"-l", c.layout}), jack.environment(), jack.dir());
        // The two expected connections are the main outputs to system playback.
        const auto ports = wait_for_ports(jack, program, 2);
        EXPECT_EQ(names_of(ports), sorted(c.ports)) << program.standard_error();
        // Layouts 1 and 2 name their main outputs master_mix_, and layouts 3 and 4 name them
        // output_.
        const std::string main_out = c.layout == "1" || c.layout == "2" ? "master_mix_" : "output_";
        for (const auto& [port, peers] : ports) {
            SCOPED_TRACE(port);
            if (port == main_out + "1") {
                EXPECT_EQ(peers, std::vector<std::string>{"system:playback_1"});
            } else if (port == main_out + "2") {
                EXPECT_EQ(peers, std::vector<std::string>{"system:playback_2"});
            } else {
                EXPECT_TRUE(peers.empty());  // inputs wait for the option, channel outputs for the user
            }
        }
        const std::string log = program.standard_error();
        // The hint appears only for layouts that have input ports, which are 1 and 3.
        EXPECT_EQ(log.find(INPUT_HINT) != std::string::npos, c.input_hint) << log;
        EXPECT_NE(log.find("INFO: Using the JACK backend"), std::string::npos) << log;
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait(), 0) << program.standard_error();
    }
}

TEST(JackProgram, InputConnectionsFollowTheOptionAndABadNameIsLogged) {
    JackServer jack;
    ASSERT_TRUE(jack.ready()) << jack.server_log();
    struct Case {
        std::string option;
        std::vector<std::string> sidechain_1, sidechain_2;
        std::vector<std::string> errors;  // the names that could not be connected
    };
    // Names go to sidechain_1 and sidechain_2 in order. A single name feeds both inputs, and names
    // after the second are not used, as the third case shows. In the last case the bad first name
    // leaves sidechain_1 empty while system:capture_1 still reaches sidechain_2.
    const Case cases[] = {
        {"system:capture_1,system:capture_2", {"system:capture_1"}, {"system:capture_2"}, {}},
        {"system:capture_2", {"system:capture_2"}, {"system:capture_2"}, {}},
        {"system:capture_2,system:capture_1,system:capture_1",
         {"system:capture_2"},
         {"system:capture_1"},
         {}},
        // One name: the first failure ends the connecting.
        {"nobody:out", {}, {}, {"nobody:out"}},
        // A list: each pair on its own.
        {"nobody:left,system:capture_1", {}, {"system:capture_1"}, {"nobody:left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ChildProcess program(STANDALONE, instrument_args({"--connect-jack-inputs", c.option}),
                             jack.environment(), jack.dir());
        // The count is the two main outputs plus one connection for each input peer expected.
        const std::size_t expected = 2 + c.sidechain_1.size() + c.sidechain_2.size();
        auto ports = wait_for_ports(jack, program, expected);
        if (!c.errors.empty()) {
            // The error comes after the outputs' connections: wait for it too.
            wait_until(
                [&] { return program.standard_error().find("Could not connect") != std::string::npos; });
            // The ports are read again once the error is logged, since any connections made around
            // the failure are then in place.
            ports = wait_for_ports(jack, program, expected);
        }
        EXPECT_EQ(ports["sidechain_1"], c.sidechain_1);
        EXPECT_EQ(ports["sidechain_2"], c.sidechain_2);
        const std::string log = program.standard_error();
        // Once the option is given, the hint about unconnected inputs must not appear, even when a
        // name fails.
        EXPECT_EQ(log.find(INPUT_HINT), std::string::npos);
        std::size_t error_lines = 0;
        // Each occurrence of the error prefix is counted, searching on from one character past the
        // last match.
        for (auto at = log.find("ERROR: Could not connect to '"); at != std::string::npos;
             at = log.find("ERROR: Could not connect to '", at + 1)) {
            ++error_lines;
        }
        EXPECT_EQ(error_lines, c.errors.size()) << log;
        for (const auto& name : c.errors) {
            EXPECT_NE(log.find("ERROR: Could not connect to '" + name + "': "), std::string::npos) << log;
        }
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait(), 0);
    }
}

TEST(JackProgram, ASecondInstanceFindsTheNameTaken) {
    JackServer jack;
    ASSERT_TRUE(jack.ready()) << jack.server_log();
    // The first instance takes the client name under the default back end choice.
    ChildProcess first(STANDALONE, instrument_args({}), jack.environment(), jack.dir());
    wait_for_ports(jack, first, 2);
    // The second instance asks for JACK explicitly. Its name is taken, so it exits with 1 and
    // leaves the first one running.
    const auto second =
        run_program(STANDALONE, instrument_args({"-b", "jack"}), jack.environment(), jack.dir());
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.error.find("ERROR: Could not initialize the JACK backend: The JACK server returned an "
                                "error: NAME_NOT_UNIQUE\n"),
              std::string::npos)
        << second.error;
    EXPECT_TRUE(first.running());
    first.signal(SIGINT);
    EXPECT_EQ(first.wait(), 0);
}

// The channels of a 16-bit WAV file as written by jack_rec.
std::vector<std::vector<float>> read_wav(const std::filesystem::path& path) {
    // The reader skips the 12-byte RIFF header and walks the chunks. Each chunk has a 4-byte id
    // and a 4-byte little-endian size, and odd sizes are followed by one pad byte.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Values are read little-endian byte by byte, for example bytes 0x34 0x12 give 0x1234.
    auto u16 = [&](std::size_t at) {
        return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    std::size_t channels = 0, at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const std::size_t size = u32(at + 4);
        // The channel count sits 10 bytes into the fmt chunk: its 8-byte header, then the 2-byte
        // format tag.
        if (id == "fmt ") channels = u16(at + 10);
        // A data chunk that comes before any fmt chunk is passed over. With no usable data chunk,
        // the result is empty.
        if (id == "data" && channels > 0) {
            std::vector<std::vector<float>> out(channels);
            // A data chunk whose size runs past the end of the file is cut off at the file's end.
            const std::size_t end = std::min(bytes.size(), at + 8 + size);
            // Frames are interleaved, and only whole frames are read. Each signed 16-bit sample is
            // divided by 32768, which maps it into [-1, 1).
            for (std::size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels) {
                for (std::size_t c = 0; c < channels; ++c)
                    out[c].push_back(float(std::int16_t(u16(i + 2 * c))) / 32768.f);
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST(JackProgram, NotesFromAJackSequencerAreHeardOnTheMasterMix) {
    JackServer jack;
    ASSERT_TRUE(jack.ready()) << jack.server_log();
    // Note 36 (channel 1) at the start of every half second.
    ChildProcess sequencer("jack_midiseq", {"varek_seq", "24000", "0", "36", "2000"}, jack.environment(),
                           jack.dir());
    // The program is only started once the sequencer's output port appears in the server's port
    // list.
    ASSERT_TRUE(
        wait_until([&] { return jack.connections().count("varek_seq:out") == 1; }, JackServer::START_LIMIT));
    ChildProcess program(STANDALONE, instrument_args({"--connect-jack-midi-input", "varek_seq:out"}),
                         jack.environment(), jack.dir());
    // The three connections are the two main outputs plus the MIDI input from the sequencer.
    const auto ports = wait_for_ports(jack, program, 3);
    ASSERT_EQ(ports.at("midi_input"), std::vector<std::string>{"varek_seq:out"}) << program.standard_error();

    const auto wav = jack.dir() / "heard.wav";
    // A ring of 2^18 frames (more than the whole 2 s): a disk thread held up
    // by a busy machine loses nothing.
    const auto recorded =
        jack.tool("jack_rec",
                  {"-f", wav.string(), "-d", "2", "-b", "16", "-B", "262144", CLIENT + "master_mix_1",
                   CLIENT + "master_mix_2", CLIENT + "ch_1_1", CLIENT + "ch_2_1"},
                  JackServer::START_LIMIT);
    ASSERT_EQ(recorded.status, 0) << recorded.error;
    const auto channels = read_wav(wav);
    ASSERT_EQ(channels.size(), 4u);
    // The file must hold at least 48,000 frames before the peaks mean anything.
    ASSERT_GE(channels[0].size(), 48000u);
    // Channel 1 plays and reaches the master mix; channel 2 stays silent.
    EXPECT_GT(peak(channels[0]), 0.01f);
    EXPECT_GT(peak(channels[1]), 0.01f);
    EXPECT_GT(peak(channels[2]), 0.01f);
    // Channel 2 must be exactly zero, not merely quiet.
    EXPECT_EQ(peak(channels[3]), 0.f);

    // The program is stopped first and then the sequencer, and each is allowed to exit by SIGTERM.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);
    // A client killed outright leaves the server waiting out its timeout
    // as it shuts down, and a server killed then leaves its registration behind.
    sequencer.signal(SIGTERM);
    sequencer.wait();
}

}  // namespace
}  // namespace varek::test
