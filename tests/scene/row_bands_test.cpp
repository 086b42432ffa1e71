/*
 * Checks that ForRowBands hands each row of a job to its callback exactly once, as the first and
 * end rows of a band, for empty, tiny and huge jobs; that a call made from inside a band
 * completes; and that many short jobs in a row all finish.
 */
#include "scene/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tav {
namespace {

TEST(RowBands, EveryRowIsWorkedOnceWhateverTheSplit)
{
    struct Case {
        int rows;
        int64_t pixels;
    } cases[] = {{0, 0}, {1, 1}, {1, int64_t(1) << 30}, {7, int64_t(1) << 30}, {3000, 12000000}, {50, 100}};
    for (const Case &c : cases) {
        // Atomic, as bands may run at once; any row seen zero times or twice fails below.
        std::vector<std::atomic<int>> seen(static_cast<size_t>(c.rows));
        ForRowBands(c.rows, c.pixels, [&](int first, int end) {
            EXPECT_LE(0, first);
            EXPECT_LE(end, c.rows);
            for (int y = first; y < end; ++y) ++seen[static_cast<size_t>(y)];
        });
        for (int y = 0; y < c.rows; ++y) EXPECT_EQ(seen[static_cast<size_t>(y)], 1) << c.rows << " rows, row " << y;
    }
}

TEST(RowBands, ACallFromInsideABandRunsOnItsCaller)
{
    // Bands that split their own rows again must neither wait on the pool
    // they are part of nor lose rows.
    std::atomic<int> inner{0};
    ForRowBands(64, int64_t(1) << 30, [&](int first, int end) {
        ForRowBands(end - first, int64_t(1) << 30, [&](int a, int b) { inner += b - a; });
    });
    EXPECT_EQ(inner, 64);
}

TEST(RowBands, RepeatedSmallJobsAllFinish)
{
    int64_t total = 0;
    // 2000 jobs of 16 rows each must add up to 32000 rows.
    for (int i = 0; i < 2000; ++i) {
        std::atomic<int> rows{0};
        ForRowBands(16, int64_t(1) << 24, [&](int first, int end) { rows += end - first; });
        total += rows;
    }
    EXPECT_EQ(total, 2000 * 16);
}

}  // namespace
}  // namespace tav
