/*
 * The audio thread's send copies a short message into a lock-free queue and wakes the sender.
 * send_loop dequeues each message and writes it to the RtMidi port, sleeping on wake_ while the
 * queue is empty. It returns only once the queue is empty and stop_ is set.
 */
#include "framework/midi/midi_device_output.h"

#include <rtmidi/RtMidi.h>

#include "framework/midi/rtmidi_support.h"
#include "util/thread_name.h"

namespace varek {

MidiDeviceOutput::MidiDeviceOutput(std::string port_name, std::size_t capacity)
    : port_name_(std::move(port_name)), queue_(capacity) {}

MidiDeviceOutput::~MidiDeviceOutput() {
    // Stop is set before the notify so the woken sender sees it; it still empties the queue first,
    // and the port is closed only after the join, when no sendMessage can be running.
    stop_.store(true, std::memory_order_release);
    wake_.notify();
    if (sender_.joinable()) sender_.join();
    if (device_) {
        try {
            device_->closePort();
        } catch (const RtMidiError&) {
        }
    }
}

Result<std::unique_ptr<MidiDeviceOutput>> MidiDeviceOutput::open(std::string_view port_name,
                                                                 std::string_view own_port_name,
                                                                 std::size_t capacity) {
    using R = Result<std::unique_ptr<MidiDeviceOutput>>;
    auto device = open_rtmidi_port<RtMidiOut>(port_name, own_port_name, [](RtMidiOut&) {});
    if (!device) return R::failure(device.error());
    std::unique_ptr<MidiDeviceOutput> output(new MidiDeviceOutput(std::string(port_name), capacity));
    output->device_ = std::move(*device);
    // The thread starts only after device_ is set, since send_loop uses it without a check.
    output->sender_ = std::thread([raw = output.get()] { raw->send_loop(); });
    return output;
}

bool MidiDeviceOutput::send(const std::uint8_t* bytes, std::size_t size) {
    ShortMidiMessage message;
    // A size of 0 or over 3 is refused without counting a drop.
    if (!short_midi_message(bytes, size, message)) return false;
    if (queue_.try_enqueue(message)) {
        wake_.notify();
        return true;
    }
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void MidiDeviceOutput::send_loop() {
    name_current_thread("varek-midi-out");
    ShortMidiMessage message;
    for (;;) {
        if (queue_.try_dequeue(message)) {
            try {
                device_->sendMessage(message.bytes, message.size);
            } catch (const RtMidiError&) {
                // A device that went away: the messages go nowhere, as they would on a cable.
            }
            continue;
        }
        if (stop_.load(std::memory_order_acquire)) return;
        wake_.wait([&] { return queue_.peek() != nullptr || stop_.load(std::memory_order_acquire); });
    }
}

}  // namespace varek
