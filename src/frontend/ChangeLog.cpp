/*
 * Holds the launcher's change log as fixed lines and writes it once beside the program.
 * ChangeLogText joins the lines into the file's bytes; WriteChangeLogOnce writes them to a
 * temporary file, renames it into place and then asks the desktop opener to show it. Paths pass
 * through UTF-8 conversions so the non-ASCII file names keep their bytes on every system.
 */
#include "frontend/ChangeLog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tavrin {

const std::vector<std::string>& ChangeLogLines() {
    // Built on the first call and kept for the program's life; the 58-dash line separates the two
    // versions.
    static const std::vector<std::string> lines = {
        "###Tavrin Launcher 1.9.2",
        "较1.9.1版本更新内容:",
        "-优化程序的交互性",
        "-优化读写配置",
        "-优化程序体积",
        "-修复了部分Bug",
        "-更新启动核心",
        "-加入自动进入服务器",
        "-加入皮肤头像显示(文件保存在.minecraft\\assets)",
        "-加入可调整的游戏窗口大小",
        "更新日期:",
        "2018年12月31日 20:22",
        std::string(58, '-'),
        "###Tavrin Launcher 1.9.1",
        "较1.9版本更新内容:",
        "-优化UI",
        "-优化查找Java",
        "-重写所有代码",
        "-删除离线登录",
        "-删除下载纯净游戏",
        "-删除Mod管理",
        "-删除背景模糊可控",
        "更新日期:",
        "2018年10月4日 14:12:59",
    };
    return lines;
}

std::string ChangeLogText() {
    std::string text;
    const std::vector<std::string>& lines = ChangeLogLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // No separator after the last line: {"a","b"} becomes "a\r\n\r\nb".
        if (i + 1 < lines.size()) {
            text += "\r\n\r\n";  // the line's end, then one empty line
        }
    }
    return text;
}

namespace {

// Paths travel as UTF-8 on every system; a narrow path would be read in the system's code
// page on Windows.
std::filesystem::path Utf8Path(const std::string& text) {
    // Each char is taken as one UTF-8 code unit, byte for byte.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

ChangeLogOutcome WriteChangeLogOnce(const std::string& programDirectory,
                                    const DesktopOpener& opener) {
    namespace fs = std::filesystem;
    const fs::path path = Utf8Path(programDirectory) / Utf8Path(kChangeLogFileName);
    std::error_code ec;
    // symlink_status counts a symlink itself, even a dangling one, as an existing file.
    if (fs::exists(fs::symlink_status(path, ec))) {
        return ChangeLogOutcome::AlreadyThere;
    }
    const fs::path temporary = Utf8Path(programDirectory) / Utf8Path(".更新日志.txt.part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = ChangeLogText();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return ChangeLogOutcome::NotWritten;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return ChangeLogOutcome::NotWritten;
    }
    // An empty opener is not a write failure: the file stays and the outcome says it was not
    // opened.
    if (!opener || !opener(Utf8Text(path)).Ok()) {
        return ChangeLogOutcome::WrittenNotOpened;
    }
    return ChangeLogOutcome::WrittenAndOpened;
}

}  // namespace tavrin
