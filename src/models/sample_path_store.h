#pragma once
// The file paths of the 16 sample slots (slot = 2 x channel + noise layer),
// held by the parameter tree and persisted as "sample_paths". Shared by handle
// with the threads that load or generate samples; each writer sets one entry
// under the lock.

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace varek {

struct SamplePathStore {
    static constexpr std::size_t SLOT_COUNT = 16;

    std::mutex mutex;
    std::array<std::optional<std::string>, SLOT_COUNT> paths;
};

}  // namespace varek
