#pragma once
// Native file dialogs, shown by a dialog program in a child process
// (zenity, else kdialog) started with an argument vector, never through a
// shell: no file name, filter or question text is ever interpreted. The
// calling worker thread waits for the answer; the GUI thread never calls
// these.
//
// A dialog is described by a plain request and answered with a path, a
// cancel, or an error to show (no dialog program, one that failed). The
// runner is a plain function so that tests answer dialogs without a screen.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varek {

class WorkerThreads;

struct DialogFilter {
    std::string name;                     // "Varek Song"
    std::vector<std::string> extensions;  // without the dot: "varek"
};

enum class DialogKind {
    OpenFile,  // one existing file
    SaveFile,  // a name to write; the program asks before replacing what exists
    Confirm,   // a yes/no question (`question`); yes answers Chosen
};

struct DialogRequest {
    DialogKind kind = DialogKind::OpenFile;
    std::vector<DialogFilter> filters;
    std::string default_name;  // proposed file name of a save; empty for none
    std::string question;      // the text of a Confirm
    // The X window the dialog stays above; 0 for none.
    std::uint64_t parent_window = 0;
};

// Any thread. The three kinds of request.
DialogRequest open_file_request(std::vector<DialogFilter> filters);
DialogRequest save_file_request(std::vector<DialogFilter> filters, std::string default_name = {});
DialogRequest confirm_request(std::string question);

struct DialogAnswer {
    enum class Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    std::filesystem::path path;  // Chosen file dialogs
    std::string error;           // Failed: a text to show

    bool chosen() const { return outcome == Outcome::Chosen; }
};

// Worker thread. Shows one dialog and waits for its answer; ends the dialog
// early (killing its program) when the workers are asked to stop, which
// answers Cancelled. Tests give their own.
using DialogRunner = std::function<DialogAnswer(const DialogRequest&, const WorkerThreads& workers)>;

// The dialog programs this machine has, in the order they are tried.
enum class DialogProgram { Zenity, Kdialog };

// Any thread. The arguments (after the program's name) that show `request`.
std::vector<std::string> zenity_arguments(const DialogRequest& request);
std::vector<std::string> kdialog_arguments(const DialogRequest& request);

// Any thread. The first of zenity and kdialog found as an executable file in
// the folders of PATH, with its full path; none when neither is there.
struct FoundDialogProgram {
    DialogProgram program;
    std::filesystem::path path;
};
std::optional<FoundDialogProgram> find_dialog_program();

// Worker thread. The real runner: finds the program, starts it with its
// standard output on a pipe, waits for the answer (or the stop signal, which
// kills it) and reaps it. Exit status 0 with a path is Chosen (one trailing
// line end removed; an empty answer is a cancel), 1 is Cancelled, anything
// else, and no program at all, is Failed with a text to show.
DialogAnswer run_system_dialog(const DialogRequest& request, const WorkerThreads& workers);

// The text shown when neither program is installed.
inline constexpr const char* NO_DIALOG_PROGRAM_TEXT =
    "No file dialog program found: install zenity (or kdialog) to open and save files";

}  // namespace varek
