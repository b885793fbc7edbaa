/*
 * Builds the command line's download feedback and file step. CommandLineProgress returns a
 * callback that formats file counts, megabytes and speed onto stderr. CommandLineFileCompletion
 * wraps the core file completion with options read from the settings that carry that callback. It
 * turns files that cannot be downloaded into a warning rather than a failure.
 */
#include "FileCompletion.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "common/Text.h"
#include "launch/CompleteVersion.h"
#include "launch/InstallSettings.h"
#include "platform/StandardOutput.h"
#include "platform/Terminal.h"
#include "settings/SettingKeys.h"

namespace tavrin::cli {

namespace {

// Without a terminal, an update arriving sooner than this after the last printed line is dropped,
// unless all files are done; the final update always prints.
constexpr std::chrono::seconds kPlainLineEvery{3};

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    // Binary megabytes with one decimal: 1572864 bytes gives 1.5.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::function<void(const DownloadProgress&)> CommandLineProgress(const char* command) {
    const bool bar = StandardErrorIsTerminal();
    // Shared so that every copy of the returned callback sees and updates the same last-print
    // time.
    auto lastLine = std::make_shared<std::chrono::steady_clock::time_point>();
    return [bar, lastLine, command](const DownloadProgress& p) {
        const std::string text = std::to_string(p.filesDone) + "/" + std::to_string(p.filesTotal) +
                                 " files, " + Megabytes(p.bytesDone) + "/" +
                                 Megabytes(p.bytesTotal) + " MB, " +
                                 Megabytes(static_cast<std::uint64_t>(p.bytesPerSecond)) + " MB/s";
        if (bar) {
            const int width = 30;
            // The bar follows the file count, not bytes: 7 of 20 files gives 30 * 7 / 20 = 10
            // marks; a total of zero counts as full.
            const int filled =
                p.filesTotal == 0 ? width : static_cast<int>(width * p.filesDone / p.filesTotal);
            // The leading carriage return redraws the same terminal line in place instead of
            // scrolling.
            tavrin::PrintError("\r%s: [%s%s] %s", command, std::string(filled, '#').c_str(),
                               std::string(width - filled, '.').c_str(), text.c_str());
            if (p.filesDone == p.filesTotal) {
                tavrin::WriteError("\n");
            }
        } else {
            const auto now = std::chrono::steady_clock::now();
            if (now - *lastLine < kPlainLineEvery && p.filesDone != p.filesTotal) {
                return;
            }
            *lastLine = now;
            tavrin::PrintError("%s: downloading: %s\n", command, text.c_str());
        }
    };
}

CompleteFiles CommandLineFileCompletion(const SettingsFile& settings, const GameContext& context,
                                        bool verify, const char* command) {
    auto options = std::make_shared<CompletionOptions>(CompletionOptionsFromSettings(settings));
    options->verify = verify;
    options->progress = CommandLineProgress(command);
    // The options are shared and the context copied into the callback, so it keeps working after
    // the caller's locals are gone.
    return [options, context, command](const LaunchManifests& manifests) -> Result<void> {
        Result<CompletionReport> done = CompleteVersionFiles(context, manifests, *options);
        if (!done) {
            return done.GetError();
        }
        // Files without a download address only produce a warning; the step still returns success.
        if (!done.Value().unavailable.empty()) {
            tavrin::PrintError("%s: warning: %s\n", command,
                               MissingFilesText(done.Value().unavailable,
                                                "(they have no download address; the game starts "
                                                "without them)")
                                   .c_str());
        }
        return {};
    };
}

}  // namespace tavrin::cli
