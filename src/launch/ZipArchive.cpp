/*
 * Opens a zip archive and reads its entries. Open checks that the path is a regular file and then
 * finds the end record in the file's tail, following the zip64 locator when a field there is at
 * its all-ones limit. It then parses each central directory record into a ZipEntry, taking
 * overflowed sizes and offsets from the zip64 extra block. Read later finds an entry's data
 * through its local header and passes the bytes to a sink, either copied or inflated, and checks
 * them against the directory's size and CRC-32. Because Read reuses the m_compressed and
 * m_inflated buffers, it is not const, and one archive must not be read from two threads at once.
 */
#include "launch/ZipArchive.h"

#include "platform/FileCalls.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrin {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// Fixed lengths of each record up to its variable name, extra and comment fields; every parse
// below checks that these many bytes are present before reading fields from them.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The id of the extra-field block that carries 64-bit values, and bit 0 of the general purpose
// flags, which Read refuses.
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kEncryptedFlag = 0x0001;

// Entries up to this size are inflated in one piece in memory; larger ones (or ones that
// claim more) are streamed, so an archive that lies about its sizes cannot exhaust memory.
constexpr std::uint64_t kInMemoryLimit = 64u * 1024u * 1024u;
// Size of each read and inflate step for stored copies and streamed inflation; m_inflated and
// m_compressed are sized to it.
constexpr std::size_t kPiece = 1 << 16;

// Little-endian and unchecked: the caller must know that two bytes are there. The bytes 0x34 0x12
// give 0x1234.
std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The low 32-bit word comes first, as zip stores it.
std::uint64_t Get64(const unsigned char* p) {
    return static_cast<std::uint64_t>(Get32(p)) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}

// Reads the zip64 values that a central directory record left at 0xFFFFFFFF from its extra
// field, in their fixed order; false when the extra field does not hold them.
bool ReadZip64Extra(const unsigned char* extra, std::size_t length, ZipEntry& entry, bool wantSize,
                    bool wantCompressed, bool wantOffset) {
    // Walks id/size blocks; a block whose declared size overruns the field makes the whole record
    // damaged. Inside the zip64 block only the wanted values appear, 8 bytes each, in the order
    // size, compressed size, offset. With only the offset wanted, it is the first 8 bytes.
    std::size_t at = 0;
    while (at + 4 <= length) {
        const std::uint16_t id = Get16(extra + at);
        const std::uint16_t size = Get16(extra + at + 2);
        // Cannot overflow: size is at most 0xFFFF and length comes from a 16-bit field.
        if (at + 4 + size > length) {
            return false;
        }
        if (id == kZip64ExtraId) {
            const unsigned char* field = extra + at + 4;
            std::size_t used = 0;
            for (auto [want, target] : {std::pair{wantSize, &entry.size},
                                        std::pair{wantCompressed, &entry.compressedSize},
                                        std::pair{wantOffset, &entry.localHeaderOffset}}) {
                if (!want) {
                    continue;
                }
                if (used + 8 > size) {
                    return false;
                }
                *target = Get64(field + used);
                used += 8;
            }
            return true;
        }
        at += 4 + size;
    }
    // Having no zip64 block is fine only when no value needed one.
    return !wantSize && !wantCompressed && !wantOffset;
}

}  // namespace

// Used only by Open; the directory is still empty until ReadCentralDirectory runs.
ZipArchive::ZipArchive(std::string path, UniqueFd fd, std::uint64_t fileSize)
    : m_path(std::move(path)), m_fd(std::move(fd)), m_fileSize(fileSize) {}

ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::Open(const std::string& path) {
    UniqueFd fd(OpenForReading(path));
    if (!fd.Valid()) {
        // errno still holds the cause of the failed open, since nothing has run in between.
        return MakeError(std::string("cannot be opened: ") + std::strerror(errno), path);
    }
    FileStatus info;
    // The size from this stat bounds every later ReadAt, so no offset taken from the archive can
    // read past it.
    if (!StatDescriptor(fd.Get(), info) || info.kind != FileKind::File) {
        return MakeError("not a file", path);
    }
    ZipArchive archive(path, std::move(fd), info.size);
    // On failure the partly built archive is dropped and UniqueFd closes the descriptor.
    if (Result<void> read = archive.ReadCentralDirectory(); !read) {
        return read.GetError();
    }
    return archive;
}

bool ZipArchive::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    // Written as a subtraction so that offset plus size cannot wrap around. The size is still
    // returned false when it reaches past the end.
    if (offset > m_fileSize || size > m_fileSize - offset) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    // Loops over short reads; end of file or an error gives false, possibly after part of the
    // buffer was filled.
    while (size > 0) {
        const long long got = ReadDescriptorAt(m_fd.Get(), out, size, offset);
        if (got <= 0) {
            return false;
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

Result<void> ZipArchive::ReadCentralDirectory() {
    // The end record sits in the last 22 bytes plus a comment of up to 64 KiB; the last
    // signature whose comment fits the file is the one.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_fileSize, kEndSize + 0xFFFF));
    // For a 100-byte file the tail is the whole file; otherwise it is the last 22 + 65535 bytes.
    std::vector<unsigned char> tail(tailSize);
    if (tailSize < kEndSize || !ReadAt(m_fileSize - tailSize, tail.data(), tailSize)) {
        return MakeError("not a zip archive (too short)", m_path);
    }
    // The scan runs backwards from the last place a 22-byte record fits. With tailSize 100 it
    // first tests index 78, whose comment length must then be 0 for 78 + 22 <= 100.
    std::size_t end = tailSize - kEndSize + 1;
    bool found = false;
    while (end-- > 0) {
        if (Get32(&tail[end]) == kEndSignature &&
            end + kEndSize + Get16(&tail[end + 20]) <= tailSize) {
            found = true;
            break;
        }
    }
    if (!found) {
        return MakeError("not a zip archive (no end of central directory)", m_path);
    }
    const unsigned char* record = &tail[end];
    // The record's absolute position in the file; the zip64 locator, when there is one, must end
    // exactly here.
    const std::uint64_t endOffset = m_fileSize - tailSize + end;
    // Disk numbers of 0xFFFF say "see the zip64 record", which is checked below.
    for (std::uint16_t disk : {Get16(record + 4), Get16(record + 6)}) {
        if (disk != 0 && disk != 0xFFFF) {
            return MakeError("split zip archives are not read", m_path);
        }
    }
    // These fields are 16-bit and 32-bit; an all-ones value, or a disk of 0xFFFF, sends the parse
    // to the zip64 record for the real numbers.
    std::uint64_t count = Get16(record + 10);
    std::uint64_t directorySize = Get32(record + 12);
    std::uint64_t directoryOffset = Get32(record + 16);
    std::uint64_t directoryEnd = endOffset;
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF ||
        Get16(record + 4) == 0xFFFF || Get16(record + 6) == 0xFFFF) {
        unsigned char locator[kZip64LocatorSize];
        unsigned char zip64[kZip64EndSize];
        if (endOffset < kZip64LocatorSize ||
            !ReadAt(endOffset - kZip64LocatorSize, locator, sizeof locator) ||
            Get32(locator) != kZip64LocatorSignature) {
            return MakeError("damaged zip64 archive (no zip64 locator)", m_path);
        }
        // The locator holds the absolute offset of the zip64 end record.
        const std::uint64_t zip64Offset = Get64(locator + 8);
        if (!ReadAt(zip64Offset, zip64, sizeof zip64) || Get32(zip64) != kZip64EndSignature ||
            zip64Offset > endOffset - kZip64LocatorSize) {
            return MakeError("damaged zip64 archive (no zip64 end record)", m_path);
        }
        if (Get32(zip64 + 16) != 0 || Get32(zip64 + 20) != 0) {
            return MakeError("split zip archives are not read", m_path);
        }
        count = Get64(zip64 + 32);
        directorySize = Get64(zip64 + 40);
        directoryOffset = Get64(zip64 + 48);
        // With zip64 the directory must end before the zip64 record, not before the end record.
        directoryEnd = zip64Offset;
    }
    // Bounding count by directorySize / 46 keeps reserve below from trusting a claimed count. For
    // example, 460 directory bytes allow at most 10 entries.
    if (directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset ||
        count > directorySize / kCentralSize) {
        return MakeError("damaged zip archive (the central directory does not fit the file)",
                         m_path);
    }
    // This allocation is bounded by the file size, because the directory was just checked to fit
    // within it.
    std::vector<unsigned char> directory(static_cast<std::size_t>(directorySize));
    if (!ReadAt(directoryOffset, directory.data(), directory.size())) {
        return MakeError("the central directory cannot be read", m_path);
    }
    m_entries.reserve(static_cast<std::size_t>(count));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto damaged = [&] {
            return MakeError(
                "damaged zip archive (entry " + std::to_string(i) + " of the central directory)",
                m_path);
        };
        // Checked as remaining bytes, so a directory cut short stops here rather than reading past
        // the vector.
        if (directory.size() - at < kCentralSize || Get32(&directory[at]) != kCentralSignature) {
            return damaged();
        }
        const unsigned char* header = &directory[at];
        const std::size_t nameLength = Get16(header + 28);
        const std::size_t extraLength = Get16(header + 30);
        const std::size_t commentLength = Get16(header + 32);
        // Each length is at most 0xFFFF, so their sum cannot overflow.
        if (directory.size() - at - kCentralSize < nameLength + extraLength + commentLength) {
            return damaged();
        }
        ZipEntry entry;
        entry.hostSystem = header[5];
        entry.flags = Get16(header + 8);
        entry.method = Get16(header + 10);
        entry.crc = Get32(header + 16);
        entry.compressedSize = Get32(header + 20);
        entry.size = Get32(header + 24);
        entry.externalAttributes = Get32(header + 38);
        entry.localHeaderOffset = Get32(header + 42);
        entry.name.assign(reinterpret_cast<const char*>(header + kCentralSize), nameLength);
        // Only the values left at 0xFFFFFFFF are replaced from the zip64 block; the rest keep
        // their 32-bit values.
        if (!ReadZip64Extra(header + kCentralSize + nameLength, extraLength, entry,
                            entry.size == 0xFFFFFFFF, entry.compressedSize == 0xFFFFFFFF,
                            entry.localHeaderOffset == 0xFFFFFFFF)) {
            return damaged();
        }
        m_entries.push_back(std::move(entry));
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    return {};
}

// A linear scan, so with duplicate names only the first is reachable through Find.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
    for (const ZipEntry& entry : m_entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

Result<std::uint64_t> ZipArchive::DataOffset(const ZipEntry& entry) const {
    unsigned char header[kLocalSize];
    if (!ReadAt(entry.localHeaderOffset, header, sizeof header) ||
        Get32(header) != kLocalSignature) {
        return MakeError("damaged entry (no local header): " + entry.name, m_path);
    }
    // The local header's own name and extra lengths are used, since they may differ from the
    // central record's.
    const std::uint64_t offset =
        entry.localHeaderOffset + kLocalSize + Get16(header + 26) + Get16(header + 28);
    if (offset > m_fileSize || entry.compressedSize > m_fileSize - offset) {
        return MakeError("damaged entry (its data does not fit the file): " + entry.name, m_path);
    }
    return offset;
}

// Encryption and method are refused before the file is touched. Deflated entries go whole only
// when both sizes are at most 64 MiB, so a claimed size of 10 MiB with 100 MiB compressed is
// streamed.
Result<void> ZipArchive::Read(const ZipEntry& entry,
                              const std::function<bool(const char*, std::size_t)>& sink) {
    if (entry.flags & kEncryptedFlag) {
        return MakeError("encrypted entries are not read: " + entry.name, m_path);
    }
    if (entry.method != 0 && entry.method != 8) {
        return MakeError(
            "compression method " + std::to_string(entry.method) + " is not read: " + entry.name,
            m_path);
    }
    Result<std::uint64_t> offset = DataOffset(entry);
    if (!offset) {
        return offset.GetError();
    }
    if (entry.method == 0) {
        return ReadStored(entry, offset.Value(), sink);
    }
    if (entry.size <= kInMemoryLimit && entry.compressedSize <= kInMemoryLimit) {
        return InflateWhole(entry, offset.Value(), sink);
    }
    return InflateStreamed(entry, offset.Value(), sink);
}

Result<void> ZipArchive::ReadStored(const ZipEntry& entry, std::uint64_t offset,
                                    const std::function<bool(const char*, std::size_t)>& sink) {
    // A stored entry's bytes are counted by size, so this equality also makes the DataOffset fit
    // check cover them.
    if (entry.compressedSize != entry.size) {
        return MakeError("damaged entry (stored sizes differ): " + entry.name, m_path);
    }
    // m_inflated serves as the copy buffer here, so its contents are overwritten by each read.
    m_inflated.resize(kPiece);
    uLong crc = ::crc32(0, nullptr, 0);
    for (std::uint64_t left = entry.size; left > 0;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
        if (!ReadAt(offset, m_inflated.data(), piece)) {
            return MakeError("the entry cannot be read: " + entry.name, m_path);
        }
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(m_inflated.data()),
                      static_cast<uInt>(piece));
        if (!sink(m_inflated.data(), piece)) {
            return MakeError("the entry's bytes were not taken: " + entry.name, m_path);
        }
        offset += piece;
        left -= piece;
    }
    // The CRC is checked only after the sink took every piece, so a damaged entry may have been
    // fully handed on before this error.
    if (crc != entry.crc) {
        return MakeError("damaged entry (CRC-32 differs): " + entry.name, m_path);
    }
    return {};
}

Result<void> ZipArchive::InflateStreamed(
    const ZipEntry& entry, std::uint64_t offset,
    const std::function<bool(const char*, std::size_t)>& sink) {
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, which is how zip stores
    // deflated data.
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return MakeError("no memory to inflate: " + entry.name, m_path);
    }
    // Calls inflateEnd on every return path after a successful init.
    struct End {
        z_stream* stream;
        ~End() { ::inflateEnd(stream); }
    } end{&stream};
    m_compressed.resize(kPiece);
    m_inflated.resize(kPiece);
    uLong crc = ::crc32(0, nullptr, 0);
    std::uint64_t inflated = 0;
    std::uint64_t left = entry.compressedSize;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Input is refilled only once inflate has used all of it. Running out of compressed bytes
        // before the stream end breaks the loop, and the check after the loop reports it.
        if (stream.avail_in == 0) {
            if (left == 0) {
                break;
            }
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
            if (!ReadAt(offset, m_compressed.data(), piece)) {
                return MakeError("the entry cannot be read: " + entry.name, m_path);
            }
            offset += piece;
            left -= piece;
            stream.next_in = reinterpret_cast<Bytef*>(m_compressed.data());
            stream.avail_in = static_cast<uInt>(piece);
        }
        stream.next_out = reinterpret_cast<Bytef*>(m_inflated.data());
        stream.avail_out = static_cast<uInt>(m_inflated.size());
        // Each call gets the whole output buffer, so the bytes produced are its size minus what
        // inflate left unused.
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            return MakeError("damaged entry (it does not inflate): " + entry.name, m_path);
        }
        const std::size_t produced = m_inflated.size() - stream.avail_out;
        inflated += produced;
        // An entry that inflates past the size its directory gives is stopped there, so a
        // lying archive cannot fill the disk.
        if (inflated > entry.size) {
            return MakeError("damaged entry (it inflates past its size): " + entry.name, m_path);
        }
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(m_inflated.data()),
                      static_cast<uInt>(produced));
        if (produced > 0 && !sink(m_inflated.data(), produced)) {
            return MakeError("the entry's bytes were not taken: " + entry.name, m_path);
        }
    }
    // Catches both a stream cut short and one that ended below the directory's size.
    if (status != Z_STREAM_END || inflated != entry.size) {
        return MakeError("damaged entry (it does not inflate to its size): " + entry.name, m_path);
    }
    if (crc != entry.crc) {
        return MakeError("damaged entry (CRC-32 differs): " + entry.name, m_path);
    }
    return {};
}

Result<std::string> ZipArchive::ReadText(const ZipEntry& entry, std::uint64_t limit) {
    // The limit is checked against the directory's size before any read. After a successful Read
    // the text holds exactly entry.size bytes, so the reserve is exact.
    if (entry.size > limit) {
        return MakeError(
            "the entry is larger than " + std::to_string(limit) + " bytes: " + entry.name, m_path);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(entry.size));
    Result<void> read = Read(entry, [&](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    });
    if (!read) {
        return read.GetError();
    }
    return text;
}

}  // namespace tavrin
