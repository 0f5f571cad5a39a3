// The program exports these (ENABLE_EXPORTS, default visibility), so they stand in for the C
// library's functions for the loaded plug-in as well; each forwards to the
// C library's own.

#include "support/dlopen_host/lock_count.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace {

// Per thread, so waits made on other threads never reach a LockCount on this one.
thread_local bool counting = false;
thread_local std::size_t waits = 0;

template <class F>
F next_function(const char* name) {
    // RTLD_NEXT finds the next definition after this program's in the loader's search order, which
    // is the C library's.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void note_wait() {
    if (counting) ++waits;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) {
    // The function-local static looks up the real function once, on the first call; the wait is
    // noted before the call, so every attempt that may block is counted whether or not it blocked.
    static const auto real = next_function<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    note_wait();
    return real(mutex);
}

__attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    static const auto real = next_function<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    note_wait();
    return real(lock);
}

__attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    static const auto real = next_function<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    note_wait();
    return real(lock);
}

__attribute__((visibility("default"))) int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) {
    static const auto real = next_function<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    note_wait();
    return real(cond, mutex);
}

__attribute__((visibility("default"))) int sem_wait(sem_t* semaphore) {
    static const auto real = next_function<int (*)(sem_t*)>("sem_wait");
    note_wait();
    return real(semaphore);
}

}  // extern "C"

namespace varek::test {

LockCount::LockCount() {
    // Construction zeroes this thread's tally and turns counting on; the destructor only turns it
    // off.
    waits = 0;
    counting = true;
}

LockCount::~LockCount() {
    counting = false;
}

std::size_t LockCount::count() const {
    return waits;
}

}  // namespace varek::test
