/*
 * Reads a shared library's ELF64 file whole into memory and walks its section headers to list what
 * it exports and what it needs. A private walker copies each entry of every section of one type
 * and hands it, with the string table that section links to, to a callback that stops the walk by
 * returning false. exported_symbols filters dynamic symbols; needed_libraries collects DT_NEEDED
 * names up to DT_NULL. A file that cannot be read, is shorter than an ELF header or is not 64-bit
 * ELF gives an empty list.
 */
#include "support/dlopen_host/exported_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace varek::test {
namespace {

// Calls `each` with every entry of the file's sections of `type` (records
// of `Entry`) and the start of the string table the section links to.
template <class Entry>
void for_each_entry(const std::filesystem::path& library, std::uint32_t type,
                    const std::function<bool(const Entry&, const char*)>& each) {
    std::ifstream file(library, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A missing or unreadable file reads as zero bytes and ends here with no entries.
    if (bytes.size() < sizeof(Elf64_Ehdr)) return;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return;
    auto section = [&](std::size_t index) {
        Elf64_Shdr s;
        // Headers sit at e_shoff, e_shentsize apart; memcpy into a local avoids aligned access
        // into the char buffer.
        std::memcpy(&s, bytes.data() + header.e_shoff + index * header.e_shentsize, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr entries = section(i);
        if (entries.sh_type != type) continue;
        // sh_link holds the index of the section's string table; the names are offsets into it.
        const char* strings = bytes.data() + section(entries.sh_link).sh_offset;
        // Integer division drops a partial record at the end of the section.
        for (std::size_t k = 0; k < entries.sh_size / sizeof(Entry); ++k) {
            Entry entry;
            std::memcpy(&entry, bytes.data() + entries.sh_offset + k * sizeof entry, sizeof entry);
            if (!each(entry, strings)) break;
        }
    }
}

}  // namespace

std::vector<std::string> exported_symbols(const std::filesystem::path& library) {
    std::vector<std::string> names;
    for_each_entry<Elf64_Sym>(library, SHT_DYNSYM, [&](const Elf64_Sym& symbol, const char* strings) {
        const int binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined symbols are imports and local ones are not visible to the loader, so both are
        // skipped; returning true keeps the walk going.
        if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) return true;
        // Linker markers (_end, __bss_start) have no type.
        if (ELF64_ST_TYPE(symbol.st_info) == STT_NOTYPE) return true;
        std::string name(strings + symbol.st_name);
        // AddressSanitizer's one-definition markers come with a sanitized build.
        if (name.starts_with("__odr_asan")) return true;
        names.push_back(std::move(name));
        return true;
    });
    return names;
}

std::vector<std::string> needed_libraries(const std::filesystem::path& library) {
    std::vector<std::string> names;
    for_each_entry<Elf64_Dyn>(library, SHT_DYNAMIC, [&](const Elf64_Dyn& entry, const char* strings) {
        // The dynamic array ends at DT_NULL; returning false stops reading the rest of the
        // section.
        if (entry.d_tag == DT_NULL) return false;
        if (entry.d_tag == DT_NEEDED) names.emplace_back(strings + entry.d_un.d_val);
        return true;
    });
    return names;
}

}  // namespace varek::test
