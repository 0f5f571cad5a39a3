// libFuzzer target: any bytes as a drum-patch text that is not our JSON. Besides
// crashes, hangs and memory growth it stops on a non-finite number in the
// patch, which applying it would pass to a parameter.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "patch/import/drum_patch_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const varek::ParsedPatch patch = varek::import_drum_patch_text(text);
    for (const auto& [key, value] : patch.params) {
        if (!std::isfinite(value)) std::abort();
    }
    return 0;
}
