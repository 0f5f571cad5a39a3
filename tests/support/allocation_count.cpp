#include "support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t released = 0;

void counted_release(void* p) {
    if (counting && p) ++released;
    std::free(p);
}

void* counted_allocation(std::size_t size, std::size_t alignment) {
    if (counting) ++allocations;
    if (size == 0) size = 1;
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
