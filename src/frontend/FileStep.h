#pragma once

#include <functional>
#include <string>

#include "launch/CompleteVersion.h"
#include "launch/GameContext.h"
#include "launch/LaunchRoad.h"
#include "settings/SettingsFile.h"

namespace tavrin {

// The launch road's file step for a window: the chain's missing files fetched with the
// download settings of `settings` (read at each launch; it must outlive the step), each report
// of the transfer handed to `progress` (on the transfer's threads). Files with no download
// address do not stop the launch.
CompleteFiles WindowFileCompletion(const GameContext& context, const SettingsFile& settings,
                                   std::string trustedCaFile,
                                   std::function<void(const DownloadProgress&)> progress);

// The share of the transfer done, 0 to 100: of the bytes, or of the files when no sizes are
// known.
int ProgressPercent(const DownloadProgress& progress);

// "120/3620 (35%)": files done of the files fetched, and ProgressPercent.
std::string ProgressFigures(const DownloadProgress& progress);

// "正在补全文件… 120/3620 (35%)", the title strip's text during the file step.
std::string FileStepText(const DownloadProgress& progress);

}  // namespace tavrin
