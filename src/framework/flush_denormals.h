#pragma once
// Flush-to-zero and denormals-are-zero for the length of one call into the
// plug-in. Subnormal numbers in feedback paths cost a hundred times the
// normal time on x86; these two modes make them zero. They are set on the
// host's thread only while our code runs: the guard restores the caller's
// whole MXCSR when it ends, so the host's own DSP keeps its modes.

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VAREK_HAS_MXCSR 1
#else
#define VAREK_HAS_MXCSR 0
#endif

namespace varek {

inline constexpr std::uint32_t MXCSR_FLUSH_TO_ZERO = 0x8000;       // bit 15
inline constexpr std::uint32_t MXCSR_DENORMALS_ARE_ZERO = 0x0040;  // bit 6

// Audio thread (any thread). Scope-bound; not copyable.
class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() {
#if VAREK_HAS_MXCSR
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | MXCSR_FLUSH_TO_ZERO | MXCSR_DENORMALS_ARE_ZERO);
#endif
    }
    ~ScopedFlushDenormals() {
#if VAREK_HAS_MXCSR
        _mm_setcsr(saved_);
#endif
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    std::uint32_t saved_ = 0;
};

}  // namespace varek
