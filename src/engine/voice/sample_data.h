#pragma once
// Decoded mono sample data as a voice's noise layer plays it; the engine's
// commands and the voice hand it around shared and read-only.

#include <vector>

namespace varek {

using SampleData = std::vector<float>;

}  // namespace varek
