#pragma once
// Short MIDI messages from a device's thread to the audio thread: a
// single-producer, single-consumer queue whose storage is taken when it is
// built. The producer (a MIDI device's callback) never waits; a full queue
// refuses the message and counts it. The consumer (the audio thread) takes
// what is waiting without a lock or an allocation.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <readerwriterqueue/readerwriterqueue.h>

namespace varek {

// A channel or system message of at most three bytes. System exclusive
// messages do not fit and never enter a queue.
struct ShortMidiMessage {
    std::uint8_t size = 0;
    std::uint8_t bytes[3] = {};
};

// Any thread. `size` bytes (1 to 3) as a short message; false when they do
// not fit one.
inline bool short_midi_message(const std::uint8_t* bytes, std::size_t size, ShortMidiMessage& out) {
    if (size == 0 || size > 3) return false;
    out.size = std::uint8_t(size);
    for (std::size_t i = 0; i < size; ++i) out.bytes[i] = bytes[i];
    return true;
}

class MidiMessageQueue {
public:
    // Any thread but the audio thread. Room for `capacity` messages.
    explicit MidiMessageQueue(std::size_t capacity) : queue_(capacity) {}
    MidiMessageQueue(const MidiMessageQueue&) = delete;
    MidiMessageQueue& operator=(const MidiMessageQueue&) = delete;

    // Producer thread. Queues `size` bytes (1 to 3); false for a message
    // that does not fit a short message, and for a full queue, which also
    // counts as a drop.
    bool push(const std::uint8_t* bytes, std::size_t size) {
        ShortMidiMessage message;
        if (!short_midi_message(bytes, size, message)) return false;
        if (queue_.try_enqueue(message)) return true;
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

    // Consumer thread (the audio thread): the oldest waiting message.
    bool pop(ShortMidiMessage& out) { return queue_.try_dequeue(out); }

    // Consumer thread: hands every waiting message to `f`, oldest first;
    // returns how many.
    template <class F>
    std::size_t drain(F&& f) {
        std::size_t count = 0;
        ShortMidiMessage message;
        while (queue_.try_dequeue(message)) {
            f(static_cast<const ShortMidiMessage&>(message));
            ++count;
        }
        return count;
    }

    // Any thread. Messages refused because the queue was full, over its life.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    moodycamel::ReaderWriterQueue<ShortMidiMessage> queue_;
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace varek
