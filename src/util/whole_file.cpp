/*
 * Wraps POSIX open, read, write and close, reporting failures as std::generic_category's text for
 * errno instead of throwing. write_all loops until every byte is out and serves both writers.
 * replace_whole_file writes into a SiblingTempFile and commits it only after write_all has
 * succeeded.
 */
#include "util/whole_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "util/sibling_temp_file.h"

namespace varek {

std::optional<std::string> write_all(int fd, std::string_view bytes, std::optional<off_t> offset) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    off_t at = offset.value_or(0);
    while (left > 0) {
        const ssize_t written = offset ? ::pwrite(fd, data, left, at) : ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::generic_category().message(errno);
        }
        // A partial write advances data, left and at together, so a pwrite resumes where the last
        // one stopped: 10 bytes at offset 100 with 4 written continue as 6 bytes at 104.
        data += written;
        left -= static_cast<std::size_t>(written);
        at += written;
    }
    return std::nullopt;
}

std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::generic_category().message(errno);
    }
    // On a write failure the descriptor is still closed, but the close result is ignored so the
    // write's own error is the one returned.
    if (auto failure = write_all(fd, bytes)) {
        ::close(fd);
        return failure;
    }
    // A failing close is reported as a failure of the whole write, even though every byte was
    // handed over.
    if (::close(fd) != 0) {
        return std::generic_category().message(errno);
    }
    return std::nullopt;
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::failure(std::generic_category().message(errno));
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because the close below may overwrite it.
            const int error = errno;
            ::close(fd);
            return Result<std::string>::failure(std::generic_category().message(error));
        }
        if (n == 0) break;
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return content;
}

std::optional<std::string> replace_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    Result<SiblingTempFile> file = SiblingTempFile::create(path);
    if (!file) {
        return file.error();
    }
    // An uncommitted temporary file removes itself.
    if (auto failure = write_all(file->fd(), bytes)) {
        return failure;
    }
    if (auto committed = file->commit(); !committed) {
        return committed.error();
    }
    return std::nullopt;
}

}  // namespace varek
