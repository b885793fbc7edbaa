// The working-set trim hands freed heap back to the system: resident memory, as the kernel
// counts it in /proc/self/statm, drops after it.
#include "platform/MemoryTrim.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace tavrin {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

// Resident bytes of this process.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(MemoryTrim, HandsFreedHeapBackToTheSystem) {
    if (kSanitizerAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
    }
    // 64 MiB in blocks small enough for the heap itself (not mappings of their own), each
    // written so that its pages are resident, then one small block above them all, so that
    // freeing them cannot simply shrink the heap from the top.
    constexpr std::size_t kBlock = 32 * 1024;
    constexpr std::size_t kBlocks = 2048;
    constexpr long kTotal = static_cast<long>(kBlock * kBlocks);
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), static_cast<int>(i % 251) + 1, kBlock);
    }
    char* volatile above = static_cast<char*>(std::malloc(64));
    ASSERT_NE(above, nullptr);
    above[0] = 1;

    const long filled = ResidentBytes();
    for (char* block : blocks) {
        std::free(block);
    }
    const long freed = ResidentBytes();
    TrimWorkingSet();
    const long trimmed = ResidentBytes();
    std::free(above);

    // Freeing alone kept most of it (the test would prove nothing otherwise); the trim hands
    // back at least half of the blocks' memory. Counts in pages, not in time: load does not
    // change them.
    EXPECT_GT(freed, filled - kTotal / 2) << "freeing alone handed the memory back";
    EXPECT_LT(trimmed, freed - kTotal / 2)
        << "resident before the trim " << freed << ", after " << trimmed;
}

}  // namespace
}  // namespace tavrin
