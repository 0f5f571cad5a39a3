/*
 * Maps raw parameter values to the label index a combo shows and to the menu entry it highlights,
 * using the tables declared with them.
 */
#include "widgets/filter_names.h"

namespace varek {
namespace {

int shown(int value, std::size_t count) {
    // Value 0 and any out-of-range value both show entry 0: type 9 or -3 shows LP.
    return value >= 1 && std::size_t(value) < count ? value : 0;
}

template <std::size_t N>
std::optional<int> offered(int value, const std::array<int, N>& menu) {
    // Type 4 (Low Shelf) is absent from FILTER_TYPE_MENU, so it is shown but highlighted nowhere.
    for (const int entry : menu) {
        if (entry == value) return value;
    }
    return std::nullopt;
}

}  // namespace

int shown_filter_type(int value) {
    return shown(value, FILTER_TYPE_LABELS.size());
}

int shown_filter_model(int value) {
    return shown(value, FILTER_MODEL_LABELS.size());
}

std::optional<int> filter_type_highlight(int value) {
    return offered(shown_filter_type(value), FILTER_TYPE_MENU);
}

std::optional<int> filter_model_highlight(int value) {
    return offered(shown_filter_model(value), FILTER_MODEL_MENU);
}

std::string_view filter_type_label(int value) {
    return FILTER_TYPE_LABELS[std::size_t(shown_filter_type(value))];
}

std::string_view filter_model_label(int value) {
    return FILTER_MODEL_LABELS[std::size_t(shown_filter_model(value))];
}

}  // namespace varek
