#pragma once
// Whole texts through a host's IBStream, which hands over and takes bytes
// in pieces of its own choosing.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/vst3/vst3_abi.h"
#include "util/result.h"

namespace varek {

// Any thread but the audio thread. Writes every byte; fails when the host
// takes no more.
Result<void> write_vst3_stream(v3_bstream** stream, std::string_view bytes);

// Any thread but the audio thread. Reads to the stream's end (or its first
// failed read); fails beyond `max_bytes`.
Result<std::string> read_vst3_stream(v3_bstream** stream, std::uint64_t max_bytes);

}  // namespace varek
