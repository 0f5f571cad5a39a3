#include "support/forget_mapped_code.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace varek::test {
namespace {

int forget_object_code(dl_phdr_info* info, std::size_t, void* data) {
    // The program itself (no name) and the kernel's vDSO stay.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0' ||
        std::strstr(info->dlpi_name, "linux-vdso") != nullptr)
        return 0;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
        const std::uintptr_t start = (info->dlpi_addr + header.p_vaddr) / page * page;
        const std::uintptr_t end =
            (info->dlpi_addr + header.p_vaddr + header.p_memsz + page - 1) / page * page;
        // Code is a private mapping of its file: dropping its pages loses
        // nothing, the next run maps them again from the page cache.
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            *static_cast<std::size_t*>(data) += end - start;
    }
    return 0;
}

}  // namespace

std::size_t forget_mapped_library_code() {
    std::size_t bytes = 0;
    dl_iterate_phdr(forget_object_code, &bytes);
    return bytes;
}

}  // namespace varek::test
