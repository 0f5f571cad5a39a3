#pragma once
// What a host tells a plug-in when it activates it: the sample rate, the
// block sizes it will use and how it runs the plug-in.

#include <cstdint>
#include <optional>

namespace varek {

enum class ProcessMode : std::uint8_t {
    Realtime,  // live playback: blocks come in real time
    Buffered,  // ahead of time, but with real-time constraints kept
    Offline,   // rendering: blocks may come faster or slower than real time
};

struct BufferConfig {
    float sample_rate = 44100.f;                  // Hz; the host's double rounded to float
    std::optional<std::uint32_t> min_block_size;  // CLAP gives one, VST3 does not
    std::uint32_t max_block_size = 0;
    ProcessMode process_mode = ProcessMode::Realtime;
};

}  // namespace varek
