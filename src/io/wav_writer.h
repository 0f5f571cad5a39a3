#pragma once
// Our own writer of stereo RIFF/WAVE files, because the header bytes are
// fixed: 16-bit PCM in the plain 44-byte form (format tag 1), 24-bit PCM and
// 32-bit float in the 68-byte WAVE_FORMAT_EXTENSIBLE form (channel mask 3,
// valid bits equal to the container bits, the PCM or IEEE-float sub-format
// GUID), no other chunk. Frames are interleaved left, right, little-endian.
// The RIFF and data sizes are written as 0 first and filled in by finalize.
//
// One writer per file, on one thread (the export worker); it writes through
// an 8192-byte buffer into a descriptor the caller opened and closes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/result.h"

namespace varek {

enum class WavSampleFormat : std::uint8_t { Pcm16, Pcm24, Float32 };

// Any thread. The bytes one sample takes: 2, 3 or 4.
constexpr std::uint32_t wav_bytes_per_sample(WavSampleFormat format) {
    return format == WavSampleFormat::Pcm16 ? 2 : format == WavSampleFormat::Pcm24 ? 3 : 4;
}
// Any thread. The header's length: 44 bytes plain, 68 extensible.
constexpr std::uint32_t wav_header_size(WavSampleFormat format) {
    return format == WavSampleFormat::Pcm16 ? 44 : 68;
}
// Any thread. The largest data chunk a file of `format` can describe: both
// its own size field and the RIFF size (the rest of the file) are 32 bits.
constexpr std::uint64_t wav_max_data_bytes(WavSampleFormat format) {
    return 0xFFFFFFFFull - (wav_header_size(format) - 8);
}

// Any thread. The header of a stereo file at `sample_rate` whose data chunk
// holds `data_bytes` bytes. `data_bytes` must not pass wav_max_data_bytes,
// and the byte rate (sample_rate x 2 x bytes per sample) must fit 32 bits.
std::string wav_header(WavSampleFormat format, std::uint32_t sample_rate, std::uint32_t data_bytes);

// Any thread. The samples as they are stored: 16 and 24 bits clamp to
// -1..1 and scale by 32767 or 8388607, truncating toward zero (not-a-number
// gives 0); the float form keeps the value as it is.
std::int16_t wav_pcm16(float x);
std::int32_t wav_pcm24(float x);

class WavWriter {
public:
    // Export thread. Writes to `fd` (open for writing, at offset 0) without
    // owning it.
    WavWriter(int fd, WavSampleFormat format, std::uint32_t sample_rate);

    // Export thread. The header with zero sizes. Fails with the system's text.
    Result<void> write_header();
    // Export thread. One stereo frame. Fails with the system's text, or when
    // the data would pass what the header can describe.
    Result<void> write_frame(float left, float right);
    // Export thread. Frames [0, n) of both sides, n the shorter side's
    // length; the same bytes as write_frame for each in turn. Fails as
    // write_frame does; past what the header can describe, it writes none.
    Result<void> write_frames(std::span<const float> left, std::span<const float> right);
    // Export thread. Writes out the buffer and fills in both sizes.
    Result<void> finalize();

    std::uint64_t frames_written() const { return frames_; }

private:
    Result<void> flush();

    int fd_;
    WavSampleFormat format_;
    std::uint32_t sample_rate_;
    std::uint64_t frames_ = 0;
    std::array<unsigned char, 8192> buffer_{};
    std::size_t used_ = 0;
};

// Shown when an export would produce a file that WAV's 32-bit sizes cannot
// describe.
inline constexpr const char* WAV_TOO_LARGE_TEXT = "The export would make a WAV file larger than 4 GiB";

}  // namespace varek
