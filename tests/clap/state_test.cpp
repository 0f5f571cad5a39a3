// The instrument's state through the host's state extension.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/busy_patterns.h"
#include "support/child_process.h"
#include "support/dsp_probe.h"
#include "support/song_state.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::test {
namespace {

TEST(ClapState, SaveThenLoadRestoresEveryParameterPatternsAndSamplePaths) {
    LoadedInstance saved;
    const auto* params = saved.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    // Every parameter to a random value of its range.
    SeededRandom rng(17);
    ClapInputEvents in;
    const std::uint32_t count = params->count(saved.plugin());
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(saved.plugin(), i, &info));
        double value = rng.uniform(float(info.min_value), float(info.max_value));
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0) value = std::round(value);
        in.param_value(0, info.id, value);
    }
    ClapOutputEvents out;
    params->flush(saved.plugin(), in.list(), out.list());

    auto state = read_plugin_state(state_with_patterns(saved.save_state(), busy_pattern_set()));
    ASSERT_TRUE(state);
    state->fields["sample_paths"] =
        R"(["/samples/kick.wav",null,null,"/samples/snare \"tight\".flac",null,null,null,null,null,null,null,null,null,null,null,"/samples/fx.ogg"])";
    ASSERT_TRUE(saved.load_state(write_plugin_state(*state)));
    const std::string text = saved.save_state();

    LoadedInstance restored;
    ASSERT_NE(restored.save_state(), text);  // another kit, other patterns
    ASSERT_TRUE(restored.load_state(text));
    const auto* restored_params = restored.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(saved.plugin(), i, &info));
        double a = 0, b = 0;
        ASSERT_TRUE(params->get_value(saved.plugin(), info.id, &a));
        ASSERT_TRUE(restored_params->get_value(restored.plugin(), info.id, &b));
        ASSERT_EQ(a, b) << info.module << "/" << info.name;
    }
    EXPECT_EQ(restored.save_state(), text);
    auto reread = read_plugin_state(restored.save_state());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->fields.at("patterns"), patterns_field(busy_pattern_set()));
    EXPECT_EQ(reread->fields.at("sample_paths"), state->fields.at("sample_paths"));
}

// A mono 16-bit WAV file of a 1 kHz sine at half scale.
void write_sine_wav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(2 * rate, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(2 * frames, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double x = 0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / double(rate));
        put(std::uint32_t(std::int32_t(std::lround(x * 32767.0))) & 0xFFFF, 2);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// The 1 kHz level of channel 1's output port over the 100 ms after a note
// on channel 1, in a started instance.
double hit_level(LoadedInstance& instance) {
    const auto stopped = clap_transport(false, 120.0, 0.0);
    ClapInputEvents note;
    note.note_on(0, 36, 1.0);
    std::vector<float> heard;
    for (int block = 0; block < 10; ++block) {
        instance.run(480, &stopped, block == 0 ? &note : nullptr);
        const float* left = instance.audio().output(1, 0);
        heard.insert(heard.end(), left, left + 480);
    }
    return goertzel_amplitude(heard, 1000.0, 48000.0);
}

// The level a note reaches once the samples that `state` names have landed.
// Their decode runs after the host's call; a sample that never lands leaves
// the wait to end with silence.
double sample_level_after_restore(const std::string& state, std::chrono::milliseconds wait = 10000ms) {
    LoadedInstance restored;
    EXPECT_TRUE(restored.load_state(state));
    EXPECT_TRUE(restored.start(48000.0, 480));
    double level = 0.0;
    wait_until([&] { return (level = hit_level(restored)) > 0.002; }, wait);
    return level;
}

// Standard error into a file while it lives, which a test can read at any
// time (the plug-in's log goes there).
class StderrToFile {
public:
    explicit StderrToFile(const std::filesystem::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrToFile() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    std::string text() const {
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path file_;
    int saved_ = -1;
};

// A state of an instance whose channel 1 plays its first sample slot alone,
// wide open, with `paths` as its 16 sample paths (a JSON array text).
std::string sample_state(const std::string& paths) {
    LoadedInstance saved;
    for (const std::string layer : {"_noise__", "b__noise__"}) {
        saved.set_param(layer + "level_1", 1.0);
        saved.set_param(layer + "type_1", 5.0);  // Sample
        saved.set_param(layer + "decay_1", 1000.0);
        saved.set_param(layer + "filter_freq_1", 20000.0);
        saved.set_param(layer + "filter_mode_1", 0.0);  // LowPass, wide open
    }
    for (const std::string layer : {"_", "b__"}) {
        saved.set_param(layer + "filter__cutoff_1", 20000.0);
        saved.set_param(layer + "filter__mode_1", 0.0);
        saved.set_param(layer + "noise2__enable_1", 0.0);
    }
    auto state = read_plugin_state(saved.save_state());
    EXPECT_TRUE(state);
    state->fields["sample_paths"] = paths;
    return write_plugin_state(*state);
}

// The "sample_paths" text of `path` in slot 0 and no other.
std::string slot_0(const std::string& path) {
    std::string nulls;
    for (int i = 0; i < 15; ++i) nulls += ",null";
    return "[\"" + path + "\"" + nulls + "]";
}

// A project reopened in a host plays the samples its state names; a file
// gone since is logged by its path and its path is kept for the next save.
TEST(ClapState, RestoredSamplePathsAreLoadedAndPlay) {
    TempDir dir;
    const std::filesystem::path sample = dir / "tone.wav";
    write_sine_wav(sample, 48000, 48000);

    const double heard = sample_level_after_restore(sample_state(slot_0(sample.string())));
    // The kit is random, its filter too: the level varies, silence does not.
    EXPECT_GT(heard, 0.002) << "the sample plays";

    const std::string missing = (dir / "gone.wav").string();
    LoadedInstance again;
    {
        StderrToFile log(dir / "log.txt");
        ASSERT_TRUE(again.load_state(sample_state(slot_0(missing))));
        const auto in_host_log = [&] {
            for (const std::string& line : again.host().log_lines())
                if (line.find(missing) != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(wait_until(in_host_log)) << "the missing file is logged by its path, in the host's log";
        EXPECT_EQ(log.text().find(missing), std::string::npos) << "and not on standard error";
    }
    EXPECT_TRUE(again.start(48000.0, 480));
    EXPECT_LT(hit_level(again), heard / 10);
    auto kept = read_plugin_state(again.save_state());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fields.at("sample_paths"), slot_0(missing));
}

// Sixteen slots naming one long file (599 s at 192 kHz, just under the
// length a sample may have): the host's call returns before the file is
// decoded, a save straight after still names it in every slot, and the
// sample plays once its one decode has landed.
TEST(ClapState, AStateNamingOneLongFileEverywhereLoadsAtOnceAndItsSampleArrivesLater) {
    TempDir dir;
    const std::filesystem::path file = dir / "long.flac";
    const RunResult sox = run_program("/usr/bin/sox",
                                      {"-D", "-n", "-r", "192000", "-b", "16", "-c", "1", file.string(),
                                       "synth", "1", "sine", "1000", "vol", "0.5", "pad", "0", "598"},
                                      {}, dir.path());
    ASSERT_TRUE(sox.status == 0) << sox.error;
    std::string paths = "[";
    for (std::size_t k = 0; k < 16; ++k) paths += (k == 0 ? "\"" : ",\"") + file.string() + "\"";
    paths += "]";

    LoadedInstance restored;
    ASSERT_TRUE(restored.load_state(sample_state(paths)));
    ASSERT_TRUE(restored.start(48000.0, 480));
    // Decoding 115 million frames takes far longer than these few blocks.
    EXPECT_LT(hit_level(restored), 0.0005) << "the host's call waited for the decode";
    auto saved = read_plugin_state(restored.save_state());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fields.at("sample_paths"), paths);

    double level = 0.0;
    EXPECT_TRUE(wait_until([&] { return (level = hit_level(restored)) > 0.002; }, 120000ms)) << level;
}

float saved_param(const std::string& state, std::string_view identifier) {
    auto read = read_plugin_state(state);
    if (!read) return -1.f;
    for (const auto& [id, value] : read->params)
        if (id == identifier) return value;
    return -1.f;
}

// A song arranged in the plug-in (chain, automation, pattern chain, channel
// names) comes back from the host's project exactly; a state saved before
// the song was kept loads as it always did and leaves the song alone; and
// the song's field follows the bytes such a state had.
TEST(ClapState, RandomSongsRoundTripAndAnOlderStateLeavesTheSongAsItWas) {
    LoadedInstance source;
    LoadedInstance target;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const test::SongStateParts parts = test::random_song_state_parts(seed);
        ASSERT_TRUE(source.load_state(test::state_with_song(source.save_state(), parts)));
        const std::string saved = source.save_state();
        EXPECT_EQ(test::song_field_of(saved), test::song_field(parts)) << seed;
        ASSERT_TRUE(target.load_state(saved));
        EXPECT_EQ(target.save_state(), saved) << seed;
    }

    const std::string before = target.save_state();
    const std::string older = test::state_without_song(before);
    // The older text ends in the two closing braces of "fields" and the state.
    ASSERT_GT(older.size(), 2u);
    EXPECT_EQ(before.substr(0, older.size() - 2), older.substr(0, older.size() - 2))
        << "the song's field comes after every byte an older state holds";
    EXPECT_EQ(before.substr(older.size() - 2, 8), ",\"song\":");

    ASSERT_TRUE(target.load_state(std::string(test::OLDER_STATE)));
    const std::string after = target.save_state();
    EXPECT_EQ(saved_param(after, "tempo"), 97.f);
    EXPECT_EQ(saved_param(after, "swing"), 12.5f);
    EXPECT_EQ(test::song_field_of(after), test::song_field_of(before));
}

TEST(ClapState, AnEmptyOrGarbageStateIsRefusedAndChangesNothing) {
    LoadedInstance instance;
    const std::string before = instance.save_state();
    SeededRandom rng(5);
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(rng.uniform_int(0, 255));
    for (const std::string& bad : {std::string(), std::string("{"), std::string("null"), noise,
                                   before.substr(0, before.size() - 1), std::string(before.size(), ' ')}) {
        EXPECT_FALSE(instance.load_state(bad));
    }
    EXPECT_EQ(instance.save_state(), before);
    EXPECT_FALSE(instance.host().log_lines().empty());
}

}  // namespace
}  // namespace varek::test
