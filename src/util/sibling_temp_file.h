#pragma once
// A file that replaces another only once it is complete: written under a new
// name in the same folder, then renamed over the target in one step. Until
// the commit the target (when there is one) stays as it was; a temporary
// file that is never committed is removed.
//
// A target that is a symbolic link is written through: the file the link
// leads to is replaced and the link stays. The new file takes the old one's
// permission bits, so a private file stays private.

#include <filesystem>

#include "util/result.h"

namespace varek {

class SiblingTempFile {
public:
    // Worker thread. Creates a new, empty file beside `target` (or beside the
    // file it links to) and opens it for writing. Its name stays short
    // whatever the target's (".<start of the name>.<random>.part", at most
    // 51 bytes) and is never an existing file. Fails with the system's text.
    static Result<SiblingTempFile> create(const std::filesystem::path& target);

    SiblingTempFile(SiblingTempFile&& other) noexcept;
    SiblingTempFile& operator=(SiblingTempFile&&) = delete;
    SiblingTempFile(const SiblingTempFile&) = delete;
    // Closes and removes the file unless it was committed.
    ~SiblingTempFile();

    // The open descriptor (valid until commit or destruction).
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Worker thread. Flushes the file to the disk, closes it and renames it
    // over the target given to create (through its links), replacing what is
    // there. On failure the temporary file is removed and the system's text
    // returned; the target is untouched.
    Result<void> commit();

private:
    SiblingTempFile(int fd, std::filesystem::path path, std::filesystem::path target)
        : fd_(fd), path_(std::move(path)), target_(std::move(target)) {}
    void discard();

    int fd_ = -1;
    std::filesystem::path path_;
    std::filesystem::path target_;
};

}  // namespace varek
