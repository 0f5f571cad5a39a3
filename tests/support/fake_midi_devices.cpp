/*
 * Builds a MidiInputSystem from lambdas over this object's fields, so tests steer listing and
 * opening through them and read the counters afterwards. Each opened FakeMidiPort registers its
 * handler as live_, and send calls that handler directly on the test's thread.
 */
#include "support/fake_midi_devices.h"

#include <gtest/gtest.h>

namespace varek::test {

class FakeMidiPort final : public MidiInputPort {
public:
    FakeMidiPort(FakeMidiDevices& devices, std::string name, MidiMessageHandler handler)
        : devices_(devices), name_(std::move(name)), handler_(std::move(handler)) {
        // The latest open wins: an older port that is still open no longer receives messages.
        devices_.live_ = &handler_;
    }
    ~FakeMidiPort() override {
        ++devices_.closes;
        // Clears live_ only if this port still holds it, so closing an older port leaves a newer
        // one live.
        if (devices_.live_ == &handler_) devices_.live_ = nullptr;
    }
    const std::string& port_name() const override { return name_; }

private:
    FakeMidiDevices& devices_;
    std::string name_;
    MidiMessageHandler handler_;
};

MidiInputSystem FakeMidiDevices::system() {
    return {
        .list_ports =
            [this] {
                ++lists;
                MidiPortList list;
                if (no_system) {
                    list.error = *no_system;
                    return list;
                }
                // Each port's id is its index in `ports`.
                for (std::size_t i = 0; i < ports.size(); ++i) list.ports.push_back({unsigned(i), ports[i]});
                return list;
            },
        .open_port = [this](std::string_view name,
                            MidiMessageHandler handler) -> Result<std::unique_ptr<MidiInputPort>> {
            // A refusal does not count as an open, and refuse stays set, so every open fails until
            // the test clears it.
            if (refuse) return Result<std::unique_ptr<MidiInputPort>>::failure(*refuse);
            ++opens;
            last_opened = std::string(name);
            return std::unique_ptr<MidiInputPort>(
                std::make_unique<FakeMidiPort>(*this, std::string(name), std::move(handler)));
        },
    };
}

void FakeMidiDevices::send(std::initializer_list<std::uint8_t> bytes) const {
    // A fatal assertion in a void function returns early, so the handler is never called when no
    // port is open.
    ASSERT_NE(live_, nullptr) << "no port is open";
    (*live_)(std::data(bytes), bytes.size());
}

}  // namespace varek::test
