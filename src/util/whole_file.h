#pragma once
// Writing a whole file in one go, with the operating system's own error text.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace varek {

// Any thread. Writes all of `bytes` to an open descriptor, again after a
// signal interrupts: at `offset` (pwrite) when given, else at the
// descriptor's own position. Returns the system's error text, or none.
std::optional<std::string> write_all(int fd, std::string_view bytes,
                                     std::optional<off_t> offset = std::nullopt);

// Any thread. Creates or truncates the file and writes bytes. Returns the
// system's error text ("Permission denied"), or none on success.
std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Worker thread. The whole content of a file (a folder or a device that
// cannot be read is an error), or the system's error text.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Worker thread. Writes bytes beside the file and renames them over it, so a
// failed write leaves what was there untouched. The system's error text, or none.
std::optional<std::string> replace_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace varek
