#pragma once
// The text-to-sound client's settings: one small JSON file in the user's
// configuration folder, with the service key kept in the credential store.
// The editor loads them once when it is created; the window's Settings tab
// saves them; the workers get copies.

#include "soundgen/credential_store.h"
#include "soundgen/output_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

inline constexpr std::string_view ELEVENLABS_DEFAULT_BASE_URL = "https://api.elevenlabs.io";

// What a save kept.
struct SettingsSaveResult {
    // Nothing was written (the file stays as it was): the text for the user.
    std::optional<std::string> error;
    // The file was written, but the credential store did not take the key:
    // the store's reason.
    std::optional<std::string> key_not_kept;

    bool saved() const { return !error && !key_not_kept; }
    bool operator==(const SettingsSaveResult&) const = default;
};

struct ElevenLabsSettings {
    std::string api_key;  // a credential: never written to the file
    std::string base_url = std::string(ELEVENLABS_DEFAULT_BASE_URL);
    float default_duration_seconds = 2.0f;
    float default_prompt_influence = 0.3f;
    OutputFormat output_format = OutputFormat::Mp3_44100_128;
    std::string samples_dir_override;  // empty: the default samples folder
    bool default_loop = false;

    // Thread that creates the editor. Never fails: an unreadable or malformed
    // file gives the defaults; the key then comes from the store when it holds
    // an entry (else from the file, for files written before the store was used).
    static ElevenLabsSettings load();
    static ElevenLabsSettings load(CredentialStore& store);

    // GUI thread. Puts the key into the store (an empty key removes the entry)
    // and writes the file with an empty "api_key". When the store cannot take
    // the key the file is written all the same (everything but the key is
    // kept) and the result says why the key was not; the caller keeps using
    // the key it has until it ends.
    SettingsSaveResult save() const;
    SettingsSaveResult save(CredentialStore& store) const;

    bool operator==(const ElevenLabsSettings&) const = default;
};

// Any thread. $APPDATA/varek/elevenlabs_settings.json when APPDATA is set;
// otherwise under $XDG_CONFIG_HOME, else ~/.config. None when no folder is known.
std::optional<std::filesystem::path> settings_path();

// Any thread. The folder for generated samples: the override exactly as
// stored, else <home>/Documents/VAReK Samples (home: HOME, else USERPROFILE,
// else "."). Only builds the path; the generation worker creates the folder.
std::filesystem::path samples_dir(const ElevenLabsSettings& settings);

// Any thread. The file's text: "{", seven indented "key": value lines in field
// order, "}" without a final line break.
std::string write_settings_text(const ElevenLabsSettings& settings);

// Any thread. None for anything but one well-formed record (object or array
// form) followed by whitespace only.
std::optional<ElevenLabsSettings> read_settings_text(std::string_view text);

// The store the program uses: the desktop's Secret Service.
CredentialStore& default_credential_store();

}  // namespace varek
