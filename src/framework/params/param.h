#pragma once
// Base of every host parameter. A parameter has a display name, an optional
// unit, flags, and one current value that hosts, the editor and automation
// read and write either in its own unit (the plain value) or normalised to
// 0..1 (the host's form). The typed classes (FloatParam, IntParam, BoolParam,
// EnumParam) add a lock-free read of the plain value for the audio thread.
//
// Values are atomics: any thread may read or set them; setting never
// allocates. Text conversion allocates and belongs to the main or GUI thread.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

enum class ParamKind : std::uint8_t { Float, Int, Bool, Enum };

// Host-facing flags. No parameter of the instrument sets one; the wrappers
// use them for parameters of their own (the VST3 controller parameters).
enum ParamFlag : std::uint8_t {
    PARAM_NON_AUTOMATABLE = 1 << 0,
    PARAM_HIDDEN = 1 << 1,
    PARAM_BYPASS = 1 << 2,
};

class Param {
public:
    virtual ~Param() = default;

    // Any thread. Fixed at construction.
    ParamKind kind() const { return kind_; }
    std::string_view name() const { return name_; }
    std::string_view unit() const { return unit_; }
    std::uint8_t flags() const { return flags_; }

    // Any thread. The current value; an enum reads as its index, a bool as 0 or 1.
    virtual float plain_value() const = 0;
    // Any thread. Clamped into the range and snapped for discrete kinds; NaN is ignored.
    virtual void set_plain_value(float plain) = 0;
    virtual float default_plain_value() const = 0;

    // Any thread. Pure conversions between the two forms; nothing is stored.
    virtual float normalized_for_plain(float plain) const = 0;
    virtual float plain_for_normalized(float normalized) const = 0;

    // Number of steps between the lowest and the highest value for the
    // discrete kinds (int: max - min, enum: count - 1, bool: 1); 0 for a float.
    virtual int step_count() const = 0;

    // Main or GUI thread. The display text of a plain value; `with_unit`
    // appends the unit text unless a value formatter writes the whole text.
    virtual std::string text_for_plain(float plain, bool with_unit) const = 0;
    // Main or GUI thread. The plain value a display text stands for, or
    // nothing when the text does not read as one.
    virtual std::optional<float> plain_for_text(std::string_view text) const = 0;

    // Any thread. Conveniences over the calls above.
    float normalized_value() const { return normalized_for_plain(plain_value()); }
    void set_normalized_value(float normalized) { set_plain_value(plain_for_normalized(normalized)); }
    float default_normalized_value() const { return normalized_for_plain(default_plain_value()); }
    void reset_to_default() { set_plain_value(default_plain_value()); }

    // Any thread. How many values have been written (and parameters built)
    // in this process so far. A reader that takes this count before it reads
    // some parameters and finds it the same next time knows none of them
    // changed meanwhile (a write counts after its value is stored).
    static std::uint64_t values_written() { return values_written_.load(std::memory_order_acquire); }

    // Main or GUI thread.
    std::string text_for_normalized(float normalized, bool with_unit = true) const {
        return text_for_plain(plain_for_normalized(normalized), with_unit);
    }
    std::optional<float> normalized_for_text(std::string_view text) const {
        auto plain = plain_for_text(text);
        if (!plain) return std::nullopt;
        return normalized_for_plain(*plain);
    }

protected:
    Param(ParamKind kind, std::string_view name, std::string_view unit = {})
        : name_(name), unit_(unit), kind_(kind) {
        count_value_written();
    }
    Param(const Param& other)
        : name_(other.name_), unit_(other.unit_), kind_(other.kind_), flags_(other.flags_) {
        count_value_written();
    }
    Param& operator=(const Param&) = delete;
    void set_flags(std::uint8_t flags) { flags_ = flags; }
    // Any thread, right after a value was stored.
    static void count_value_written() { values_written_.fetch_add(1, std::memory_order_release); }

private:
    // Names and units are literals with static storage: building a parameter
    // allocates nothing.
    std::string_view name_;
    std::string_view unit_;
    ParamKind kind_;
    std::uint8_t flags_ = 0;
    static inline std::atomic<std::uint64_t> values_written_{0};
};

}  // namespace varek
