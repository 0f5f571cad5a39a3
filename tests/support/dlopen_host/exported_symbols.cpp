#include "support/dlopen_host/exported_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace varek::test {

std::vector<std::string> exported_symbols(const std::filesystem::path& library) {
    std::ifstream file(library, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](std::size_t index) {
        Elf64_Shdr s;
        std::memcpy(&s, bytes.data() + header.e_shoff + index * header.e_shentsize, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + symbols.sh_offset + k * sizeof symbol, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            // Linker markers (_end, __bss_start) have no type.
            if (ELF64_ST_TYPE(symbol.st_info) == STT_NOTYPE) continue;
            std::string name(bytes.data() + strings.sh_offset + symbol.st_name);
            // AddressSanitizer's one-definition markers come with a sanitized build.
            if (name.starts_with("__odr_asan")) continue;
            names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace varek::test
