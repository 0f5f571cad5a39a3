#pragma once
// Puts a program named xdg-open first on PATH for the life of the object, so
// tests see what the bridge launches without a desktop.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace varek::test {

class FakeXdgOpen {
public:
    // `script` is the body of a /bin/sh script; "$1" is the URL.
    FakeXdgOpen(const std::filesystem::path& dir, const std::string& script) {
        const auto program = dir / "xdg-open";
        std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = ::getenv("PATH");
        old_path_ = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + old_path_).c_str(), 1);
    }
    ~FakeXdgOpen() { ::setenv("PATH", old_path_.c_str(), 1); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

private:
    std::string old_path_;
};

}  // namespace varek::test
