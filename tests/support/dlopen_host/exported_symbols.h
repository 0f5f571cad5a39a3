#pragma once
// What a shared library file shows the loader, read from the ELF file
// itself: the names it exports (the defined global and weak symbols of its
// dynamic symbol table, without the linker's untyped markers and a
// sanitizer's own symbols) and the libraries it names as needed (its
// DT_NEEDED entries, mapped with it before any of its code runs).

#include <filesystem>
#include <string>
#include <vector>

namespace varek::test {

std::vector<std::string> exported_symbols(const std::filesystem::path& library);
std::vector<std::string> needed_libraries(const std::filesystem::path& library);

}  // namespace varek::test
