// The back-end choice of the built program, seen from its log and status.

#include <gtest/gtest.h>
#include <signal.h>

#include "framework/standalone/system_audio_backend.h"
#include "standalone_program.h"

namespace varek::test {
namespace {

// Each run in this file starts from the quiet environment with VAREK_WASAPI_PERIOD_SET set to the
// one-character string "1"; insert_or_assign replaces any value quiet_environment already gave it.
EnvironmentChanges instrument_environment() {
    EnvironmentChanges env = quiet_environment();
    env.insert_or_assign("VAREK_WASAPI_PERIOD_SET", std::string(1, '1'));
    return env;
}

// These lines are expected after the JACK lines and before the fallback errors, and the device
// test also expects them before its warning. The first hint is split over three literals that the
// compiler joins into one string.
const std::vector<std::string> SYSTEM_AUDIO_HINTS = {
    "INFO: Audio inputs are not connected automatically to prevent feedback. Use the '--input-device' option "
    "to "
    "choose an input device.\n",
    "INFO: Use the '--midi-input' option to select a MIDI input device.\n",
    "INFO: Use the '--midi-output' option to select a MIDI output device.\n",
};

// With no JACK server and an output device that does not exist, both back ends fail. The program
// still reaches playing on the dummy back end and exits with 0 on SIGTERM.
TEST(BackendProgram, AutoWithNeitherBackEndFallsBackToTheDummyWithTwoErrors) {
    TempDir dir;
    ChildProcess program(STANDALONE, {"--output-device", "No Such Output"}, instrument_environment(),
                         dir.path());
    // The log is only complete once the program plays, so nothing is checked before this point.
    ASSERT_TRUE(wait_until_playing(program.pid())) << program.standard_error();
    // No JACK server: one line of ours says so, none of JACK's own.
    std::vector<std::string> lines = {
        "INFO: Loading jack from libjack.so.0.\n",
        "INFO: The JACK backend is not available: Error while initializing the JACK client: the client could "
        "not be opened (FAILURE | SERVER_FAILED)\n"};
    lines.insert(lines.end(), SYSTEM_AUDIO_HINTS.begin(), SYSTEM_AUDIO_HINTS.end());
    // The expected line stops at the colon and leaves out the devices the machine lists after it,
    // so the test holds on any machine.
    lines.push_back(
        "ERROR: Could not initialize either the JACK or the WASAPI backends, falling back to the dummy audio "
        "backend: "
        "Unknown output device 'No Such Output'. Available devices are:");
    lines.push_back("ERROR: Falling back to the dummy audio backend, audio and MIDI will not work\n");
    const std::string log = program.standard_error();
    EXPECT_TRUE(has_lines_in_order(log, lines)) << log;
    // No back end was started, so no "Using the ..." announcement may appear.
    EXPECT_EQ(log.find("Using the"), std::string::npos);
    // Messages printed by the JACK library itself must be kept out of the log; only the program's
    // own INFO line reports the missing server.
    for (const char* jacks_own : {"Cannot connect to server", "jack server is not running", "JackShm"})
        EXPECT_EQ(log.find(jacks_own), std::string::npos) << jacks_own;
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

// A back end named on the command line gets no dummy fallback: the program exits with status 1 and
// logs one error line.
TEST(BackendProgram, AnExplicitBackEndThatFailsEndsWithOneAndOneError) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // There are three cases: JACK with no server, WASAPI with an empty output device name, and
    // WASAPI in layout 2 with an input device that does not exist.
    std::vector<Case> cases = {
        {{"-b", "jack"},
         "ERROR: Could not initialize the JACK backend: Error while initializing the JACK client: the client "
         "could "
         "not be opened (FAILURE | SERVER_FAILED)\n"},
        {{"-b", "wasapi", "--output-device", ""},
         "ERROR: Could not initialize the WASAPI backend: Unknown output device ''. Available devices are:"},
        {{"--backend=wasapi", "-l", "2", "--input-device", "Nothing"},
         "ERROR: Could not initialize the WASAPI backend: Unknown input device 'Nothing'. Available devices "
         "are:"},
    };
    // Plain "-b wasapi" is only expected to fail when the machine lists no device, so the case is
    // added only then.
    if (list_system_audio_devices().devices.empty()) {
        cases.push_back({{"-b", "wasapi"},
                         "ERROR: Could not initialize the WASAPI backend: No default audio output "
                         "device available\n"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TempDir dir;
        const auto run = run_program(STANDALONE, c.args, instrument_environment(), dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
        // Seeing "Falling back" here would mean the explicit choice had been overridden.
        EXPECT_EQ(run.error.find("Falling back"), std::string::npos);
    }
}

// This test needs a real sound device, and it is skipped when the list is empty.
TEST(BackendProgram, SystemAudioOnADeviceTellsWhatItCannotServe) {
    const AudioDeviceList devices = list_system_audio_devices();
    if (devices.devices.empty()) {
        GTEST_SKIP() << "this machine has no sound device (" << devices.error
                     << "); the device messages are checked without one in AudioDeviceChoice";
    }
    TempDir dir;
    ChildProcess program(STANDALONE, {"-b", "wasapi"}, instrument_environment(), dir.path());
    ASSERT_TRUE(wait_until_playing(program.pid())) << program.standard_error();
    std::vector<std::string> lines = SYSTEM_AUDIO_HINTS;
    // The warning comes after the hints, once the device is open.
    lines.push_back("WARN: Auxiliary outputs are not supported with this audio backend\n");
    EXPECT_TRUE(has_lines_in_order(program.standard_error(), lines)) << program.standard_error();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);

    // The same device refuses a rate of 1234 Hz, and the run exits with 1. With no -p, the message
    // reports the period as 512 samples.
    const auto odd_rate =
        run_program(STANDALONE, {"-b", "wasapi", "-r", "1234"}, instrument_environment(), dir.path());
    EXPECT_EQ(odd_rate.status, 1);
    EXPECT_NE(
        odd_rate.error.find("does not support 2 audio channels at a sample rate of 1234 Hz and a period size "
                            "of 512 samples"),
        std::string::npos)
        << odd_rate.error;
}

}  // namespace
}  // namespace varek::test
