#pragma once
// Seeded random walks of a host's calls into a plug-in: how many run and
// from which seed (a few from seed 1, the same in every run; a longer
// fuzzing run sets VAREK_WALK_SECONDS and VAREK_WALK_SEED, a number or
// "random" for a seed from the clock),
// and the calls a walk made, for the message of a failure so that the walk
// can be replayed from its seed. Values a hostile host hands in come from
// here too. Header-only.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "support/dsp_probe.h"

namespace varek::test {

class WalkBudget {
public:
    // `walks` walks from seed 1, unless the environment asks for a time.
    explicit WalkBudget(int walks = 3) : walk_count_(walks) {
        if (const char* text = std::getenv("VAREK_WALK_SECONDS")) seconds_ = std::atof(text);
        if (const char* text = std::getenv("VAREK_WALK_SEED")) {
            next_seed_ = std::string(text) == "random"
                             ? std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
                             : std::strtoull(text, nullptr, 10);
        }
    }
    // The seed of the next walk while walks or time are left (the first walk always runs).
    bool next(std::uint64_t& seed) {
        if (seconds_ > 0.0) {
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            if (walks_ > 0 && spent >= seconds_) return false;
        } else if (walks_ >= walk_count_) {
            return false;
        }
        ++walks_;
        seed = next_seed_++;
        return true;
    }
    int walks() const { return walks_; }

private:
    int walk_count_;
    double seconds_ = 0.0;
    std::uint64_t next_seed_ = 1;
    int walks_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The last calls of a walk, newest last (any thread may add). While it
// lives, a sanitizer's report of the process's death ends with it.
class WalkTrace {
public:
    explicit WalkTrace(std::uint64_t seed) : seed_(seed) {
        current() = this;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback([] {
            if (WalkTrace* trace = current()) std::fprintf(stderr, "%s", trace->text().c_str());
        });
#endif
    }
    ~WalkTrace() {
        if (current() == this) current() = nullptr;
    }
    WalkTrace(const WalkTrace&) = delete;
    WalkTrace& operator=(const WalkTrace&) = delete;

    void add(std::string call) {
        std::lock_guard lock(mutex_);
        if (calls_.size() == KEPT) calls_.pop_front();
        calls_.push_back(std::move(call));
        ++count_;
    }
    std::string text() const {
        std::lock_guard lock(mutex_);
        std::string out =
            "walk seed " + std::to_string(seed_) + ", call " + std::to_string(count_) + "; the last calls:\n";
        for (const std::string& call : calls_) out += "  " + call + "\n";
        return out;
    }

private:
    static WalkTrace*& current() {
        static WalkTrace* trace = nullptr;
        return trace;
    }
    static constexpr std::size_t KEPT = 60;
    std::uint64_t seed_;
    mutable std::mutex mutex_;
    std::deque<std::string> calls_;
    std::size_t count_ = 0;
};

// A value a host may hand in where a number in [0, 1] (or a parameter's
// range) belongs: mostly plain, sometimes out of range or not a number.
inline double hostile_value(SeededRandom& rng) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double odd[] = {std::nan(""), inf, -inf, -1e300, -1.0,  -1e-300,
                          0.0,          1.0, 2.0,  1e300,  127.0, 1e-310};
    if (rng.chance(0.6)) return rng.uniform(0.f, 1.f);
    return odd[std::size_t(rng.uniform_int(0, int(std::size(odd)) - 1))];
}

// A block length of a host whose largest is `max`: often 1, `max` or odd.
inline std::uint32_t host_block_frames(SeededRandom& rng, std::uint32_t max) {
    switch (rng.uniform_int(0, 5)) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return max;
        case 3:
            return max > 1 ? (std::uint32_t(rng.uniform_int(0, int(max - 1) / 2)) * 2 + 1) : 1;
        default:
            return std::uint32_t(rng.uniform_int(1, int(max)));
    }
}

}  // namespace varek::test
