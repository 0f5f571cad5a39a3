#include "plugin/drum_plugin.h"

namespace varek {

bool DrumPlugin::initialize(const AudioLayout&, const BufferConfig& config) {
    // Only the rate matters: the engine renders any block size in any mode,
    // and nothing else it holds (patterns, transport, meters) is touched.
    engine->set_sample_rate(config.sample_rate);
    return true;
}

}  // namespace varek
