/*
 * Computes dial-driven lane values and writes them over the pattern from the snapshot taken when
 * the drag began.
 */
#include "editor/pattern/lane_drag_edits.h"

#include <algorithm>
#include <cmath>

#include "engine/sequencer/loop_length.h"
#include "engine/sequencer/transforms/lane_value.h"

namespace varek {

float lane_drag_value(LaneDragTool tool, float n, float amount, float noise) {
    float out = n;
    switch (tool) {
        case LaneDragTool::Offset:
            out = n + amount;
            break;
        case LaneDragTool::Compress:
            // Example at n = 0.4: a = 0.5 gives 0.4 + 0.6 x 0.5 = 0.7, and a = -0.5 gives 0.4 -
            // 0.4 x 0.5 = 0.2.
            out = amount > 0.f ? n + (1.f - n) * amount : n - n * std::fabs(amount);
            break;
        case LaneDragTool::Randomize:
            out = n + amount * noise;
            break;
    }
    // A NaN result becomes 0 instead of going through the clamp.
    return std::isnan(out) ? 0.f : std::clamp(out, 0.f, 1.f);
}

void apply_lane_drag(ChannelPattern& pattern, const ChannelPattern& snapshot, TransformTarget target,
                     LaneDragTool tool, float amount, std::span<const float> noise) {
    // Also bounded by the snapshot's size, so a snapshot shorter than the loop is never read past
    // its end.
    const std::size_t n = std::min(loop_length(pattern), snapshot.steps.size());
    for (std::size_t i = 0; i < n; ++i) {
        // An absent gate or morph counts as 0 and is present afterwards.
        const float value = read_lane_value(snapshot.steps[i], target, 0.f);
        const float r = i < noise.size() ? noise[i] : 0.f;
        write_lane_value(pattern.steps[i], target, lane_drag_value(tool, value, amount, r));
    }
}

float drag_amount_after(float amount, float dy) {
    // Example: from 0.5, a 30-point move down gives 0.5 - 0.3 = 0.2.
    return std::clamp(amount - 0.01f * dy, -1.f, 1.f);
}

}  // namespace varek
