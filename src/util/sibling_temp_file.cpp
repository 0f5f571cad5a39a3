#include "util/sibling_temp_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace varek {
namespace {

constexpr int NAME_ATTEMPTS = 16;

std::string system_text(int error) {
    return std::generic_category().message(error);
}

std::string random_suffix() {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::random_device device;
    std::uint64_t bits = (std::uint64_t(device()) << 32) ^ device();
    std::string out;
    for (int i = 0; i < 12; ++i, bits >>= 4) out += DIGITS[bits & 15];
    return out;
}

}  // namespace

Result<SiblingTempFile> SiblingTempFile::create(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string name = target.filename().string();
    int error = EEXIST;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && error == EEXIST; ++attempt) {
        std::filesystem::path temp = folder / ("." + name + "." + random_suffix() + ".part");
        // O_EXCL: never an existing file, nor a link planted under the name.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return SiblingTempFile(fd, std::move(temp));
        error = errno;
    }
    return Result<SiblingTempFile>::failure(system_text(error));
}

SiblingTempFile::SiblingTempFile(SiblingTempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
    other.path_.clear();
}

SiblingTempFile::~SiblingTempFile() {
    discard();
}

void SiblingTempFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        path_.clear();
    }
}

Result<void> SiblingTempFile::commit(const std::filesystem::path& target) {
    int error = 0;
    if (::fsync(fd_) != 0) error = errno;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (error == 0 && closed != 0) error = errno;
    if (error == 0 && ::rename(path_.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        discard();
        return Result<void>::failure(system_text(error));
    }
    path_.clear();
    return {};
}

}  // namespace varek
