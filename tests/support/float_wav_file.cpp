/*
 * Writes each sample twice, as interleaved left and right 32-bit floats copied byte for byte in
 * host byte order, after a Float32 wav_header sized to that data.
 */
#include "support/float_wav_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/wav_writer.h"

namespace varek::test {

std::filesystem::path write_float_wav(const std::filesystem::path& path, const std::vector<float>& samples,
                                      std::uint32_t sample_rate) {
    std::string data;
    // Eight bytes per sample, one float per side; for example, 1000 samples take 8000 bytes.
    data.reserve(samples.size() * 8);
    for (const float x : samples)
        for (int side = 0; side < 2; ++side) data.append(reinterpret_cast<const char*>(&x), sizeof x);
    const std::string head = wav_header(WavSampleFormat::Float32, sample_rate, std::uint32_t(data.size()));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    // If the file cannot be opened, the test is marked failed and the path is returned with
    // nothing written.
    if (f == nullptr) return path;
    std::fwrite(head.data(), 1, head.size(), f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace varek::test
