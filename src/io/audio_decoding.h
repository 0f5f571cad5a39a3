#pragma once
// Sample files as one mono channel of 32-bit floats. Containers and codecs are
// FFmpeg's (WAV, AIFF, FLAC, MP3, AAC/M4A, ALAC/CAF, Vorbis/Ogg, Matroska and
// whatever else the installed libavformat reads); nothing is resampled, the
// caller keeps the rate with the samples.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace varek {

// The longest sample decoded: ten minutes at the file's own rate, and never
// more frames than ten minutes at 192 kHz whatever rate a file claims. A drum
// sample or loop lasts seconds and a whole song still fits, while a small
// compressed file of silence can no longer unpack into gigabytes.
inline constexpr std::size_t MAX_DECODED_SECONDS = 600;
inline constexpr std::size_t MAX_DECODED_FRAMES = MAX_DECODED_SECONDS * 192000;
inline constexpr std::string_view DECODED_TOO_LONG_TEXT = "audio longer than 10 minutes";

// The largest magnitude a decoded value keeps. Float files may hold
// anything, and a single absurd value (1e30) drives a voice's filters and
// the master dynamics past what a float can hold, for good. The bound is
// far above any real sample's level and still covers float files written
// on the 16-bit scale (+-32768), which play as they always did.
inline constexpr float MAX_DECODED_MAGNITUDE = 32768.f;

// Before the loader's own text when FFmpeg's libraries are not there to
// load (io/ffmpeg_library.h): the file is never opened.
inline constexpr std::string_view FFMPEG_MISSING_TEXT = "FFmpeg could not be loaded: ";

// The most sample frames an instance holds in its 16 slots together (each
// sample that several slots share counted once): 1 GiB of samples, room
// for two of the longest files and a kit's worth of ordinary ones.
inline constexpr std::size_t MAX_HELD_SAMPLE_FRAMES = std::size_t{1} << 28;
inline constexpr std::string_view HELD_SAMPLES_FULL_TEXT =
    "the samples loaded together would take more than 1 GB";
inline constexpr std::string_view DECODE_CANCELLED_TEXT = "decoding abandoned";

// What one decode may take besides the file's own limit.
struct DecodeLimits {
    // Raised by another thread: the decode stops at its next packet and
    // fails with DECODE_CANCELLED_TEXT.
    const std::atomic<bool>* cancel = nullptr;
    // Room left among the samples held: a decode that passes it fails with
    // HELD_SAMPLES_FULL_TEXT (unless the file's own limit comes first).
    std::size_t max_frames = MAX_HELD_SAMPLE_FRAMES;
};

struct MonoAudio {
    std::vector<float> samples;  // one value per frame: the mean of its channels
    float sample_rate = 0.f;     // the track's own rate in hertz
};

// Worker threads (sample loading, rendering, text-to-sound); never the audio
// thread. The first call loads FFmpeg (io/ffmpeg_library.h). Decodes the
// first audio track that has a decoder. Integer samples are scaled to -1..1
// (signed x / 2^(bits-1), unsigned 8-bit x / 128 - 1), float samples pass
// unchanged up to MAX_DECODED_MAGNITUDE either way and are held there beyond
// it, infinities and NaN become 0, and every frame becomes the mean of its
// channels. A file cut short, or whose reading fails half-way, gives what
// was decoded up to there; undecodable packets are skipped. Fails with
// FFMPEG_MISSING_TEXT and the loader's text when FFmpeg does not load, with
// the system's text when the file cannot be opened, with FFmpeg's text when
// the content is not recognised or has no decoder, "not a regular file" for
// FIFOs, devices and folders, "no supported audio tracks" and "missing sample
// rate", and DECODED_TOO_LONG_TEXT as soon as the decoded frames pass the
// limit above. Holds no state; several threads may call it at once.
Result<MonoAudio> load_audio_mono(const std::filesystem::path& path);

// Worker threads. load_audio_mono within `limits`.
Result<MonoAudio> load_audio_mono_within(const std::filesystem::path& path, const DecodeLimits& limits);

}  // namespace varek
