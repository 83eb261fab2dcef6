/*
 * Drives the heap through GetMem, FreeMem, MaxAvail and MemAvail and checks the byte accounting
 * they report. The fixture builds a 10 KB machine before a test, and a test that needs another
 * size calls Init again to replace the heap. Expected values come from kHeader and Cost, so they
 * hold only while the allocator keeps a 16-byte header and 16-byte steps. A free block pays for a
 * header too, which is why an empty heap offers its size minus 16. The last tests turn to
 * HeapBlock ownership, rejected frees and the four-byte pointer form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "platform/host.h"

namespace {

using namespace platform;

// Every block costs one header paragraph and whole paragraphs of room.
constexpr std::size_t kHeader = 16;
// Rounds the request up to a multiple of 16, with 16 as the floor, then adds the header. Cost(0)
// and Cost(16) are both 32; Cost(17) is 16 + 32 = 48.
std::size_t Cost(std::size_t size) {
    return kHeader + std::max<std::size_t>(16, (size + 15) / 16 * 16);
}

class Heap : public ::testing::Test {
  protected:
    void Init(std::size_t bytes) {
        MachineOptions o;
        o.heap_bytes = bytes;
        InitMachine(o);
    }
    void SetUp() override { Init(10 * 1024); }
};

TEST_F(Heap, FreshHeapIsOneFreeBlock) {
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
    EXPECT_EQ(MemAvail(), MaxAvail());
    Init(450 * 1024);
    EXPECT_EQ(MaxAvail(), 450 * 1024 - kHeader);
    // 1000 bytes hold 62 full paragraphs, which is 992; the odd 8 bytes are not used.
    Init(1000);  // whole paragraphs only
    EXPECT_EQ(MaxAvail(), 992 - kHeader);
}

TEST_F(Heap, TooSmallArenaHasNoRoom) {
    // 31 bytes round down to a single paragraph, and the header alone takes that. The smallest
    // block with room needs 32.
    for (std::size_t bytes : {0, 16, 31}) {
        Init(bytes);
        EXPECT_EQ(MaxAvail(), 0u) << bytes;
        EXPECT_EQ(MemAvail(), 0u) << bytes;
        EXPECT_EQ(GetMem(1), nullptr) << bytes;
    }
}

TEST_F(Heap, LargestFreeBlockCanBeTakenAndThenTheHeapIsExhausted) {
    void* all = GetMem(MaxAvail());
    ASSERT_NE(all, nullptr);
    // Fills the room to its last byte. The FreeMem below still has to find its header intact, so
    // the bookkeeping must lie outside the room handed out.
    std::memset(all, 0x5A, 10 * 1024 - kHeader);
    EXPECT_EQ(MaxAvail(), 0u);
    EXPECT_EQ(MemAvail(), 0u);
    EXPECT_EQ(GetMem(1), nullptr);
    // A request for 0 bytes still costs 32, so it fails on a full heap like any other.
    EXPECT_EQ(GetMem(0), nullptr);
    FreeMem(all);
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

TEST_F(Heap, RequestsLargerThanTheLargestBlockFailAndChangeNothing) {
    const std::size_t before = MaxAvail();
    // The last two sizes guard the rounding: adding 15 to SIZE_MAX - 14 wraps to 0, and to
    // SIZE_MAX gives 14. An allocator that rounded before comparing would take them for tiny
    // requests and succeed.
    for (std::size_t size : {before + 1, before + 16, std::size_t{1} << 40, SIZE_MAX, SIZE_MAX - 14}) {
        EXPECT_EQ(GetMem(size), nullptr) << size;
        EXPECT_EQ(MaxAvail(), before);
    }
}

TEST_F(Heap, BlocksAreAlignedDistinctAndCostWholeParagraphs) {
    std::vector<std::pair<uint8_t*, std::size_t>> blocks;
    std::size_t used = 0;
    for (std::size_t size : {0, 1, 15, 16, 17, 100, 1000}) {
        auto* p = static_cast<uint8_t*>(GetMem(size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        blocks.emplace_back(p, size);
        used += Cost(size);
        // The blocks are cut from one free block, so a single free header is subtracted
        // throughout. After all seven sizes used is 1328 and 10224 - 1328 = 8896 bytes remain.
        EXPECT_EQ(MemAvail(), 10 * 1024 - kHeader - used) << size;
    }
    // Filling each block completely leaves the others intact.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].first, static_cast<int>(i + 1), blocks[i].second);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = 0; j < blocks[i].second; ++j) ASSERT_EQ(blocks[i].first[j], i + 1);
    std::set<uint8_t*> distinct;
    for (auto& b : blocks) distinct.insert(b.first);
    EXPECT_EQ(distinct.size(), blocks.size());
    for (auto& b : blocks) FreeMem(b.first);
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

TEST_F(Heap, FragmentationLimitsTheLargestBlockAndFreeingMergesNeighbours) {
    // Ten blocks of 1 KB each (header included) fill the heap exactly.
    std::vector<void*> b;
    for (int i = 0; i < 10; ++i) b.push_back(GetMem(1024 - kHeader));
    ASSERT_EQ(std::count(b.begin(), b.end(), nullptr), 0);
    EXPECT_EQ(MemAvail(), 0u);
    for (int i = 0; i < 10; i += 2) FreeMem(b[i]);
    // The five freed blocks have live neighbours, so none can merge and each keeps its own header:
    // 5 * 1008 = 5040 bytes in total, but no more than 1008 in one piece.
    EXPECT_EQ(MemAvail(), 5 * (1024 - kHeader));
    EXPECT_EQ(MaxAvail(), 1024 - kHeader);
    EXPECT_EQ(GetMem(1024 - kHeader + 1), nullptr);
    FreeMem(b[3]);  // joins blocks 2, 3 and 4
    // Merging turns the headers of blocks 3 and 4 into room: 3 * 1024 - 16 = 3056, not 3 * 1008 =
    // 3024.
    EXPECT_EQ(MaxAvail(), 3 * 1024 - kHeader);
    void* big = GetMem(3 * 1024 - kHeader);
    EXPECT_EQ(big, b[2]);  // first fit: the joined block starts where block 2 did
    FreeMem(big);
    // Block 3 went back as part of big, so freeing it here would be a second free.
    for (int i = 1; i < 10; i += 2)
        if (i != 3) FreeMem(b[i]);
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

TEST_F(Heap, FirstFitTakesTheLowestBlockThatIsLargeEnough) {
    void* a = GetMem(100);
    void* b = GetMem(500);
    void* c = GetMem(100);
    void* d = GetMem(100);
    FreeMem(b);
    FreeMem(d);  // joins the free rest of the heap
    // Both the hole left by b and the large tail could hold 200 bytes; the hole wins because it
    // lies lower.
    EXPECT_EQ(GetMem(200), b);
    FreeMem(a);
    FreeMem(c);
}

TEST_F(Heap, EveryOrderOfFreeingRestoresTheWholeHeap) {
    std::vector<int> order = {0, 1, 2, 3};
    // next_permutation walks all 24 orders only because the vector starts sorted. Between them
    // they free a block with its lower, upper, both or neither neighbour already free.
    do {
        Init(10 * 1024);
        void* blocks[4];
        for (void*& p : blocks) p = GetMem(300);
        for (int i : order) FreeMem(blocks[i]);
        EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader) << order[0] << order[1] << order[2] << order[3];
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Heap, RandomUseKeepsTheBookkeeping) {
    // Free bytes and live blocks never claim more than the arena, no live block overlaps
    // another (each keeps its own fill byte), and freeing everything leaves one block.
    Init(64 * 1024);
    // The fixed seed makes a failing step repeat on the next run.
    std::mt19937 rng(12345);
    struct Live {
        uint8_t* p;
        std::size_t size;
        uint8_t fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 5000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            const std::size_t size = rng() % 3000;
            auto* p = static_cast<uint8_t*>(GetMem(size));
            if (!p) {
                // A refusal is right only if the largest block is too small. The floor of 1 covers
                // size 0, which may fail only when MaxAvail() is 0.
                EXPECT_LT(MaxAvail(), std::max<std::size_t>(size, 1));
                continue;
            }
            const auto fill = static_cast<uint8_t>(rng());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        } else {
            const std::size_t i = rng() % live.size();
            for (std::size_t j = 0; j < live[i].size; ++j) ASSERT_EQ(live[i].p[j], live[i].fill) << step;
            FreeMem(live[i].p);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ASSERT_LE(MaxAvail(), MemAvail());
        std::size_t used = 0;
        for (const Live& l : live) used += Cost(l.size);
        // An inequality, because the headers of free blocks are counted neither in MemAvail() nor
        // in used.
        ASSERT_LE(MemAvail() + used, 64 * 1024u) << step;
    }
    for (const Live& l : live) FreeMem(l.p);
    EXPECT_EQ(MaxAvail(), 64 * 1024 - kHeader);
}

TEST_F(Heap, HeapBlockGivesItsMemoryBack) {
    {
        HeapBlock block(4000);
        ASSERT_TRUE(block);
        EXPECT_EQ(block.size(), 4000u);
        EXPECT_EQ(MemAvail(), 10 * 1024 - kHeader - Cost(4000));
        // The move hands over the block and empties the source, so the memory goes back once, when
        // moved leaves the scope.
        HeapBlock moved = std::move(block);
        EXPECT_FALSE(block);
        EXPECT_TRUE(moved);
        HeapBlock too_big(20 * 1024);
        EXPECT_FALSE(too_big);
        EXPECT_EQ(too_big.size(), 0u);
    }
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

TEST_F(Heap, FreeingNothingIsHarmless) {
    FreeMem(nullptr);
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

TEST_F(Heap, FreeingAForeignPointerIsAFault) {
    int local = 0;
    // In debug builds the death check runs in a child process, so this heap is untouched. With
    // NDEBUG the call runs right here, and the final MaxAvail() then shows that the refused frees
    // changed nothing.
    EXPECT_DEBUG_DEATH(FreeMem(&local), "GetMem did not return");
    auto* p = static_cast<uint8_t*>(GetMem(64));
    // Aligned to a paragraph and inside a live block, yet not the address GetMem returned.
    EXPECT_DEBUG_DEATH(FreeMem(p + 16), "GetMem did not return");
    FreeMem(p);
    EXPECT_DEBUG_DEATH(FreeMem(p), "already free");
    EXPECT_EQ(MaxAvail(), 10 * 1024 - kHeader);
}

}  // namespace

namespace {

// Four-byte heap pointers lead back to the same place; what lies outside the heap has none.
TEST_F(Heap, FourBytePointersLeadBackToTheirBlocks) {
    void* a = GetMem(10);
    void* b = GetMem(3000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The third pointer lies 17 bytes into b, so the four-byte form has to keep single bytes and
    // not just paragraphs.
    for (void* p : {a, b, static_cast<void*>(static_cast<uint8_t*>(b) + 17)}) {
        const uint32_t pointer = HeapPointer(p);
        EXPECT_NE(pointer, 0u);
        EXPECT_EQ(FromHeapPointer(pointer), p);
    }
    EXPECT_NE(HeapPointer(a), HeapPointer(b));
    int outside = 0;
    EXPECT_EQ(HeapPointer(&outside), 0u);
    EXPECT_EQ(HeapPointer(nullptr), 0u);
    EXPECT_EQ(FromHeapPointer(0), nullptr);
    EXPECT_EQ(FromHeapPointer(UINT32_MAX), nullptr);
    FreeMem(b);
    FreeMem(a);
}

}  // namespace
