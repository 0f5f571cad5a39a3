#include "plugin/control_change.h"

#include <bit>

namespace varek {

namespace {

bool is_target(std::uint8_t t) {
    return t >= 1 && t <= CC_TARGET_COUNT;
}

}  // namespace

void handle_control_change(const MidiCcLearn& learn, std::uint8_t cc, float value) {
    cc &= 0x7F;
    value = value > 0.f ? (value < 1.f ? value : 1.f) : 0.f;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);

    auto map = learn.cc_map->try_lock();
    if (!map) return;  // busy: a plain change is lost, a learn waits for the next change

    std::uint8_t target = learn.learn_target->load(std::memory_order_relaxed);
    // The learn belongs to whoever ends it: of two threads that both see it,
    // only one maps its controller; the other takes the plain path.
    if (is_target(target) &&
        learn.learn_target->compare_exchange_strong(target, 0, std::memory_order_relaxed)) {
        for (auto& entry : **map) {
            if (entry == target) entry = 0;
        }
        (**map)[cc] = target;
        (*learn.cc_values)[target - 1].store(bits, std::memory_order_relaxed);
        learn.last_learned_cc->store(cc, std::memory_order_relaxed);
        learn.learned->store(true, std::memory_order_relaxed);
        return;
    }
    const std::uint8_t mapped = (**map)[cc];
    if (is_target(mapped)) (*learn.cc_values)[mapped - 1].store(bits, std::memory_order_relaxed);
}

void handle_midi_device_message(const MidiCcLearn& learn, const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < 3 || (bytes[0] & 0xF0) != 0xB0) return;
    handle_control_change(learn, bytes[1] & 0x7F, float(bytes[2] & 0x7F) / 127.f);
}

}  // namespace varek
