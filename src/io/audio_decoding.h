#pragma once
// Sample files as one mono channel of 32-bit floats. Containers and codecs are
// FFmpeg's (WAV, AIFF, FLAC, MP3, AAC/M4A, ALAC/CAF, Vorbis/Ogg, Matroska and
// whatever else the installed libavformat reads); nothing is resampled, the
// caller keeps the rate with the samples.

#include <filesystem>
#include <vector>

#include "util/result.h"

namespace varek {

struct MonoAudio {
    std::vector<float> samples;  // one value per frame: the mean of its channels
    float sample_rate = 0.f;     // the track's own rate in hertz
};

// Worker threads (sample loading, rendering, text-to-sound); never the audio
// thread. Decodes the first audio track that has a decoder. Integer samples
// are scaled to -1..1 (signed x / 2^(bits-1), unsigned 8-bit x / 128 - 1),
// float samples pass unchanged, and every frame becomes the mean of its
// channels. A file cut short, or whose reading fails half-way, gives what was
// decoded up to there; undecodable packets are skipped. Fails with the
// system's text when the file cannot be opened, with FFmpeg's text when the
// content is not recognised or has no decoder, "not a regular file" for
// FIFOs, devices and folders, "no supported audio tracks" and "missing sample
// rate". Holds no state; several threads may call it at once.
Result<MonoAudio> load_audio_mono(const std::filesystem::path& path);

}  // namespace varek
