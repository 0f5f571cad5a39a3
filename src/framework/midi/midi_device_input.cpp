#include "framework/midi/midi_device_input.h"

#include <rtmidi/RtMidi.h>

#include <vector>

#include "framework/log.h"
#include "framework/midi/rtmidi_support.h"
#include "util/thread_name.h"

namespace varek {

namespace {

void on_message(double, std::vector<unsigned char>* message, void* user) {
    // The sequencer's thread is RtMidi's; it carries our name from its first message on.
    thread_local bool named = false;
    if (!named) {
        name_current_thread("varek-midi-in");
        named = true;
    }
    if (message == nullptr) return;
    static_cast<MidiDeviceInput*>(user)->receive(message->data(), message->size());
}

}  // namespace

MidiDeviceInput::MidiDeviceInput(std::string port_name, std::size_t capacity)
    : port_name_(std::move(port_name)), queue_(capacity) {}

MidiDeviceInput::~MidiDeviceInput() {
    if (device_) {
        try {
            device_->cancelCallback();
            device_->closePort();
        } catch (const RtMidiError&) {
        }
    }
}

Result<std::unique_ptr<MidiDeviceInput>> MidiDeviceInput::open(std::string_view port_name,
                                                               std::string_view own_port_name,
                                                               std::size_t capacity) {
    using R = Result<std::unique_ptr<MidiDeviceInput>>;
    std::unique_ptr<MidiDeviceInput> input(new MidiDeviceInput(std::string(port_name), capacity));
    auto device = open_rtmidi_port<RtMidiIn>(port_name, own_port_name, [&](RtMidiIn& in) {
        in.ignoreTypes(true, true, true);
        in.setCallback(on_message, input.get());
    });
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
    if (!dropping_) log_message(LogLevel::Error, "The MIDI input event queue was full, dropping event");
    dropping_ = true;
}

}  // namespace varek
