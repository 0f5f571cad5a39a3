#pragma once
// A step's condition on the pattern's pass count p: the number of completed
// passes of the pattern since playback started (0 on the first pass).

#include <cstdint>

namespace varek {

enum class TrigConditionKind : std::uint8_t {
    None = 0,      // always plays
    Ratio = 1,     // plays on the a-th of every b passes
    NotRatio = 2,  // plays on every pass that Ratio(a, b) skips
    First = 3,     // only on the first pass
    NotFirst = 4,  // on every pass but the first
};

struct TrigCondition {
    TrigConditionKind kind = TrigConditionKind::None;
    // Used by Ratio and NotRatio only; 0 elsewhere.
    std::uint8_t a = 0;
    std::uint8_t b = 0;

    static constexpr TrigCondition none() { return {}; }
    static constexpr TrigCondition ratio(std::uint8_t a, std::uint8_t b) {
        return {TrigConditionKind::Ratio, a, b};
    }
    static constexpr TrigCondition not_ratio(std::uint8_t a, std::uint8_t b) {
        return {TrigConditionKind::NotRatio, a, b};
    }
    static constexpr TrigCondition first() { return {TrigConditionKind::First, 0, 0}; }
    static constexpr TrigCondition not_first() { return {TrigConditionKind::NotFirst, 0, 0}; }

    // Any thread (the audio thread per step). Whether the step plays on pass
    // `pass`. Ratio: pass mod max(b, 1) == max(a, 1) - 1, so (0, 0) plays
    // always and an a above b never.
    constexpr bool plays(std::uint64_t pass) const {
        switch (kind) {
            case TrigConditionKind::None:
                return true;
            case TrigConditionKind::Ratio:
                return ratio_hit(pass);
            case TrigConditionKind::NotRatio:
                return !ratio_hit(pass);
            case TrigConditionKind::First:
                return pass == 0;
            case TrigConditionKind::NotFirst:
                return pass > 0;
        }
        return true;
    }

    bool operator==(const TrigCondition&) const = default;

private:
    constexpr bool ratio_hit(std::uint64_t pass) const {
        const std::uint64_t every = b > 1 ? b : 1;
        const std::uint64_t which = a > 1 ? a : 1;
        return pass % every == which - 1;
    }
};

}  // namespace varek
