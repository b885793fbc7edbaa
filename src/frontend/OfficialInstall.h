#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "frontend/FrontendServices.h"
#include "launch/GameContext.h"
#include "net/Downloads.h"
#include "settings/SettingsFile.h"

namespace tavrin {

// The install window's two services over the install core, with the settings file's download
// and version list settings (read at each call: the settings window may have changed them).
// `trustedCaFile` is the tests' own authority (empty: the system's). Both block: workers only.

// The official versions, newest first.
Result<std::vector<RemoteVersionEntry>> ListOfficialVersions(const GameContext& context,
                                                             const SettingsFile& settings,
                                                             const std::string& trustedCaFile);

// Installs `versionId` with its files; `progress` hears of the transfer, `cancel` stops it.
Result<void> InstallOfficialVersion(const GameContext& context, const SettingsFile& settings,
                                    const std::string& trustedCaFile, const std::string& versionId,
                                    const std::function<void(const DownloadProgress&)>& progress,
                                    const std::atomic<bool>& cancel);

}  // namespace tavrin
