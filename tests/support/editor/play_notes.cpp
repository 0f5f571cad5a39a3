/*
 * Runs the plugin's process call on one stereo block and returns the left channel. play_block
 * sends notes with a stopped transport; play_rolling sends none with the transport playing and
 * drops the output.
 */
#include "support/editor/play_notes.h"

namespace varek::test {
namespace {

std::vector<float> play_with_transport(DrumPlugin& plugin, std::span<const NoteEvent> notes,
                                       std::uint32_t frames, const Transport& transport) {
    // Fresh zeroed buffers of `frames` samples for each call.
    std::vector<float> left(frames), right(frames);
    float* main[2] = {left.data(), right.data()};
    // Output events go to a list built with 64, which is dropped when the call ends.
    NoteEventList out(64);
    ProcessContext context{transport, notes, &out};
    plugin.process(ProcessBuffers{frames, {}, ChannelPointers(main, 2), {}}, context);
    return left;
}

}  // namespace

std::vector<float> play_block(DrumPlugin& plugin, std::span<const NoteEvent> notes, std::uint32_t frames) {
    return play_with_transport(plugin, notes, frames, Transport{});
}

void play_rolling(DrumPlugin& plugin, int blocks, std::uint32_t frames) {
    Transport transport;
    transport.playing = true;
    for (int i = 0; i < blocks; ++i) play_with_transport(plugin, {}, frames, transport);
}

}  // namespace varek::test
