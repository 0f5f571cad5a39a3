#include "support/editor/play_notes.h"

namespace varek::test {

std::vector<float> play_block(DrumPlugin& plugin, std::span<const NoteEvent> notes, std::uint32_t frames) {
    std::vector<float> left(frames), right(frames);
    float* main[2] = {left.data(), right.data()};
    NoteEventList out(64);
    ProcessContext context{Transport{}, notes, &out};
    plugin.process(ProcessBuffers{frames, {}, ChannelPointers(main, 2), {}}, context);
    return left;
}

}  // namespace varek::test
