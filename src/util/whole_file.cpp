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
    if (auto failure = write_all(fd, bytes)) {
        ::close(fd);
        return failure;
    }
    if (::close(fd) != 0) {
        return std::generic_category().message(errno);
    }
    return std::nullopt;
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
