#pragma once
// Thread names as debuggers, `top -H` and crash reports show them. Linux
// keeps at most 15 bytes of a name, so longer names are cut, never refused:
// "varek-kalidraw-bridge" shows as "varek-kalidraw-".

#include <cstddef>
#include <string>
#include <string_view>

namespace varek {

inline constexpr std::size_t THREAD_NAME_MAX_BYTES = 15;

// Any thread. `name` cut to 15 bytes, never inside a UTF-8 character.
std::string os_thread_name(std::string_view name);

// Any thread. Names the calling thread; never fails.
void name_current_thread(std::string_view name);

}  // namespace varek
