#include "framework/linked_code.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace varek {
namespace {

struct AddressRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool holds(std::uintptr_t address) const { return address >= start && address < end; }
};

// One object the dynamic loader has in the process, as far as the mapping
// needs it.
struct LoadedObject {
    std::string path;  // as the loader names it; empty for the program itself
    std::string soname;
    std::vector<std::string> needed;
    std::vector<AddressRange> code;  // executable segments, whole pages
    AddressRange span;               // every loaded segment
};

std::uintptr_t page_bytes() {
    static const std::uintptr_t bytes = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? std::uintptr_t(page) : std::uintptr_t(4096);
    }();
    return bytes;
}

// The address a pointer of an object's dynamic section stands for: the
// loader relocates most of them in place, but leaves them offsets where the
// section is read-only (the vDSO's).
std::uintptr_t dynamic_address(const LoadedObject& object, std::uintptr_t base, std::uintptr_t pointer) {
    return object.span.holds(pointer) ? pointer : base + pointer;
}

void read_dynamic_section(const dl_phdr_info& info, const ElfW(Dyn) * entries, LoadedObject& object) {
    std::uintptr_t strings = 0;
    std::vector<std::uintptr_t> needed;
    std::uintptr_t soname = 0;
    bool has_soname = false;
    for (const ElfW(Dyn)* entry = entries; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) strings = dynamic_address(object, info.dlpi_addr, entry->d_un.d_ptr);
        if (entry->d_tag == DT_NEEDED) needed.push_back(entry->d_un.d_val);
        if (entry->d_tag == DT_SONAME) {
            soname = entry->d_un.d_val;
            has_soname = true;
        }
    }
    if (strings == 0) return;
    const auto text = [strings](std::uintptr_t offset) {
        return std::string(reinterpret_cast<const char*>(strings + offset));
    };
    for (const std::uintptr_t offset : needed) object.needed.push_back(text(offset));
    if (has_soname) object.soname = text(soname);
}

int note_object(dl_phdr_info* info, std::size_t, void* data) {
    LoadedObject object;
    object.path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const ElfW(Dyn)* dynamic = nullptr;
    object.span = {UINTPTR_MAX, 0};
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(start);
        if (header.p_type != PT_LOAD) continue;
        const std::uintptr_t end = start + header.p_memsz;
        object.span = {std::min(object.span.start, start), std::max(object.span.end, end)};
        if ((header.p_flags & PF_X) != 0)
            object.code.push_back({start / page_bytes() * page_bytes(),
                                   (end + page_bytes() - 1) / page_bytes() * page_bytes()});
    }
    if (dynamic != nullptr) read_dynamic_section(*info, dynamic, object);
    static_cast<std::vector<LoadedObject>*>(data)->push_back(std::move(object));
    return 0;
}

std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool named_by(const LoadedObject& object, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return (!object.soname.empty() && name == object.soname) || name == file_name(object.path);
    });
}

// Maps every page of `range` that the kernel holds, reading from disk what it
// does not; where the kernel lacks the call (before 5.14), one read of each
// page does the same, a fault each on this thread.
void map_pages(const AddressRange& range) {
    const std::size_t bytes = range.end - range.start;
    if (madvise(reinterpret_cast<void*>(range.start), bytes, MADV_POPULATE_READ) == 0) return;
    const volatile char* const pages = reinterpret_cast<const char*>(range.start);
    for (std::size_t at = 0; at < bytes; at += page_bytes()) (void)pages[at];
}

// One pass over the objects the dynamic loader has in the process: this
// code's own, and those its dynamic section names as needed.
LinkedCodeBacking back_linked_code() {
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(note_object, &objects);
    const auto here = reinterpret_cast<std::uintptr_t>(&back_linked_code);
    const auto own = std::find_if(objects.begin(), objects.end(), [here](const LoadedObject& object) {
        return std::any_of(object.code.begin(), object.code.end(),
                           [here](const AddressRange& range) { return range.holds(here); });
    });
    if (own == objects.end()) return {};
    LinkedCodeBacking backing;
    for (const LoadedObject& object : objects) {
        if (&object != &*own && !named_by(object, own->needed)) continue;
        ++backing.objects;
        for (const AddressRange& range : object.code) {
            map_pages(range);
            backing.bytes += range.end - range.start;
        }
    }
    return backing;
}

}  // namespace

LinkedCodeBacking back_linked_code_once() {
    static std::once_flag once;
    LinkedCodeBacking backing;
    std::call_once(once, [&backing] { backing = back_linked_code(); });
    return backing;
}

}  // namespace varek
