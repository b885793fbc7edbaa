#pragma once

#include "launch/CompleteVersion.h"
#include "launch/InstallVersion.h"
#include "settings/SettingsFile.h"

namespace tavrin {

// The download settings as the file step and the installs use them: DownloadSource (empty:
// official), DownloadThreads (1 to 64, else 16), LibrariesServer and AssetsServer (http or
// https, else the official roots). Progress, cancel and `verify` are left for the caller.
CompletionOptions CompletionOptionsFromSettings(const SettingsFile& settings);

// The same, with VersionListServer and FabricMetaServer (http or https, else the official
// roots).
InstallOptions InstallOptionsFromSettings(const SettingsFile& settings);

}  // namespace tavrin
