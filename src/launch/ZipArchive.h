#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "platform/Process.h"

struct libdeflate_decompressor;

namespace tavrin {

// One entry of a zip archive's central directory.
struct ZipEntry {
    std::string name;  // the bytes as stored, no encoding applied
    std::uint16_t flags = 0;
    std::uint16_t method = 0;  // 0 stored, 8 deflated; others are not read
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint8_t hostSystem = 0;  // the high byte of "version made by": 3 is Unix
    std::uint32_t externalAttributes = 0;

    // The Unix file mode in the external attributes, or 0 when the entry was not made on Unix.
    std::uint32_t UnixMode() const { return hostSystem == 3 ? externalAttributes >> 16 : 0; }
};

// A zip archive (a jar) opened for reading: the central directory is read at once, entries
// are read on demand. Jars only use stored and deflated entries, so those are the two read;
// split, encrypted and otherwise compressed archives are refused with a reason. Zip64
// archives are read. Sizes and offsets are checked against the file before anything is
// trusted, so a damaged or hostile archive gives an error, never a read outside the file or
// an allocation it merely claims to need.
class ZipArchive {
  public:
    static Result<ZipArchive> Open(const std::string& path);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    const std::vector<ZipEntry>& Entries() const { return m_entries; }

    // The first entry named exactly `name`, or nullptr.
    const ZipEntry* Find(std::string_view name) const;

    // Hands the entry's bytes, inflated, to `sink` in pieces, in order. An error when the
    // entry cannot be read: a method other than stored or deflated, encryption, a local
    // header that does not match, data that does not inflate, or bytes whose count or CRC-32
    // differ from the directory's. `sink` may have had some bytes before such an error; it
    // returns false to stop (then the result is an error too). Entries up to 64 MiB are
    // inflated in one piece; larger ones are streamed, never holding more than a piece.
    Result<void> Read(const ZipEntry& entry,
                      const std::function<bool(const char*, std::size_t)>& sink);

    // The whole entry as text, when it holds at most `limit` bytes.
    Result<std::string> ReadText(const ZipEntry& entry, std::uint64_t limit);

    const std::string& Path() const { return m_path; }

    // CRC-32 of `size` bytes at `data`, continuing from `crc` (0 to start), as zip entries
    // carry it; the fastest one the build has.
    static std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

  private:
    ZipArchive(std::string path, UniqueFd fd, std::uint64_t fileSize);

    Result<void> ReadCentralDirectory();
    Result<std::uint64_t> DataOffset(const ZipEntry& entry) const;
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    Result<void> ReadStored(const ZipEntry& entry, std::uint64_t offset,
                            const std::function<bool(const char*, std::size_t)>& sink);
    Result<void> InflateWhole(const ZipEntry& entry, std::uint64_t offset,
                              const std::function<bool(const char*, std::size_t)>& sink);
    Result<void> InflateStreamed(const ZipEntry& entry, std::uint64_t offset,
                                 const std::function<bool(const char*, std::size_t)>& sink);

    struct DecompressorFree {
        void operator()(libdeflate_decompressor* decompressor) const;
    };

    std::string m_path;
    UniqueFd m_fd;
    std::uint64_t m_fileSize = 0;
    std::vector<ZipEntry> m_entries;
    // Kept between entries so that a jar of many small libraries reuses them.
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> m_decompressor;
    std::vector<char> m_compressed;
    std::vector<char> m_inflated;
};

}  // namespace tavrin
