#include "launch/Natives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <libdeflate.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "common/Text.h"
#include "launch/VersionManifest.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/WriteAll.h"

namespace tavrin {

namespace {

// Entries up to this size are inflated in one piece in memory; larger ones (or ones that
// claim more) are streamed, so a jar that lies about its sizes cannot exhaust memory.
constexpr zip_uint64_t kInMemoryLimit = 64u * 1024u * 1024u;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// CRC-32 of the file at `path` when it is a regular file of exactly `size` bytes.
std::optional<std::uint32_t> FileCrc(const std::string& path, zip_uint64_t size) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<zip_uint64_t>(info.st_size) != size) {
        return std::nullopt;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.Valid()) {
        return std::nullopt;
    }
    std::uint32_t crc = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got == 0) {
            return crc;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        crc = static_cast<std::uint32_t>(
            libdeflate_crc32(crc, buffer.data(), static_cast<std::size_t>(got)));
    }
}

class JarUnpacker {
  public:
    JarUnpacker(std::string jarPath, std::string base, NativesReport& report)
        : m_jar(std::move(jarPath)), m_base(std::move(base)), m_report(report) {}

    bool Run() {
        int error = 0;
        ZipArchive archive(zip_open(m_jar.c_str(), ZIP_RDONLY, &error));
        if (!archive) {
            m_report.missingJars.push_back(m_jar);
            return false;
        }
        ++m_report.jarsUnpacked;
        m_archive = archive.get();
        zip_int64_t count = zip_get_num_entries(m_archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            UnpackEntry(static_cast<zip_uint64_t>(i));
        }
        return true;
    }

  private:
    void Skip(const std::string& entry, const char* why) {
        m_report.skippedEntries.push_back(m_jar + ": " + entry + ": " + why);
    }

    bool IsLink(zip_uint64_t index) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) != 0) {
            return false;
        }
        return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
    }

    mode_t FileMode(zip_uint64_t index) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111) != 0) {
            return 0755;
        }
        return 0644;
    }

    // Makes the folders of `parts` (all but the last `keep` parts) below the base; false
    // when one of them exists as something other than a folder (a file, or a link that
    // could lead out of the natives folder).
    bool MakeFolders(const std::vector<std::string>& parts, std::size_t count, std::string& path) {
        path = m_base;
        for (std::size_t i = 0; i < count; ++i) {
            path += '/';
            path += parts[i];
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0) {
                if (!S_ISDIR(info.st_mode)) {
                    return false;
                }
                continue;
            }
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
            ++m_report.directoriesCreated;
        }
        return true;
    }

    void UnpackEntry(zip_uint64_t index) {
        const char* rawName = zip_get_name(m_archive, index, ZIP_FL_ENC_RAW);
        std::string entry = rawName ? rawName : "";
        auto relative = NativesEntryName(entry);
        if (!relative) {
            Skip(entry, "no name left below the natives folder");
            return;
        }
        if (IsLink(index)) {
            Skip(entry, "symbolic link");
            return;
        }
        bool directory = relative->back() == '/';
        std::vector<std::string> parts = SplitText(*relative, "/");
        if (directory) {
            parts.pop_back();
        }
        std::string folder;
        if (!MakeFolders(parts, directory ? parts.size() : parts.size() - 1, folder)) {
            Skip(entry, "a part of its path is not a folder");
            return;
        }
        if (directory) {
            return;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, index, 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD)) !=
                (ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD)) {
            Skip(entry, "unreadable entry");
            return;
        }
        std::string target = folder + "/" + parts.back();
        if (auto crc = FileCrc(target, stat.size); crc && *crc == stat.crc) {
            ++m_report.filesUnchanged;
            return;
        }
        static std::atomic<unsigned> counter{0};
        std::string temporary = folder + "/.tavrin-unpack-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++) + ".tmp";
        UniqueFd out(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FileMode(index)));
        if (!out.Valid()) {
            Skip(entry, "cannot be written");
            return;
        }
        bool written = WriteEntry(index, stat, out.Get());
        out.Reset();
        if (!written) {
            ::unlink(temporary.c_str());
            Skip(entry, "damaged or cannot be written");
            return;
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            Skip(entry, "the file there cannot be replaced");
            return;
        }
        ++m_report.filesWritten;
    }

    bool WriteEntry(zip_uint64_t index, const zip_stat_t& stat, int out) {
        bool small = stat.size <= kInMemoryLimit &&
                     (!(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size <= kInMemoryLimit);
        if (small && stat.comp_method == ZIP_CM_DEFLATE && (stat.valid & ZIP_STAT_COMP_SIZE)) {
            return InflateWhole(index, stat, out);
        }
        return Stream(index, out);
    }

    // The common case: read the raw deflate stream and inflate it in one call.
    bool InflateWhole(zip_uint64_t index, const zip_stat_t& stat, int out) {
        ZipFile file(zip_fopen_index(m_archive, index, ZIP_FL_COMPRESSED));
        if (!file) {
            return false;
        }
        m_compressed.resize(stat.comp_size);
        if (zip_fread(file.get(), m_compressed.data(), stat.comp_size) !=
            static_cast<zip_int64_t>(stat.comp_size)) {
            return false;
        }
        if (!m_decompressor) {
            m_decompressor.reset(libdeflate_alloc_decompressor());
            if (!m_decompressor) {
                return false;
            }
        }
        m_inflated.resize(stat.size);
        std::size_t actual = 0;
        if (libdeflate_deflate_decompress(m_decompressor.get(), m_compressed.data(),
                                          m_compressed.size(), m_inflated.data(), m_inflated.size(),
                                          &actual) != LIBDEFLATE_SUCCESS ||
            actual != stat.size ||
            libdeflate_crc32(0, m_inflated.data(), m_inflated.size()) != stat.crc) {
            return false;
        }
        return WriteAll(out, m_inflated.data(), m_inflated.size());
    }

    // Any other entry: libzip inflates piece by piece and checks the CRC at the end.
    bool Stream(zip_uint64_t index, int out) {
        ZipFile file(zip_fopen_index(m_archive, index, 0));
        if (!file) {
            return false;
        }
        m_inflated.resize(1 << 16);
        for (;;) {
            zip_int64_t got = zip_fread(file.get(), m_inflated.data(), m_inflated.size());
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                return true;
            }
            if (!WriteAll(out, m_inflated.data(), static_cast<std::size_t>(got))) {
                return false;
            }
        }
    }

    std::string m_jar;
    std::string m_base;
    NativesReport& m_report;
    zip_t* m_archive = nullptr;
    Decompressor m_decompressor;
    std::vector<char> m_compressed;
    std::vector<char> m_inflated;
};

}  // namespace

std::optional<std::string> NativesEntryName(std::string_view entryName) {
    std::string name = ReplaceAll(entryName, "\\", "/");
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        name.erase(0, 2);
    }
    bool directory = !name.empty() && name.back() == '/';
    std::vector<std::string> parts = SplitText(name, "/");
    std::size_t first = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "..") {
            first = i + 1;
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (!parts[i].empty() && parts[i] != ".") {
            kept.push_back(parts[i]);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    std::string relative = JoinText(kept, "/");
    if (directory) {
        relative += '/';
    }
    return relative;
}

std::string NativeJarPath(const GameContext& context, const std::string& name,
                          const std::string& classifier) {
    std::vector<std::string> parts = SplitText(name, ":");
    if (parts.size() < 3) {
        return {};
    }
    const auto& conventions = context.Conventions();
    std::string group = ReplaceAll(parts[0], ".", std::string(1, conventions.pathSeparator));
    std::string path = context.LibrariesDirectory();
    for (const auto& piece : {group, parts[1], parts[2]}) {
        path = JoinPath(conventions, path, piece);
    }
    return JoinPath(conventions, path, parts[1] + "-" + parts[2] + "-" + classifier + ".jar");
}

bool UnpackNativeJar(const std::string& jarPath, const std::string& nativesDirectory,
                     NativesReport& report) {
    return JarUnpacker(jarPath, nativesDirectory, report).Run();
}

NativesReport ExtractNatives(const GameContext& context, const std::string& versionId,
                             const GameFiles& files) {
    return ExtractNatives(context, LaunchManifests::Load(context, versionId, files), files);
}

NativesReport ExtractNatives(const GameContext& context, const LaunchManifests& manifests,
                             const GameFiles& files) {
    NativesReport report;
    const std::string arch = ArchitectureText();
    const std::string natives = files.HostPath(context.NativesDirectory());
    struct stat info {};
    if (::stat(natives.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (::mkdir(natives.c_str(), 0755) != 0) {
            report.skippedEntries.push_back(natives + ": the natives folder cannot be made");
            return report;
        }
        ++report.directoriesCreated;
    }
    const std::string osKey = context.Conventions().nativesOsKey;
    for (std::size_t m = 0; m < manifests.Size(); ++m) {
        const JsonDocument& doc = manifests.Manifest(m);
        int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            std::string element = "libraries[" + std::to_string(i) + "]";
            if (doc.GetText(element + ".natives", true).empty()) {
                continue;
            }
            std::string classifier =
                ReplaceAll(doc.GetText(element + ".natives." + osKey), "${arch}", arch);
            std::string name = doc.GetText(element + ".name");
            std::string jar = NativeJarPath(context, name, classifier);
            if (name.empty() || jar.empty()) {
                continue;
            }
            UnpackNativeJar(files.HostPath(jar), natives, report);
        }
    }
    return report;
}

}  // namespace tavrin
