/*
 * Tests a pool that rounds each request up to a multiple of 8 bytes, serves each such size class
 * from chunks of blocks, and sends sizes above the limit given at construction to the general
 * heap. The tests check where class boundaries fall, block alignment, the order in which freed
 * blocks are reused, and how the process ends when memory cannot be had or, under the malloc
 * build, when a block is misused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/SmallBlockPool.h"
#include "platform/sanitizers.h"

TEST(SmallBlockPool, ClassBoundaries)
{
    // With a limit of 500 the pool reports 126 classes. The cases below show sizes 0 to 8 sharing
    // the 8-byte class and 497 to 500 landing on 504.
    SmallBlockPool pool(500);
    EXPECT_EQ(pool.GetClassCount(), 126);
    struct Case {
        int size;
        int blockSize;  // -1: the general heap
    } cases[] = {{0, 8}, {1, 8}, {4, 8}, {5, 8}, {9, 16}, {12, 16}, {497, 504}, {500, 504}, {501, -1}};
    for (const Case& c : cases) {
        const SmallBlockClass* blockClass = pool.ClassFor(c.size);
        // A null class means the size goes to the general heap, and Alloc and Free must still pair
        // up for it, given the same size.
        if (c.blockSize < 0) {
            EXPECT_EQ(blockClass, nullptr) << c.size;
            void* heap = pool.Alloc(c.size);
            pool.Free(heap, c.size);
        } else {
            ASSERT_NE(blockClass, nullptr) << c.size;
            EXPECT_EQ(blockClass->blockSize, c.blockSize) << c.size;
            // Each chunk holds 4000 / blockSize blocks: 4000 / 8 = 500 for the smallest class, and
            // 4000 / 504 = 7 for the largest.
            EXPECT_EQ(blockClass->blocksPerChunk, 4000 / c.blockSize);
        }
    }
    // Sizes that round to the same block size share one class object, not two equal ones.
    EXPECT_EQ(pool.ClassFor(497), pool.ClassFor(500));
}

TEST(SmallBlockPool, BlocksAreAlignedAndRecycledMostRecentlyFreedFirst)
{
    SmallBlockPool pool(500);
    const SmallBlockClass& small = *pool.ClassFor(4);
    std::vector<void*> blocks;
    for (int i = 0; i < 501; ++i) blocks.push_back(pool.Alloc(4));  // 500 blocks of 8 bytes a chunk
    // The 501st allocation needs a second chunk, so 2 × 500 = 1000 blocks exist while 501 are in
    // use.
    EXPECT_EQ(small.totalBlocks, 1000);
    EXPECT_EQ(small.blocksInUse, 501);
    for (void* block : blocks) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
    // Within a chunk the blocks are handed out in address order.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), 8);
    for (void* block : blocks) pool.Free(block, 4);
    EXPECT_EQ(small.blocksInUse, 0);
    // Blocks come back last freed first, which is the reverse of the free order. A request of 3
    // bytes still picks the 8-byte class.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) EXPECT_EQ(pool.Alloc(3), *it);
    // Reuse added no chunk.
    EXPECT_EQ(small.totalBlocks, 1000);
    for (void* block : blocks) pool.Free(block, 4);
    EXPECT_EQ(small.blocksInUse, 0);
}

#ifdef VEL_POOL_MALLOC
// With every block on the general heap, AddressSanitizer catches a write past the size asked for.
TEST(PoolMallocDeathTest, AnOverrunIsSeenBySanitizer)
{
    EXPECT_DEATH(
        {
            char* block = static_cast<char*>(PoolAlloc(24));
            block[24] = 1;
            PoolFree(block, 24);
        },
        "heap-buffer-overflow");
}

// Freeing with a size other than the one allocated ends the process. Any message passes.
TEST(PoolMallocDeathTest, AWrongSizeAtFreeIsCaught) { EXPECT_DEATH(PoolFree(PoolAlloc(24), 32), ""); }
#endif

#if !defined(VEL_ADDRESS_SANITIZER)
// The allocator's own report of a request it cannot meet replaces AddressSanitizer's here.
TEST(SmallBlockPoolDeathTest, MemoryThatCannotBeHadEndsTheProcessWithAMessage)
{
    SmallBlockPool pool(500);
    // 2^62 bytes cannot be had, so the pool exits with code 255 and a message containing "Out of
    // memory" instead of returning null.
    EXPECT_EXIT(pool.Alloc(static_cast<std::size_t>(1) << 62), testing::ExitedWithCode(255), "Out of memory");
}
#endif
