/*
 * Writes a stereo WAV file in three stages that must come in order. write_header puts the header
 * with zero sizes at the descriptor's position. write_frames converts samples into the 8192-byte
 * buffer and flushes it whenever the next frame would not fit, appending at the descriptor's
 * current offset. finalize flushes the rest and rewrites the header at offset 0 with sizes
 * computed from frames_.
 */
#include "io/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "util/whole_file.h"

namespace varek {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr std::uint16_t CHANNELS = 2;
constexpr std::uint32_t PLAIN_FMT_SIZE = 16;
constexpr std::uint32_t EXTENSIBLE_FMT_SIZE = 40;
constexpr std::uint16_t EXTENSION_SIZE = 22;
constexpr std::uint32_t FRONT_LEFT_RIGHT = 3;
// The GUID tail shared by KSDATAFORMAT_SUBTYPE_PCM (sub-format 1) and
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT (3): xxxxxxxx-0000-0010-8000-00AA00389B71.
constexpr unsigned char GUID_TAIL[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                         0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr float PCM16_SCALE = 32767.f;
constexpr float PCM24_SCALE = 8388607.f;

// Little-endian, like every RIFF field.
void add_u16(std::string& out, std::uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void add_u32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

// Any comparison with NaN is false, so NaN falls through to 0; 1.5 gives 1 and -3 gives -1.
float unit_clamped(float x) {
    return x >= -1.f ? std::min(x, 1.f) : (x < -1.f ? -1.f : 0.f);
}

// The low `Bytes` bytes of `word`, low byte first, whatever the host's order.
template <std::size_t Bytes>
void put_le(unsigned char* out, std::uint32_t word) {
    for (std::size_t b = 0; b < Bytes; ++b) out[b] = (word >> (8 * b)) & 0xFF;
}

// Turns write_all's optional failure text into a Result; an offset, when given, is passed through
// to it.
Result<void> write_bytes(int fd, const void* data, std::size_t count,
                         std::optional<off_t> offset = std::nullopt) {
    if (auto failure = write_all(fd, std::string_view(static_cast<const char*>(data), count), offset))
        return Result<void>::failure(std::move(*failure));
    return {};
}

}  // namespace

std::string wav_header(WavSampleFormat format, std::uint32_t sample_rate, std::uint32_t data_bytes) {
    const std::uint32_t bytes = wav_bytes_per_sample(format);
    const std::uint32_t header = wav_header_size(format);
    std::string out;
    out.reserve(header);
    out += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 + data bytes in the plain form, 60
    // + data bytes in the extensible form.
    add_u32(out, header - 8 + data_bytes);
    out += "WAVEfmt ";
    const bool plain = format == WavSampleFormat::Pcm16;
    add_u32(out, plain ? PLAIN_FMT_SIZE : EXTENSIBLE_FMT_SIZE);
    add_u16(out, plain ? FORMAT_PCM : FORMAT_EXTENSIBLE);
    add_u16(out, CHANNELS);
    add_u32(out, sample_rate);
    // At 48000 Hz and 24 bits: 48000 x 2 x 3 = 288,000 bytes per second, and a block align of 6.
    add_u32(out, sample_rate * CHANNELS * bytes);
    add_u16(out, std::uint16_t(CHANNELS * bytes));
    add_u16(out, std::uint16_t(8 * bytes));
    // The extensible part: extension size 22, valid bits, the channel mask, then the sub-format
    // GUID, whose first field is 3 for float and 1 for PCM.
    if (!plain) {
        add_u16(out, EXTENSION_SIZE);
        add_u16(out, std::uint16_t(8 * bytes));
        add_u32(out, FRONT_LEFT_RIGHT);
        add_u32(out, format == WavSampleFormat::Float32 ? 3 : 1);
        out.append(reinterpret_cast<const char*>(GUID_TAIL), sizeof GUID_TAIL);
    }
    out += "data";
    add_u32(out, data_bytes);
    return out;
}

std::int16_t wav_pcm16(float x) {
    // 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16383 after truncation.
    return std::int16_t(unit_clamped(x) * PCM16_SCALE);
}
std::int32_t wav_pcm24(float x) {
    return std::int32_t(unit_clamped(x) * PCM24_SCALE);
}

WavWriter::WavWriter(int fd, WavSampleFormat format, std::uint32_t sample_rate)
    : fd_(fd), format_(format), sample_rate_(sample_rate) {}

Result<void> WavWriter::write_header() {
    const std::string header = wav_header(format_, sample_rate_, 0);
    // Written at the descriptor's current offset, which the constructor requires to be 0, so
    // finalize's rewrite at offset 0 replaces exactly these bytes.
    return write_bytes(fd_, header.data(), header.size());
}

Result<void> WavWriter::write_frame(float left, float right) {
    return write_frames(std::span(&left, 1), std::span(&right, 1));
}

Result<void> WavWriter::write_frames(std::span<const float> left, std::span<const float> right) {
    const std::size_t frames = std::min(left.size(), right.size());
    const std::uint32_t bytes = wav_bytes_per_sample(format_);
    // Checked once for the whole call, before any byte is buffered. At 16 bits the limit is
    // 4,294,967,259 bytes, which is 1,073,741,814 frames.
    if ((frames_ + frames) * 2 * bytes > wav_max_data_bytes(format_))
        return Result<void>::failure(WAV_TOO_LARGE_TEXT);
    const std::size_t frame_bytes = 2 * bytes;
    for (std::size_t i = 0; i < frames;) {
        // Flushes only when not even one more frame fits. At 24 bits, 1365 frames fill 8190 bytes,
        // and the last 2 bytes stay unused.
        if (used_ + frame_bytes > buffer_.size()) {
            if (auto flushed = flush(); !flushed) return flushed;
        }
        // As many whole frames as the buffer has room for, at most the frames left.
        const std::size_t n = std::min((buffer_.size() - used_) / frame_bytes, frames - i);
        unsigned char* out = buffer_.data() + used_;
        switch (format_) {
            case WavSampleFormat::Pcm16:
                for (std::size_t k = i; k < i + n; ++k, out += 4) {
                    put_le<2>(out, std::uint16_t(wav_pcm16(left[k])));
                    put_le<2>(out + 2, std::uint16_t(wav_pcm16(right[k])));
                }
                break;
            case WavSampleFormat::Pcm24:
                for (std::size_t k = i; k < i + n; ++k, out += 6) {
                    // The low 3 bytes of the 32-bit two's-complement value form the 24-bit sample,
                    // so -1 is stored as FF FF FF.
                    put_le<3>(out, std::uint32_t(wav_pcm24(left[k])));
                    put_le<3>(out + 3, std::uint32_t(wav_pcm24(right[k])));
                }
                break;
            case WavSampleFormat::Float32:
                for (std::size_t k = i; k < i + n; ++k, out += 8) {
                    // The float's bits are stored unchanged, including NaN and values beyond
                    // -1..1.
                    put_le<4>(out, std::bit_cast<std::uint32_t>(left[k]));
                    put_le<4>(out + 4, std::bit_cast<std::uint32_t>(right[k]));
                }
                break;
        }
        used_ += n * frame_bytes;
        i += n;
    }
    // Counted only after every frame of the call is in the buffer.
    frames_ += frames;
    return {};
}

Result<void> WavWriter::flush() {
    // The data follows the header; the descriptor's own offset goes along.
    const Result<void> written = write_bytes(fd_, buffer_.data(), used_);
    // The buffer is emptied whatever the write's result.
    used_ = 0;
    return written;
}

Result<void> WavWriter::finalize() {
    if (auto flushed = flush(); !flushed) return flushed;
    // Fits 32 bits because write_frames refused any total past wav_max_data_bytes.
    const auto data_bytes = std::uint32_t(frames_ * 2 * wav_bytes_per_sample(format_));
    const std::string header = wav_header(format_, sample_rate_, data_bytes);
    // Only the two size fields change; the header is written whole again.
    return write_bytes(fd_, header.data(), header.size(), 0);
}

}  // namespace varek
