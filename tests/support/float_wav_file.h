#pragma once
// Sample files for tests of loading and playing: a stereo 32-bit float WAV
// (our own writer's header) whose two sides both hold the given values
// exactly, whatever they are.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace varek::test {

// Writes the file (replacing one there) and returns its path.
std::filesystem::path write_float_wav(const std::filesystem::path& path, const std::vector<float>& samples,
                                      std::uint32_t sample_rate = 48000);

}  // namespace varek::test
