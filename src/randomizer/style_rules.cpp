#include "randomizer/randomizer_stages.h"

namespace varek {

void apply_style_rules(PatchDraft& patch, RandomStyle style) {
    // Analog, Digital and Industrial bring their drive, crush and shift
    // through the recipes; Chaos has no rules of its own.
    if (style != RandomStyle::Clean) return;
    patch.limit("DistAmt", 5.f);
    patch.number("BitCrush", 0.f);
}

}  // namespace varek
