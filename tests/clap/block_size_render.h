#pragma once
// A saved state played through the CLAP entry in host blocks of one size,
// from the song's start: what the tests that compare block sizes render.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/clap_test_host.h"

namespace varek::test {

// Main thread. `state` loaded and played at `rate` for `seconds` in blocks
// of `block` frames, the transport rolling at `tempo` from the start; a
// block of one frame with the transport stopped comes first, as a host's
// first call. `events`, where given, adds each block's input events (the
// block's first frame and length). Every output port's two sides, port
// after port, side after side.
std::vector<float> render_in_blocks(
    const std::string& state, double rate, std::uint32_t block, double seconds, double tempo,
    const std::function<void(std::uint32_t start, std::uint32_t frames, ClapInputEvents&)>& events = {});

// Whether output port `port` of two such renders of `frames` frames has the
// same bits.
bool same_port_bits(const std::vector<float>& a, const std::vector<float>& b, std::size_t port,
                    std::size_t frames);

}  // namespace varek::test
