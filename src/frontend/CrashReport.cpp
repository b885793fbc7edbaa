/*
 * Turns how a game ended into the crash dialog's texts and file paths, and builds the line shown
 * when a file cannot be opened.
 */
#include "frontend/CrashReport.h"

namespace tavrin {

CrashReport MakeCrashReport(const GameEnd& end) {
    CrashReport report;
    const std::string status = std::to_string(end.exitStatus);
    // A crash report path picks the crash wording; without one the game is said to have exited
    // soon after starting.
    if (!end.crashReport.empty()) {
        report.summary = "游戏崩溃了，并留下了一份崩溃报告（退出状态 " + status + "）。";
    } else {
        report.summary = "游戏启动后不久就退出了（退出状态 " + status + "）。";
    }
    report.summary += "\n下面是游戏最后的输出";
    if (!end.launchLog.empty()) {
        report.summary += "，完整的输出在启动日志里";
    }
    report.summary += "。";

    for (const std::string& line : end.lastLines) {
        if (!report.output.empty()) {
            report.output += '\n';
        }
        report.output += line;
    }
    // No last lines gives the placeholder; otherwise lines are joined by newlines, e.g. {"x","y"}
    // gives "x\ny".
    if (end.lastLines.empty()) {
        report.output = "（游戏没有留下输出）";
    }
    report.crashReportPath = end.crashReport;
    report.launchLogPath = end.launchLog;
    return report;
}

std::string OpenFailedText(const std::string& path) {
    // The player can still find the file by hand.
    return "无法用桌面程序打开：" + path;
}

}  // namespace tavrin
