#include "plugin/drum_plugin.h"

namespace varek {

bool DrumPlugin::initialize(const AudioLayout&, const BufferConfig& config) {
    // Only the rate matters: the engine renders any block size in any mode,
    // and nothing else it holds (patterns, transport, meters) is touched.
    engine->set_sample_rate(config.sample_rate);
    // A restored state may ring longer than what the voices last played.
    tail_seconds_.store(tail_from_params(), std::memory_order_relaxed);
    return true;
}

}  // namespace varek
