#include "framework/vst3/vst3_stream.h"

#include <algorithm>

namespace varek {

Result<void> write_vst3_stream(v3_bstream** stream, std::string_view bytes) {
    if (stream == nullptr) return Result<void>::failure("no stream");
    auto* calls = v3_cpp_obj(stream);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto chunk = std::int32_t(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        std::int32_t n = 0;
        const v3_result result = calls->write(stream, const_cast<char*>(bytes.data() + written), chunk, &n);
        if (result != V3_OK || n <= 0) return Result<void>::failure("the host's stream took no more bytes");
        written += std::size_t(n);
    }
    return {};
}

Result<std::string> read_vst3_stream(v3_bstream** stream, std::uint64_t max_bytes) {
    using R = Result<std::string>;
    if (stream == nullptr) return R::failure("no stream");
    auto* calls = v3_cpp_obj(stream);
    std::string text;
    char chunk[16384];
    for (;;) {
        std::int32_t n = 0;
        const v3_result result = calls->read(stream, chunk, std::int32_t(sizeof chunk), &n);
        // Bytes a read hands over count even when it reports the end with a
        // failure; a failed read ends the text (a cut-off state does not read).
        if (n > 0) text.append(chunk, std::size_t(std::min<std::int32_t>(n, std::int32_t(sizeof chunk))));
        if (text.size() > max_bytes) return R::failure("the state is larger than the limit");
        if (result != V3_OK || n <= 0) break;
    }
    return text;
}

}  // namespace varek
