/*
 * Unpacks the native-library jars named by a version's manifest chain into the natives folder.
 * ExtractNatives makes that folder, walks each manifest's libraries that have a natives member,
 * builds each jar's path with NativeJarPath and hands it to UnpackNativeJar, which runs one
 * JarUnpacker. The unpacker maps each entry name through NativesEntryName, makes parent folders
 * one level at a time and skips files whose size and CRC-32 already match. It writes other files
 * under a temporary name and renames them over the target. One NativesReport collects every count
 * and skipped entry of the whole extraction.
 */
#include "launch/Natives.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "common/Text.h"
#include "launch/VersionManifest.h"
#include "launch/ZipArchive.h"
#include "platform/FileCalls.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/WriteAll.h"

namespace tavrin {

namespace {

// CRC-32 of the file at `path` when it is a regular file of exactly `size` bytes.
std::optional<std::uint32_t> FileCrc(const std::string& path, std::uint64_t size) {
    // A missing path, a non-regular file or a size mismatch returns nothing at once, so the caller
    // rewrites the file without reading it.
    FileStatus info;
    if (!StatPath(path, info, false) || info.kind != FileKind::File || info.size != size) {
        return std::nullopt;
    }
    UniqueFd fd(OpenForReading(path, false));
    if (!fd.Valid()) {
        return std::nullopt;
    }
    // The running value starts at 0 and each 64 KiB chunk is folded in, so the result can be
    // compared with the entry's stored crc.
    std::uint32_t crc = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        long long got = ReadDescriptor(fd.Get(), buffer.data(), buffer.size());
        // A read of 0 bytes is end of file; a negative read gives nothing, so a file that cannot
        // be read is rewritten rather than trusted.
        if (got == 0) {
            return crc;
        }
        if (got < 0) {
            return std::nullopt;
        }
        crc = ZipArchive::Crc32(crc, buffer.data(), static_cast<std::size_t>(got));
    }
}

// Holds one jar path, the natives folder and a reference to the report it fills. UnpackNativeJar
// makes one per jar, so the report must outlive it.
class JarUnpacker {
  public:
    JarUnpacker(std::string jarPath, std::string base, NativesReport& report)
        : m_jar(std::move(jarPath)), m_base(std::move(base)), m_report(report) {}

    // A jar that cannot be opened goes to missingJars and gives false. Otherwise every entry is
    // handled in archive order, and a failed entry only adds to skippedEntries without changing
    // the true result.
    bool Run() {
        Result<ZipArchive> archive = ZipArchive::Open(m_jar);
        if (!archive) {
            m_report.missingJars.push_back(m_jar);
            return false;
        }
        ++m_report.jarsUnpacked;
        for (const ZipEntry& entry : archive.Value().Entries()) {
            UnpackEntry(archive.Value(), entry);
        }
        return true;
    }

  private:
    void Skip(const std::string& entry, const char* why) {
        m_report.skippedEntries.push_back(m_jar + ": " + entry + ": " + why);
    }

    // Makes the folders of `parts` (all but the last `keep` parts) below the base; false
    // when one of them exists as something other than a folder (a file, or a link that
    // could lead out of the natives folder).
    bool MakeFolders(const std::vector<std::string>& parts, std::size_t count, std::string& path) {
        // The path is rebuilt from the base on each call. On return it holds the deepest folder
        // checked or made, which UnpackEntry uses as the file's folder. Only folders made here
        // count in directoriesCreated.
        path = m_base;
        for (std::size_t i = 0; i < count; ++i) {
            path += '/';
            path += parts[i];
            FileStatus info;
            if (StatPath(path, info, false)) {
                if (info.kind != FileKind::Directory) {
                    return false;
                }
                continue;
            }
            // EEXIST is accepted so that a folder that appears between the check and MakeDirectory
            // still passes.
            if (!MakeDirectory(path, 0755) && errno != EEXIST) {
                return false;
            }
            ++m_report.directoriesCreated;
        }
        return true;
    }

    void UnpackEntry(ZipArchive& archive, const ZipEntry& zipEntry) {
        // A name is what comes before its first NUL, as for any C string of a path.
        const std::string entry = zipEntry.name.substr(0, zipEntry.name.find('\0'));
        // Drive prefixes, ".." climbs, "." and empty parts are already removed here; no name left
        // means the entry is skipped.
        auto relative = NativesEntryName(entry);
        if (!relative) {
            Skip(entry, "no name left below the natives folder");
            return;
        }
        // The zip's Unix file type bits (the same on every system that made the jar).
        constexpr std::uint32_t kFileType = 0170000;
        constexpr std::uint32_t kSymbolicLink = 0120000;
        // Link entries are never written, so no link can appear inside the natives folder.
        if ((zipEntry.UnixMode() & kFileType) == kSymbolicLink) {
            Skip(entry, "symbolic link");
            return;
        }
        // A trailing '/' marks a directory entry; splitting "lib/x/" leaves an empty last part,
        // which pop_back removes, so both "lib" and "x" are made.
        bool directory = relative->back() == '/';
        std::vector<std::string> parts = SplitText(*relative, "/");
        if (directory) {
            parts.pop_back();
        }
        std::string folder;
        // For a file, every part but its last is a folder: "lib/a.so" gives count 1 and folder
        // <base>/lib.
        if (!MakeFolders(parts, directory ? parts.size() : parts.size() - 1, folder)) {
            Skip(entry, "a part of its path is not a folder");
            return;
        }
        if (directory) {
            return;
        }
        std::string target = folder + "/" + parts.back();
        // A file with the entry's size and CRC is left untouched and counted as unchanged.
        if (auto crc = FileCrc(target, zipEntry.size); crc && *crc == zipEntry.crc) {
            ++m_report.filesUnchanged;
            return;
        }
        // The counter is shared by every unpacker in the process; with the process id it keeps
        // temporary names apart, e.g. ".tavrin-unpack-4242-0.tmp" and then "-1".
        static std::atomic<unsigned> counter{0};
        std::string temporary = folder + "/.tavrin-unpack-" + std::to_string(CurrentProcessId()) +
                                "-" + std::to_string(counter++) + ".tmp";
        // Any execute bit in the entry's Unix mode gives 0755; otherwise the file gets 0644.
        const unsigned mode = (zipEntry.UnixMode() & 0111) != 0 ? 0755 : 0644;
        UniqueFd out(CreateNewFile(temporary, mode));
        if (!out.Valid()) {
            Skip(entry, "cannot be written");
            return;
        }
        const int fd = out.Get();
        // Read streams the entry's data into WriteAll; written is false when the entry is damaged
        // or a write fails.
        bool written =
            archive
                .Read(zipEntry,
                      [fd](const char* data, std::size_t size) { return WriteAll(fd, data, size); })
                .Ok();
        // The descriptor is closed before the temporary file is removed or renamed into place.
        out.Reset();
        if (!written) {
            RemoveFile(temporary);
            Skip(entry, "damaged or cannot be written");
            return;
        }
        // The rename replaces the target in one step, so it holds either its old content or the
        // complete new one. On failure the temporary file is removed and the old content stays.
        if (!RenameReplacing(temporary, target)) {
            RemoveFile(temporary);
            Skip(entry, "the file there cannot be replaced");
            return;
        }
        ++m_report.filesWritten;
    }

    std::string m_jar;
    std::string m_base;
    NativesReport& m_report;
};

}  // namespace

std::optional<std::string> NativesEntryName(std::string_view entryName) {
    std::string name = ReplaceAll(entryName, "\\", "/");
    // A letter followed by ':' is a drive prefix and is dropped: "C:\lib\x.dll" becomes
    // "/lib/x.dll".
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        name.erase(0, 2);
    }
    // The directory mark is read before splitting, because splitting and joining would lose the
    // trailing '/'.
    bool directory = !name.empty() && name.back() == '/';
    std::vector<std::string> parts = SplitText(name, "/");
    std::size_t first = 0;
    // Everything up to the last ".." is discarded: "a/../../b/c" has its last ".." at index 2, so
    // only "b" and "c" remain.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "..") {
            first = i + 1;
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = first; i < parts.size(); ++i) {
        // Leading or doubled separators and "." parts are dropped: "/lib//./x.so" becomes
        // "lib/x.so".
        if (!parts[i].empty() && parts[i] != ".") {
            kept.push_back(parts[i]);
        }
    }
    // Names such as "../", "." or "/" leave no part and are refused.
    if (kept.empty()) {
        return std::nullopt;
    }
    std::string relative = JoinText(kept, "/");
    if (directory) {
        relative += '/';
    }
    return relative;
}

// Parts after the third are ignored; the group's dots become the conventions' separator, e.g.
// "org.lwjgl:lwjgl:3.3.1" with "natives-linux" ends in
// org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1-natives-linux.jar below the libraries folder.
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
    FileStatus info;
    // Only the last level of the natives folder is made; if it cannot be made, nothing is unpacked
    // and the report says why.
    if (!StatPath(natives, info) || info.kind != FileKind::Directory) {
        if (!MakeDirectory(natives, 0755)) {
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
            // A library whose natives lookup gives empty text has no native jar and is skipped.
            if (doc.GetText(element + ".natives", true).empty()) {
                continue;
            }
            std::string classifier =
                ReplaceAll(doc.GetText(element + ".natives." + osKey), "${arch}", arch);
            std::string name = doc.GetText(element + ".name");
            std::string jar = NativeJarPath(context, name, classifier);
            // An empty name, or one with fewer than three ':' parts, gives no jar path and is
            // skipped.
            if (name.empty() || jar.empty()) {
                continue;
            }
            // The result is not needed here, because a jar that cannot be opened is already listed
            // in missingJars.
            UnpackNativeJar(files.HostPath(jar), natives, report);
        }
    }
    return report;
}

}  // namespace tavrin
