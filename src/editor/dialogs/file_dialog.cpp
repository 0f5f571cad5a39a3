/*
 * Shows native file and question dialogs by starting zenity or kdialog, whichever is found first
 * on PATH, as a child process whose argument vector is built from a DialogRequest.
 * run_system_dialog builds the arguments and spawns the program with its standard output on a
 * pipe. It polls that pipe together with the workers' stop descriptor, then reaps the child. The
 * exit status and the output, stripped of one trailing newline, become a DialogAnswer: Chosen with
 * a path, Cancelled, or Failed with a text. The request builders and argument functions keep no
 * state.
 */
#include "editor/dialogs/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/dialogs/worker_threads.h"

// The process environment, handed unchanged to the spawned dialog program.
extern char** environ;

namespace varek {
namespace {

// A path is short; anything longer is not an answer we can use.
constexpr std::size_t MAX_ANSWER_BYTES = 1 << 20;

// Joins a filter's extensions into space-separated globs: {"varek", "txt"} gives "*.varek *.txt",
// and no extensions gives "".
std::string patterns_of(const DialogFilter& filter) {
    std::string patterns;
    for (const std::string& extension : filter.extensions) {
        if (!patterns.empty()) patterns += ' ';
        patterns += "*." + extension;
    }
    return patterns;
}

const char* program_name(DialogProgram program) {
    return program == DialogProgram::Zenity ? "zenity" : "kdialog";
}

// stat follows symbolic links, so a link to an executable regular file counts; access checks
// execute permission for the real user.
bool is_executable_file(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> find_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view folders = path;
    while (true) {
        // Walks PATH one colon-separated entry at a time and returns the first hit: for
        // "/usr/bin::/bin" it tries /usr/bin, skips the empty entry, then tries /bin.
        const std::size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // An empty entry means the current folder, which a plug-in has no
        // business running programs from.
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (is_executable_file(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

// Closes the descriptor it holds when it goes out of scope; setting fd to -1 gives up ownership.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

DialogAnswer failed(std::string text) {
    DialogAnswer answer;
    answer.outcome = DialogAnswer::Outcome::Failed;
    answer.error = std::move(text);
    return answer;
}

// Waits for the child to end and gives its exit status (128 + signal when a
// signal ended it), or none when the status cannot be had (a host that lets
// the system reap its children).
std::optional<int> reap(pid_t pid) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid) return std::nullopt;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, a child ended by SIGKILL (9) reports 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

}  // namespace

DialogRequest open_file_request(std::vector<DialogFilter> filters) {
    DialogRequest request;
    request.kind = DialogKind::OpenFile;
    request.filters = std::move(filters);
    return request;
}

DialogRequest save_file_request(std::vector<DialogFilter> filters, std::string default_name) {
    DialogRequest request;
    request.kind = DialogKind::SaveFile;
    request.filters = std::move(filters);
    request.default_name = std::move(default_name);
    return request;
}

DialogRequest confirm_request(std::string question) {
    DialogRequest request;
    request.kind = DialogKind::Confirm;
    request.question = std::move(question);
    return request;
}

// Zenity takes each filter as one option of the form "Name | *.a *.b", and the parent window as
// --attach=<id> at the end.
std::vector<std::string> zenity_arguments(const DialogRequest& request) {
    std::vector<std::string> args;
    if (request.kind == DialogKind::Confirm) {
        // No markup: a file name with '<' or '&' shows as it is.
        args = {"--question", "--no-markup", "--text=" + request.question};
    } else {
        args.push_back("--file-selection");
        if (request.kind == DialogKind::SaveFile) {
            args.push_back("--save");
            args.push_back("--confirm-overwrite");
            if (!request.default_name.empty()) args.push_back("--filename=" + request.default_name);
        }
        for (const DialogFilter& filter : request.filters) {
            args.push_back("--file-filter=" + filter.name + " | " + patterns_of(filter));
        }
    }
    if (request.parent_window != 0) args.push_back("--attach=" + std::to_string(request.parent_window));
    return args;
}

// Kdialog takes positional arguments after the mode: the start name, then one filter string, with
// each filter written "*.varek|Varek Song" and filters joined by newlines.
std::vector<std::string> kdialog_arguments(const DialogRequest& request) {
    std::vector<std::string> args;
    if (request.parent_window != 0) {
        args.push_back("--attach");
        args.push_back(std::to_string(request.parent_window));
    }
    if (request.kind == DialogKind::Confirm) {
        args.push_back("--yesno");
        args.push_back(request.question);
        return args;
    }
    std::string filters;
    for (const DialogFilter& filter : request.filters) {
        if (!filters.empty()) filters += '\n';
        filters += patterns_of(filter) + "|" + filter.name;
    }
    args.push_back(request.kind == DialogKind::SaveFile ? "--getsavefilename" : "--getopenfilename");
    // An open dialog still gets an empty start name, so that the filter string stays in its
    // position.
    args.push_back(request.kind == DialogKind::SaveFile ? request.default_name : std::string());
    args.push_back(filters);
    return args;
}

std::optional<FoundDialogProgram> find_dialog_program() {
    // Zenity is tried first; kdialog only when zenity is not found.
    for (DialogProgram program : {DialogProgram::Zenity, DialogProgram::Kdialog}) {
        if (auto path = find_on_path(program_name(program))) return FoundDialogProgram{program, *path};
    }
    return std::nullopt;
}

DialogAnswer run_system_dialog(const DialogRequest& request, const WorkerThreads& workers) {
    // A stop already requested answers with the default DialogAnswer, which is Cancelled, without
    // starting anything.
    if (workers.stop_requested()) return {};
    const std::optional<FoundDialogProgram> found = find_dialog_program();
    if (!found) return failed(NO_DIALOG_PROGRAM_TEXT);
    const char* name = program_name(found->program);

    std::vector<std::string> args =
        found->program == DialogProgram::Zenity ? zenity_arguments(request) : kdialog_arguments(request);
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawn returns.
    args.insert(args.begin(), name);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // O_CLOEXEC keeps both ends out of any program started by exec; the child gets only its stdout
    // copy, which the dup2 action makes.
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return failed(std::string("Cannot show a file dialog: ") + std::strerror(errno));
    // Wrapped so that every early return closes both ends.
    Descriptor read_end{pipe_fds[0]};
    Descriptor write_end{pipe_fds[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, write_end.fd, STDOUT_FILENO);
    // The toolkit's chatter stays out of the host's log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The host may block or ignore signals on its threads; the dialog starts
    // with the system's defaults, so that SIGKILL and a closed pipe end it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    // An empty mask unblocks every signal in the child, and the listed signals get their default
    // handling there.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, found->path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return failed(std::string("Cannot start ") + name + ": " + std::strerror(spawned));
    ::close(write_end.fd);
    write_end.fd = -1;

    std::string output;
    bool stopped = false;
    for (;;) {
        pollfd fds[2] = {{read_end.fd, POLLIN, 0}, {workers.stop_fd(), POLLIN, 0}};
        // With a stop descriptor the poll blocks until either descriptor is ready. Without one (a
        // negative stop_fd) it watches only the pipe, with a 100 ms timeout, so stop_requested is
        // still checked every round.
        const int ready = ::poll(fds, workers.stop_fd() >= 0 ? 2 : 1, workers.stop_fd() >= 0 ? -1 : 100);
        if (ready < 0 && errno != EINTR) break;
        if (workers.stop_requested()) {
            stopped = true;
            break;
        }
        // POLLHUP and POLLERR also lead to a read, which then returns 0 or an error and ends the
        // loop.
        if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(read_end.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero is end of file: the child has closed its output, normally by exiting.
        if (n <= 0) break;
        // Past the limit the loop keeps reading but drops the bytes, so the child never blocks on
        // a full pipe; the oversized answer is turned down below.
        if (output.size() < MAX_ANSWER_BYTES) output.append(buffer, std::size_t(n));
    }
    if (stopped) {
        // The instance is going: the dialog goes with it, unanswered.
        ::kill(pid, SIGKILL);
        (void)reap(pid);
        return {};
    }
    const std::optional<int> status = reap(pid);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    // Status 1 is how both programs report a cancel. An unknown status with no output also counts
    // as cancelled.
    if (status == 1 || (!status && output.empty())) return {};
    if (status && *status != 0) {
        return failed(std::string("The file dialog (") + name + ") ended with status " +
                      std::to_string(*status));
    }
    DialogAnswer answer;
    // For a Confirm, exit status 0 means yes, and the output is ignored.
    if (request.kind == DialogKind::Confirm) {
        answer.outcome = DialogAnswer::Outcome::Chosen;
        return answer;
    }
    // Output at the limit may have been cut short, so it is treated as a cancel rather than used
    // as a path.
    if (output.empty() || output.size() >= MAX_ANSWER_BYTES) return {};
    answer.outcome = DialogAnswer::Outcome::Chosen;
    // The trailing newline was removed above, so the output "song.varek\n" becomes the path
    // "song.varek".
    answer.path = std::filesystem::path(output);
    return answer;
}

}  // namespace varek
