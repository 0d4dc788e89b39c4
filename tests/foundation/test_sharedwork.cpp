#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/sharedwork.h"

using namespace tervan;

namespace {

// Every item is worked once, whatever the chunks and cores; the tellings
// come from the calling thread alone, never go back, and the last is the
// whole range once every item is done.
TEST(ShareInChunks, WorksEachItemOnceAndTellsInOrder) {
    const struct {
        size_t begin, end, chunk, cores;
    } cases[] = {{0, 0, 4, 8},   {0, 1, 4, 8},      {0, 1000, 7, 8}, {5, 1005, 1000, 8},
                 {3, 400, 1, 3}, {0, 4095, 128, 1}, {10, 11, 0, 8}};
    for (const auto &c : cases) {
        std::vector<std::atomic<int>> worked(c.end);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<size_t> told;
        bool elsewhere = false;
        const bool went = ShareInChunks(
            c.begin, c.end, c.chunk,
            [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    ++worked[i];
            },
            [&](size_t done) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                told.push_back(done);
                return true;
            },
            c.cores);
        const size_t count = c.end - c.begin;
        EXPECT_TRUE(went) << count;
        for (size_t i = 0; i < c.end; ++i)
            ASSERT_EQ(worked[i], i < c.begin ? 0 : 1) << count << " item " << i;
        EXPECT_FALSE(elsewhere) << count;
        ASSERT_FALSE(told.empty()) << count;
        EXPECT_EQ(told.back(), count);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << count;
        EXPECT_LE(told.size(), (count + std::max<size_t>(1, c.chunk) - 1) / std::max<size_t>(1, c.chunk) + 1);
    }
}

// A telling that says stop starts no chunk after it: the sharing ends
// stopped, short of the range, and is told nothing more; a stop at the
// last telling still stops.
TEST(ShareInChunks, StopsWhenToldSo) {
    std::atomic<size_t> worked{0};
    size_t tellings = 0;
    const bool went = ShareInChunks(
        0, 10000, 10, [&](size_t from, size_t to) { worked += to - from; },
        [&](size_t) {
            ++tellings;
            return false;
        },
        1);
    EXPECT_FALSE(went);
    EXPECT_EQ(tellings, 1u);
    EXPECT_EQ(worked, 10u); // one core: the chunk before the telling alone

    tellings = 0;
    EXPECT_FALSE(ShareInChunks(
        0, 5, 10, [](size_t, size_t) {},
        [&](size_t done) {
            ++tellings;
            return done < 5;
        }));
    EXPECT_EQ(tellings, 1u);
}

// A chunk that fails stops the sharing and its failure comes out of it.
TEST(ShareInChunks, AFailedChunkIsThrown) {
    std::atomic<size_t> worked{0};
    EXPECT_THROW(ShareInChunks(
                     0, 1000, 10,
                     [&](size_t from, size_t to) {
                         if (from <= 500 && 500 < to)
                             throw std::runtime_error("item 500");
                         worked += to - from;
                     },
                     [](size_t) { return true; }),
                 std::runtime_error);
    EXPECT_LT(worked, 1000u);
}

} // namespace
