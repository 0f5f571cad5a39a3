/*
 * Implements the fake body's process and the definition that builds it. Each process call appends
 * one PieceRecord, holding its frame count, the gain parameter's value, the transport and a copy
 * of the input events. It then fills every main and aux output channel with that gain, and pushes
 * the to_send notes scheduled for that call's index. On x86-64 it also stores MXCSR as found on
 * entry.
 */
#include "fake_plugin.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace varek::test {

namespace {

constexpr AuxPort FAKE_AUX[] = {{2, "Ch 1"}, {2, "Ch 2"}};
constexpr std::string_view FAKE_FEATURES[] = {"instrument", "synthesizer"};

}  // namespace

// Layout 0 names its sidechain input and main output and adds the two stereo aux ports; layout 1
// has no names and no aux ports.
const AudioLayout FAKE_LAYOUTS[2] = {
    {"Multi-Out", 2, 2, "Sidechain", "Master Mix", {}, FAKE_AUX},
    {"", 0, 2, "", "", {}, {}},
};

ProcessStatus FakePlugin::process(const ProcessBuffers& buffers, ProcessContext& context) {
#if defined(__x86_64__)
    calls_->mxcsr_in_process = _mm_getcsr();
#endif
    const float gain = params_->gain.value();
    // The call index is the count of pieces before this push, so to_send counts from 0 across
    // every piece recorded since the test last cleared them.
    const std::size_t call = calls_->pieces.size();
    calls_->pieces.push_back(
        {buffers.frames, gain, context.transport,
         std::vector<NoteEvent>(context.input_events.begin(), context.input_events.end())});
    auto fill = [&](ChannelPointers port) {
        for (float* channel : port) {
            for (std::uint32_t i = 0; i < buffers.frames; ++i) channel[i] = gain;
        }
    };
    fill(buffers.main_output);
    for (const auto& port : buffers.aux_outputs) fill(port);
    for (const auto& [on_call, note] : calls_->to_send) {
        if (on_call == call) context.output_events->push_back(note);
    }
    return ProcessStatus::Normal;
}

PluginDefinition fake_definition(std::shared_ptr<FakeCalls> calls) {
    PluginDefinition definition;
    definition.identity.name = "Fake Synth";
    definition.identity.vendor = "Fake Vendor";
    definition.identity.version = "1.2.3";
    definition.identity.url = "https://example.org/fake";
    definition.identity.email = "fake@example.org";
    definition.identity.clap_id = "org.example.fake";
    definition.identity.clap_description = "A plug-in that only records";
    definition.identity.clap_features = FAKE_FEATURES;
    definition.layouts = FAKE_LAYOUTS;
    // construct captures calls, so every FakePlugin it builds reports to the same shared record.
    definition.construct = [calls]() -> Result<std::unique_ptr<Plugin>> {
        return std::unique_ptr<Plugin>(std::make_unique<FakePlugin>(calls));
    };
    return definition;
}

}  // namespace varek::test
