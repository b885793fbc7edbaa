/*
 * Wraps the install core for the install window. Each call builds install options from the
 * settings file as it is at that moment and points them at the given certificate authority file.
 * It then runs the core's blocking listing or install, passing any failure's error on unchanged.
 */
#include "frontend/OfficialInstall.h"

#include "launch/InstallSettings.h"
#include "launch/InstallVersion.h"
#include "launch/RemoteVersions.h"

namespace tavrin {

Result<std::vector<RemoteVersionEntry>> ListOfficialVersions(const GameContext& context,
                                                             const SettingsFile& settings,
                                                             const std::string& trustedCaFile) {
    InstallOptions options = InstallOptionsFromSettings(settings);
    options.files.trustedCaFile = trustedCaFile;
    Result<RemoteVersionListing> listed = ListRemoteVersions(context, options);
    if (!listed) {
        return listed.GetError();
    }
    std::vector<RemoteVersionEntry> entries;
    // Only the id and type of each version are kept, in the listing's order.
    for (const RemoteVersion& version : listed.Value().list.versions) {
        entries.push_back({version.id, version.type});
    }
    return entries;
}

Result<void> InstallOfficialVersion(const GameContext& context, const SettingsFile& settings,
                                    const std::string& trustedCaFile, const std::string& versionId,
                                    const std::function<void(const DownloadProgress&)>& progress,
                                    const std::atomic<bool>& cancel) {
    InstallOptions options = InstallOptionsFromSettings(settings);
    options.files.trustedCaFile = trustedCaFile;
    options.files.progress = progress;
    // The options keep the address of `cancel`, so the caller's flag must outlive the call.
    options.files.cancel = &cancel;
    Result<InstallReport> installed = InstallVersion(context, versionId, options);
    if (!installed) {
        return installed.GetError();
    }
    // The install report is dropped, so callers learn only success or the error.
    return {};
}

}  // namespace tavrin
