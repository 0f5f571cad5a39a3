/*
 * Returns a Pattern whose eight channel patterns are all default-constructed.
 */
#include "models/pattern.h"

namespace varek {

Pattern default_pattern() {
    return {};
}

}  // namespace varek
