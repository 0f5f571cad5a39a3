#include "util/thread_name.h"

#include <pthread.h>

#include "util/utf8_text.h"

namespace varek {

std::string os_thread_name(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    return std::string(utf8_prefix(name, THREAD_NAME_MAX_BYTES));
}

void name_current_thread(std::string_view name) {
    const std::string cut = os_thread_name(name);
    // The only failure left would be ERANGE for a long name, which the cut rules out.
    (void)pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace varek
