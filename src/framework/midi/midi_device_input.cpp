/*
 * Wraps an input port whose handler calls receive, which copies each message of one to three bytes
 * into the queue and logs a full queue once per run of drops.
 */
#include "framework/midi/midi_device_input.h"

#include "framework/log.h"

namespace varek {

MidiDeviceInput::MidiDeviceInput(std::string port_name, std::size_t capacity)
    : port_name_(std::move(port_name)), queue_(capacity) {}

Result<std::unique_ptr<MidiDeviceInput>> MidiDeviceInput::open(std::string_view port_name,
                                                               std::string_view own_port_name,
                                                               std::size_t capacity) {
    using R = Result<std::unique_ptr<MidiDeviceInput>>;
    // The object exists before the port so the handler can capture its address; device_ is
    // declared last, so it is destroyed first and the sequencer's thread stops before the queue
    // goes.
    std::unique_ptr<MidiDeviceInput> input(new MidiDeviceInput(std::string(port_name), capacity));
    MidiDeviceInput* receiver = input.get();
    auto device = open_midi_input_port(
        port_name, own_port_name,
        [receiver](const std::uint8_t* bytes, std::size_t size) { receiver->receive(bytes, size); });
    if (!device) return R::failure(device.error());
    input->device_ = std::move(*device);
    return input;
}

void MidiDeviceInput::receive(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0 || size > 3) return;  // nothing a queue takes: no drop
    if (queue_.push(bytes, size)) {
        dropping_ = false;
        return;
    }
    // Three refusals in a row log once; one accepted message clears the flag, so the next refusal
    // logs again.
    if (!dropping_) log_message(LogLevel::Error, "The MIDI input event queue was full, dropping event");
    dropping_ = true;
}

}  // namespace varek
