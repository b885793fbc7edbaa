/*
 * Builds the download and install option structs from the settings file, trimming each value and
 * keeping the struct's default when a value is blank, out of range or not an http(s) address.
 */
#include "launch/InstallSettings.h"

#include <algorithm>

#include "common/Text.h"
#include "settings/SettingKeys.h"

namespace tavrin {

namespace {

// An http(s) root from the settings, else the default.
std::string RootSetting(const SettingsFile& settings, const char* key, std::string fallback) {
    const std::string value = TrimBlanks(settings.ReadSetting(key));
    if (StartsWith(value, "http://", true) || StartsWith(value, "https://", true)) {
        return value;
    }
    return fallback;
}

}  // namespace

CompletionOptions CompletionOptionsFromSettings(const SettingsFile& settings) {
    CompletionOptions options;
    const std::string source = TrimBlanks(settings.ReadSetting(kDownloadSource));
    options.downloadSource = source.empty() ? "official" : source;
    const std::int32_t threads = ReadIntegerSetting(settings.ReadSetting(kDownloadThreads));
    // Counts below 1 take the default and larger ones are capped, so a setting of 100 gives
    // kMaxDownloadThreads.
    options.downloadThreads =
        threads < 1 ? kDefaultDownloadThreads : std::min<int>(threads, kMaxDownloadThreads);
    options.roots.libraries = RootSetting(settings, kLibrariesServer, options.roots.libraries);
    options.roots.assets = RootSetting(settings, kAssetsServer, options.roots.assets);
    return options;
}

InstallOptions InstallOptionsFromSettings(const SettingsFile& settings) {
    InstallOptions options;
    // The install options embed the completion options, so both read the download settings the
    // same way.
    options.files = CompletionOptionsFromSettings(settings);
    options.versionListRoot = RootSetting(settings, kVersionListServer, options.versionListRoot);
    options.fabricMetaRoot = RootSetting(settings, kFabricMetaServer, options.fabricMetaRoot);
    return options;
}

}  // namespace tavrin
