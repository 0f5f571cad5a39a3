// Our WAV writer: the header bytes, the sample encodings and their readers.

#include "io/wav_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "io_test_tools.h"
#include "support/temp_dir.h"

namespace varek::wav_writer_test {
namespace {

// Each int is narrowed to char, so character literals and hex bytes such as 0xFF can share one
// list and come out as raw bytes in order.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
}

// The RIFF size is the data size plus the header length less eight, stored little-endian. For the
// 44-byte plain header that is 0x01020304 + 36 = 0x01020328, and for the 68-byte form 0x01020304 +
// 60 = 0x01020340.
TEST(WavWriter, HeadersAreByteForByteTheFixedForms) {
    // 44100 Hz, data size 0x01020304.
    const std::string riff_plain = bytes({'R', 'I', 'F', 'F', 0x28, 0x03, 0x02, 0x01, 'W', 'A', 'V', 'E'});
    const std::string plain =
        riff_plain + bytes({'f',  'm',  't', ' ', 16,   0,    0,    0,   1, 0, 2, 0,
                            0x44, 0xAC, 0,   0,   0x10, 0xB1, 0x02, 0,  // byte rate 176400
                            4,    0,    16,  0,   'd',  'a',  't',  'a', 4, 3, 2, 1});
    EXPECT_EQ(wav_header(WavSampleFormat::Pcm16, 44100, 0x01020304), plain);

    // Builds the 68-byte header shared by the 24-bit and float formats. Only the bit depth, the
    // three low bytes of the byte rate, the block alignment and the sample-format code vary.
    const auto extensible = [](int bits, int byte_rate_0, int byte_rate_1, int byte_rate_2, int align,
                               int sub) {
        return bytes({'R',         'I',  'F',   'F', 0x40, 0x03, 0x02, 0x01, 'W',         'A',
                      'V',         'E',  'f',   'm', 't',  ' ',  40,   0,    0,           0,
                      0xFE,        0xFF, 2,     0,   0x44, 0xAC, 0,    0,    byte_rate_0, byte_rate_1,
                      byte_rate_2, 0,    align, 0,   bits, 0,    22,   0,    bits,        0,
                      3,           0,    0,     0,   sub,  0,    0,    0,    0,           0,
                      0x10,        0,    0x80,  0,   0,    0xAA, 0,    0x38, 0x9B,        0x71,
                      'd',         'a',  't',   'a', 4,    3,    2,    1});
    };
    // The byte rate is rate times two channels times bytes per sample. For 24-bit that is 44100 x
    // 2 x 3 = 264600 = 0x040998 with alignment 6; for floats it is 44100 x 2 x 4 = 352800 =
    // 0x056220 with alignment 8.
    EXPECT_EQ(wav_header(WavSampleFormat::Pcm24, 44100, 0x01020304), extensible(24, 0x98, 0x09, 0x04, 6, 1));
    EXPECT_EQ(wav_header(WavSampleFormat::Float32, 44100, 0x01020304),
              extensible(32, 0x20, 0x62, 0x05, 8, 3));
    // The header length depends only on the format, not on the rate or the data size.
    EXPECT_EQ(wav_header(WavSampleFormat::Pcm16, 44100, 0).size(), 44u);
    EXPECT_EQ(wav_header(WavSampleFormat::Float32, 96000, 0).size(), 68u);
}

TEST(WavWriter, SamplesClampScaleAndTruncateOrStayFloat) {
    struct Case {
        float x;
        std::int16_t pcm16;
        std::int32_t pcm24;
    };
    // Values clamp to plus or minus full scale, then scale and truncate toward zero. The clamp is
    // symmetric, so -1.5 gives -32767 rather than -32768. For example, 0.5 x 32767 = 16383.5 gives
    // 16383, 0.99999 x 8388607 = 8388523.1 gives 8388523, and NaN gives 0.
    const Case cases[] = {
        {1.5f, 32767, 8388607}, {-1.5f, -32767, -8388607},     {1.f, 32767, 8388607},
        {0.5f, 16383, 4194303}, {-0.5f, -16383, -4194303},     {0.99999f, 32766, 8388523},
        {std::nanf(""), 0, 0},  {-INFINITY, -32767, -8388607}, {0.f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wav_pcm16(c.x), c.pcm16) << c.x;
        EXPECT_EQ(wav_pcm24(c.x), c.pcm24) << c.x;
    }

    // The frames as they land in the file, little-endian, left then right.
    test::TempDir dir;
    struct FileCase {
        WavSampleFormat format;
        std::string data;
    };
    // In 16 bits, 32767 is 0x7FFF and -32767 is 0x8001; in 24 bits, 8388607 is 0x7FFFFF and
    // -8388607 is 0x800001. 1.5f is 0x3FC00000, so the float format keeps values past full scale.
    const FileCase files[] = {
        {WavSampleFormat::Pcm16, bytes({0xFF, 0x7F, 0x01, 0x80})},
        {WavSampleFormat::Pcm24, bytes({0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x80})},
        {WavSampleFormat::Float32, bytes({0, 0, 0xC0, 0x3F, 0, 0, 0xC0, 0xBF})},  // 1.5 and -1.5 kept
    };
    for (const FileCase& f : files) {
        const auto path = dir / "frame.wav";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        WavWriter writer(fd, f.format, 48000);
        ASSERT_TRUE(writer.write_header());
        ASSERT_TRUE(writer.write_frame(1.5f, -1.5f));
        ASSERT_TRUE(writer.finalize());
        ::close(fd);
        const std::string file = test::read_bytes(path);
        const std::size_t header = wav_header_size(f.format);
        // The header is written before any frame, yet after finalize it must carry the final data
        // size of 4, 6 or 8 bytes.
        EXPECT_EQ(file.substr(0, header), wav_header(f.format, 48000, std::uint32_t(f.data.size())));
        EXPECT_EQ(file.substr(header), f.data);
    }
}

TEST(WavWriter, ManyBuffersOfFramesAllArriveAndAReadOnlyFileFails) {
    test::TempDir dir;
    const auto path = dir / "long.wav";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    WavWriter writer(fd, WavSampleFormat::Pcm24, 44100);
    ASSERT_TRUE(writer.write_header());
    // Frame i has left (i mod 100) / 100, so frame 9999 has 0.99, and every right sample is -0.25.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(writer.write_frame(float(i % 100) / 100.f, -0.25f));
    ASSERT_TRUE(writer.finalize());
    ::close(fd);
    const std::string file = test::read_bytes(path);
    ASSERT_EQ(file.size(), 68u + 10000u * 6u);
    // Frame 9999: left 0.99 x 8388607 truncated, right -0.25 x 8388607.
    const auto sample24 = [&](std::size_t at) {
        const auto b = [&](std::size_t k) { return std::uint32_t(std::uint8_t(file[at + k])); };
        // Packs three little-endian bytes into the low 24 bits, moves them to the top of an int32
        // and shifts back arithmetically to extend the sign. For example, bytes 01 00 80 become
        // 0x800001, then 0x80000100, then -8388607.
        return std::int32_t((b(0) | b(1) << 8 | b(2) << 16) << 8) >> 8;
    };
    EXPECT_EQ(sample24(68 + 9999 * 6), std::int32_t(0.99f * 8388607.f));
    // -0.25 x 8388607 = -2097151.75, truncated toward zero.
    EXPECT_EQ(sample24(68 + 9999 * 6 + 3), -2097151);

    // A descriptor opened read-only makes the header write fail with EBADF, and the error is that
    // errno's strerror text.
    const int read_only = ::open(path.c_str(), O_RDONLY);
    WavWriter failing(read_only, WavSampleFormat::Pcm16, 44100);
    const Result<void> header = failing.write_header();
    ::close(read_only);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error(), "Bad file descriptor");
}

// Blocks of odd lengths, which cross the writer's buffer at every offset,
// give the bytes of the same frames written one at a time.
TEST(WavWriter, BlocksWriteTheBytesOfTheirFramesOneByOne) {
    test::TempDir dir;
    std::vector<float> left(5000), right(5000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Amplitude 1.3 exceeds full scale near the peaks, so the integer formats clamp there.
        // Right holds -0.0 every seventh frame and values from 0 down to -1.0 otherwise.
        left[i] = std::sin(float(i) * 0.01f) * 1.3f;  // past full scale at the peaks
        right[i] = i % 7 == 0 ? -0.f : float(i % 11) / -10.f;
    }
    for (const WavSampleFormat format :
         {WavSampleFormat::Pcm16, WavSampleFormat::Pcm24, WavSampleFormat::Float32}) {
        const auto write = [&](const std::filesystem::path& path, bool blocks) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            WavWriter writer(fd, format, 48000);
            EXPECT_TRUE(writer.write_header());
            if (blocks) {
                // Block lengths follow n = n x 3 mod 997 + 1, giving 1, 4, 13, 40, 121, 364, 96,
                // 289 and so on, never above 997. Block edges therefore land at varied offsets.
                for (std::size_t done = 0, n = 1; done < left.size(); done += n, n = n * 3 % 997 + 1) {
                    // The last block is cut to the frames that remain.
                    n = std::min(n, left.size() - done);
                    EXPECT_TRUE(writer.write_frames(std::span(left).subspan(done, n),
                                                    std::span(right).subspan(done, n)));
                }
            } else {
                for (std::size_t i = 0; i < left.size(); ++i)
                    EXPECT_TRUE(writer.write_frame(left[i], right[i]));
            }
            EXPECT_EQ(writer.frames_written(), left.size());
            EXPECT_TRUE(writer.finalize());
            ::close(fd);
            return test::read_bytes(path);
        };
        const std::string frames = write(dir / "frames.wav", false);
        // The data length is frames times two channels times bytes per sample, placed after the
        // format's header.
        EXPECT_EQ(frames.size(), wav_header_size(format) + left.size() * 2 * wav_bytes_per_sample(format));
        EXPECT_TRUE(write(dir / "blocks.wav", true) == frames) << int(format);
    }
}

}  // namespace
}  // namespace varek::wav_writer_test
