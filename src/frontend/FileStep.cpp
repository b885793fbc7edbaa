/*
 * Builds the window's file step for the launch road and turns transfer progress into the title
 * strip's text. WindowFileCompletion returns a closure that, at each launch, takes completion
 * options from the settings, puts the caller's CA file and progress listener over them, and runs
 * CompleteVersionFiles. ProgressPercent feeds ProgressFigures, which feeds FileStepText.
 */
#include "frontend/FileStep.h"

#include <algorithm>
#include <utility>

#include "launch/InstallSettings.h"

namespace tavrin {

CompleteFiles WindowFileCompletion(const GameContext& context, const SettingsFile& settings,
                                   std::string trustedCaFile,
                                   std::function<void(const DownloadProgress&)> progress) {
    // `context` is copied into the closure, while `settings` is held by pointer so each launch
    // sees the file's current values.
    return [context, settings = &settings, trustedCaFile = std::move(trustedCaFile),
            progress = std::move(progress)](const LaunchManifests& manifests) -> Result<void> {
        // Read at each launch: the settings window may have changed the source since.
        CompletionOptions options = CompletionOptionsFromSettings(*settings);
        // Set after CompletionOptionsFromSettings, so these two always win over whatever the
        // settings produced.
        options.trustedCaFile = trustedCaFile;
        options.progress = progress;
        // Only success or the error is passed on; the completion report itself is dropped.
        Result<CompletionReport> done = CompleteVersionFiles(context, manifests, options);
        if (!done) {
            return done.GetError();
        }
        return {};
    };
}

int ProgressPercent(const DownloadProgress& progress) {
    if (progress.bytesTotal > 0) {
        // The clamp keeps an overshooting count at 100: 1200 of 1000 bytes gives 100, and 350 of
        // 1000 gives 35.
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
