#pragma once
// A fresh folder per test, removed afterwards, under the build's test-tmp
// folder (VAREK_TEST_TMP) or the system's temporary folder.

#include <filesystem>

namespace varek::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace varek::test
