#include "dsp/line_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "support/allocation_count.h"
#include "support/thread_page_faults.h"

namespace varek::line_buffer_test {
namespace {

// Pages of `line` the process has written (present and its own, which the
// kernel's shared zero page never is), from /proc/self/pagemap.
std::size_t written_pages(const LineBuffer& line) {
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return ~std::size_t(0);
    const auto first = reinterpret_cast<std::uintptr_t>(line.data()) / std::uintptr_t(page);
    const auto last =
        (reinterpret_cast<std::uintptr_t>(line.data() + line.size()) - 1) / std::uintptr_t(page);
    std::size_t written = 0;
    for (std::uintptr_t p = first; p <= last; ++p) {
        std::uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(p * sizeof entry)) != sizeof entry) break;
        const bool present = (entry >> 63) & 1, exclusive = (entry >> 56) & 1;
        if (present && exclusive) ++written;
    }
    close(fd);
    return written;
}

constexpr std::size_t LONG_LINE = 1 << 18;  // a megabyte: 256 pages of 4 KiB

TEST(LineBuffer, ALineNeverWrittenBacksNoPageThroughClearsCopiesAndChecks) {
    LineBuffer line(LONG_LINE);
    line.clear();
    EXPECT_TRUE(line.silent());
    LineBuffer twin(LONG_LINE);
    twin = line;
    const LineBuffer copy(line);
    line.resize_keeping(LONG_LINE + 1000);
    EXPECT_EQ(written_pages(line), 0u);
    EXPECT_EQ(written_pages(twin), 0u);
    EXPECT_EQ(written_pages(copy), 0u);
    // One written cell backs its page; a copy into a line never written
    // backs the same one page (reading the source may back its pages where
    // the kernel has no shared zero page).
    line[LONG_LINE / 2] = 1.f;
    EXPECT_EQ(written_pages(line), 1u);
    twin = line;
    EXPECT_EQ(written_pages(twin), 1u);
}

// Backing a line (as a voice's activation does) takes every page from the
// kernel before the audio thread runs: writing every cell afterwards costs
// the writing thread no page fault, and the cells keep what they held. A
// line backed but never written still counts as silent.
TEST(LineBuffer, ABackedLineHoldsEveryPageAndWritesCostNoFault) {
    LineBuffer fresh(LONG_LINE), written(LONG_LINE);
    written[3] = -0.f;
    written[LONG_LINE - 1] = 2.f;
    for (LineBuffer* line : {&fresh, &written}) line->back_pages();
    const std::size_t pages = LONG_LINE * sizeof(float) / std::size_t(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(written_pages(fresh), pages);
    EXPECT_EQ(written_pages(written), pages);
    EXPECT_TRUE(fresh.backed());
    EXPECT_TRUE(fresh.silent());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::as_const(written)[3]), std::bit_cast<std::uint32_t>(-0.f));
    EXPECT_EQ(std::as_const(written)[LONG_LINE - 1], 2.f);

    const std::size_t faults = test::thread_page_faults();
    for (float& cell : fresh) cell = 1.f;
    if (test::PAGE_FAULTS_COUNTED) {
        EXPECT_EQ(test::thread_page_faults() - faults, 0u);
    }
}

TEST(LineBuffer, ClearLeavesOnlyPlusZeroAndCopiesAreExactWithoutAllocating) {
    // Backed lines copy whole, the others run by run.
    for (const bool backed : {false, true})
        for (const std::size_t size : {std::size_t(100), LONG_LINE}) {
            SCOPED_TRACE(size);
            SCOPED_TRACE(backed ? "backed" : "not backed");
            LineBuffer line(size), other(size);
            if (backed) {
                line.back_pages();
                other.back_pages();
            }
            line[0] = -0.f;
            line[size - 1] = 3.f;
            other[size / 2] = 2.f;
            EXPECT_FALSE(line.silent());
            {
                test::AllocationCount count;
                other = line;  // a stereo pair's sides on the audio thread
                line.clear();
                EXPECT_EQ(count.count(), 0u);
            }
            EXPECT_TRUE(line.silent());
            for (const float cell : std::as_const(line)) ASSERT_EQ(std::bit_cast<std::uint32_t>(cell), 0u);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::as_const(other)[0]),
                      std::bit_cast<std::uint32_t>(-0.f));
            EXPECT_EQ(std::as_const(other)[size / 2], 0.f);
            EXPECT_EQ(std::as_const(other)[size - 1], 3.f);
            // A longer line keeps the cells that fit, the rest +0.
            other.resize_keeping(size + 7);
            ASSERT_EQ(other.size(), size + 7);
            EXPECT_EQ(std::as_const(other)[size - 1], 3.f);
            EXPECT_EQ(std::as_const(other)[size + 6], 0.f);
        }
}

}  // namespace
}  // namespace varek::line_buffer_test
