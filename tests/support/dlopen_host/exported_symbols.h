#pragma once
// The names a shared library file exports: the defined global and weak
// symbols of its dynamic symbol table, read from the ELF file itself
// (without the linker's untyped markers and a sanitizer's own symbols).

#include <filesystem>
#include <string>
#include <vector>

namespace varek::test {

std::vector<std::string> exported_symbols(const std::filesystem::path& library);

}  // namespace varek::test
