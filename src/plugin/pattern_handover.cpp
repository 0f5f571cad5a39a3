#include "plugin/pattern_handover.h"

namespace varek {

bool hand_over_patterns(const PluginParams& params, const PatternBufferInput& input,
                        bool& engine_takes_whole_set) {
    if (!params.patterns_dirty->load(std::memory_order_acquire)) return false;
    if (PatternSet* copy = params.pattern_copies->take()) {
        // A restore's copy, built off this thread: moved in whole, and the
        // set it displaces goes back to be freed there too.
        auto buffer = input->try_lock();
        if (!buffer) {
            params.pattern_copies->give_back(copy, false);
            return false;
        }
        swap_patterns((*buffer)->input_buffer().patterns, copy->patterns);
        (*buffer)->publish();
        params.pattern_copies->give_back(copy, true);
    } else {
        // Lock order: the pattern set before the buffer's input.
        auto patterns = params.patterns->try_lock();
        if (!patterns) return false;
        auto buffer = input->try_lock();
        if (!buffer) return false;
        (*buffer)->input_buffer() = **patterns;
        (*buffer)->publish();
    }
    engine_takes_whole_set = true;
    params.patterns_dirty->store(false, std::memory_order_relaxed);
    return true;
}

}  // namespace varek
