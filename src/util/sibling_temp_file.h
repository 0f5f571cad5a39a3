#pragma once
// A file that replaces another only once it is complete: written under a new
// name in the same folder, then renamed over the target in one step. Until
// the commit the target (when there is one) stays as it was; a temporary
// file that is never committed is removed.

#include <filesystem>

#include "util/result.h"

namespace varek {

class SiblingTempFile {
public:
    // Worker thread. Creates a new, empty file beside `target` (".<name>.<random>.part",
    // never an existing file) and opens it for writing. Fails with the
    // system's text.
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
    // to `target`, replacing what is there. On failure the temporary file is
    // removed and the system's text returned; the target is untouched.
    Result<void> commit(const std::filesystem::path& target);

private:
    SiblingTempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    void discard();

    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace varek
