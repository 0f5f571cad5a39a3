/*
 * Calls block on a thread started in the constructor, sleeping to fixed deadlines, until the
 * destructor sets stop_ and joins.
 */
#include "support/audio_blocks.h"

#include <utility>

namespace varek::test {

AudioBlocks::AudioBlocks(std::chrono::microseconds period, std::function<void()> block)
    : thread_([this, period, block = std::move(block)] {
          auto next = std::chrono::steady_clock::now();
          while (!stop_.load()) {
              block();
              blocks_.fetch_add(1);
              // Deadlines grow from the start, so a late block shortens the next sleeps rather
              // than shifting the schedule.
              next += period;
              std::this_thread::sleep_until(next);
          }
      }) {}

AudioBlocks::~AudioBlocks() {
    stop_.store(true);
    thread_.join();
}

}  // namespace varek::test
