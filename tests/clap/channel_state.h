#pragma once
// A saved state for the plug-in tests that listen to channel 1: a kit (the
// defaults, or one drawn from a seed), the morph at layer A and channel 1
// in no choke group and keyed by no other channel, then set up further by
// the test.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "params/plugin_params.h"

namespace varek::test {

// Main thread. The state a host hands the plug-in: the default parameter
// tree, or the initial kit drawn from `seed`, as described above, after
// `setup` has changed the tree.
std::string channel_1_state(std::optional<std::uint64_t> seed,
                            const std::function<void(PluginParams&)>& setup);

}  // namespace varek::test
