#include "util/sibling_temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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
// Bytes of the target's name kept in the temporary name: with the dot, the
// random part and ".part" the name stays far below the 255 a folder allows.
constexpr std::size_t NAME_BYTES_KEPT = 32;
// Links followed before the target counts as itself (the system's own limit).
constexpr int MAX_LINK_HOPS = 40;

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

// The start of a file name, cut where no UTF-8 sequence is split.
std::string name_start(const std::string& name) {
    if (name.size() <= NAME_BYTES_KEPT) return name;
    std::size_t end = NAME_BYTES_KEPT;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// The file a chain of symbolic links ends at (which need not exist yet);
// `path` itself when it is no link or the chain cannot be read.
std::filesystem::path link_destination(std::filesystem::path path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

}  // namespace

Result<SiblingTempFile> SiblingTempFile::create(const std::filesystem::path& target) {
    std::filesystem::path destination = link_destination(target);
    const std::filesystem::path folder = destination.parent_path();
    const std::string start = name_start(destination.filename().string());
    int error = EEXIST;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && error == EEXIST; ++attempt) {
        std::filesystem::path temp = folder / ("." + start + "." + random_suffix() + ".part");
        // O_EXCL: never an existing file, nor a link planted under the name.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The replaced file's permission bits carry over (a failure leaves the default ones).
            struct stat old {};
            if (::stat(destination.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                (void)::fchmod(fd, old.st_mode & 0777);
            return SiblingTempFile(fd, std::move(temp), std::move(destination));
        }
        error = errno;
    }
    return Result<SiblingTempFile>::failure(system_text(error));
}

SiblingTempFile::SiblingTempFile(SiblingTempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), target_(std::move(other.target_)) {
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

Result<void> SiblingTempFile::commit() {
    int error = 0;
    if (::fsync(fd_) != 0) error = errno;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (error == 0 && closed != 0) error = errno;
    if (error == 0 && ::rename(path_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) {
        discard();
        return Result<void>::failure(system_text(error));
    }
    path_.clear();
    return {};
}

}  // namespace varek
