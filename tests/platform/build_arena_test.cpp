// The build's arena: what containers take from it while it lives, and the heap outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "build_arena.h"

using engine::ArenaAllocator;
using engine::BuildArena;

TEST(BuildArena, TakesAlignedPiecesInGrowingBlocksAndNestsOverAnOuterOne) {
    BuildArena outer;
    EXPECT_EQ(BuildArena::Current(), &outer);
    {
        BuildArena inner;
        EXPECT_EQ(BuildArena::Current(), &inner);
        for (std::size_t align : {1u, 8u, 16u, 64u}) {
            void* p = inner.Take(3, align);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << align;
        }
        // A piece larger than any block gets a block of its own; the small ones after it still fit.
        void* big = inner.Take(20u << 20, 16);
        ASSERT_NE(big, nullptr);
        static_cast<char*>(big)[(20u << 20) - 1] = 1;
        EXPECT_GE(inner.BlockBytes(), 20u << 20);
        EXPECT_EQ(outer.BlockBytes(), 0u);
    }
    EXPECT_EQ(BuildArena::Current(), &outer);
}

TEST(BuildArena, ContainersUseItWhileItLivesAndTheHeapOutside) {
    using Map = std::map<int, std::vector<int, ArenaAllocator<int>>, std::less<>,
                         ArenaAllocator<std::pair<const int, std::vector<int, ArenaAllocator<int>>>>>;
    {
        BuildArena arena;
        Map m;
        for (int i = 0; i < 1000; ++i) m[i % 37].push_back(i);
        EXPECT_EQ(m[5].size(), 27u);
        EXPECT_GT(arena.BlockBytes(), 1000 * sizeof(int));
    }  // freed with the arena (under the address sanitizer, any heap free of its pieces shows)
    Map heap;  // no arena: the heap, freed piece by piece
    for (int i = 0; i < 100; ++i) heap[i].assign(3, i);
    heap.clear();
    EXPECT_EQ(BuildArena::Current(), nullptr);
}
