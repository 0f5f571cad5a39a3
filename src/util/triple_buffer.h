#pragma once
// Lock-free triple buffer: one writer publishes whole values, one reader
// takes the newest published value whenever it likes. Neither side ever
// waits, and the reader never sees a value that is being written.
//
// Three slots: the writer's back slot, the shared middle slot and the
// reader's front slot. Publishing swaps back and middle and marks the middle
// fresh; updating swaps a fresh middle with front. Only the one atomic
// exchange crosses threads; values are never copied between the sides.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace varek {

template <class T>
class TripleBuffer {
    static constexpr std::uint8_t INDEX_MASK = 0b011;
    static constexpr std::uint8_t FRESH = 0b100;

    struct alignas(64) Slot {
        T value;
    };
    struct State {
        explicit State(const T& initial) : slots{Slot{initial}, Slot{initial}, Slot{initial}} {}
        std::array<Slot, 3> slots;
        alignas(64) std::atomic<std::uint8_t> middle{1};
    };

public:
    // The writer's side. One thread at a time (guard it when several may write).
    class Input {
    public:
        // The back slot: write into it, then publish().
        T& input_buffer() { return state_->slots[back_].value; }
        // Hands the back slot to the reader; the previous middle becomes the back slot.
        void publish() {
            const auto old = state_->middle.exchange(std::uint8_t(back_ | FRESH), std::memory_order_acq_rel);
            back_ = old & INDEX_MASK;
        }
        void write(T value) {
            input_buffer() = std::move(value);
            publish();
        }
        // Whether the reader has taken the last published value.
        bool consumed() const { return (state_->middle.load(std::memory_order_relaxed) & FRESH) == 0; }

    private:
        friend class TripleBuffer;
        explicit Input(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
        std::uint8_t back_ = 0;
    };

    // The reader's side. One thread (the audio thread); never blocks or allocates.
    class Output {
    public:
        // Takes the newest published value when there is one; true when it did.
        bool update() {
            if ((state_->middle.load(std::memory_order_relaxed) & FRESH) == 0) return false;
            const auto old = state_->middle.exchange(front_, std::memory_order_acq_rel);
            front_ = old & INDEX_MASK;
            return true;
        }
        // The value taken last.
        T& output_buffer() { return state_->slots[front_].value; }
        // update(), then the newest value.
        T& read() {
            update();
            return output_buffer();
        }
        bool updated() const { return (state_->middle.load(std::memory_order_relaxed) & FRESH) != 0; }

    private:
        friend class TripleBuffer;
        explicit Output(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
        std::uint8_t front_ = 2;
    };

    // Any thread. Both sides, every slot holding a copy of `initial`.
    static std::pair<Input, Output> make(const T& initial) {
        auto state = std::make_shared<State>(initial);
        return {Input(state), Output(state)};
    }
};

}  // namespace varek
