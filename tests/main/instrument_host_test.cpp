// The standalone host with the instrument itself, in-process.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/standalone/layout_choice.h"
#include "framework/standalone/standalone_host.h"
#include "plugin/varek_definition.h"
#include "support/allocation_count.h"

namespace varek {
namespace {

// The layouts are numbered from 1, and the last line ends without a newline.
TEST(InstrumentHost, TheFourLayoutsAreListedAsTheProgramShowsThem) {
    EXPECT_EQ(audio_layout_listing(varek_plugin_definition().layouts),
              "The available audio layouts are:\n"
              "1: Multi-Out (2 input channels, 2 output channels, 8 sidechain outputs)\n"
              "2: Multi-Out (No Input) (0 input channels, 2 output channels, 8 sidechain outputs)\n"
              "3: Stereo (2 input channels, 2 output channels)\n"
              "4: Stereo (0 input channels, 2 output channels)");
}

// This back end reports 48 kHz and 512-frame blocks, but run returns at once, so blocks are only
// played when the test calls process_block.
struct IdleBackend final : AudioBackend {
    float sample_rate() const override { return 48000.f; }
    std::uint32_t max_block_size() const override { return 512; }
    void run(BlockProcessor&, const std::atomic<bool>&) override {}
};

TEST(InstrumentHost, BlocksPlayWithoutAllocatingOnceTheFirstHasHandedThePatternsOver) {
    // Index 0 picks the first layout of the listing.
    auto host = StandaloneHost::create(varek_plugin_definition(), 0, std::make_unique<IdleBackend>());
    ASSERT_TRUE(host.ok()) << host.error();
    (*host)->instance().start_processing();

    // Layout 1 at twice the activation's block: the host plays it in two pieces.
    constexpr std::uint32_t FRAMES = 1024;
    // There are 20 channels. Channels 0 and 1 are the main input, 2 and 3 the main output, and 4
    // to 19 the eight stereo aux ports; port 7, for example, takes channels 18 and 19.
    std::vector<std::vector<float>> storage(20, std::vector<float>(FRAMES));
    std::vector<float*> channels;
    for (auto& channel : storage) channels.push_back(channel.data());
    std::vector<ChannelPointers> aux;
    for (std::size_t port = 0; port < 8; ++port) aux.emplace_back(channels.data() + 4 + 2 * port, 2);
    // The notes fall at frame 3 and frame 700. Frame 700 lies in the second 512-frame piece, so
    // both pieces carry a note.
    const NoteEvent notes[] = {note_on_event(3, 0, 36, 1.f), note_on_event(700, 0, 37, 1.f)};
    NoteEventList sent(4096);

    BackendBlock block;
    block.audio.frames = FRAMES;
    block.audio.main_input = ChannelPointers(channels.data(), 2);
    block.audio.main_output = ChannelPointers(channels.data() + 2, 2);
    block.audio.aux_outputs = aux;
    block.output_events = &sent;
    block.transport = {true, 120.0, 0.0};
    (*host)->process_block(block);  // the first block takes the pattern set

    block.input_events = notes;
    // One block of 1024 frames at 48 kHz and 120 beats per minute (2 beats a second) advances the
    // position by 1024 / 48000 × 2 = 1024/24000 beats, about 0.043.
    block.transport.pos_beats = 1024.0 / 24000.0;
    // The events list is cleared before counting starts, so events sent by this block reuse the
    // capacity reserved up front.
    sent.clear();
    test::AllocationCount allocations;
    (*host)->process_block(block);
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(allocations.releases(), 0u);

    // The loudest sample is taken over both main output channels across all 1024 frames.
    float loudest = 0.f;
    for (std::size_t c = 2; c < 4; ++c) {
        for (float s : storage[c]) loudest = std::max(loudest, std::fabs(s));
    }
    EXPECT_GT(loudest, 0.001f);  // the two notes were heard
}

}  // namespace
}  // namespace varek
