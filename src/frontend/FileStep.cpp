#include "frontend/FileStep.h"

#include <algorithm>
#include <utility>

#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

// An http(s) root from the settings, else `fallback`.
std::string RootSetting(const ReadSetting& readSetting, const char* key, std::string fallback) {
    const std::string value = TrimBlanks(readSetting(key));
    if (StartsWith(value, "http://", true) || StartsWith(value, "https://", true)) {
        return value;
    }
    return fallback;
}

}  // namespace

CompletionOptions FileStepOptions(const ReadSetting& readSetting) {
    CompletionOptions options;
    const std::string source = TrimBlanks(readSetting(kDownloadSource));
    options.downloadSource = source.empty() ? "official" : source;
    const std::int32_t threads = ReadIntegerSetting(readSetting(kDownloadThreads));
    options.downloadThreads =
        threads < 1 ? kDefaultDownloadThreads : std::min<int>(threads, kMaxDownloadThreads);
    options.roots.libraries = RootSetting(readSetting, kLibrariesServer, options.roots.libraries);
    options.roots.assets = RootSetting(readSetting, kAssetsServer, options.roots.assets);
    return options;
}

CompleteFiles WindowFileCompletion(const GameContext& context, ReadSetting readSetting,
                                   std::string trustedCaFile,
                                   std::function<void(const DownloadProgress&)> progress) {
    return [context, readSetting = std::move(readSetting), trustedCaFile = std::move(trustedCaFile),
            progress = std::move(progress)](const LaunchManifests& manifests) -> Result<void> {
        // Read at each launch: the settings window may have changed the source since.
        CompletionOptions options = FileStepOptions(readSetting);
        options.trustedCaFile = trustedCaFile;
        options.progress = progress;
        Result<CompletionReport> done = CompleteVersionFiles(context, manifests, options);
        if (!done) {
            return done.GetError();
        }
        return {};
    };
}

int ProgressPercent(const DownloadProgress& progress) {
    if (progress.bytesTotal > 0) {
        return static_cast<int>(std::min(progress.bytesDone, progress.bytesTotal) * 100 /
                                progress.bytesTotal);
    }
    if (progress.filesTotal > 0) {
        return static_cast<int>(std::min(progress.filesDone, progress.filesTotal) * 100 /
                                progress.filesTotal);
    }
    return 0;
}

std::string ProgressFigures(const DownloadProgress& progress) {
    return std::to_string(progress.filesDone) + "/" + std::to_string(progress.filesTotal) + " (" +
           std::to_string(ProgressPercent(progress)) + "%)";
}

std::string FileStepText(const DownloadProgress& progress) {
    return "正在补全文件… " + ProgressFigures(progress);
}

}  // namespace tavrin
