/*
 * Implements the test helpers: a WAV byte builder, helper programs started with posix_spawnp,
 * reading a child's first output line, waiting for a local port, and reading a whole file. A
 * namespace-scope object sets proxy variables during static initialization, and each spawned child
 * inherits them through environ. spawn serves both ChildProcess and run_to_end; it gives each
 * child /dev/null for stdin and stderr, and for stdout either the write end of a pipe or
 * /dev/null.
 */
#include "soundgen_test_support.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/wait_until.h"

extern char** environ;

namespace varek::test {

namespace {

// Every test program of this folder: requests that are not meant for the
// fake server on 127.0.0.1 go to a proxy that does not exist, so nothing can
// ever reach the real service.
struct NoWayOut {
    NoWayOut() {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::setenv(name, "http://127.0.0.1:9", 1);
        }
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
    }
} const no_way_out;

// Bounds of the waits for a peer program to come up. A wait ends as soon as
// the peer is there; the bound only stops a test that would hang, and a
// machine busy with parallel builds can take many seconds to start a program.
constexpr std::chrono::milliseconds FIRST_LINE_LIMIT = 60000ms;
// Both limits are 60000 ms, the one minute named in the header.
constexpr std::chrono::milliseconds PEER_START_LIMIT = 60000ms;

// Little-endian: 0x01020304 appends the bytes 04 03 02 01.
void put_u32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_u16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

}  // namespace

std::string make_wav_16(const std::vector<short>& samples, int channels, int sample_rate) {
    // Two bytes per 16-bit sample, counting every channel's samples.
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 ("WAVE") + 24 (fmt chunk) + 8 (data header) = 36,
    // plus the data; 1024 mono samples give 36 + 2048 = 2084.
    put_u32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put_u32(s, 16);
    // Format tag 1 is plain PCM.
    put_u16(s, 1);
    put_u16(s, static_cast<std::uint16_t>(channels));
    put_u32(s, static_cast<std::uint32_t>(sample_rate));
    // Byte rate: 48000 Hz, one channel, 2 bytes gives 96000.
    put_u32(s, static_cast<std::uint32_t>(sample_rate * channels * 2));
    put_u16(s, static_cast<std::uint16_t>(channels * 2));
    put_u16(s, 16);
    s += "data";
    put_u32(s, data_bytes);
    // The cast keeps the two's-complement bits, so -8192 is written as 0xE000, low byte first.
    for (short v : samples) put_u16(s, static_cast<std::uint16_t>(v));
    return s;
}

namespace {

int spawn(const std::vector<std::string>& argv, int stdout_target) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin from /dev/null, so a child never waits for terminal input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_target >= 0) {
        // The pipe ends are close-on-exec, but dup2 clears that flag on fd 1, so the child keeps
        // only its stdout copy.
        posix_spawn_file_actions_adddup2(&actions, stdout_target, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // PATH is searched; a failed start returns -1.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool capture_stdout) {
    int fds[2] = {-1, -1};
    // If the pipe cannot be made, stdout_fd_ and fds[1] stay -1, the child's output goes to
    // /dev/null, and first_line returns an empty string.
    if (capture_stdout && ::pipe2(fds, O_CLOEXEC) == 0) {
        stdout_fd_ = fds[0];
    }
    pid_ = spawn(argv, capture_stdout ? fds[1] : -1);
    // The parent must close its write end, or a read would never see end-of-file once the child
    // exits.
    if (fds[1] >= 0) {
        ::close(fds[1]);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_fd_ >= 0) {
        ::close(stdout_fd_);
    }
}

std::string ChildProcess::first_line() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + FIRST_LINE_LIMIT;
    // One byte at a time, so nothing after the first newline is consumed.
    while (stdout_fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{stdout_fd_, POLLIN, 0};
        // A 50 ms poll; a time-out or error goes back to the deadline check.
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        char c;
        // End-of-file or a read error ends the line early; the newline itself is not kept.
        if (::read(stdout_fd_, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

int run_to_end(const std::vector<std::string>& argv) {
    const int pid = spawn(argv, -1);
    int status = 0;
    // -1 covers a failed start, a failed wait and a child ended by a signal.
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

bool wait_for_port(int port) {
    return wait_until(
        [port] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<uint16_t>(port));
            const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ::close(fd);
            return up;
        },
        PEER_START_LIMIT);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace varek::test
