#pragma once
// A list whose storage is taken once, when it is built, and never grows: the
// audio thread's event and note queues. An append to a full list is dropped
// and counted instead of allocating, so a pattern or a host that produces
// more than the reserve costs events, never a heap call on the audio thread.
//
// One owner thread at a time; construction allocates (and writes the whole
// storage), nothing else does.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace varek {

template <class T>
class FixedCapacityList {
public:
    FixedCapacityList() = default;
    // Any thread but the audio thread. Room for at least `capacity` entries,
    // every one written once here: the kernel backs the storage now, so an
    // append never waits for it to back a page.
    explicit FixedCapacityList(std::size_t capacity) {
        items_.resize(capacity);
        items_.clear();
    }

    // Owner thread. Appends unless the list is full; a full list drops the
    // entry, counts it and returns false.
    bool push_back(const T& item) {
        if (items_.size() == items_.capacity()) {
            ++dropped_;
            return false;
        }
        items_.push_back(item);
        return true;
    }

    // Owner thread. Removes entry `index` by moving the last entry into its
    // place (order is not kept; nothing shifts).
    void swap_remove(std::size_t index) {
        if (index + 1 != items_.size()) items_[index] = std::move(items_.back());
        items_.pop_back();
    }

    void pop_back() { items_.pop_back(); }
    // Empties the list; the storage stays.
    void clear() { items_.clear(); }

    T& back() { return items_.back(); }
    const T& back() const { return items_.back(); }
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::size_t capacity() const { return items_.capacity(); }
    // Appends refused because the list was full, over the list's life.
    std::uint64_t dropped() const { return dropped_; }

private:
    std::vector<T> items_;
    std::uint64_t dropped_ = 0;
};

}  // namespace varek
