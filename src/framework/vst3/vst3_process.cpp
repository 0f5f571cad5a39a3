// The VST3 instance's audio-thread entry: the host's process call turned
// into one block of the framework's instance. Nothing here locks or
// allocates; the lists it fills took their storage at construction.

#include "framework/host_audio_buses.h"
#include "framework/vst3/vst3_events.h"
#include "framework/vst3/vst3_instance.h"

namespace varek {

namespace {

ChannelPointers bus_channels(const v3_audio_bus_buffers& bus) {
    if (bus.channel_buffers_32 == nullptr || bus.num_channels <= 0) return {};
    return ChannelPointers(bus.channel_buffers_32, std::size_t(bus.num_channels));
}

}  // namespace

HostAudio Vst3Instance::host_audio(const v3_process_data& data) {
    auto buses = [](const v3_audio_bus_buffers* list, std::int32_t count) {
        return list != nullptr && count > 0 ? std::span<const v3_audio_bus_buffers>(list, std::size_t(count))
                                            : std::span<const v3_audio_bus_buffers>();
    };
    return host_audio_from_buses(instance_->current_layout(),
                                 data.nframes > 0 ? std::uint32_t(data.nframes) : 0,
                                 buses(data.inputs, data.num_input_buses),
                                 buses(data.outputs, data.num_output_buses), bus_channels, aux_outputs_);
}

v3_result Vst3Instance::process(v3_process_data* data) {
    if (data == nullptr) return V3_INVALID_ARG;
    if (data->symbolic_sample_size != V3_SAMPLE_32) return V3_FALSE;

    auto& changes = instance_->block_param_changes();
    auto& notes = instance_->block_input_events();
    // Controllers first: at one sample they come before the notes, as a MIDI
    // stream sets a controller before the note it shapes.
    read_vst3_param_changes(data->input_params, instance_->params(), changes, notes, controller_values_);
    if (note_input_) read_vst3_events(data->input_events, notes);
    sort_block_lists(changes, notes);

    const Transport transport =
        transport_from_vst3(data->ctx, setup_sample_rate_.load(std::memory_order_relaxed));
    const ProcessStatus status = instance_->process(host_audio(*data), transport);
    if (data->outputs != nullptr) {
        for (std::int32_t i = 0; i < data->num_output_buses; ++i) data->outputs[i].channel_silence_bitset = 0;
    }

    auto& sent = instance_->block_output_events();
    if (note_output_ && write_vst3_note_events(sent, data->output_events) > 0) {
        instance_->audio_log().push(LogLevel::Warning, "the host refused outgoing note events");
    }
    sent.clear();
    return status == ProcessStatus::Error ? V3_INTERNAL_ERR : V3_OK;
}

}  // namespace varek
