#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace tavrin {

// A game that ends with a non-zero status this soon after its start did not get going.
inline constexpr std::chrono::seconds kEarlyExitWindow{60};
// How many of the game's last output lines a crash report to the player carries.
inline constexpr std::size_t kCrashTailLines = 40;
// The folder below the game directory where the game writes its crash reports.
inline constexpr const char* kCrashReportFolder = "crash-reports";

// How one game ended, as the front ends tell the player.
struct GameEnd {
    int exitStatus = 0;  // 128 + signal number when a signal ended it
    std::chrono::milliseconds runTime{0};
    std::string crashReport;             // full path of a report written during the run, or empty
    std::vector<std::string> lastLines;  // up to kCrashTailLines, masked, oldest first
    std::string launchLog;               // full path of the launch log, or empty
};

// The decision, free of files and clocks: a crash report written during the run, or a
// non-zero status within kEarlyExitWindow. A game that ran longer and then failed without a
// report is taken as one the player closed (or the machine stopped): nothing is reported.
bool GameCrashed(int exitStatus, std::chrono::milliseconds runTime, bool newCrashReport);
inline bool GameCrashed(const GameEnd& end) {
    return GameCrashed(end.exitStatus, end.runTime, !end.crashReport.empty());
}

// Names of the regular files in <gameDirectory>/crash-reports, sorted; empty when the folder
// is missing or unreadable.
std::vector<std::string> ListCrashReports(const std::string& gameDirectory);

// Full path of the newest regular file in <gameDirectory>/crash-reports whose name is not in
// `before` (a ListCrashReports taken before the start), or empty. Newest by modification
// time; of equal times, the greatest name (the game's names hold the date and time).
std::string NewCrashReport(const std::string& gameDirectory,
                           const std::vector<std::string>& before);

}  // namespace tavrin
