#pragma once

#include <string>

#include "launch/GameEnd.h"

namespace tavrin {

inline constexpr const char* kCrashTitle = "游戏异常退出";
inline constexpr const char* kCrashOpenReport = "打开崩溃报告";
inline constexpr const char* kCrashOpenLog = "打开启动日志";
inline constexpr const char* kCrashClose = "关闭";

// What the crash dialog shows for a game that crashed.
struct CrashReport {
    std::string summary;  // how the game ended, above the output
    std::string
        output;  // the game's last lines (masked), one per line, or a note that there were none
    std::string crashReportPath;  // the "打开崩溃报告" button opens it; empty: no such button
    std::string launchLogPath;    // the "打开启动日志" button opens it; empty: no such button
};

CrashReport MakeCrashReport(const GameEnd& end);

// The line the dialog shows when the desktop could not open `path`.
std::string OpenFailedText(const std::string& path);

}  // namespace tavrin
