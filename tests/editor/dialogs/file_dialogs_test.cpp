/*
 * Checks FileDialogs against scripted dialog answers. Each open or save call takes the script's
 * next answer, and join_all waits for the worker before the next call, so the answers are used in
 * order. Opens push their result onto a shared queue, as file text or as an unread-file error.
 * Saves write under the extension rule and ask before replacing a renamed file. A failure becomes
 * a notice, which a later good save clears.
 */
#include "editor/dialogs/file_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "editor/dialogs/file_name_rules.h"
#include "support/editor/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

using test::chosen;
using test::ScriptedDialogs;

// A default answer plays a cancel: it yields no result, writes no file and leaves any notice in
// place.
DialogAnswer cancelled() {
    return DialogAnswer{};
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Pops results until the queue is empty, keeping their order.
std::vector<FileResult> drain(FileResultQueue& queue) {
    std::vector<FileResult> out;
    FileResult r;
    while (queue.try_dequeue(r)) out.push_back(r);
    return out;
}

TEST(FileDialogs, OpenDialogsSendTheChosenFilesTextOnceOrWhyItCannotBeRead) {
    test::TempDir dir;
    write_text(dir / "song.varek", "{\"song\": 1}");
    write_text(dir / "kick.mtdrum", "Name: kick");
    // A lone 0xE9 byte with no continuation bytes is not valid UTF-8.
    write_text(dir / "latin1.txt", std::string("caf\xe9", 4));

    ScriptedDialogs script;
    // Six answers for six dialogs: the three open_song calls in the loop take the cancel, the
    // Latin-1 file and the missing file, and the last open_patch takes the directory.
    script.answers = {chosen(dir / "song.varek"), chosen(dir / "kick.mtdrum"),   cancelled(),
                      chosen(dir / "latin1.txt"), chosen(dir / "missing.varek"), chosen(dir.path())};
    auto queue = std::make_shared<FileResultQueue>();
    {
        FileDialogs dialogs(script.runner());
        dialogs.open_song(queue);
        dialogs.workers().join_all();
        dialogs.open_patch(queue, 5);
        dialogs.workers().join_all();
        for (int i = 0; i < 3; ++i) {
            dialogs.open_song(queue);
            dialogs.workers().join_all();
        }
        dialogs.open_patch(queue, 2);
        dialogs.workers().join_all();
        // What a file said goes to the sidebar, which shows it.
        EXPECT_EQ(dialogs.notice(), std::nullopt);
    }
    // The queue is read only after the dialogs object has gone out of scope.
    const std::vector<FileResult> results = drain(*queue);
    ASSERT_EQ(results.size(), 5u) << "nothing for the cancel";
    EXPECT_EQ(std::get<SongText>(results[0]).text, "{\"song\": 1}");
    EXPECT_EQ(std::get<PatchText>(results[1]).text, "Name: kick");
    EXPECT_EQ(std::get<PatchText>(results[1]).channel, 5u);
    const auto unread = [&](std::size_t i) { return std::get<UnreadFile>(results[i]); };
    EXPECT_EQ(unread(2).error, (dir / "latin1.txt").string() + ": not UTF-8 text");
    // patch records which call opened the file: false for open_song, true for open_patch.
    EXPECT_FALSE(unread(2).patch);
    EXPECT_EQ(unread(3).error, (dir / "missing.varek").string() + ": No such file or directory");
    EXPECT_EQ(unread(4).error, dir.path().string() + ": Is a directory");
    EXPECT_TRUE(unread(4).patch);

    // A cancelled dialog still counts as a request.
    ASSERT_EQ(script.requests.size(), 6u);
    EXPECT_EQ(script.requests[0].kind, DialogKind::OpenFile);
    // The song open offers three filters, the first covering every supported extension.
    ASSERT_EQ(script.requests[0].filters.size(), 3u);
    EXPECT_EQ(script.requests[0].filters[0].name, "Any Supported");
    EXPECT_EQ(script.requests[0].filters[0].extensions,
              (std::vector<std::string>{"varek", "mtpreset", "txt", "ts", "py", "json"}));
    EXPECT_EQ(script.requests[1].filters[1].name, "Varek Drum");
    EXPECT_EQ(script.requests[1].filters[2].extensions, std::vector<std::string>{"mtdrum"});
    EXPECT_EQ(script.requests[0].default_name, "");
}

// Each answer shows one case of the extension rule: a bare name and a dot-led name gain .varek, a
// patch keeps .json, .MID becomes .mid and .midi stays.
TEST(FileDialogs, SavesWriteUnderTheExtensionRuleAndProposeTheirNames) {
    test::TempDir dir;
    ScriptedDialogs script;
    script.answers = {chosen(dir / "song"),       chosen(dir / ".hidden"),      chosen(dir / "kit.json"),
                      chosen(dir / "groove.MID"), chosen(dir / "channel.midi"), cancelled()};
    {
        FileDialogs dialogs(script.runner());
        dialogs.save_song("project text");
        dialogs.workers().join_all();
        dialogs.save_song("hidden project");
        dialogs.workers().join_all();
        dialogs.save_patch("patch text");
        dialogs.workers().join_all();
        dialogs.save_song_midi({'M', 'T', 'h', 'd'});
        dialogs.workers().join_all();
        // Channel indices 2 and 1 give the proposed name varek_ch3_2.mid, checked at request 4.
        dialogs.save_channel_midi(channel_midi_file_name(2, 1), {'M', 'T'});
        dialogs.workers().join_all();
        dialogs.save_song("never written");
        dialogs.workers().join_all();
        EXPECT_EQ(dialogs.notice(), std::nullopt);
    }
    EXPECT_EQ(read_text(dir / "song.varek"), "project text");
    EXPECT_EQ(read_text(dir / ".hidden.varek"), "hidden project");
    EXPECT_EQ(read_text(dir / "kit.json"), "patch text");
    EXPECT_EQ(read_text(dir / "groove.mid"), "MThd");
    // Only the lower-case name was written, not the one typed.
    EXPECT_FALSE(std::filesystem::exists(dir / "groove.MID"));
    EXPECT_EQ(read_text(dir / "channel.midi"), "MT");
    // Nothing else appeared: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);

    ASSERT_EQ(script.requests.size(), 6u);
    for (const DialogRequest& r : script.requests) EXPECT_EQ(r.kind, DialogKind::SaveFile);
    EXPECT_EQ(script.requests[0].filters[0].name, "Varek Song");
    EXPECT_EQ(script.requests[0].default_name, "");
    // The patch save offers varek-drum as its first filter, though a .json name was kept.
    EXPECT_EQ(script.requests[2].filters[0].extensions, std::vector<std::string>{"varek-drum"});
    EXPECT_EQ(script.requests[3].default_name, "varek_song.mid");
    EXPECT_EQ(script.requests[3].filters[0].extensions, (std::vector<std::string>{"mid", "midi"}));
    EXPECT_EQ(script.requests[4].default_name, "varek_ch3_2.mid");
}

TEST(FileDialogs, ANameTheRuleChangedIsReplacedOnlyAfterTheUserAgrees) {
    test::TempDir dir;
    write_text(dir / "beat.mid", "old");
    ScriptedDialogs script;
    // Request order: save dialog, confirm cancelled, save dialog, then a confirm answered with an
    // empty chosen path, which counts as yes.
    script.answers = {chosen(dir / "beat.txt"), cancelled(), chosen(dir / "beat.txt"), chosen({})};
    FileDialogs dialogs(script.runner());
    dialogs.save_song_midi({'n', 'e', 'w'});
    dialogs.workers().join_all();
    // beat.txt became beat.mid, which already existed, and the cancelled confirm left that file
    // alone.
    EXPECT_EQ(read_text(dir / "beat.mid"), "old");
    dialogs.save_song_midi({'n', 'e', 'w'});
    dialogs.workers().join_all();
    EXPECT_EQ(read_text(dir / "beat.mid"), "new");

    ASSERT_EQ(script.requests.size(), 4u);
    EXPECT_EQ(script.requests[1].kind, DialogKind::Confirm);
    EXPECT_NE(script.requests[1].question.find("\"beat.mid\""), std::string::npos);
}

TEST(FileDialogs, AFailedSaveIsShownAndPrintedAndLeavesNoFile) {
    test::TempDir dir;
    write_text(dir / "not-a-folder", "x");
    ScriptedDialogs script;
    // Answers in order: a path under a plain file, a dialog that failed to show, a cancel, then a
    // good path.
    script.answers = {chosen(dir / "not-a-folder" / "song"),
                      DialogAnswer{DialogAnswer::Outcome::Failed, {}, "No file dialog program found"},
                      cancelled(), chosen(dir / "good")};
    FileDialogs dialogs(script.runner());
    testing::internal::CaptureStderr();
    dialogs.save_song("text");
    dialogs.workers().join_all();
    const std::string printed = testing::internal::GetCapturedStderr();
    // The write's error text becomes the notice and is also printed to standard error, while the
    // existing file stays untouched.
    EXPECT_EQ(dialogs.notice(), "Save failed: Not a directory");
    EXPECT_EQ(printed, "Save failed: Not a directory\n");
    EXPECT_EQ(read_text(dir / "not-a-folder"), "x");

    // A dialog that cannot be shown is a notice too, not a silent cancel.
    dialogs.dismiss_notice();
    dialogs.save_patch("text");
    dialogs.workers().join_all();
    EXPECT_EQ(dialogs.notice(), "No file dialog program found");

    // A cancel leaves the notice; a good save ends it.
    dialogs.save_song("text");
    dialogs.workers().join_all();
    EXPECT_EQ(dialogs.notice(), "No file dialog program found");
    EXPECT_EQ(dialogs.answers(), 2u);
    dialogs.save_song("good text");
    dialogs.workers().join_all();
    // good gains .varek; the good save clears the notice and raises answers() by one.
    EXPECT_EQ(read_text(dir / "good.varek"), "good text");
    EXPECT_EQ(dialogs.notice(), std::nullopt);
    EXPECT_EQ(dialogs.answers(), 3u);
}

}  // namespace
}  // namespace varek
