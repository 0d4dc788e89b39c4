#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "foundation/processmemory.h"

using namespace tervan;

// The heap's state around one block, as the C library reports it.
struct HeapAround {
    size_t heapBefore, mappedBefore;
    size_t heapWithBlock, mappedWithBlock;
    size_t heapAfter, freeAfter;
};

static HeapAround AroundBlock(size_t bytes) {
    HeapAround h{};
    const struct mallinfo2 before = mallinfo2();
    h.heapBefore = before.arena;
    h.mappedBefore = before.hblkhd;
    // through pointers the compiler cannot see through: it may not leave
    // the block out
    void *(*volatile allocate)(size_t) = std::malloc;
    void (*volatile release)(void *) = std::free;
    auto *block = static_cast<char *>(allocate(bytes));
    std::memset(block, 1, bytes); // the pages are really taken
    const struct mallinfo2 with = mallinfo2();
    h.heapWithBlock = with.arena;
    h.mappedWithBlock = with.hblkhd;
    release(block);
    const struct mallinfo2 after = mallinfo2();
    h.heapAfter = after.arena;
    h.freeAfter = after.fordblks;
    return h;
}

// A window's worth of memory, freed when it closes, stays with the program
// for the next window; a block too large for the heap is still given back.
TEST(ProcessMemory, FreedBlocksStayForTheNextWindow) {
    ASSERT_TRUE(KeepFreedMemory());

    constexpr size_t kWindow = size_t{8} << 20;
    const HeapAround window = AroundBlock(kWindow);
    EXPECT_EQ(window.mappedWithBlock, window.mappedBefore) << "a block below 32 MiB comes from the heap";
    EXPECT_GE(window.heapWithBlock, window.heapBefore + kWindow);
    EXPECT_EQ(window.heapAfter, window.heapWithBlock) << "the freed block is not handed back";
    EXPECT_GE(window.freeAfter, kWindow);

    // the same again: served from what was kept, the heap does not grow
    const HeapAround again = AroundBlock(kWindow);
    EXPECT_EQ(again.heapWithBlock, again.heapBefore);

    const HeapAround huge = AroundBlock(kLargeBlockBytes + (size_t{1} << 20));
    EXPECT_GT(huge.mappedWithBlock, huge.mappedBefore) << "a block above 32 MiB is mapped on its own";
    EXPECT_EQ(huge.heapAfter, huge.heapBefore);
}
