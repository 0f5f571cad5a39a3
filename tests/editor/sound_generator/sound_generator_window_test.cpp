// The sound generator window headless inside a whole editor: its enable
// rules and hints, the settings it saves (into a real settings file and an
// in-memory credential store), and generations and connection tests sent by
// its buttons to a local fake of the service, down to the engine playing the
// generated sample.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "editor/sound_generator/sound_generator_rules.h"
#include "editor/sound_generator/sound_generator_widgets.h"
#include "framework/note_event.h"
#include "io/wav_writer.h"
#include "params/channel_enums.h"
#include "support/editor/editor_harness.h"
#include "support/editor/play_notes.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::sound_generator_window_test {
namespace {

using test::EditorHarness;
using test::FakeHttpServer;
using test::FakeReply;
using Kind = GenerationStatus::Kind;

// The window open on its own in a whole editor.
struct WindowFixture {
    // The whole editor, run headless; each test drives the window through its frames, clicks and
    // typing.
    EditorHarness h;
    // Bound after h is built, since members initialise in declaration order; every test reads and
    // sets the window's state through this reference.
    SoundGeneratorState& generator = h.state().sound_generator;

    WindowFixture() {
        // Aims the window at channel index 0, slot 0, which is why a fresh fixture shows "Target:
        // Channel 1 / Layer A".
        open_sound_generator(generator, 0, 0);
        h.frame(2);
    }
    // True when a widget with this label is among the recorded widgets; used for hints and status
    // lines that appear and vanish.
    bool shown(std::string_view label) { return h.gui().widgets().find(label) != nullptr; }
    const WidgetRecord& widget(std::string_view label) { return h.widget(label); }
    // Frames until `done` holds (the workers answer on their own threads).
    bool frames_until(const std::function<bool()>& done) {
        // Each poll draws a frame before checking, so answers the workers posted are taken in by
        // the window; the result of wait_until is returned for the tests to assert on.
        return test::wait_until([&] {
            h.frame();
            return done();
        });
    }
};

std::string read_file(const std::filesystem::path& path) {
    // Binary mode, so the bytes come back exactly as written; a file that cannot be opened gives
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A mono 16-bit WAV file as a service would return it: a stereo file whose
// two sides are equal, which the decoder averages into the same values.
std::string wav_reply(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    // The data size counts 4 bytes per sample (two sides of 2 bytes each), so 4000 samples give
    // 16000 bytes.
    std::string bytes = wav_header(WavSampleFormat::Pcm16, rate, std::uint32_t(samples.size() * 4));
    for (const std::int16_t s : samples) {
        for (int side = 0; side < 2; ++side) {
            // Little-endian, low byte first; the cast to uint16 keeps the two's-complement bits,
            // so -20000 (0xB1E0) is written as 0xE0 then 0xB1.
            bytes.push_back(char(std::uint16_t(s) & 0xFF));
            bytes.push_back(char(std::uint16_t(s) >> 8));
        }
    }
    return bytes;
}

TEST(SoundGeneratorRules, TheGenerateButtonNeedsASavedKeyAPromptAndNoRunningJob) {
    struct Case {
        const char* saved_key;
        const char* prompt;
        Kind status;
        bool enabled;
        std::optional<std::string_view> hint;
    };
    // The key is judged after trimming, so "   " counts as missing and " sk_1 " as present; a
    // missing key's hint wins over the empty-prompt hint; an earlier error does not block a new
    // run, while a running job disables the button with no hint.
    const Case cases[] = {
        {"   ", "", Kind::Idle, false, MISSING_KEY_HINT},  // the missing key wins
        {"", "kick", Kind::Done, false, MISSING_KEY_HINT},
        {"sk_1", " \t\n ", Kind::Idle, false, EMPTY_PROMPT_HINT},
        {" sk_1 ", "kick", Kind::Error, true, std::nullopt},
        {"sk_1", "kick", Kind::Generating, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SoundGeneratorState g;
        g.settings.api_key = c.saved_key;
        g.prompt = c.prompt;
        g.status.kind = c.status;
        // The key and prompt are streamed so that a failure names its case.
        EXPECT_EQ(can_generate(g), c.enabled) << c.saved_key << "|" << c.prompt;
        EXPECT_EQ(generate_hint(g), c.hint) << c.saved_key << "|" << c.prompt;
    }
}

TEST(SoundGeneratorRules, TargetLineStatusColoursAndOpening) {
    // The channel is shown one-based, and slot 0 reads as Layer A while any other slot (1 or 5)
    // reads as Layer B.
    EXPECT_EQ(target_line(7, 0), "Target: Channel 8 / Layer A");
    EXPECT_EQ(target_line(0, 1), "Target: Channel 1 / Layer B");
    EXPECT_EQ(target_line(2, 5), "Target: Channel 3 / Layer B");

    // Red goes to texts beginning "Error"; case matters, so "error in lower case" keeps the
    // success colour.
    EXPECT_EQ(settings_status_colour("Error saving settings: Permission denied"), SOUND_GENERATOR_ERROR);
    EXPECT_EQ(settings_status_colour("Error: Invalid API key (401 Unauthorized)"), SOUND_GENERATOR_ERROR);
    EXPECT_EQ(settings_status_colour("Settings saved."), SOUND_GENERATOR_SUCCESS);
    EXPECT_EQ(settings_status_colour("Connected! Plan: creator"), SOUND_GENERATOR_SUCCESS);
    EXPECT_EQ(settings_status_colour("error in lower case"), SOUND_GENERATOR_SUCCESS);

    // "Create" on a channel's sample row: Sound FX, aimed there; the rest stays.
    SoundGeneratorState g;
    g.prompt = "glass";
    g.tab = 1;
    g.status = {Kind::Done, "/a.mp3"};
    // Opening from a sample row switches to the Sound FX tab and sets the target, but leaves the
    // prompt and the last result as they were.
    open_sound_generator(g, 5, 1);
    EXPECT_TRUE(g.open);
    EXPECT_EQ(g.tab, 0);
    EXPECT_EQ(g.target_channel, 5u);
    EXPECT_EQ(g.target_slot, 1u);
    EXPECT_EQ(g.prompt, "glass");
    EXPECT_EQ(g.status, (GenerationStatus{Kind::Done, "/a.mp3"}));

    // Five characters but six UTF-8 bytes: one star per character, not per byte.
    EXPECT_EQ(masked("sk_é1"), "*****");
}

TEST(SoundGeneratorWindow, AKeyOfSpacesShowsOnlyTheKeyWarningAndAPromptOfSpacesAsksForOne) {
    WindowFixture w;
    // A key of spaces counts as no key at all, so only the key warning shows, not the prompt one.
    w.generator.settings.api_key = "   ";
    w.h.frame();
    EXPECT_FALSE(w.widget("Generate Sound").enabled);
    EXPECT_TRUE(w.shown(MISSING_KEY_HINT));
    EXPECT_FALSE(w.shown(EMPTY_PROMPT_HINT));
    EXPECT_TRUE(w.shown("Target: Channel 1 / Layer A"));

    w.generator.settings.api_key = "sk_1";
    w.generator.prompt = "   ";
    w.h.frame();
    EXPECT_FALSE(w.widget("Generate Sound").enabled);
    EXPECT_FALSE(w.shown(MISSING_KEY_HINT));
    EXPECT_TRUE(w.shown(EMPTY_PROMPT_HINT));

    w.generator.prompt = "wooden knock";
    w.h.frame();
    EXPECT_TRUE(w.widget("Generate Sound").enabled);
    EXPECT_FALSE(w.shown(EMPTY_PROMPT_HINT));
}

TEST(SoundGeneratorWindow, AKeyTypedButNotSavedEnablesNothingAndIsNeverShownInTheClear) {
    WindowFixture w;
    w.generator.prompt = "snare";
    // The tab labels carry surrounding spaces, and the click has to match them exactly.
    w.h.click("  Settings  ");
    EXPECT_EQ(w.generator.tab, 1);
    // The click focuses the key box so that the typed text goes into it.
    w.h.click("##api_key");
    w.h.gui().type("sk_secret");
    w.h.frame(2);
    EXPECT_EQ(w.generator.api_key_input, "sk_secret");
    // Nine characters typed give nine stars; the box never shows the key itself.
    EXPECT_EQ(w.widget("##api_key").text, "*********");
    // Only the saved key counts; a key that is merely typed enables neither button.
    EXPECT_FALSE(w.widget("Test Connection").enabled);
    w.h.click("  Sound FX  ");
    EXPECT_FALSE(w.widget("Generate Sound").enabled);
    EXPECT_TRUE(w.shown(MISSING_KEY_HINT));

    // Saved, both buttons come alive.
    w.generator.save_settings = [](const ElevenLabsSettings&) { return SettingsSaveResult{}; };
    w.h.click("  Settings  ");
    w.h.click("Save Settings");
    EXPECT_EQ(w.generator.settings.api_key, "sk_secret");
    EXPECT_TRUE(w.widget("Test Connection").enabled);
    w.h.click("  Sound FX  ");
    EXPECT_TRUE(w.widget("Generate Sound").enabled);
}

TEST(SoundGeneratorWindow, SaveTrimsTheBoxesWritesTheFileAndKeepsTheSliderDefaults) {
    test::TempDir dir;
    // The settings file is written under APPDATA, so here it lands in the temp dir as
    // varek/elevenlabs_settings.json.
    test::ScopedEnv appdata("APPDATA", dir.path().string());
    MemoryCredentialStore store;
    WindowFixture w;
    w.generator.save_settings = [&](const ElevenLabsSettings& s) { return s.save(store); };
    w.generator.api_key_input = "  sk_abc \n";
    w.generator.base_url_input = " http://127.0.0.1:9//";
    w.generator.samples_dir_input = "\t/tmp/my samples  ";
    w.generator.default_loop_input = true;
    // Index 2 in the format list is PCM 44100.
    w.generator.format_index = 2;
    w.generator.duration = 9.5f;  // the sliders are not defaults
    w.generator.prompt_influence = 0.9f;
    w.generator.tab = 1;
    w.h.frame();
    w.h.click("Save Settings");

    EXPECT_EQ(w.generator.save_status, "Settings saved.");
    const ElevenLabsSettings& s = w.generator.settings;
    EXPECT_EQ(s.api_key, "sk_abc");
    // Trailing slashes are stripped but the URL is not whitespace-trimmed, so the leading space
    // stays.
    EXPECT_EQ(s.base_url, " http://127.0.0.1:9");  // only the slashes go
    EXPECT_EQ(s.samples_dir_override, "/tmp/my samples");
    EXPECT_TRUE(s.default_loop);
    EXPECT_EQ(s.output_format, OutputFormat::Pcm44100);
    // The sliders' 9.5 and 0.9 are not saved; the stored defaults stay at 2.0 and 0.3.
    EXPECT_EQ(s.default_duration_seconds, 2.0f);
    EXPECT_EQ(s.default_prompt_influence, 0.3f);
    // The boxes keep what was typed.
    EXPECT_EQ(w.generator.base_url_input, " http://127.0.0.1:9//");
    EXPECT_EQ(w.generator.api_key_input, "  sk_abc \n");

    // The file holds everything but the key, which sits in the store.
    const std::string text = read_file(dir / "varek" / "elevenlabs_settings.json");
    EXPECT_EQ(text.find("sk_abc"), std::string::npos);
    EXPECT_EQ(store.entry, "sk_abc");
    // Loading back from the file and the store gives the same settings, key included.
    EXPECT_EQ(ElevenLabsSettings::load(store), s);

    // A folder that cannot be made: the error shows, in red.
    test::ScopedEnv blocked("APPDATA", (dir / "varek" / "elevenlabs_settings.json" / "below").string());
    w.h.click("Save Settings");
    // save_status is optional; it has to be set before it can be dereferenced.
    ASSERT_TRUE(w.generator.save_status);
    EXPECT_TRUE(w.generator.save_status->starts_with("Error saving settings: ")) << *w.generator.save_status;
    EXPECT_EQ(settings_status_colour(*w.generator.save_status), SOUND_GENERATOR_ERROR);
    EXPECT_TRUE(w.shown(*w.generator.save_status));
}

// No credential store (no D-Bus session): the file gets everything but the
// key, the window says so in full, in red, and the key works on for the
// session.
TEST(SoundGeneratorWindow, WithoutACredentialStoreTheRestIsSavedAndTheKeyKeptForTheSession) {
    test::TempDir dir;
    test::ScopedEnv appdata("APPDATA", dir.path().string());
    MemoryCredentialStore store;
    store.failure = CredentialError{true, "no D-Bus session bus to reach the credential store"};
    WindowFixture w;
    w.generator.save_settings = [&](const ElevenLabsSettings& s) { return s.save(store); };
    w.generator.api_key_input = "sk_session";
    w.generator.base_url_input = "http://127.0.0.1:9";
    w.generator.samples_dir_input = "/tmp/my samples";
    w.generator.format_index = 2;
    w.generator.tab = 1;
    w.h.frame();
    w.h.click("Save Settings");

    ASSERT_TRUE(w.generator.save_status);
    const std::string& status = *w.generator.save_status;
    // The message is built as KEY_NOT_KEPT, then the store's own reason, then
    // KEY_FOR_THIS_SESSION.
    EXPECT_TRUE(status.starts_with(KEY_NOT_KEPT)) << status;
    EXPECT_NE(status.find("no D-Bus session bus to reach the credential store"), std::string::npos) << status;
    EXPECT_TRUE(status.ends_with(KEY_FOR_THIS_SESSION)) << status;
    EXPECT_EQ(settings_status_colour(status), SOUND_GENERATOR_ERROR);
    // Shown whole: wrapped inside the window, not cut at its edge.
    w.h.frame();
    const WidgetRecord& line = w.widget(status);
    const WidgetRecord& save = w.widget("Save Settings");
    // Taller than two button heights less 8 means wrapped: with 20-pixel buttons the line must be
    // over 32 pixels.
    EXPECT_GT(line.max.y - line.min.y, 2.f * (save.max.y - save.min.y) - 8.f) << "more than one line";
    EXPECT_LE(line.max.x, save.min.x + 520.f);

    const ElevenLabsSettings read = ElevenLabsSettings::load(store);
    EXPECT_EQ(read.base_url, "http://127.0.0.1:9");
    EXPECT_EQ(read.samples_dir_override, "/tmp/my samples");
    EXPECT_EQ(read.output_format, OutputFormat::Pcm44100);
    // The file holds no key, because the store failed.
    EXPECT_EQ(read.api_key, "");
    EXPECT_EQ(w.generator.settings.api_key, "sk_session");
    // The key in memory still enables the connection test.
    EXPECT_TRUE(w.widget("Test Connection").enabled);
}

TEST(SoundGeneratorWindow, TheConnectionTestReportsThePlanOrTheErrorFromTheService) {
    FakeHttpServer server;
    WindowFixture w;
    w.generator.settings.api_key = "sk_test";
    w.generator.settings.base_url = server.base_url();
    w.generator.tab = 1;
    w.h.frame();

    struct Case {
        FakeReply reply;
        std::string shown;
    };
    const Case cases[] = {
        {{FakeReply::Mode::Answer, 200, R"({"subscription":{"tier":"creator"}})", {}},
         "Connected! Plan: creator"},
        {{FakeReply::Mode::Answer, 401, "{}", {}}, "Error: Invalid API key (401 Unauthorized)"},
    };
    for (const Case& c : cases) {
        // Sets the answer the fake server gives to the next request.
        server.set_reply(c.reply);
        w.h.click("Test Connection");
        // The worker may already have answered by the time the click returns, so either state is
        // accepted here.
        EXPECT_TRUE(w.generator.testing || w.generator.test_status == c.shown);
        ASSERT_TRUE(w.frames_until([&] { return !w.generator.testing; }));
        // One more frame so the result line is drawn before it is looked up.
        w.h.frame();
        EXPECT_EQ(w.generator.test_status, c.shown);
        EXPECT_TRUE(w.shown(c.shown));
        EXPECT_TRUE(w.widget("Test Connection").enabled);
    }
    const auto requests = server.requests();
    // One request per click; both go to the same user endpoint.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/user");
}

// A hit of `channel` and its output, then silence until it has died away.
std::vector<float> play_hit(DrumPlugin& plugin, std::size_t channel) {
    // The note number is 36 plus the channel at full velocity, so channel 3 plays note 39.
    const NoteEvent note = note_on_event(0, 0, std::uint8_t(36 + channel), 1.f);
    std::vector<float> hit = test::play_block(plugin, std::span<const NoteEvent>(&note, 1));
    // Forty silent blocks let the voice die away, so the next hit starts from the same state; the
    // check that follows relies on this.
    for (int i = 0; i < 40; ++i) test::play_block(plugin, {});
    return hit;
}

TEST(SoundGeneratorWindow, GenerateSavesTheServicesWavIntoTheChosenSlotAndTheEnginePlaysIt) {
    FakeHttpServer server;
    test::TempDir dir;
    std::vector<std::int16_t> square(4000);
    // i / 50 flips every 50 samples, giving a square wave of ±20000 with a period of 100 samples.
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 20000 : -20000;
    server.set_reply({FakeReply::Mode::Answer, 200, wav_reply(square, 44100), {}});

    WindowFixture w;
    constexpr std::size_t CHANNEL = 3;
    // Slot 0 is layer A of channel 3, whose sample path is entry 2 × 3 = 6.
    open_sound_generator(w.generator, CHANNEL, 0);
    w.generator.settings.api_key = "sk_test";
    w.generator.settings.base_url = server.base_url();
    w.generator.settings.samples_dir_override = (dir / "samples").string();
    w.generator.prompt = "square thump";
    // The channel's first noise layer plays its sample slot, alone.
    VoiceLayerParams& layer = w.h.plugin().params->channels[CHANNEL].layer_a;
    layer.noise.type.set_index(5);  // Sample
    layer.noise.level.set_value(1.f);
    const std::vector<float> before = play_hit(w.h.plugin(), CHANNEL);
    // A baseline that renders the same every time, so any later change must come from the new
    // sample.
    ASSERT_EQ(play_hit(w.h.plugin(), CHANNEL), before) << "a hit must render the same twice";

    // "PCM 44100" counts for the next request without a save.
    w.h.click("  Settings  ");
    w.h.click("##output_format");
    w.h.click("PCM 44100");
    // Choosing a format in the box leaves the saved setting at MP3, yet the request below asks for
    // pcm_44100.
    EXPECT_EQ(w.generator.settings.output_format, OutputFormat::Mp3_44100_128);
    w.h.click("  Sound FX  ");
    w.h.click("Generate Sound");
    EXPECT_TRUE(w.generator.status.kind == Kind::Generating || w.generator.status.kind == Kind::Done);

    // Closed while it runs: the result waits for the window to open again.
    w.generator.open = false;
    // A closed window does not take the result: it stays in the queue and the status still reads
    // Generating.
    ASSERT_TRUE(test::wait_until([&] { return w.generator.generation_results->size_approx() == 1; }));
    w.h.frame();
    EXPECT_EQ(w.generator.status.kind, Kind::Generating);
    w.generator.open = true;
    w.h.frame();
    // The first frame after reopening takes the result; its text is then the path of the saved
    // file.
    ASSERT_EQ(w.generator.status.kind, Kind::Done) << w.generator.status.text;
    w.h.frame();
    EXPECT_TRUE(w.shown("✓ Generated and loaded!"));
    EXPECT_TRUE(w.shown("Saved: " + w.generator.status.text));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/sound-generation?output_format=pcm_44100");
    EXPECT_EQ(
        requests[0].body,
        R"({"text": "square thump", "loop": false, "duration_seconds": 2.00, "prompt_influence": 0.300})");
    const std::filesystem::path saved = w.generator.status.text;
    EXPECT_EQ(saved.parent_path(), dir / "samples");
    EXPECT_EQ(saved.extension(), ".wav");
    // The bytes the service returned are saved unchanged.
    EXPECT_EQ(read_file(saved), wav_reply(square, 44100));
    {
        SamplePaths& paths = *w.h.plugin().params->sample_paths;
        // The paths are shared with the engine, so they are read under their mutex.
        std::lock_guard lock(paths.mutex);
        EXPECT_EQ(paths.paths[2 * CHANNEL], saved.string());
    }

    // The engine takes the sample at its next block and the hit now sounds of it.
    const std::vector<float> after = play_hit(w.h.plugin(), CHANNEL);
    double difference = 0.0;
    for (std::size_t i = 0; i < after.size(); ++i) difference += std::abs(double(after[i]) - before[i]);
    // The mean absolute difference per sample has to exceed 0.01 for the hit to count as changed.
    EXPECT_GT(difference / double(after.size()), 0.01);
}

}  // namespace
}  // namespace varek::sound_generator_window_test
