#pragma once
// Live-recorded hits on their way into the editor's shared pattern set. A
// hit stays here until its block is over: when the set's lock is busy it is
// written at a later block, and until the editor publishes a set that holds
// it the engine sets it again in its own copy after each pattern sync, so a
// played part is neither lost nor missed for a pass.
// Audio thread only; nothing here allocates.

#include <array>
#include <cstddef>
#include <cstdint>

namespace varek {

inline constexpr std::size_t PENDING_RECORDS_CAPACITY = 64;

struct PendingRecord {
    std::uint64_t pattern = 0;  // 0..11
    std::uint64_t channel = 0;  // 0..7
    std::uint64_t step = 0;     // index into the channel's steps
    bool written = false;       // already in the shared pattern set
};

class PendingRecords {
public:
    // Appends a hit; when the ring is full the oldest hit makes room (and is
    // counted as lost).
    void push(const PendingRecord& record) {
        if (size_ == PENDING_RECORDS_CAPACITY) {
            ++lost_;
            first_ = (first_ + 1) % PENDING_RECORDS_CAPACITY;
            --size_;
        }
        items_[(first_ + size_) % PENDING_RECORDS_CAPACITY] = record;
        ++size_;
    }
    void clear() { first_ = size_ = 0; }

    // Drops the entries already written, keeping the others in order.
    void remove_written() {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < size_; ++k) {
            const PendingRecord record = (*this)[k];
            if (!record.written) items_[(first_ + kept++) % PENDING_RECORDS_CAPACITY] = record;
        }
        size_ = kept;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Entry `index`, oldest first.
    const PendingRecord& operator[](std::size_t index) const {
        return items_[(first_ + index) % PENDING_RECORDS_CAPACITY];
    }
    PendingRecord& operator[](std::size_t index) {
        return items_[(first_ + index) % PENDING_RECORDS_CAPACITY];
    }
    // Hits pushed out of a full ring over its life.
    std::uint64_t lost() const { return lost_; }

private:
    std::array<PendingRecord, PENDING_RECORDS_CAPACITY> items_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    std::uint64_t lost_ = 0;
};

}  // namespace varek
