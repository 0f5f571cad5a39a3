#pragma once
// A list whose storage is taken once and never grows: the audio thread's
// event and note queues. An append to a full list is dropped and counted
// instead of allocating, so a pattern or a host that produces more than the
// reserve costs events, never a heap call on the audio thread.
//
// The storage is the list's own, taken and written whole when the list is
// built (so that the kernel backs it before an append can meet a page it
// has not backed), or its owner's, handed over with place() (a live
// engine's lists sit in the memory its activation backs:
// engine/synth/engine_arena.h).
//
// One owner thread at a time; construction allocates, nothing else does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace varek {

template <class T>
class FixedCapacityList {
    // Entries move between storages by copying their bytes.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // No room until place() gives it some: every append is dropped.
    FixedCapacityList() = default;
    // Any thread but the audio thread. Room for `capacity` entries, every
    // one written once here: the kernel backs the storage now, so an append
    // never waits for it to back a page.
    explicit FixedCapacityList(std::size_t capacity)
        : owned_(new T[capacity]()), items_(owned_.get()), capacity_(capacity) {}

    // Main thread, never while the owner thread uses the list: its storage
    // from here on is the owner's `storage`, room for `capacity` entries
    // that outlives the list's use of it; the entries it holds move there
    // (as many as fit).
    void place(T* storage, std::size_t capacity) {
        size_ = std::min(size_, capacity);
        if (size_ > 0) std::memcpy(static_cast<void*>(storage), items_, size_ * sizeof(T));
        owned_.reset();
        items_ = storage;
        capacity_ = capacity;
    }

    // Owner thread. Appends unless the list is full; a full list drops the
    // entry, counts it and returns false.
    bool push_back(const T& item) {
        if (size_ == capacity_) {
            ++dropped_;
            return false;
        }
        items_[size_++] = item;
        return true;
    }

    // Owner thread. Removes entry `index` by moving the last entry into its
    // place (order is not kept; nothing shifts).
    void swap_remove(std::size_t index) {
        if (index + 1 != size_) items_[index] = items_[size_ - 1];
        --size_;
    }

    void pop_back() { --size_; }
    // Empties the list; the storage stays.
    void clear() { size_ = 0; }

    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    T* begin() { return items_; }
    T* end() { return items_ + size_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    // Appends refused because the list was full, over the list's life.
    std::uint64_t dropped() const { return dropped_; }

private:
    std::unique_ptr<T[]> owned_;  // null: the owner's storage, or none
    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace varek
