#include "platform/MemoryTrim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "TestTempDirectory.h"

namespace tavrin {
namespace {

constexpr std::size_t kBytes = 64 * 4096;

// Resident kilobytes of the mapping that starts at `start`, from /proc/self/smaps.
long ResidentKiB(const void* start) {
    std::ostringstream hex;
    hex << std::hex << reinterpret_cast<std::uintptr_t>(start) << '-';
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.find('-') != std::string::npos && line.find(' ') > line.find('-') &&
            line.find(':') > line.find(' ')) {
            inside = line.rfind(hex.str(), 0) == 0;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::stol(line.substr(4));
        }
    }
    return -1;
}

// A file of kBytes with a known pattern, mapped read-only and private as a font renderer
// maps a font file, all of it read once.
class MappedDataFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.Path() + "/NotoLike-Regular.ttc";
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < kBytes; ++i) {
            out.put(static_cast<char>(i * 31 % 251));
        }
        out.close();
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        bytes = static_cast<const unsigned char*>(
            ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd, 0));
        ::close(fd);
        ASSERT_NE(bytes, MAP_FAILED);
        ASSERT_EQ(Sum(), Expected());
    }
    void TearDown() override {
        if (bytes != nullptr && bytes != MAP_FAILED) {
            ::munmap(const_cast<unsigned char*>(bytes), kBytes);
        }
    }
    std::uint64_t Sum() const {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < kBytes; ++i) {
            sum += bytes[i] * (i % 7 + 1);
        }
        return sum;
    }
    static std::uint64_t Expected() {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < kBytes; ++i) {
            sum += static_cast<unsigned char>(i * 31 % 251) * (i % 7 + 1);
        }
        return sum;
    }

    testing::TempDirectory dir;
    std::string path;
    const unsigned char* bytes = nullptr;
};

TEST_F(MappedDataFile, ReadPagesLeaveTheProcessAndComeBackUnchanged) {
    ASSERT_GT(ResidentKiB(bytes), 0);
    TrimWorkingSet();
    if (ResidentKiB(bytes) != 0 &&
        ::madvise(const_cast<unsigned char*>(bytes), kBytes, MADV_PAGEOUT) != 0 &&
        errno == EINVAL) {
        GTEST_SKIP() << "this kernel cannot page out (before Linux 5.4)";
    }
    EXPECT_EQ(ResidentKiB(bytes), 0);
    // Read again: the same bytes, from the file.
    EXPECT_EQ(Sum(), Expected());
    EXPECT_GT(ResidentKiB(bytes), 0);
}

// Data written into a private mapping that is read-only now (as the loader leaves a
// library's relocated tables) exists nowhere else: the trim must keep it.
TEST_F(MappedDataFile, WrittenPrivatePagesMadeReadOnlyKeepTheirContents) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto* patched = static_cast<unsigned char*>(
        ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    ::close(fd);
    ASSERT_NE(patched, MAP_FAILED);
    for (std::size_t i = 0; i < kBytes; i += 4096) {
        patched[i] = 0xA5;
    }
    ASSERT_EQ(::mprotect(patched, kBytes, PROT_READ), 0);

    TrimWorkingSet();

    for (std::size_t i = 0; i < kBytes; i += 4096) {
        ASSERT_EQ(patched[i], 0xA5) << "page " << i / 4096;
        ASSERT_EQ(patched[i + 1], static_cast<unsigned char>((i + 1) * 31 % 251));
    }
    ::munmap(patched, kBytes);
}

}  // namespace
}  // namespace tavrin
