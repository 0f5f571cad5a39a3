/*
 * Checks load_audio_mono and load_audio_mono_within against files that sox and ffmpeg make in a
 * TempDir, plus float WAVs that float_wav writes byte by byte. The tests cover how samples are
 * scaled, mixed to mono and held in bounds, and the container formats and codecs it reads. They
 * also check how it treats truncated, oversized, misnamed or mixed-track files, and the exact
 * error text each failure returns. Expected values come from known inputs traced through the
 * scaling, or, for lossy codecs, from the amplitude of a known sine measured with
 * goertzel_amplitude.
 */
#include "io/audio_decoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "io_test_tools.h"
#include "support/dsp_probe.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

using test::raw_samples;
using test::run_program;

// A WAV made by sox from raw little-endian samples.
std::filesystem::path sox_wav(const test::TempDir& dir, const std::string& name, const std::string& raw,
                              const std::string& encoding, int bits, int channels, int rate = 44100) {
    // sox reads headerless input, so the raw file needs its rate, encoding, width and channel
    // count spelled out on the command line.
    const auto raw_path = dir / (name + ".raw");
    const auto wav_path = dir / name;
    test::write_bytes(raw_path, raw);
    const int status = run_program({"sox", "-t", "raw", "-r", std::to_string(rate), "-e", encoding, "-b",
                                    std::to_string(bits), "-c", std::to_string(channels), raw_path.string(),
                                    wav_path.string()});
    // EXPECT rather than ASSERT lets the helper still return a path; a failed sox then shows up as
    // a failed load in the calling test.
    EXPECT_EQ(status, 0) << "sox could not make " << name;
    return wav_path;
}

// The ffmpeg command that makes `path` from its own test sources.
std::vector<std::string> ffmpeg_command(const std::filesystem::path& path,
                                        const std::vector<std::string>& args) {
    // ffmpeg takes its options first and the output path last; -y overwrites an existing file and
    // -loglevel error keeps it quiet.
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-y", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path.string());
    return argv;
}

std::filesystem::path ffmpeg_file(const test::TempDir& dir, const std::string& name,
                                  const std::vector<std::string>& args) {
    // The returned path is the same one ffmpeg was told to write, whether or not ffmpeg succeeded.
    EXPECT_EQ(run_program(ffmpeg_command(dir / name, args)), 0) << "ffmpeg could not make " << name;
    return dir / name;
}

// A sine of amplitude 1/8 (ffmpeg's default), the same in both channels.
std::vector<std::string> stereo_sine(int rate, double seconds, int frequency = 1000) {
    // pan copies channel 0 into both channels, so the mono average is the sine itself, with
    // amplitude 0.125, which is the figure the Goertzel checks compare against.
    return {"-f",
            "lavfi",
            "-i",
            "sine=frequency=" + std::to_string(frequency) + ":sample_rate=" + std::to_string(rate) +
                ":duration=" + std::to_string(seconds),
            "-af",
            "pan=stereo|c0=c0|c1=c0"};
}

// Dividing by 32768 is exact in float, so exact equality holds: -32768 gives -1.0 and 32767 gives
// 32767/32768, just under 1.
TEST(LoadAudioMono, Mono16BitWavGivesSamplesOver32768AtTheFileRate) {
    test::TempDir dir;
    const std::vector<std::int16_t> samples = {0, 1, -1, 12345, -32768, 32767, 16384, -8192};
    const auto path = sox_wav(dir, "mono.wav", raw_samples(samples), "signed", 16, 1);

    auto audio = load_audio_mono(path);
    ASSERT_TRUE(audio) << audio.error();
    EXPECT_EQ(audio->sample_rate, 44100.0f);
    ASSERT_EQ(audio->samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(audio->samples[i], static_cast<float>(samples[i]) / 32768.f) << i;
    }
}

// Each width scales by its own full scale: unsigned 8-bit is centred on 0x80, so 0x00 gives -1 and
// 0x40 gives (64 - 128) / 128 = -0.5. 24-bit 0x400000 is 4194304 / 8388608 = 0.5, and 32-bit 1<<30
// is 0.5 of 2^31.
TEST(LoadAudioMono, IntegerFormatsScaleAsTheirWidthAndSign) {
    struct Case {
        const char* name;
        std::string raw;
        const char* encoding;
        int bits;
        std::vector<float> expected;
    };
    // 24-bit little-endian: 0x7FFFFF, 0x800000, 0x000001, 0x400000.
    const std::string s24 = std::string("\xFF\xFF\x7F", 3) + std::string("\x00\x00\x80", 3) +
                            std::string("\x01\x00\x00", 3) + std::string("\x00\x00\x40", 3);
    const Case cases[] = {
        {"u8.wav", std::string("\x00\x80\xFF\x40", 4), "unsigned", 8, {-1.f, 0.f, 127.f / 128.f, -0.5f}},
        {"s24.wav", s24, "signed", 24, {8388607.f / 8388608.f, -1.f, 1.f / 8388608.f, 0.5f}},
        {"s32.wav",
         raw_samples(std::vector<std::int32_t>{INT32_MIN, 1 << 30, -(1 << 29)}),
         "signed",
         32,
         {-1.f, 0.5f, -0.25f}},
        {"f64.wav", raw_samples(std::vector<double>{0.1, -0.75}), "floating-point", 64, {0.1f, -0.75f}},
    };
    test::TempDir dir;
    // Every case writes its own file name into the one directory, so the cases do not overwrite
    // each other.
    for (const auto& c : cases) {
        auto audio = load_audio_mono(sox_wav(dir, c.name, c.raw, c.encoding, c.bits, 1));
        ASSERT_TRUE(audio) << c.name << ": " << audio.error();
        ASSERT_EQ(audio->samples.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(audio->samples[i], c.expected[i]) << c.name << " sample " << i;
        }
    }
}

// Each frame is the mean of its channels: (0.5 + -0.5) / 2 = 0 and (1 + 0) / 2 = 0.5.
TEST(LoadAudioMono, ChannelsAreAveraged) {
    test::TempDir dir;
    // Frames (L, R): (0.5, -0.5) three times, then (1.0, 0.0) twice.
    const std::vector<float> frames = {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 1.f, 0.f, 1.f, 0.f};
    auto audio =
        load_audio_mono(sox_wav(dir, "stereo.wav", raw_samples(frames), "floating-point", 32, 2, 48000));
    ASSERT_TRUE(audio) << audio.error();
    EXPECT_EQ(audio->sample_rate, 48000.0f);
    EXPECT_EQ(audio->samples, (std::vector<float>{0.f, 0.f, 0.f, 0.5f, 0.5f}));

    // Three channels: (0.3 + 0.6 + 0.9) / 3 summed in float from the first.
    const std::vector<float> three = {0.3f, 0.6f, 0.9f};
    auto mixed = load_audio_mono(sox_wav(dir, "three.wav", raw_samples(three), "floating-point", 32, 3));
    ASSERT_TRUE(mixed) << mixed.error();
    ASSERT_EQ(mixed->samples.size(), 1u);
    // The expected value repeats the decoder's float summation order, starting from 0, so rounding
    // matches bit for bit.
    EXPECT_EQ(mixed->samples[0], ((0.f + 0.3f) + 0.6f + 0.9f) / 3.f);
}

// A mono IEEE-float WAV (format tag 3) of `samples` exactly as given: sox
// would clip values past full scale on its way in.
template <class T>
std::filesystem::path float_wav(const test::TempDir& dir, const std::string& name,
                                const std::vector<T>& samples) {
    // Writes the low `bytes` bytes of v, least significant first, as RIFF headers store them.
    auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const std::string data = raw_samples(samples);
    const std::uint32_t bits = 8 * sizeof(T);
    // The 16-byte fmt chunk holds format tag 3, one channel, 44100 Hz, a byte rate of 44100 times
    // the sample size, a block size of one sample, and the bits per sample.
    const std::string fmt =
        le(3, 2) + le(1, 2) + le(44100, 4) + le(44100 * sizeof(T), 4) + le(sizeof(T), 2) + le(bits, 2);
    // The RIFF size field counts everything after itself: the "WAVE" tag, the fmt chunk and the
    // data chunk.
    const std::string body = "WAVE" + std::string("fmt ") + le(fmt.size(), 4) + fmt + "data" +
                             le(std::uint32_t(data.size()), 4) + data;
    test::write_bytes(dir / name, "RIFF" + le(std::uint32_t(body.size()), 4) + body);
    return dir / name;
}

// Values beyond ±32768 are held at the bound (1e30 and 40000 become 32768), values inside it such
// as -2 pass through, and NaN and ±infinity become 0.
TEST(LoadAudioMono, FloatValuesAreHeldWithinTheBoundAndNonFiniteOnesBecomeZero) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> expected = {0.5f, -2.f, 32768.f, -32768.f, 32768.f, 0.f, 0.f, 0.f, 32768.f};
    test::TempDir dir;
    const auto f32 = load_audio_mono(float_wav(
        dir, "f32.wav", std::vector<float>{0.5f, -2.f, 1e30f, -1e30f, 40000.f, nan, inf, -inf, 32768.f}));
    ASSERT_TRUE(f32) << f32.error();
    EXPECT_EQ(f32->samples, expected);
    // Doubles past the float range are held too, not narrowed to infinity.
    const auto f64 = load_audio_mono(float_wav(
        dir, "f64.wav",
        std::vector<double>{0.5, -2.0, 1e300, -1e300, 40000.0, double(nan), double(inf), -1e40, 32768.0}));
    ASSERT_TRUE(f64) << f64.error();
    std::vector<float> expected64 = expected;
    // -1e40 is finite as a double, so it is held at -32768, while the float input at the same
    // index was -inf and became 0.
    expected64[7] = -32768.f;
    EXPECT_EQ(f64->samples, expected64);
}

// The second DecodeLimits field is the room for samples: 1000 samples fit in 1000 exactly, and 999
// fails outright rather than returning a shortened result. A flag that is already set makes the
// decode report that it was cancelled.
TEST(LoadAudioMono, ADecodeWithinLimitsStopsAtTheRoomLeftOrWhenAbandoned) {
    test::TempDir dir;
    const auto path = float_wav(dir, "thousand.wav", std::vector<float>(1000, 0.25f));
    const auto fits = load_audio_mono_within(path, DecodeLimits{nullptr, 1000});
    ASSERT_TRUE(fits) << fits.error();
    EXPECT_EQ(fits->samples.size(), 1000u);
    const auto over = load_audio_mono_within(path, DecodeLimits{nullptr, 999});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), HELD_SAMPLES_FULL_TEXT);
    const std::atomic<bool> abandoned{true};
    const auto stopped = load_audio_mono_within(path, DecodeLimits{&abandoned, 1000});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), DECODE_CANCELLED_TEXT);
}

// Each case gives a container, an optional codec and a rate; an empty codec list leaves the choice
// to ffmpeg's default for that container.
TEST(LoadAudioMono, EveryListedFormatDecodes) {
    struct Case {
        const char* name;
        std::vector<std::string> codec;
        int rate;
    };
    const Case cases[] = {
        {"tone.wav", {}, 44100},
        {"tone.aiff", {}, 48000},
        {"tone.flac", {}, 44100},
        {"tone.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 44100},
        {"tone.m4a", {"-c:a", "aac", "-b:a", "160k"}, 48000},
        {"tone.caf", {"-c:a", "alac"}, 44100},
        {"tone.ogg", {"-c:a", "libvorbis", "-q:a", "6"}, 44100},
        {"tone.mkv", {"-c:a", "flac"}, 32000},
        {"tone.mka", {"-c:a", "libvorbis"}, 44100},
    };
    test::TempDir dir;
    const double seconds = 0.5;
    std::vector<std::vector<std::string>> commands;
    for (const auto& c : cases) {
        auto args = stereo_sine(c.rate, seconds);
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        commands.push_back(ffmpeg_command(dir / c.name, args));
    }
    // The encoders are all started before any is waited for, and they share one deadline.
    ASSERT_TRUE(test::run_programs(commands));
    for (const auto& c : cases) {
        auto audio = load_audio_mono(dir / c.name);
        ASSERT_TRUE(audio) << c.name << ": " << audio.error();
        EXPECT_EQ(audio->sample_rate, static_cast<float>(c.rate)) << c.name;
        // At 44100 Hz, half a second is 22050 frames.
        const auto frames = static_cast<std::size_t>(seconds * c.rate);
        // Lossy codecs keep their encoder delay and padding.
        EXPECT_GE(audio->samples.size(), frames) << c.name;
        // The upper allowance of 4096 covers the encoder delay and padding that lossy codecs add.
        EXPECT_LE(audio->samples.size(), frames + 4096) << c.name;
        EXPECT_TRUE(test::all_finite(audio->samples)) << c.name;
        // The window skips the first quarter and spans the middle half, so edge effects and
        // encoder delay stay out of the amplitude measurement.
        const std::span<const float> middle(audio->samples.data() + frames / 4, frames / 2);
        EXPECT_NEAR(test::goertzel_amplitude(middle, 1000.0, c.rate), 0.125, 0.01) << c.name;
    }
}

TEST(LoadAudioMono, TruncatedFileGivesWhatWasCompleteWithoutError) {
    test::TempDir dir;
    const char* names[] = {"cut.flac", "cut.wav", "cut.mp3"};
    std::vector<std::vector<std::string>> commands;
    for (const char* name : names) commands.push_back(ffmpeg_command(dir / name, stereo_sine(44100, 2.0)));
    ASSERT_TRUE(test::run_programs(commands));
    for (const char* name : names) {
        const auto path = dir / name;
        auto whole = load_audio_mono(path);
        ASSERT_TRUE(whole) << name << ": " << whole.error();
        const auto size = std::filesystem::file_size(path);
        // Cut in the middle of the audio data, inside a packet (and inside a
        // 4-byte frame for the WAV).
        const auto cut_size = size * 3 / 5 + 1;
        std::filesystem::resize_file(path, cut_size);
        auto cut = load_audio_mono(path);
        ASSERT_TRUE(cut) << name << ": " << cut.error();
        EXPECT_GT(cut->samples.size(), 0u) << name;
        EXPECT_LT(cut->samples.size(), whole->samples.size()) << name;
        const std::size_t n = std::min(cut->samples.size(), whole->samples.size());
        // The truncated decode must be an exact prefix of the whole decode, not merely the same
        // length.
        EXPECT_TRUE(std::equal(cut->samples.begin(), cut->samples.begin() + std::ptrdiff_t(n),
                               whole->samples.begin()))
            << name << ": the decoded part differs from the whole file's";
        if (std::string(name) == "cut.wav") {
            // Every whole frame before the cut.
            const auto header = size - 4 * whole->samples.size();
            EXPECT_EQ(cut->samples.size(), (cut_size - header) / 4);
        }
    }
}

TEST(LoadAudioMono, TrackChoiceSkipsVideoAndFailsWithoutAudio) {
    test::TempDir dir;
    // These four arguments form a lavfi video input that both files below reuse.
    const std::vector<std::string> video = {"-f", "lavfi", "-i", "testsrc=duration=0.3:size=32x32:rate=10"};

    // A video-only file must fail with the exact text given below, not decode as empty audio.
    auto video_only = ffmpeg_file(dir, "video.mkv", {video[0], video[1], video[2], video[3], "-c:v", "ffv1"});
    auto none = load_audio_mono(video_only);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no supported audio tracks");

    // Video first, audio second: the audio track is found and the video packets ignored.
    auto args = video;
    const auto sine = stereo_sine(44100, 0.3);
    args.insert(args.end(), sine.begin(), sine.end());
    // -map puts the video stream first and the audio stream second in the output.
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "ffv1", "-c:a", "flac"});
    auto both = load_audio_mono(ffmpeg_file(dir, "both.mkv", args));
    ASSERT_TRUE(both) << both.error();
    // 0.3 s at 44100 Hz is 13230 frames; the lossless flac track gives exactly that many.
    EXPECT_EQ(both->samples.size(), 13230u);
    EXPECT_NEAR(test::goertzel_amplitude(both->samples, 1000.0, 44100.0), 0.125, 0.005);
}

// Each case checks the exact error text: a text file is refused by the demuxer, a missing path by
// the system, and a directory, a FIFO and a device as not regular files.
TEST(LoadAudioMono, FailuresCarryTheirCause) {
    test::TempDir dir;
    test::write_bytes(dir / "notes.wav", "These are my notes for the next session, not audio at all.\n");
    const auto fifo = dir / "pipe.wav";
    // The FIFO is created without being opened, so nothing in the test waits on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::filesystem::path path;
        const char* error;
    };
    const Case cases[] = {
        {dir / "notes.wav", "Invalid data found when processing input"},
        {dir / "missing.wav", "No such file or directory"},
        {dir.path(), "not a regular file"},
        {fifo, "not a regular file"},  // would wait for a writer if it were opened for reading
        {"/dev/zero", "not a regular file"},
    };
    for (const auto& c : cases) {
        auto audio = load_audio_mono(c.path);
        ASSERT_FALSE(audio) << c.path;
        EXPECT_EQ(audio.error(), c.error) << c.path;
    }
}

// The cap follows the file's own rate: at 1000 Hz, 599 s (599000 samples) decodes and 601 s does
// not, and 620 s at 4000 Hz is refused too.
TEST(LoadAudioMono, MoreThanTenMinutesAtTheFilesRateIsRefused) {
    // Silence packs into a few bytes per thousand frames, so a small file
    // could otherwise unpack into gigabytes.
    test::TempDir dir;
    struct Case {
        int rate;
        int seconds;
        bool decodes;
    };
    const Case cases[] = {{1000, 599, true}, {1000, 601, false}, {4000, 620, false}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.rate) + "-" + std::to_string(c.seconds) + ".flac";
        const auto file = ffmpeg_file(dir, name,
                                      {"-f", "lavfi", "-i", "anullsrc=cl=mono:r=" + std::to_string(c.rate),
                                       "-t", std::to_string(c.seconds), "-c:a", "flac"});
        // The size check shows that a file under 200 KiB is enough to reach the cap.
        ASSERT_LT(std::filesystem::file_size(file), 200u * 1024u) << name;
        const auto audio = load_audio_mono(file);
        EXPECT_EQ(bool(audio), c.decodes) << name;
        if (c.decodes) {
            EXPECT_EQ(audio->samples.size(), std::size_t(c.rate) * std::size_t(c.seconds)) << name;
        } else {
            EXPECT_EQ(audio.error(), DECODED_TOO_LONG_TEXT) << name;
        }
    }
}

// The same FLAC bytes decode under no extension, under a name that is only ".flac", and under a
// misleading ".wav"; 0.2 s at 44100 Hz is 8820 frames each time.
TEST(LoadAudioMono, NameWithoutExtensionStillDecodes) {
    test::TempDir dir;
    const auto flac = ffmpeg_file(dir, "tone.flac", stereo_sine(44100, 0.2));
    for (const char* name : {"noext", ".flac", "tone.wav"}) {
        std::filesystem::copy_file(flac, dir / name);
        auto audio = load_audio_mono(dir / name);
        ASSERT_TRUE(audio) << name << ": " << audio.error();
        EXPECT_EQ(audio->samples.size(), 8820u) << name;
    }
}

TEST(LoadAudioMono, ChannelCountChangingMidStreamStaysInBounds) {
    // Two MP3 streams back to back, mono then stereo with larger frames: a
    // buffer sized from the first packets would overrun on the second part.
    test::TempDir dir;
    // Without the Xing and ID3v2 headers the files are bare MP3 frames, so joining them gives one
    // plain stream.
    const std::vector<std::string> lame = {"-c:a", "libmp3lame", "-write_xing", "0", "-id3v2_version", "0"};
    std::vector<std::string> mono = {"-f", "lavfi", "-i",
                                     "sine=frequency=500:sample_rate=44100:duration=0.5"};
    mono.insert(mono.end(), lame.begin(), lame.end());
    auto stereo = stereo_sine(44100, 0.5, 500);
    stereo.insert(stereo.end(), lame.begin(), lame.end());
    ASSERT_TRUE(test::run_programs(
        {ffmpeg_command(dir / "mono.mp3", mono), ffmpeg_command(dir / "stereo.mp3", stereo)}));
    // The stereo part follows the mono part byte for byte in one file.
    test::write_bytes(dir / "joined.mp3",
                      test::read_bytes(dir / "mono.mp3") + test::read_bytes(dir / "stereo.mp3"));

    auto audio = load_audio_mono(dir / "joined.mp3");
    ASSERT_TRUE(audio) << audio.error();
    // Two half-seconds give at least 44100 frames.
    EXPECT_GE(audio->samples.size(), 44100u);
    EXPECT_TRUE(test::all_finite(audio->samples));
    // Samples 30000 to 38820 lie past the roughly 22050 mono frames, so they measure the 500 Hz
    // tone of the stereo part.
    const std::span<const float> second(audio->samples.data() + 30000, 8820);
    EXPECT_NEAR(test::goertzel_amplitude(second, 500.0, 44100.0), 0.125, 0.01);
}

}  // namespace
}  // namespace varek
