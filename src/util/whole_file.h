#pragma once
// Writing a whole file in one go, with the operating system's own error text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

// Any thread. Creates or truncates the file and writes bytes. Returns the
// system's error text ("Permission denied"), or none on success.
std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace varek
