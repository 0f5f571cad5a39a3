#include "io/audio_decoding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/ffmpeg_library.h"

namespace varek {
namespace {

// Size of the one buffer the file is read through.
constexpr int READ_BUFFER_BYTES = 65536;

// FFmpeg's functions, once load_audio_mono has loaded them.
const FfmpegLibrary& av() {
    return **load_ffmpeg();
}

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av().strerror(code, text, sizeof text);
    return text;
}

std::string system_error_text(int err) {
    return std::generic_category().message(err);
}

// The open file under FFmpeg's custom I/O. A failing read is remembered so
// that whatever error FFmpeg turns it into ends decoding as the end of the
// stream does.
struct FileSource {
    int fd = -1;
    bool read_failed = false;

    ~FileSource() {
        if (fd >= 0) ::close(fd);
    }
};

int read_source(void* opaque, std::uint8_t* buffer, int size) {
    auto* source = static_cast<FileSource*>(opaque);
    for (;;) {
        const ssize_t got = ::read(source->fd, buffer, static_cast<std::size_t>(size));
        if (got > 0) return static_cast<int>(got);
        if (got == 0) return AVERROR_EOF;
        if (errno == EINTR) continue;
        source->read_failed = true;
        return AVERROR(errno);
    }
}

std::int64_t seek_source(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<FileSource*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(source->fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(source->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

struct IoContextFree {
    void operator()(AVIOContext* io) const {
        av().freep(&io->buffer);  // FFmpeg may have replaced the buffer it was given
        av().io_context_free(&io);
    }
};
struct FormatClose {
    void operator()(AVFormatContext* format) const { av().close_input(&format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { av().free_context(&codec); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av().packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av().frame_free(&frame); }
};

// The extension of the path's last component, as a probing hint: the text
// after its last dot, unless that dot starts the name.
std::string format_hint(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return "hint." + name.substr(dot + 1);
}

template <class T>
float sample_to_float(T x);
template <>
float sample_to_float(std::uint8_t x) {
    return static_cast<float>(x) / 128.f - 1.f;
}
template <>
float sample_to_float(std::int16_t x) {
    return static_cast<float>(x) / 32768.f;
}
// 24-bit codecs deliver their samples left-aligned in 32 bits, so this also
// gives x24 / 2^23.
template <>
float sample_to_float(std::int32_t x) {
    return static_cast<float>(static_cast<double>(x) / 2147483648.0);
}
template <>
float sample_to_float(std::int64_t x) {
    return static_cast<float>(static_cast<double>(x) / 9223372036854775808.0);
}
// Float samples within the bound, in double so that a double past the
// float range is held too rather than narrowed to infinity.
float bounded_sample(double x) {
    if (!std::isfinite(x)) return 0.f;
    return static_cast<float>(std::clamp(x, -double(MAX_DECODED_MAGNITUDE), double(MAX_DECODED_MAGNITUDE)));
}
template <>
float sample_to_float(float x) {
    return bounded_sample(x);
}
template <>
float sample_to_float(double x) {
    return bounded_sample(x);
}

// Appends one decoded buffer: every value for one channel, otherwise per frame
// the channels summed first to last from 0 and divided by their count. The
// count is the buffer's own, so a stream that changes its layout or its
// packet size half-way is still read within bounds.
template <class T>
void append_frames(const AVFrame& frame, int channels, bool planar, std::vector<float>& out) {
    const std::size_t frames = static_cast<std::size_t>(frame.nb_samples);
    const std::size_t start = out.size();
    out.resize(start + frames);
    float* dest = out.data() + start;
    if (channels == 1) {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[0]);
        for (std::size_t i = 0; i < frames; ++i) dest[i] = sample_to_float(in[i]);
        return;
    }
    const float count = static_cast<float>(channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.f;
        for (int c = 0; c < channels; ++c) {
            const T value = planar ? reinterpret_cast<const T*>(frame.extended_data[c])[i]
                                   : reinterpret_cast<const T*>(
                                         frame.extended_data[0])[i * std::size_t(channels) + std::size_t(c)];
            sum += sample_to_float(value);
        }
        dest[i] = sum / count;
    }
}

// False for a sample format that no decoder should produce.
bool append_decoded(const AVFrame& frame, std::vector<float>& out) {
    const int channels = frame.ch_layout.nb_channels;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av().sample_fmt_is_planar(format) != 0;
    switch (av().get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            append_frames<std::uint8_t>(frame, channels, planar, out);
            return true;
        case AV_SAMPLE_FMT_S16:
            append_frames<std::int16_t>(frame, channels, planar, out);
            return true;
        case AV_SAMPLE_FMT_S32:
            append_frames<std::int32_t>(frame, channels, planar, out);
            return true;
        case AV_SAMPLE_FMT_S64:
            append_frames<std::int64_t>(frame, channels, planar, out);
            return true;
        case AV_SAMPLE_FMT_FLT:
            append_frames<float>(frame, channels, planar, out);
            return true;
        case AV_SAMPLE_FMT_DBL:
            append_frames<double>(frame, channels, planar, out);
            return true;
        default:
            return false;
    }
}

// The frame count the container announces, to size the result once. A header
// can claim anything, so the guess is believed only up to 16 frames per byte
// of file (more than any codec at a usable bit rate yields); growth covers
// the rest.
std::size_t expected_frames(const AVStream& stream, off_t file_bytes, std::size_t most) {
    if (stream.duration <= 0 || stream.time_base.den <= 0 || stream.time_base.num <= 0) return 0;
    const double seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    const double frames = seconds * stream.codecpar->sample_rate;
    const double limit = 16.0 * static_cast<double>(file_bytes);
    if (!(frames > 0.0) || frames > limit) return 0;
    return std::min(static_cast<std::size_t>(frames) + 4096, most);
}

// The most frames a file at `rate` may decode to.
std::size_t frame_limit(int rate) {
    return std::min(MAX_DECODED_SECONDS * static_cast<std::size_t>(rate), MAX_DECODED_FRAMES);
}

// How one step of the decoding loop ended.
enum class DecodeStep { Go, Skip, End, Fail };

}  // namespace

Result<MonoAudio> load_audio_mono(const std::filesystem::path& path) {
    return load_audio_mono_within(path, DecodeLimits{});
}

Result<MonoAudio> load_audio_mono_within(const std::filesystem::path& path, const DecodeLimits& limits) {
    using Failure = Result<MonoAudio>;
    if (const Result<const FfmpegLibrary*> library = load_ffmpeg(); !library)
        return Failure::failure(std::string(FFMPEG_MISSING_TEXT) + library.error());
    FileSource source;
    // Non-blocking, so that opening a FIFO cannot wait for a writer; only
    // regular files are read, a device or pipe could stall the caller forever.
    source.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source.fd < 0) return Failure::failure(system_error_text(errno));
    struct stat st {};
    if (::fstat(source.fd, &st) != 0) return Failure::failure(system_error_text(errno));
    if (!S_ISREG(st.st_mode)) return Failure::failure("not a regular file");
    ::fcntl(source.fd, F_SETFL, ::fcntl(source.fd, F_GETFL) & ~O_NONBLOCK);

    auto* buffer = static_cast<unsigned char*>(av().malloc(READ_BUFFER_BYTES));
    if (!buffer) return Failure::failure(av_error_text(AVERROR(ENOMEM)));
    std::unique_ptr<AVIOContext, IoContextFree> io(
        av().io_alloc_context(buffer, READ_BUFFER_BYTES, 0, &source, read_source, nullptr, seek_source));
    if (!io) {
        av().free(buffer);
        return Failure::failure(av_error_text(AVERROR(ENOMEM)));
    }

    AVFormatContext* raw_format = av().format_alloc_context();
    if (!raw_format) return Failure::failure(av_error_text(AVERROR(ENOMEM)));
    raw_format->pb = io.get();
    raw_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const std::string hint = format_hint(path);
    // On failure FFmpeg frees the context itself.
    if (const int err = av().open_input(&raw_format, hint.c_str(), nullptr, nullptr); err < 0) {
        return Failure::failure(av_error_text(err));
    }
    std::unique_ptr<AVFormatContext, FormatClose> format(raw_format);
    // Fills in parameters that some containers only give with their first
    // packets (raw AAC, MP3 without a header); the packets it reads are kept
    // for av_read_frame. A failure here leaves what the header said.
    av().find_stream_info(format.get(), nullptr);

    const AVStream* stream = nullptr;
    const AVCodec* codec = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* candidate = format->streams[i];
        if (stream || candidate->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            format->streams[i]->discard = AVDISCARD_ALL;
            continue;
        }
        codec = av().find_decoder(candidate->codecpar->codec_id);
        if (codec) {
            stream = candidate;
        } else {
            format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    if (!stream) return Failure::failure("no supported audio tracks");
    if (stream->codecpar->sample_rate <= 0) return Failure::failure("missing sample rate");

    std::unique_ptr<AVCodecContext, CodecFree> decoder(av().alloc_context3(codec));
    if (!decoder) return Failure::failure(av_error_text(AVERROR(ENOMEM)));
    if (const int err = av().parameters_to_context(decoder.get(), stream->codecpar); err < 0) {
        return Failure::failure(av_error_text(err));
    }
    decoder->pkt_timebase = stream->time_base;
    // Encoder delay and padding stay in: the samples are the stream's own.
    decoder->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    if (const int err = av().open2(decoder.get(), codec, nullptr); err < 0) {
        return Failure::failure(av_error_text(err));
    }

    std::unique_ptr<AVPacket, PacketFree> packet(av().packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av().frame_alloc());
    if (!packet || !frame) return Failure::failure(av_error_text(AVERROR(ENOMEM)));

    MonoAudio audio;
    audio.sample_rate = static_cast<float>(stream->codecpar->sample_rate);
    const std::size_t file_limit = frame_limit(stream->codecpar->sample_rate);
    const std::size_t most_frames = std::min(file_limit, limits.max_frames);
    const std::string_view too_long =
        most_frames < file_limit ? HELD_SAMPLES_FULL_TEXT : DECODED_TOO_LONG_TEXT;
    audio.samples.reserve(expected_frames(*stream, st.st_size, most_frames));
    std::string error;

    // The end of the file and failed reads end decoding with what was read.
    auto ends_stream = [&](int err) {
        return err == AVERROR_EOF || err == AVERROR(EIO) || source.read_failed;
    };
    auto fail = [&](std::string text) {
        error = std::move(text);
        return DecodeStep::Fail;
    };
    // Takes every buffer the decoder has ready.
    auto drain = [&]() {
        for (;;) {
            const int err = av().receive_frame(decoder.get(), frame.get());
            if (err == AVERROR(EAGAIN)) return DecodeStep::Go;
            if (err == AVERROR_INVALIDDATA) return DecodeStep::Skip;
            if (err == AVERROR_EOF || ends_stream(err)) return DecodeStep::End;
            if (err < 0) return fail(av_error_text(err));
            if (frame->ch_layout.nb_channels <= 0) return fail("audio track without channels");
            if (static_cast<std::size_t>(frame->nb_samples) > most_frames - audio.samples.size()) {
                av().frame_unref(frame.get());
                return fail(std::string(too_long));
            }
            const bool known = append_decoded(*frame, audio.samples);
            av().frame_unref(frame.get());
            if (!known) return fail("unsupported sample format");
        }
    };

    for (;;) {
        if (limits.cancel != nullptr && limits.cancel->load(std::memory_order_relaxed))
            return Failure::failure(std::string(DECODE_CANCELLED_TEXT));
        const int read = av().read_frame(format.get(), packet.get());
        if (read < 0) {
            if (ends_stream(read)) break;
            return Failure::failure(av_error_text(read));
        }
        if (packet->stream_index != stream->index) {
            av().packet_unref(packet.get());
            continue;
        }
        const int sent = av().send_packet(decoder.get(), packet.get());
        av().packet_unref(packet.get());
        if (sent == AVERROR_INVALIDDATA) continue;  // a malformed packet is dropped
        if (ends_stream(sent)) break;
        if (sent < 0) return Failure::failure(av_error_text(sent));
        const DecodeStep step = drain();
        if (step == DecodeStep::Fail) return Failure::failure(error);
        if (step == DecodeStep::End) break;
    }
    // Buffers the decoder still holds.
    if (av().send_packet(decoder.get(), nullptr) >= 0) {
        for (;;) {
            const DecodeStep step = drain();
            if (step == DecodeStep::Fail) return Failure::failure(error);
            if (step != DecodeStep::Skip) break;
        }
    }
    return audio;
}

}  // namespace varek
