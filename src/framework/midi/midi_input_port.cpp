/*
 * Opens an RtMidi input port on ALSA and routes each non-empty message it delivers to a handler.
 * It does this through a static callback whose user data is the port object. The destructor
 * unhooks the callback and closes the port.
 */
#include "framework/midi/midi_input_port.h"

#include <rtmidi/RtMidi.h>

#include <vector>

#include "framework/midi/rtmidi_support.h"
#include "util/thread_name.h"

namespace varek {

namespace {

class RtMidiInputPort final : public MidiInputPort {
public:
    RtMidiInputPort(std::string port_name, MidiMessageHandler handler)
        : port_name_(std::move(port_name)), handler_(std::move(handler)) {}

    // A port whose open failed has no device_ and nothing to close; RtMidi errors are swallowed so
    // the destructor does not throw.
    ~RtMidiInputPort() override {
        if (!device_) return;
        try {
            // Closing joins the sequencer's thread, so the handler is left
            // before it goes.
            device_->cancelCallback();
            device_->closePort();
        } catch (const RtMidiError&) {
        }
    }

    const std::string& port_name() const override { return port_name_; }

    static void on_message(double, std::vector<unsigned char>* message, void* user) {
        // The sequencer's thread is RtMidi's; it carries our name from its first message on.
        thread_local bool named = false;
        // The flag is thread_local, so each delivering thread names itself once, on its first
        // message, empty ones included.
        if (!named) {
            name_current_thread("varek-midi-in");
            named = true;
        }
        if (message == nullptr || message->empty()) return;
        static_cast<RtMidiInputPort*>(user)->handler_(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> device_;

private:
    std::string port_name_;
    MidiMessageHandler handler_;
};

}  // namespace

Result<std::unique_ptr<MidiInputPort>> open_midi_input_port(std::string_view port_name,
                                                            std::string_view own_port_name,
                                                            MidiMessageHandler handler) {
    using R = Result<std::unique_ptr<MidiInputPort>>;
    // The port object is made before the device so its address can be the callback's user data; on
    // failure it is destroyed with no device set.
    auto port = std::make_unique<RtMidiInputPort>(std::string(port_name), std::move(handler));
    auto device = open_rtmidi_port<RtMidiIn>(port_name, own_port_name, [&](RtMidiIn& in) {
        in.ignoreTypes(true, true, true);
        in.setCallback(&RtMidiInputPort::on_message, port.get());
    });
    if (!device) return R::failure(device.error());
    port->device_ = std::move(*device);
    // The base class's virtual destructor lets a MidiInputPort pointer still close the port.
    return std::unique_ptr<MidiInputPort>(std::move(port));
}

}  // namespace varek
