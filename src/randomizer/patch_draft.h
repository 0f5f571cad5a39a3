#pragma once
// Write access to the patch under construction for the sound recipes. Writing
// a key the patch already holds replaces the earlier value: that is how a
// recipe overrides the base defaults and how the style rules and the
// modulation tail override a recipe.

#include <cmath>
#include <string_view>

#include "patch/parsed_patch.h"

namespace varek {

class PatchDraft {
public:
    explicit PatchDraft(ParsedPatch& patch) : patch_(patch) {}

    // Inserts the key, or replaces the value it already holds.
    void number(std::string_view key, float value) {
        const auto it = patch_.params.find(key);
        if (it != patch_.params.end()) {
            it->second = value;
        } else {
            patch_.params.emplace(key, value);
        }
    }
    void text(std::string_view key, std::string_view value) {
        const auto it = patch_.enums.find(key);
        if (it != patch_.enums.end()) {
            it->second = value;
        } else {
            patch_.enums.emplace(key, value);
        }
    }

    bool has_number(std::string_view key) const { return patch_.params.contains(key); }
    float number_or(std::string_view key, float fallback) const {
        const auto it = patch_.params.find(key);
        return it == patch_.params.end() ? fallback : it->second;
    }
    // The text under the key, empty when absent.
    std::string_view text_of(std::string_view key) const {
        const auto it = patch_.enums.find(key);
        return it == patch_.enums.end() ? std::string_view{} : std::string_view(it->second);
    }

    // Lowers a present number to the ceiling when it lies above it.
    void limit(std::string_view key, float ceiling) {
        const auto it = patch_.params.find(key);
        if (it != patch_.params.end() && it->second > ceiling) it->second = ceiling;
    }

private:
    ParsedPatch& patch_;
};

// Any thread. Equal-tempered frequency of a MIDI note (69 = 440 Hz), in
// 32-bit floats.
inline float note_frequency(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

}  // namespace varek
