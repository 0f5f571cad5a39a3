#pragma once
// Model values compared bit for bit in every number, where == compares
// numbers as numbers: 0 and -0 differ here (their texts do) and a value
// that is not a number matches itself. Two identical values always write
// the same JSON text, so a writer may copy the text of one for the other,
// and a text kept for one stays good for the other.
//
// Steps are compared as their bytes: a step whose bytes differ in padding
// or in an absent optional's storage counts as different, which only costs
// the caller the work it meant to spare.
//
// Threads: any.

#include "models/channel_pattern.h"
#include "models/pattern.h"

namespace varek {

bool identical(const Step& a, const Step& b);
bool identical(const AutoRandLaneConfig& a, const AutoRandLaneConfig& b);
bool identical(const ChannelPattern& a, const ChannelPattern& b);
bool identical(const Pattern& a, const Pattern& b);

}  // namespace varek
