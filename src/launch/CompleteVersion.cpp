/*
 * Brings a version's files up to date before a launch. CompleteVersionFiles lists the chain's
 * files and lets Completion fetch whatever is missing or of the wrong size. When the manifests
 * name an asset index, it reads that index from disk, fetches its objects and copies them where
 * the index asks. Completion holds references to the options and to GameFiles and builds one
 * CompletionReport across all its Fetch and Copy calls. Files without an address are only recorded
 * there, while files with an address that still cannot be had end the run with an error.
 */
#include "launch/CompleteVersion.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Sha1.h"
#include "launch/Rules.h"
#include "net/DownloadSources.h"
#include "platform/FileCalls.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;
// MissingFilesText names at most this many paths and counts the rest.
constexpr std::size_t kNamedMissing = 10;

std::string FileSha1(const std::string& path) {
    std::FILE* file = OpenFileStream(path, "rb");
    // An unreadable file gives an empty digest, which never equals a recorded SHA-1, so such a
    // file counts as absent.
    if (file == nullptr) {
        return {};
    }
    Sha1 sha;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        sha.Update(std::string_view(buffer, got));
    }
    std::fclose(file);
    return sha.FinishHex();
}

// Present: a regular file of the right size (when known) and, when asked, the right SHA-1.
// One status call per file: the check before every launch makes thousands of them.
bool Present(const std::string& hostPath, const GameFile& file, bool verify) {
    FileStatus status;
    if (!StatPath(hostPath, status) || status.kind != FileKind::File) {
        return false;
    }
    // A size of 0 means the size is unknown, and it is not checked.
    if (file.size > 0 && status.size != file.size) {
        return false;
    }
    // Even with verify, a file with no recorded SHA-1 passes on kind and size alone.
    return !verify || file.sha1.empty() || FileSha1(hostPath) == file.sha1;
}

}  // namespace

DownloadOptions DownloadOptionsFor(const CompletionOptions& options) {
    DownloadOptions download;
    download.maxTransfers = options.downloadThreads;
    download.trustedCaFile = options.trustedCaFile;
    download.progress = options.progress;
    download.cancel = options.cancel;
    // The request-rate limit is added only when the chosen source has a mirror host.
    if (const std::string host = MirrorHost(options.downloadSource); !host.empty()) {
        download.requestsPerSecond.push_back({host, kMirrorRequestsPerSecond});
    }
    return download;
}

std::string MissingFilesText(const std::vector<std::string>& missing, const std::string& why) {
    std::string text = std::to_string(missing.size()) +
                       (missing.size() == 1 ? " file is" : " files are") +
                       " missing and cannot be had:";
    // With 12 paths this names the first 10 and then adds "... and 2 more".
    for (std::size_t i = 0; i < missing.size() && i < kNamedMissing; ++i) {
        text += "\n  " + missing[i];
    }
    if (missing.size() > kNamedMissing) {
        text += "\n  ... and " + std::to_string(missing.size() - kNamedMissing) + " more";
    }
    if (!why.empty()) {
        text += "\n" + why;
    }
    return text;
}

namespace {

class Completion {
  public:
    Completion(const CompletionOptions& options, const GameFiles& files)
        : m_options(options), m_files(files) {}

    // Fetches what of `list` is missing; the error names what is still missing.
    Result<void> Fetch(const std::vector<GameFile>& list) {
        std::vector<DownloadItem> items;
        std::vector<std::string> cannot;
        for (const GameFile& file : list) {
            const std::string host = m_files.HostPath(file.path);
            // Present files are skipped, so nothing is downloaded when every file is already
            // there.
            if (Present(host, file, m_options.verify)) {
                continue;
            }
            // A file with no address is recorded as unavailable and is never an error.
            if (file.url.empty()) {
                m_report.unavailable.push_back(file.path);
                continue;
            }
            items.push_back(
                {SourcesFor(file.url, m_options.downloadSource), host, file.size, file.sha1});
        }
        std::string why;
        if (!items.empty()) {
            // A failed download does not return at once. Every item is checked on disk afterwards,
            // and the engine's error is kept only as the explanation.
            Result<void> fetched = DownloadFiles(items, DownloadOptionsFor(m_options));
            for (const DownloadItem& item : items) {
                // Only kind and size are checked here, since verify is passed as false.
                if (Present(item.path, GameFile{{}, {}, item.size, item.sha1, {}}, false)) {
                    ++m_report.fetched;
                } else {
                    cannot.push_back(item.path);
                }
            }
            if (!fetched) {
                why = fetched.GetError().Describe();
            }
        }
        if (!cannot.empty()) {
            return MakeError(MissingFilesText(cannot, why));
        }
        return {};
    }

    // Copies each object to the places the index asks for, where missing or of another size.
    Result<void> Copy(const std::vector<GameFile>& objects) {
        for (const GameFile& object : objects) {
            const std::string from = m_files.HostPath(object.path);
            for (const std::string& copy : object.copies) {
                const std::string to = m_files.HostPath(copy);
                // The existing copy is compared against the object's own size.
                GameFile expected = object;
                if (Present(to, expected, false)) {
                    continue;
                }
                std::error_code error;
                fs::create_directories(FilesystemPath(to).parent_path(), error);
                // The copy goes to a temporary path and is then renamed over the destination, so a
                // copy cut short never sits at the destination path.
                const std::string temporary = DownloadTemporaryPath(to);
                fs::copy_file(FilesystemPath(from), FilesystemPath(temporary),
                              fs::copy_options::overwrite_existing, error);
                if (!error && !RenameReplacing(temporary, to)) {
                    error = std::error_code(errno, std::generic_category());
                }
                if (error) {
                    RemoveFile(temporary);
                    // The first failed copy stops the rest, and copies already written stay in
                    // place.
                    return MakeError("the asset copy cannot be written: " + error.message(), to);
                }
                ++m_report.copied;
            }
        }
        return {};
    }

    CompletionReport Report() const { return m_report; }

  private:
    const CompletionOptions& m_options;
    const GameFiles& m_files;
    CompletionReport m_report;
};

}  // namespace

Result<CompletionReport> CompleteVersionFiles(const GameContext& context,
                                              const LaunchManifests& manifests,
                                              const CompletionOptions& options,
                                              const GameFiles& files) {
    const RuleEnvironment environment = HostRuleEnvironment(context.Conventions());
    Result<std::vector<GameFile>> listed =
        ListVersionFiles(context, manifests, environment, options.roots);
    if (!listed) {
        return listed.GetError();
    }
    Completion completion(options, files);
    // The asset index is among the listed files, so it is fetched here before it is read below.
    if (Result<void> fetched = completion.Fetch(listed.Value()); !fetched) {
        return fetched.GetError();
    }
    const std::string indexId = AssetIndexId(manifests);
    // Without an asset index id there are no objects to complete.
    if (indexId.empty()) {
        return completion.Report();
    }
    // The index is read from <assets>/indexes/<id>.json, using the separator of the context's
    // conventions.
    const std::optional<std::string> index =
        files.ReadBytes(context.AssetsDirectory() + context.Conventions().pathSeparator +
                        "indexes" + context.Conventions().pathSeparator + indexId + ".json");
    if (!index) {
        // Named but not described, or described without an address and already listed as
        // unavailable: there is nothing to complete the objects from.
        return completion.Report();
    }
    Result<std::vector<GameFile>> objects =
        ListAssetObjects(context, manifests, *index, options.roots);
    if (!objects) {
        return objects.GetError();
    }
    // Objects are fetched before they are copied, since each copy is made from the object's own
    // file.
    if (Result<void> fetched = completion.Fetch(objects.Value()); !fetched) {
        return fetched.GetError();
    }
    if (Result<void> copied = completion.Copy(objects.Value()); !copied) {
        return copied.GetError();
    }
    return completion.Report();
}

}  // namespace tavrin
