/*
 * Replaces every global operator new and delete with versions that allocate through the C library
 * and, while an AllocationCount on the same thread is alive, count each allocation and each
 * release of a non-null pointer. The counters are thread_local, so work done on other threads
 * never shows in a count; the constructor zeroes them before it switches counting on.
 */
#include "support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t released = 0;

// Null releases are not counted, since deleting a null pointer is allowed and frees nothing.
void counted_release(void* p) {
    if (counting && p) ++released;
    std::free(p);
}

// The plain forms pass an alignment of 0, and they, like any alignment no larger than max_align_t,
// take malloc. A request that then fails has already been counted.
void* counted_allocation(std::size_t size, std::size_t alignment) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would throw below, while new of zero bytes must give a
    // distinct pointer.
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment 64
    // become (100 + 63) / 64 * 64 = 128.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size, 0);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return counted_allocation(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return counted_allocation(size, std::size_t(a));
}
// The nothrow forms too: a library that allocates with them (Mesa's LLVM
// does) and frees with the plain delete would otherwise mix the C library's
// allocator with the one the program started with.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The nothrow forms share the counting path and turn its bad_alloc into null.
    try {
        return counted_allocation(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return counted_allocation(size, std::size_t(a));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return operator new(size, a, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    counted_release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    counted_release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    counted_release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    counted_release(p);
}
void operator delete(void* p) noexcept {
    counted_release(p);
}
void operator delete[](void* p) noexcept {
    counted_release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counted_release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    counted_release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    counted_release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    counted_release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    counted_release(p);
}

namespace varek::test {

// Zeroes the counters before counting starts, so a count covers only this object's lifetime.
AllocationCount::AllocationCount() {
    allocations = 0;
    released = 0;
    counting = true;
}

AllocationCount::~AllocationCount() {
    counting = false;
}

std::size_t AllocationCount::count() const {
    return allocations;
}

std::size_t AllocationCount::releases() const {
    return released;
}

}  // namespace varek::test
