#include "FileCompletion.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "common/Text.h"
#include "launch/CompleteVersion.h"
#include "platform/StandardOutput.h"
#include "platform/Terminal.h"
#include "settings/SettingKeys.h"

namespace tavrin::cli {

namespace {

constexpr std::chrono::seconds kPlainLineEvery{3};

// An http(s) root from the settings, else the default.
std::string RootSetting(const SettingsFile& settings, const char* key, std::string fallback) {
    const std::string value = TrimBlanks(settings.ReadSetting(key));
    if (StartsWith(value, "http://", true) || StartsWith(value, "https://", true)) {
        return value;
    }
    return fallback;
}

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

CompleteFiles CommandLineFileCompletion(const SettingsFile& settings, const GameContext& context,
                                        bool verify, const char* command) {
    auto options = std::make_shared<CompletionOptions>();
    options->verify = verify;
    const std::string source = TrimBlanks(settings.ReadSetting(kDownloadSource));
    options->downloadSource = source.empty() ? "official" : source;
    const std::int32_t threads = ReadIntegerSetting(settings.ReadSetting(kDownloadThreads));
    options->downloadThreads =
        threads < 1 ? kDefaultDownloadThreads : std::min<int>(threads, kMaxDownloadThreads);
    options->roots.libraries = RootSetting(settings, kLibrariesServer, options->roots.libraries);
    options->roots.assets = RootSetting(settings, kAssetsServer, options->roots.assets);
    const bool bar = StandardErrorIsTerminal();
    auto lastLine = std::make_shared<std::chrono::steady_clock::time_point>();
    options->progress = [bar, lastLine, command](const DownloadProgress& p) {
        const std::string text = std::to_string(p.filesDone) + "/" + std::to_string(p.filesTotal) +
                                 " files, " + Megabytes(p.bytesDone) + "/" +
                                 Megabytes(p.bytesTotal) + " MB, " +
                                 Megabytes(static_cast<std::uint64_t>(p.bytesPerSecond)) + " MB/s";
        if (bar) {
            const int width = 30;
            const int filled =
                p.filesTotal == 0 ? width : static_cast<int>(width * p.filesDone / p.filesTotal);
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
    return [options, context, command](const LaunchManifests& manifests) -> Result<void> {
        Result<CompletionReport> done = CompleteVersionFiles(context, manifests, *options);
        if (!done) {
            return done.GetError();
        }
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
