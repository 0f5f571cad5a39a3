#include "framework/flush_denormals.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace varek {
namespace {

#if VAREK_HAS_MXCSR
// Through volatile copies, so the compiler cannot fold the product.
float multiply(float a, float b) {
    volatile float x = a;
    volatile float y = b;
    return x * y;
}

TEST(ScopedFlushDenormals, FlushesSubnormalsInsideAndRestoresTheCallersModes) {
    const std::uint32_t before = _mm_getcsr();
    // A caller with unusual modes of its own: rounding toward zero, FTZ off.
    const std::uint32_t callers = (before & ~(MXCSR_FLUSH_TO_ZERO | MXCSR_DENORMALS_ARE_ZERO)) | 0x6000;
    _mm_setcsr(callers);
    const float tiny = FLT_MIN;            // smallest normal float
    EXPECT_NE(multiply(tiny, 0.5f), 0.f);  // a subnormal result survives
    {
        ScopedFlushDenormals guard;
        const std::uint32_t inside = _mm_getcsr();
        EXPECT_EQ(inside & (MXCSR_FLUSH_TO_ZERO | MXCSR_DENORMALS_ARE_ZERO),
                  MXCSR_FLUSH_TO_ZERO | MXCSR_DENORMALS_ARE_ZERO);
        EXPECT_EQ(multiply(tiny, 0.5f), 0.f);
    }
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, callers & ~0x3Fu);  // all but the sticky exception flags
    EXPECT_NE(multiply(tiny, 0.5f), 0.f);
    _mm_setcsr(before);
}
#endif

}  // namespace
}  // namespace varek
