#pragma once
// The hot loops come in a form per vector width (src/dsp/vector_width.h),
// and each form must give the same bits. A test runs its check once per
// width this processor runs; valgrind, which hides AVX-512 from the program,
// leaves four and eight.

#include <string>

#include "dsp/vector_width.h"

namespace varek::test {

// Main thread. check(width) with the hot loops limited to four lanes, then
// eight and sixteen where the processor has them; the limit is lifted after.
template <class Check>
void for_each_vector_width(Check&& check) {
    const VectorWidth widest = widest_vector_width();
    for (const VectorWidth w : {VectorWidth::Four, VectorWidth::Eight, VectorWidth::Sixteen}) {
        if (int(w) > int(widest)) break;
        const VectorWidth before = limit_vector_width(w);
        check(w);
        limit_vector_width(before);
    }
}

// Any thread. "4 lanes", "8 lanes" or "16 lanes", for failure messages.
inline std::string lanes_name(VectorWidth w) {
    return std::to_string(int(w)) + " lanes";
}

}  // namespace varek::test
