/*
 * Renders a saved state through a LoadedInstance at one fixed block size at a time, and compares
 * renders bit for bit, for tests that check that output does not depend on block size.
 */
#include "block_size_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "loaded_plugin.h"

namespace varek::test {

std::vector<float> render_in_blocks(
    const std::string& state, double rate, std::uint32_t block, double seconds, double tempo,
    const std::function<void(std::uint32_t start, std::uint32_t frames, ClapInputEvents&)>& events) {
    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state));
    EXPECT_TRUE(instance.start(rate, block));
    const auto stopped = clap_transport(false, tempo, 0.0);
    instance.run(1, &stopped);
    const auto length = std::uint32_t(rate * seconds);
    std::vector<float> out(std::size_t(length) * instance.audio().output_ports() * 2);
    for (std::uint32_t start = 0; start < length; start += block) {
        // The last block takes whatever is left: 1000 frames in blocks of 256 end with a block of
        // 232.
        const std::uint32_t frames = std::min(block, length - start);
        // Song position in beats at the block's first frame. Example: at 48000 Hz and 120 bpm,
        // start 24000 is 0.5 s, which is one beat.
        const auto transport = clap_transport(true, tempo, double(start) / rate * tempo / 60.0);
        ClapInputEvents in;
        if (events) events(start, frames, in);
        instance.run(frames, &transport, &in);
        instance.keep_outputs(start, frames, length, out);
    }
    return out;
}

bool same_port_bits(const std::vector<float>& a, const std::vector<float>& b, std::size_t port,
                    std::size_t frames) {
    const auto from = std::ptrdiff_t(port * frames * 2);
    const auto to = from + std::ptrdiff_t(frames * 2);
    if (a.size() < std::size_t(to) || b.size() < std::size_t(to)) return false;
    return std::equal(a.begin() + from, a.begin() + to, b.begin() + from, [](float x, float y) {
        // Compared as bits, so two NaNs with the same bits match, while 0 and -0 do not.
        return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
    });
}

}  // namespace varek::test
