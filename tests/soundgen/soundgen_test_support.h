#pragma once
// Helpers of the text-to-sound tests: environment variables set for one test,
// small WAV files made in the test, helper programs run as peers.

#include "soundgen/generation_job.h"
#include "support/scoped_env.h"

#include <optional>
#include <string>
#include <vector>

namespace varek::test {

// A 16-bit PCM WAV file of the given frames (interleaved when channels > 1).
std::string make_wav_16(const std::vector<short>& samples, int channels, int sample_rate);

std::string read_file(const std::filesystem::path& path);

// A helper program run by a test (searched on PATH), output discarded; ended
// (SIGTERM, then waited for) when the object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, bool capture_stdout = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The first line the program wrote (when capturing), waiting for it up
    // to a minute.
    std::string first_line();

private:
    int pid_ = -1;
    int stdout_fd_ = -1;
};

// Runs a program to its end (output discarded); its exit status, or -1.
int run_to_end(const std::vector<std::string>& argv);

// Waits (up to a minute) until something accepts connections on 127.0.0.1:port.
bool wait_for_port(int port);

}  // namespace varek::test
