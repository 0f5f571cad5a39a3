#pragma once

#include <string>

#include "models/trig_condition.h"

namespace varek {

// Any thread (the step grid draws it). The short text a step shows for its
// condition: "" for none, "2:4" for Ratio 2, 4, "!1:3" for NotRatio 1, 3,
// "1st" and "!1st".
std::string trig_condition_label(const TrigCondition& condition);

}  // namespace varek
