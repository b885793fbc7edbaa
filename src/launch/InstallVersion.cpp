/*
 * Installs game versions into a game directory. The remote version list is read through a cached
 * copy that is refreshed when stale, a version's JSON is fetched and checked against the list's
 * SHA-1, or a Fabric profile is fetched from the meta service, and then the installed chain's
 * files are completed by CompleteVersionFiles. Every fetch goes through the download engine with
 * the caller's source and cancel settings. The cancel flag is checked between steps and turns a
 * failure seen after cancelling into the cancelled error. A version folder the install made is
 * removed again when its JSON cannot be placed and it stayed empty.
 */
#include "launch/InstallVersion.h"

#include <filesystem>

#include "common/ContainedName.h"
#include "common/Sha1.h"
#include "common/Text.h"
#include "launch/VersionManifest.h"
#include "net/DownloadSources.h"
#include "platform/FileCalls.h"
#include "platform/ReplaceFileContents.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

bool HttpRoot(const std::string& root) {
    return StartsWith(root, "http://", true) || StartsWith(root, "https://", true);
}

std::string WithSlash(std::string root) {
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    return root;
}

// Paths are built in the context's text form, so its own separator is used rather than the host's.
std::string Join(const GameContext& context, const std::string& a, const std::string& b) {
    return a + context.Conventions().pathSeparator + b;
}

// The step callback is optional; with none set, steps go unreported.
void Report(const InstallOptions& options, InstallStep step) {
    if (options.step) {
        options.step(step);
    }
}

// A null cancel pointer means the install cannot be cancelled.
bool Cancelled(const InstallOptions& options) {
    return options.files.cancel != nullptr && options.files.cancel->load();
}

Error CancelledError() {
    return MakeError("the install was cancelled");
}

// Fetches one small document through the download engine (mirror first when one is set,
// retries, the cancel) into `path`, which it replaces only when whole and, with `sha1`,
// checked. No progress: it is one small file.
Result<void> FetchDocument(const std::string& url, const std::string& path, const std::string& sha1,
                           const InstallOptions& options) {
    std::error_code error;
    // The parent folders are made first; for a manifest this is the version's folder, which
    // callers may remove again on failure.
    fs::create_directories(FilesystemPath(path).parent_path(), error);
    if (error) {
        return MakeError("the folder cannot be made: " + error.message(), path);
    }
    // Progress is cleared so this one-file fetch reports nothing to the caller's progress
    // callback.
    DownloadOptions download = DownloadOptionsFor(options.files);
    download.progress = nullptr;
    return DownloadFiles({{SourcesFor(url, options.files.downloadSource), path, 0, sha1}},
                         download);
}

// The file's bytes, or nothing.
std::optional<std::string> ReadWhole(const std::string& path) {
    // A GameFiles with no mapping opens the path as it is.
    return GameFiles{}.ReadBytes(path);
}

void RemoveQuietly(const std::string& path) {
    RemoveFile(path);
}

// Fetches a document into a staging file below cache/, reads it and removes the file again.
Result<std::string> FetchText(const GameContext& context, const std::string& url,
                              const std::string& stagingName, const InstallOptions& options) {
    // The staging path is <game directory>, then cache, then the staging name, joined with the
    // context's separator.
    const std::string staging =
        Join(context, Join(context, context.gameDirectory, "cache"), stagingName);
    if (Result<void> fetched = FetchDocument(url, staging, {}, options); !fetched) {
        // The staging file is removed on every path, so nothing stays behind in cache.
        RemoveQuietly(staging);
        return fetched.GetError();
    }
    std::optional<std::string> text = ReadWhole(staging);
    RemoveQuietly(staging);
    if (!text) {
        return MakeError("the fetched document cannot be read", staging);
    }
    return std::move(*text);
}

// The age of the file at `path`, or nothing when it is missing.
std::optional<std::chrono::seconds> FileAge(const std::string& path) {
    // The error_code overload reports a missing file through `error` instead of throwing.
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(FilesystemPath(path), error);
    if (error) {
        return std::nullopt;
    }
    // Measured on the filesystem clock itself; the result is negative when the file's time is
    // ahead of that clock.
    return std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                            written);
}

Result<RemoteVersionListing> ListVersions(const GameContext& context, const InstallOptions& options,
                                          bool useFreshCache) {
    const std::string cache = VersionListCachePath(context);
    std::optional<RemoteVersionList> cached;
    // A cache that is missing or does not parse is treated as absent; its age is read separately.
    if (std::optional<std::string> text = ReadWhole(cache)) {
        if (Result<RemoteVersionList> parsed = ParseVersionList(*text)) {
            cached = std::move(parsed).Value();
        }
    }
    const std::optional<std::chrono::seconds> age = FileAge(cache);
    // A cache written "in the future" (the clock was set back) counts as old.
    if (cached && useFreshCache && age && *age >= std::chrono::seconds(0) &&
        *age < options.listCacheFor) {
        return RemoteVersionListing{std::move(*cached), {}};
    }
    Report(options, InstallStep::VersionList);
    Result<RemoteVersionList> fetched = MakeError("");
    if (!HttpRoot(options.versionListRoot)) {
        fetched = MakeError("the version list's root is not an http or https address",
                            options.versionListRoot);
    } else {
        const std::string url = WithSlash(options.versionListRoot) + kVersionListPath;
        // Fetched beside the cache and put in its place only once it reads as a list, so a
        // broken answer never replaces a good cache.
        const std::string fresh = cache + ".fetched";
        Result<void> got = FetchDocument(url, fresh, {}, options);
        if (!got) {
            fetched = got.GetError();
        } else if (std::optional<std::string> text = ReadWhole(fresh); !text) {
            fetched = MakeError("the fetched version list cannot be read", fresh);
        } else {
            fetched = ParseVersionList(*text);
            // The cache is replaced only after the fetched text parsed; a failed rename turns the
            // result into an error, so the old cache is used below.
            if (fetched && !RenameReplacing(fresh, cache)) {
                fetched = MakeError("the version list cannot be cached", cache);
            }
        }
        // After a successful rename the .fetched file may already be gone; removing it again is
        // harmless.
        RemoveQuietly(fresh);
    }
    if (fetched) {
        return RemoteVersionListing{std::move(fetched).Value(), {}};
    }
    // A cancelled refresh reports cancellation rather than falling back to the cached copy.
    if (Cancelled(options)) {
        return CancelledError();
    }
    // A failed fetch with a usable cache still succeeds, with a note naming the error and the
    // cache path.
    if (cached) {
        return RemoteVersionListing{std::move(*cached),
                                    "the version list cannot be fetched (" +
                                        fetched.GetError().Describe() +
                                        "); using the copy cached earlier: " + cache};
    }
    return MakeError("the version list cannot be fetched: " + fetched.GetError().Describe());
}

// Completes the files of an installed version's whole chain.
Result<CompletionReport> CompleteInstalled(const GameContext& context, const std::string& id,
                                           const InstallOptions& options) {
    if (Cancelled(options)) {
        return CancelledError();
    }
    // Resolve reads the installed manifest chain for `id`; CompleteVersionFiles then fetches what
    // that chain needs.
    Result<LaunchManifests> manifests = LaunchManifests::Resolve(context, id);
    if (!manifests) {
        return manifests.GetError();
    }
    Report(options, InstallStep::Files);
    Result<CompletionReport> done = CompleteVersionFiles(context, manifests.Value(), options.files);
    // Any failure seen once the cancel flag is set is reported as cancellation, whatever its own
    // error.
    if (!done && Cancelled(options)) {
        return CancelledError();
    }
    return done;
}

// Removes the version's folder again when this install made it and left it empty.
void RemoveEmptyFolder(const std::string& folder, bool existedBefore) {
    if (!existedBefore) {
        std::error_code error;
        // Removing a non-empty folder fails and leaves it as it is, so files placed there before
        // survive.
        fs::remove(FilesystemPath(folder), error);  // removes only an empty folder
    }
}

bool FolderExists(const std::string& folder) {
    FileStatus status;
    // A failed StatPath counts as no folder.
    return StatPath(folder, status) && status.kind == FileKind::Directory;
}

}  // namespace

std::string VersionListCachePath(const GameContext& context) {
    return Join(context, Join(context, context.gameDirectory, "cache"), "version_manifest_v2.json");
}

Result<RemoteVersionListing> ListRemoteVersions(const GameContext& context,
                                                const InstallOptions& options) {
    // The public listing may answer from a cache younger than listCacheFor.
    return ListVersions(context, options, true);
}

Result<InstallReport> InstallVersion(const GameContext& context, const std::string& versionId,
                                     const InstallOptions& options) {
    // The id becomes a folder and file name, so it is checked before anything is fetched.
    if (Result<void> safe = CheckSingleName(versionId, "version id"); !safe) {
        return safe.GetError();
    }
    InstallReport report;
    report.versionId = versionId;
    Result<RemoteVersionListing> listing = ListVersions(context, options, true);
    // A second, uncached fetch is tried only when the first listing came without a note: a note
    // means the fetch already failed and the cache was used, so asking again would repeat that
    // failure.
    if (listing && !FindVersion(listing.Value().list.versions, versionId) &&
        listing.Value().note.empty()) {
        // Newer than the cached list, perhaps: ask the service once more.
        listing = ListVersions(context, options, false);
    }
    if (!listing) {
        return listing.GetError();
    }
    if (!listing.Value().note.empty()) {
        report.notes.push_back(listing.Value().note);
    }
    const RemoteVersion* entry = FindVersion(listing.Value().list.versions, versionId);
    if (entry == nullptr) {
        return MakeError("no such version in the official version list", versionId);
    }
    // Without a SHA-1 neither the present file nor a download could be checked, so the install
    // stops here.
    if (entry->sha1.empty()) {
        return MakeError(
            "the version list gives no SHA-1 for the version's JSON, so it cannot "
            "be checked",
            versionId);
    }
    if (Cancelled(options)) {
        return CancelledError();
    }
    const std::string manifest = context.ManifestPath(versionId);
    const std::optional<std::string> present = ReadWhole(manifest);
    // A present manifest whose SHA-1 matches the list is kept, so installing an installed version
    // only completes its files.
    if (!present || Sha1Hex(*present) != entry->sha1) {
        Report(options, InstallStep::VersionJson);
        const std::string folder = Join(context, context.VersionsDirectory(), versionId);
        // Taken before the fetch, which makes the folder when it is missing.
        const bool folderExisted = FolderExists(folder);
        if (Result<void> fetched = FetchDocument(entry->url, manifest, entry->sha1, options);
            !fetched) {
            RemoveEmptyFolder(folder, folderExisted);
            // Cancellation is reported as such; any other failure is wrapped with the download's
            // description.
            return Cancelled(options) ? CancelledError()
                                      : MakeError("the version's JSON cannot be installed: " +
                                                  fetched.GetError().Describe());
        }
    }
    Result<CompletionReport> files = CompleteInstalled(context, versionId, options);
    if (!files) {
        return files.GetError();
    }
    report.files = std::move(files).Value();
    return report;
}

Result<InstallReport> InstallFabric(const GameContext& context, const std::string& gameVersion,
                                    const std::string& loaderVersion,
                                    const InstallOptions& options) {
    if (Result<void> safe = CheckSingleName(gameVersion, "version id"); !safe) {
        return safe.GetError();
    }
    // An empty loader version means the newest stable loader is picked from the meta service's
    // list.
    if (!loaderVersion.empty()) {
        if (Result<void> safe = CheckSingleName(loaderVersion, "Fabric loader version"); !safe) {
            return safe.GetError();
        }
    }
    if (!HttpRoot(options.fabricMetaRoot)) {
        return MakeError("Fabric's meta service root is not an http or https address",
                         options.fabricMetaRoot);
    }
    Report(options, InstallStep::FabricProfile);
    // The loader list lives at <root>/v2/versions/loader/<game version>, the version escaped as a
    // URL path segment; the profile adds /<loader>/profile/json.
    const std::string loaders =
        WithSlash(options.fabricMetaRoot) + "v2/versions/loader/" + UrlPathSegment(gameVersion);
    std::string loader = loaderVersion;
    if (loader.empty()) {
        Result<std::string> list = FetchText(
            context, loaders, "fabric-loaders-" + UrlPathSegment(gameVersion) + ".json", options);
        if (!list) {
            return Cancelled(options) ? CancelledError()
                                      : MakeError("Fabric's loader list cannot be fetched: " +
                                                  list.GetError().Describe());
        }
        Result<std::string> newest = NewestStableFabricLoader(list.Value(), gameVersion);
        if (!newest) {
            return newest.GetError();
        }
        loader = newest.Value();
        // The chosen loader comes from the service and names a staging file and URL segment, so it
        // is checked like one given by the caller.
        if (Result<void> safe = CheckSingleName(loader, "Fabric loader version"); !safe) {
            return safe.GetError();
        }
    }
    Result<std::string> text = FetchText(
        context, loaders + "/" + UrlPathSegment(loader) + "/profile/json",
        "fabric-profile-" + UrlPathSegment(gameVersion) + "-" + UrlPathSegment(loader) + ".json",
        options);
    if (!text) {
        return Cancelled(options) ? CancelledError()
                                  : MakeError("the Fabric profile cannot be fetched: " +
                                              text.GetError().Describe());
    }
    // The checked profile yields the id that names the new version and the text written as its
    // manifest.
    Result<FabricProfile> profile = CheckFabricProfile(text.Value(), gameVersion);
    if (!profile) {
        return profile.GetError();
    }
    InstallReport report;
    report.versionId = profile.Value().id;
    // The vanilla version is installed first only when its manifest is missing, and its notes
    // carry over; a present one is not checked here.
    if (!GameFiles{}.FileExists(context.ManifestPath(gameVersion))) {
        Result<InstallReport> vanilla = InstallVersion(context, gameVersion, options);
        if (!vanilla) {
            return vanilla.GetError();
        }
        report.notes = vanilla.Value().notes;
    }
    if (Cancelled(options)) {
        return CancelledError();
    }
    const std::string folder = Join(context, context.VersionsDirectory(), report.versionId);
    const bool folderExisted = FolderExists(folder);
    std::error_code error;
    // A folder error skips the write but still goes through the folder cleanup below.
    fs::create_directories(FilesystemPath(folder), error);
    Result<void> written =
        error ? Result<void>(MakeError("the folder cannot be made: " + error.message(), folder))
              : ReplaceFileContents(context.ManifestPath(report.versionId), profile.Value().text);
    if (!written) {
        RemoveEmptyFolder(folder, folderExisted);
        return MakeError("the Fabric profile cannot be written: " + written.GetError().Describe());
    }
    // The new version's files are completed through the chain Resolve builds from the manifest
    // just written.
    Result<CompletionReport> files = CompleteInstalled(context, report.versionId, options);
    if (!files) {
        return files.GetError();
    }
    report.files = std::move(files).Value();
    return report;
}

}  // namespace tavrin
