#pragma once
// A private X server for a test program: Xvfb, started on first use with a
// display number of its own choosing (so parallel test programs never share
// one, and a developer's desktop is never touched), waited for with a bound
// until it accepts connections, and stopped when the program ends (or dies:
// the server follows its parent). DISPLAY names it for the whole process,
// child programs (xdotool) included.

#include <string>
#include <vector>

namespace varek::test {

class XvfbDisplay {
public:
    // The process's server, started on the first call. ok() tells whether it runs.
    static XvfbDisplay& shared();

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"
    const std::string& error() const { return error_; }
    // The server's process id (benchmarks count its CPU time), or -1.
    int pid() const { return pid_; }

    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

private:
    XvfbDisplay();
    int pid_ = -1;
    std::string name_;
    std::string error_;
};

// Runs a program (searched in PATH) with `arguments` and waits for it; its
// exit status, or -1 when it could not run. Output goes to /dev/null.
int run_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace varek::test
