#include "plugin/drum_plugin.h"

namespace varek {

Result<void> DrumPlugin::initialize(const AudioLayout&, const BufferConfig& config) {
    // Only the rate matters: the engine renders any block size in any mode,
    // and nothing else it holds (patterns, transport, meters) is touched.
    if (!engine->set_sample_rate(config.sample_rate))
        return Result<void>::failure("no memory to back the voices' delay lines and reverbs");
    // A restored state may ring longer than what the voices last played.
    tail_seconds_.store(tail_from_params(), std::memory_order_relaxed);
    return {};
}

}  // namespace varek
