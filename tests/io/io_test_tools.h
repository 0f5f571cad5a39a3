#pragma once
// Peers of the file tests: the programs that make fixtures (sox, ffmpeg) and
// read our output (python3 with mido), and whole-file helpers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varek::test {

// Runs a program (looked up on PATH) with stdin and stderr on /dev/null and
// stdout into `stdout_file` (or /dev/null). Waits at most 60 s, then kills it.
// Returns its exit status, or -1 when it could not run or was killed.
int run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file = {});

// Runs the programs side by side (output discarded) and waits for all of
// them; true when every one exited with status 0.
bool run_programs(const std::vector<std::vector<std::string>>& commands);

void write_bytes(const std::filesystem::path& path, std::string_view bytes);
std::string read_bytes(const std::filesystem::path& path);

// Little-endian bytes of a list of samples, for raw input to sox.
template <class T>
std::string raw_samples(const std::vector<T>& samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(T));
}

}  // namespace varek::test
