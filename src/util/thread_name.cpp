#include "util/thread_name.h"

#include <pthread.h>

namespace varek {

std::string os_thread_name(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() <= THREAD_NAME_MAX_BYTES) return std::string(name);
    std::size_t cut = THREAD_NAME_MAX_BYTES;
    // Step back over continuation bytes so a character is not split.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return std::string(name.substr(0, cut));
}

void name_current_thread(std::string_view name) {
    const std::string cut = os_thread_name(name);
    // The only failure left would be ERANGE for a long name, which the cut rules out.
    (void)pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace varek
