/*
 * Checks the path rules for names chosen in file dialogs: a song or patch extension is appended
 * only when the file name has none, a MIDI file keeps a lowercase .midi or else ends in .mid, and
 * proposed MIDI names count from one.
 */
#include "editor/dialogs/file_name_rules.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

// A leading dot starts a hidden name rather than an extension, and a dot in a folder name does not
// count. A bare trailing dot already counts as an extension, so nothing is appended.
TEST(FileNameRules, SongAndPatchNamesGainTheirExtensionOnlyWhenTheyHaveNone) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* saved;
    } cases[] = {
        {"/music/song", "varek", "/music/song.varek"},
        {"/music/x.json", "varek", "/music/x.json"},
        {"/music/.hidden", "varek", "/music/.hidden.varek"},
        {"/music/.hidden.txt", "varek", "/music/.hidden.txt"},
        {"/music/a.b/kick", "varek-drum", "/music/a.b/kick.varek-drum"},
        {"/music/kick.varek-drum", "varek-drum", "/music/kick.varek-drum"},
        {"/music/trailing.", "varek", "/music/trailing."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_extension_added(c.chosen, c.extension), std::filesystem::path(c.saved)) << c.chosen;
    }
}

// Case matters here: .MID and .Midi are both replaced by .mid, and only a lowercase .midi stays as
// it is.
TEST(FileNameRules, MidiFilesEndInMidOrMidiExactly) {
    struct Case {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/m/song.MID", "/m/song.mid"}, {"/m/song.midi", "/m/song.midi"}, {"/m/song.mid", "/m/song.mid"},
        {"/m/song", "/m/song.mid"},     {"/m/song.txt", "/m/song.mid"},   {"/m/.hidden", "/m/.hidden.mid"},
        {"/m/a.b.Midi", "/m/a.b.mid"},  {"relative.txt", "relative.mid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_midi_extension(c.chosen), std::filesystem::path(c.saved)) << c.chosen;
    }
}

TEST(FileNameRules, ProposedMidiNamesCountChannelAndPatternFromOne) {
    EXPECT_EQ(channel_midi_file_name(2, 1), "varek_ch3_2.mid");
    EXPECT_EQ(channel_midi_file_name(7, 11), "varek_ch8_12.mid");
    EXPECT_STREQ(SONG_MIDI_FILE_NAME, "varek_song.mid");
}

}  // namespace
}  // namespace varek
