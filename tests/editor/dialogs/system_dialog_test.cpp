// The real dialog runner against stand-ins for zenity and kdialog put first
// on PATH: small scripts that note their arguments and answer as the real
// programs do (a path and status 0, status 1 for a cancel).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "editor/dialogs/file_dialog.h"
#include "editor/dialogs/file_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::system_dialog_test {
namespace {

// Reads the whole file as bytes. A file that does not exist yields an empty string, which the wait
// for the pid file below relies on.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program named `name` in `folder` running the shell script `body`.
void write_program(const std::filesystem::path& folder, const std::string& name, const std::string& body) {
    const std::filesystem::path path = folder / name;
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before chmod makes it executable with mode 0755.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

TEST(SystemDialog, ZenityIsRunWithAnArgumentVectorAndItsAnswerRead) {
    test::TempDir dir;
    const std::filesystem::path args_file = dir / "args";
    // Every argument on a line of its own, so that quoting would show.
    write_program(dir.path(), "zenity",
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args_file.string() +
                      "'; done\n"
                      "printf '%s\\n' '/tmp/a b; $(touch pwned)/song'\n");
    test::ScopedEnv path("PATH", dir.path().string());

    WorkerThreads workers;
    DialogRequest request = save_file_request({{"MIDI File", {"mid", "midi"}}}, "varek_ch3_2.mid");
    // The parent window id comes back as --attach=4242 in the expected arguments.
    request.parent_window = 4242;
    const DialogAnswer answer = run_system_dialog(request, workers);
    ASSERT_EQ(answer.outcome, DialogAnswer::Outcome::Chosen) << answer.error;
    // The answer path comes back exactly as the script printed it, with its space, semicolon and
    // $( ) text, minus the trailing newline.
    EXPECT_EQ(answer.path, "/tmp/a b; $(touch pwned)/song");
    EXPECT_EQ(lines_of(read_text(args_file)),
              (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=varek_ch3_2.mid",
                                        "--file-filter=MIDI File | *.mid *.midi", "--attach=4242"}));
}

TEST(SystemDialog, StatusOneIsACancelAndAMissingProgramIsAnError) {
    test::TempDir dir;
    // With only an empty folder on PATH, neither zenity nor kdialog is found, which is the Failed
    // case checked first.
    test::ScopedEnv path("PATH", dir.path().string());
    WorkerThreads workers;
    const DialogRequest open = open_file_request({{"Varek Song", {"varek"}}});

    const DialogAnswer none = run_system_dialog(open, workers);
    EXPECT_EQ(none.outcome, DialogAnswer::Outcome::Failed);
    EXPECT_EQ(none.error, NO_DIALOG_PROGRAM_TEXT);

    // The last case dies by signal 9 and is reported as status 137, that is 128 plus 9.
    struct Case {
        const char* script;
        DialogAnswer::Outcome outcome;
        const char* text;  // path or error
    } cases[] = {
        {"exit 1\n", DialogAnswer::Outcome::Cancelled, ""},
        {"printf '/x/song.varek\\n'\n", DialogAnswer::Outcome::Chosen, "/x/song.varek"},
        {"printf '\\n'\n", DialogAnswer::Outcome::Cancelled, ""},
        {"exit 5\n", DialogAnswer::Outcome::Failed, "The file dialog (zenity) ended with status 5"},
        {"kill -9 $$\n", DialogAnswer::Outcome::Failed, "The file dialog (zenity) ended with status 137"},
    };
    for (const Case& c : cases) {
        write_program(dir.path(), "zenity", c.script);
        const DialogAnswer answer = run_system_dialog(open, workers);
        EXPECT_EQ(answer.outcome, c.outcome) << c.script;
        EXPECT_EQ(answer.outcome == DialogAnswer::Outcome::Failed ? answer.error : answer.path.string(),
                  c.text)
            << c.script;
    }
}

TEST(SystemDialog, KdialogServesWhenZenityIsMissing) {
    test::TempDir dir;
    const std::filesystem::path args_file = dir / "args";
    write_program(dir.path(), "kdialog",
                  "for a in \"$@\"; do printf '%s|\\n' \"$a\" >> '" + args_file.string() +
                      "'; done\nprintf '/k/kick.varek-drum\\n'\n");
    test::ScopedEnv path("PATH", dir.path().string());
    WorkerThreads workers;
    const DialogAnswer answer = run_system_dialog(
        open_file_request({{"Varek Drum", {"varek-drum"}}, {"MicroTonic Patch", {"mtdrum"}}}), workers);
    EXPECT_EQ(answer.path, "/k/kick.varek-drum");
    // Each argument ends in a bar before its newline, so two things show: the empty second
    // argument, and the single filter argument holding one pattern|label line per filter.
    EXPECT_EQ(read_text(args_file),
              "--getopenfilename|\n|\n*.varek-drum|Varek Drum\n*.mtdrum|MicroTonic Patch|\n");
}

TEST(SystemDialog, AnOpenDialogEndsWithItsOwnerAndItsProgramIsKilled) {
    test::TempDir dir;
    const std::filesystem::path pid_file = dir / "pid";
    // A dialog nobody answers.
    write_program(dir.path(), "zenity", "echo $$ > '" + pid_file.string() + "'\nexec sleep 600\n");
    // /usr/bin and /bin are added because this script runs sleep.
    test::ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
    {
        FileDialogs dialogs;
        // save_song starts a dialog that is never answered, so leaving the scope destroys dialogs
        // while zenity still runs.
        dialogs.save_song("text");
        // Waiting for the pid file makes sure the program has started before the destructor runs.
        ASSERT_TRUE(test::wait_until([&] { return !read_text(pid_file).empty(); }));
    }
    // exec keeps the shell's pid, so the pid written is that of the sleep the destructor must end.
    const pid_t pid = std::stoi(read_text(pid_file));
    // Reaped: the process is gone, not a zombie.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace varek::system_dialog_test
