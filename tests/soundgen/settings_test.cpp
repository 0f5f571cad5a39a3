/*
 * Tests the settings record of the text-to-sound service: its exact file layout, its text reader,
 * load and save through a credential store, and the config-path and samples-folder rules. Tests
 * that touch the file build a SettingsFolder, which points APPDATA at a fresh temporary directory
 * and pairs it with an in-memory credential store whose entry and failure fields the tests set and
 * inspect. Save writes every field but the key, which goes to the store, and load takes the key
 * from the store when it has one. Environment changes are made through ScopedEnv objects, whose
 * scopes bound each change.
 */
#include "soundgen/elevenlabs_settings.h"
#include "soundgen_test_support.h"
#include "support/temp_dir.h"
#include "util/whole_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace varek {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Settings under a temporary APPDATA, with an in-memory credential store.
struct SettingsFolder {
    // Declared before appdata so the directory exists when its path is read; members are destroyed
    // in reverse, so APPDATA is reset before the directory goes.
    TempDir dir;
    // settings_path prefers APPDATA (see the path test), so every save and load of this folder's
    // tests lands inside the temporary directory.
    ScopedEnv appdata{"APPDATA", dir.path().string()};
    MemoryCredentialStore store;

    // Mirrors the APPDATA layout that the path test expects from settings_path.
    std::filesystem::path file() const { return dir / "varek" / "elevenlabs_settings.json"; }
    void write(const std::string& text) {
        std::filesystem::create_directories(file().parent_path());
        // A false result from write_whole_file counts as success; as a gtest ASSERT inside a
        // helper, a failure returns only from write, not from the calling test.
        ASSERT_FALSE(write_whole_file(file(), text));
    }
};

// The exact text a default save writes: nine lines, two-space indent, no final newline, and
// api_key always empty because the key never goes into the file.
constexpr const char* DEFAULT_FILE =
    "{\n"
    "  \"api_key\": \"\",\n"
    "  \"base_url\": \"https://api.elevenlabs.io\",\n"
    "  \"default_duration_seconds\": 2.0,\n"
    "  \"default_prompt_influence\": 0.3,\n"
    "  \"output_format\": \"Mp3_44100_128\",\n"
    "  \"samples_dir_override\": \"\",\n"
    "  \"default_loop\": false\n"
    "}";

TEST(ElevenLabsSettings, DefaultSaveIsExactlyTheNineLineLayout) {
    SettingsFolder folder;
    ASSERT_TRUE(ElevenLabsSettings{}.save(folder.store).saved());
    EXPECT_EQ(test::read_file(folder.file()), DEFAULT_FILE);
    // An empty key leaves the store without an entry.
    EXPECT_EQ(folder.store.entry, std::nullopt);

    // A number the reader could not read back is never written.
    ElevenLabsSettings odd;
    // The NaN is not written; the file equals DEFAULT_FILE, so the duration comes out as the
    // default 2.0.
    odd.default_duration_seconds = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(odd.save(folder.store).saved());
    EXPECT_EQ(test::read_file(folder.file()), DEFAULT_FILE);
}

TEST(ElevenLabsSettings, SaveAndLoadRoundTripWithTheKeyOnlyInTheStore) {
    SettingsFolder folder;
    ElevenLabsSettings s;
    s.api_key = "sk_live_secret";
    // Quotes and a backslash must be escaped on write and read back unchanged for the round trip
    // below to hold.
    s.base_url = "http://example.test/a \"quoted\" \\ path";
    s.default_duration_seconds = 5.5f;
    s.default_prompt_influence = 0.1f;
    s.output_format = OutputFormat::Pcm44100;
    // The trailing space must survive both ways.
    s.samples_dir_override = "/tmp/samples ";
    s.default_loop = true;
    ASSERT_TRUE(s.save(folder.store).saved());

    const std::string text = test::read_file(folder.file());
    EXPECT_EQ(text.find("sk_live_secret"), std::string::npos) << text;
    EXPECT_NE(text.find("\"api_key\": \"\","), std::string::npos);
    EXPECT_NE(text.find("\"output_format\": \"Pcm44100\","), std::string::npos);
    // default_loop is the last field: no comma after it, and the closing brace follows a newline.
    EXPECT_NE(text.find("\"default_loop\": true\n}"), std::string::npos);
    EXPECT_EQ(folder.store.entry, "sk_live_secret");
    // Equality holds only because load fills the key in from the store; the file holds an empty
    // key.
    EXPECT_EQ(ElevenLabsSettings::load(folder.store), s);
}

TEST(ElevenLabsSettings, ReaderAcceptsOnlyWellFormedRecords) {
    // Shared fields of the object cases; the duration is the integer literal 5, which must read as
    // 5.0f.
    const std::string body =
        R"("base_url": "http://b", "default_duration_seconds": 5, "default_prompt_influence": 0.5,)"
        R"( "samples_dir_override": "/s")";
    // Builds a record with output_format last; extra is appended right after the format value, so
    // cases can add keys or break the shape.
    auto object = [&](const std::string& format, const std::string& extra = "") {
        return "{\"api_key\": \"k\", " + body + ", \"output_format\": " + format + extra + "}";
    };
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // Accepted: a format given as the variant name or as a one-entry object whose value is null,
    // and a positional array of six or seven values. Rejected: the query spelling used in request
    // URLs, other case, wrong types, repeated keys, and anything before or after the one record.
    const Case cases[] = {
        {"no default_loop", object("\"Mp3_44100_192\""), true},
        {"one-entry object format", object("{\"Pcm44100\": null}"), true},
        {"unknown keys skipped, duplicates inside them too",
         object("\"Pcm44100\"", ", \"extra\": {\"a\": 1, \"a\": 2}, \"more\": [1]"), true},
        {"trailing white space", object("\"Pcm44100\"") + " \n\t\r\n", true},
        {"array of seven", R"(["k", "http://b", 5, 0.5, "Pcm44100", "/s", true])", true},
        {"array of six", R"(["k", "http://b", 5, 0.5, "Pcm44100", "/s"])", true},
        {"query value as format", object("\"pcm_44100\""), false},
        {"lower-case variant", object("\"pcm44100\""), false},
        {"one-entry object with a value", object("{\"Pcm44100\": 1}"), false},
        {"repeated key", object("\"Pcm44100\"", ", \"api_key\": \"other\""), false},
        {"missing required key", "{\"api_key\": \"k\", \"output_format\": \"Pcm44100\"}", false},
        {"string for a number", R"(["k", "http://b", "5", 0.5, "Pcm44100", "/s"])", false},
        {"null for default_loop", object("\"Pcm44100\"", ", \"default_loop\": null"), false},
        {"array of five", R"(["k", "http://b", 5, 0.5, "Pcm44100"])", false},
        {"array of eight", R"(["k", "http://b", 5, 0.5, "Pcm44100", "/s", true, 1])", false},
        {"second value after the record", object("\"Pcm44100\"") + " {}", false},
        {"text after the record", object("\"Pcm44100\"") + " x", false},
        {"byte-order mark", "\xEF\xBB\xBF" + object("\"Pcm44100\""), false},
        {"not a record", "42", false},
    };
    for (const auto& c : cases) {
        const auto s = read_settings_text(c.text);
        EXPECT_EQ(s.has_value(), c.loads) << c.what;
        if (s) {
            EXPECT_EQ(s->api_key, "k") << c.what;
            EXPECT_EQ(s->default_duration_seconds, 5.0f) << c.what;
            EXPECT_EQ(s->default_prompt_influence, 0.5f) << c.what;
            EXPECT_EQ(s->samples_dir_override, "/s") << c.what;
        }
    }
    // Six values omit default_loop, which then reads as false.
    const auto six = read_settings_text(R"(["k", "http://b", 5, 0.5, "Pcm44100", "/s"])");
    EXPECT_EQ(six->output_format, OutputFormat::Pcm44100);
    EXPECT_FALSE(six->default_loop);
    EXPECT_EQ(read_settings_text(object("\"Mp3_44100_192\""))->output_format, OutputFormat::Mp3_44100_192);
}

TEST(ElevenLabsSettings, BadFilesLoadAsTheCompleteDefaults) {
    SettingsFolder folder;
    // A record missing required keys, a string holding a byte that is not valid text, text that is
    // not JSON, and an empty file.
    for (const std::string& text :
         {std::string("{\"api_key\": \"k\"}"), std::string("{\"api_key\": \"\xFF\"}"),
          std::string("not json"), std::string()}) {
        folder.write(text);
        // A bad file gives the full defaults, never the fields that did parse.
        EXPECT_EQ(ElevenLabsSettings::load(folder.store), ElevenLabsSettings{}) << text;
        EXPECT_EQ(test::read_file(folder.file()), text) << "the file is left alone";
    }
    // The key still comes from the store.
    folder.store.entry = "from-store";
    EXPECT_EQ(ElevenLabsSettings::load(folder.store).api_key, "from-store");
}

TEST(ElevenLabsSettings, PlainKeyInTheFileMovesToTheStoreOnTheNextSave) {
    SettingsFolder folder;
    std::string text = DEFAULT_FILE;
    // 13 is the length of "api_key": "", the empty key entry of DEFAULT_FILE.
    text.replace(text.find("\"api_key\": \"\""), 13, "\"api_key\": \"plain-key\"");
    folder.write(text);

    auto loaded = ElevenLabsSettings::load(folder.store);
    EXPECT_EQ(loaded.api_key, "plain-key");
    // Saving blanks the key in the file (it becomes DEFAULT_FILE again) and puts the key in the
    // store.
    ASSERT_TRUE(loaded.save(folder.store).saved());
    EXPECT_EQ(test::read_file(folder.file()), DEFAULT_FILE);
    EXPECT_EQ(folder.store.entry, "plain-key");
    EXPECT_EQ(ElevenLabsSettings::load(folder.store).api_key, "plain-key");

    // With both, the store wins; an empty key removes the entry.
    folder.write(text);
    folder.store.entry = "stored-key";
    // With keys in both the file and the store, the store's value is loaded.
    EXPECT_EQ(ElevenLabsSettings::load(folder.store).api_key, "stored-key");
    ASSERT_TRUE(ElevenLabsSettings{}.save(folder.store).saved());
    EXPECT_EQ(folder.store.entry, std::nullopt);
}

TEST(ElevenLabsSettings, StoreThatCannotTakeTheKeyStillSavesEverythingElse) {
    SettingsFolder folder;
    folder.write("old content");
    // The store refuses every write with this message.
    folder.store.failure = CredentialError{false, "collection is locked"};
    ElevenLabsSettings s;
    s.api_key = "new-key";
    s.base_url = "http://changed";
    s.output_format = OutputFormat::Pcm44100;

    const SettingsSaveResult result = s.save(folder.store);
    EXPECT_EQ(result.error, std::nullopt);
    // The file is still written; only the key is reported as not kept, with the store's own
    // message.
    EXPECT_EQ(result.key_not_kept, "collection is locked");
    EXPECT_EQ(s.api_key, "new-key") << "the key stays usable for the session";
    const std::string text = test::read_file(folder.file());
    EXPECT_EQ(text.find("new-key"), std::string::npos) << text;
    ElevenLabsSettings on_disk = s;
    on_disk.api_key.clear();
    // The file matches the settings with just the key cleared, so every other field was saved.
    EXPECT_EQ(read_settings_text(text), on_disk);

    // Without any store, settings without a key save whole.
    folder.store.failure = CredentialError{true, "no D-Bus session bus"};
    s.api_key.clear();
    s.base_url = "http://again";
    // With an empty key there is nothing to keep, so the failing store does not stop saved() from
    // being true.
    EXPECT_TRUE(s.save(folder.store).saved());
    EXPECT_EQ(read_settings_text(test::read_file(folder.file()))->base_url, "http://again");
}

TEST(ElevenLabsSettings, SettingsPathFollowsAppDataThenXdgThenHome) {
    // Both stay set for the whole test; the inner scopes change one variable at a time.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    ScopedEnv home("HOME", "/home/u");
    {
        ScopedEnv appdata("APPDATA", "/appdata");
        EXPECT_EQ(settings_path(), "/appdata/varek/elevenlabs_settings.json");
    }
    ScopedEnv appdata("APPDATA", std::nullopt);
    EXPECT_EQ(settings_path(), "/xdg/varek/elevenlabs_settings.json");
    {
        // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
        ScopedEnv relative_xdg("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(settings_path(), "/home/u/.config/varek/elevenlabs_settings.json");
    }
    ScopedEnv no_xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(settings_path(), "/home/u/.config/varek/elevenlabs_settings.json");

    ScopedEnv no_home("HOME", std::nullopt);
    // With none of APPDATA, XDG_CONFIG_HOME and HOME, there is no path: save reports this error,
    // and load still gives defaults plus the store's key.
    EXPECT_EQ(settings_path(), std::nullopt);
    MemoryCredentialStore store;
    store.entry = "k";
    EXPECT_EQ(ElevenLabsSettings{}.save(store).error, "Cannot determine config directory");
    auto loaded = ElevenLabsSettings::load(store);
    EXPECT_EQ(loaded.api_key, "k");
    loaded.api_key.clear();
    EXPECT_EQ(loaded, ElevenLabsSettings{});
}

TEST(ElevenLabsSettings, SamplesFolderRule) {
    ElevenLabsSettings s;
    s.samples_dir_override = "/my samples ";
    // No trimming or other change is made to the override.
    EXPECT_EQ(samples_dir(s), "/my samples ") << "used exactly as stored";
    s.samples_dir_override.clear();

    // Fallback order: HOME, then USERPROFILE, then the relative "." folder.
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv profile("USERPROFILE", "/profile");
    EXPECT_EQ(samples_dir(s), "/home/u/Documents/VAReK Samples");
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(samples_dir(s), "/profile/Documents/VAReK Samples");
    ScopedEnv no_profile("USERPROFILE", std::nullopt);
    EXPECT_EQ(samples_dir(s), "./Documents/VAReK Samples");
}

}  // namespace
}  // namespace varek
