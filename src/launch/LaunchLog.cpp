/*
 * Writes the launch log newest line first by rebuilding the whole file each time. WriteLaunchLog
 * and WriteLaunchLogLines both end in InsertBlock. InsertBlock builds a temporary file holding the
 * new block, followed by the old content unless the log is rotated, and then renames that file
 * over the log. LaunchLogBatch gathers lines for one path and tracks the size it expects the file
 * to have after its own writes. From that size it decides when the lines are due; callers check
 * Due or wait for Deadline, then call Flush.
 */
#include "launch/LaunchLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/Text.h"
#include "platform/FileCalls.h"
#include "platform/LocalTime.h"
#include "platform/Process.h"
#include "platform/WriteAll.h"

namespace tavrin {

namespace {

// CR LF ends every written line, and LaunchLogLine strips this same pair from texts, so a line
// never carries its own line end into the file.
constexpr std::string_view kLineEnd = "\r\n";

// Builds "what: system message" from a saved error number, with the path as the error's context.
Error FileError(const char* what, int error, const std::string& path) {
    return MakeError(std::string(what) + ": " + std::strerror(error), path);
}

// A new file beside `path` that only this call uses.
std::string TemporaryPathBeside(const std::string& path) {
    // The process id keeps names apart between processes writing beside the same log, and the
    // atomic counter keeps them apart between calls and threads of one process.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++);
}

// The new lines, newest first, each ended by CR LF.
std::string NewestFirst(const std::vector<std::string>& lines) {
    std::string block;
    std::size_t size = 0;
    for (const auto& line : lines) {
        size += line.size() + kLineEnd.size();
    }
    // The reserve counts the raw lines. LaunchLogLine only removes characters, so this is an upper
    // bound and the block does not grow past it.
    block.reserve(size);
    // Walking backwards puts the last given line on top: the lines {"a", "b"} give "b\r\na\r\n".
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        block += LaunchLogLine(*it);
        block += kLineEnd;
    }
    return block;
}

Result<void> InsertBlock(const std::string& block, const std::string& path) {
    // ENOENT means there is no log yet. Any other failure to open stops here, so an unreadable log
    // is never replaced by one holding only the new lines.
    UniqueFd existing(OpenForReading(path));
    FileStatus info;
    bool haveExisting = false;
    if (existing.Valid()) {
        if (!StatDescriptor(existing.Get(), info)) {
            return FileError("cannot read the launch log", errno, path);
        }
        if (info.kind != FileKind::File) {
            return MakeError("the launch log is not a file", path);
        }
        haveExisting = true;
    } else if (errno != ENOENT) {
        return FileError("cannot open the launch log", errno, path);
    }

    // Past the limit, the older lines move whole to the rotated file and the log starts
    // again with the new lines.
    bool rotate = haveExisting && info.size > 0 &&
                  static_cast<std::uintmax_t>(info.size) + block.size() > kLaunchLogLimit;

    std::string temporary = TemporaryPathBeside(path);
    // The temporary file takes the old log's mode; for a new log, 0666 is asked.
    unsigned mode = haveExisting ? info.mode : 0666;
    UniqueFd out(CreateNewFile(temporary, mode));
    if (!out.Valid()) {
        return FileError("cannot create the launch log", errno, path);
    }
    bool written = WriteAll(out.Get(), block.data(), block.size());
    // With rotation the temporary file holds only the block. Example: an existing 16 MiB log plus
    // a 20-byte block passes kLaunchLogLimit, so the block starts a fresh log. An empty existing
    // file never rotates.
    if (written && haveExisting && !rotate) {
        // Nothing has been read from `existing` yet, so its whole content follows the new block.
        written = CopyDescriptorRest(existing.Get(), out.Get());
    }
    if (!written) {
        // errno is saved first because Reset and RemoveFile may change it, and the reported error
        // must be the write's.
        int error = errno;
        out.Reset();
        RemoveFile(temporary);
        return FileError("cannot write the launch log", error, path);
    }
    if (haveExisting) {
        // The old mode is set again on the open replacement, so after the rename the log keeps its
        // permissions.
        SetDescriptorMode(out.Get(), info.mode);
    }
    out.Reset();
    // (On Windows a file cannot be renamed while it is open: the old log is closed first.)
    existing.Reset();
    // The old log replaces any earlier rotated file. If this fails, the log stays as it was and
    // only the temporary file is removed.
    if (rotate && !RenameReplacing(path, RotatedLaunchLogPath(path))) {
        int error = errno;
        RemoveFile(temporary);
        return FileError("cannot rotate the launch log", error, path);
    }
    if (!RenameReplacing(temporary, path)) {
        int error = errno;
        RemoveFile(temporary);
        return FileError("cannot replace the launch log", error, path);
    }
    return {};
}

}  // namespace

// Examples: "logs/launch.log" gives "logs/launch.old.log". "logs.d/launch" has its only dot before
// the last separator and gives "logs.d/launch.old". "logs/.launch" begins its name with the dot
// and gives "logs/.launch.old".
std::string RotatedLaunchLogPath(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1)) {
        return path + ".old";
    }
    return path.substr(0, dot) + ".old" + path.substr(dot);
}

std::string LaunchLogLine(std::string_view text) {
    return TrimSpaces(ReplaceAll(text, kLineEnd, ""));
}

Result<void> WriteLaunchLog(std::string_view text, const std::string& path) {
    // An empty text still writes a line: the block is then just CR LF.
    std::string block = LaunchLogLine(text);
    block += kLineEnd;
    return InsertBlock(block, path);
}

Result<void> WriteLaunchLogLines(const std::vector<std::string>& lines, const std::string& path) {
    // With no lines the file is not touched, not even created.
    if (lines.empty()) {
        return {};
    }
    return InsertBlock(NewestFirst(lines), path);
}

std::string DateTimeText(const std::tm& moment) {
    std::string text = std::to_string(moment.tm_year + 1900) + "年" +
                       std::to_string(moment.tm_mon + 1) + "月" + std::to_string(moment.tm_mday) +
                       "日";
    // A shorter form is used only when every dropped field is zero. At 20:00:05 the zero minute
    // still shows, between the hour and the second.
    if (moment.tm_sec != 0) {
        text += std::to_string(moment.tm_hour) + "时" + std::to_string(moment.tm_min) + "分" +
                std::to_string(moment.tm_sec) + "秒";
    } else if (moment.tm_min != 0) {
        text += std::to_string(moment.tm_hour) + "时" + std::to_string(moment.tm_min) + "分";
    } else if (moment.tm_hour != 0) {
        text += std::to_string(moment.tm_hour) + "时";
    }
    return text;
}

std::string DateTimeText(std::chrono::system_clock::time_point moment) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    return DateTimeText(LocalTime(seconds));
}

Result<void> LaunchLogBatch::Add(const std::vector<std::string>& lines, const std::string& path,
                                 std::chrono::steady_clock::time_point now) {
    Result<void> result;
    // A batch holds lines for one path. Pending lines for another path are flushed first, and that
    // flush's error is returned even though the new lines are still taken.
    if (!m_lines.empty() && path != m_path) {
        result = Flush();
    }
    if (lines.empty()) {
        return result;
    }
    // The first line of an empty batch starts the wait for Deadline. The disk is asked for the
    // file size only when the path changes; for the same path, the size tracked by Flush is kept.
    // A path that cannot be stat'ed counts as 0.
    if (m_lines.empty()) {
        m_firstPending = now;
        if (path != m_path) {
            FileStatus info;
            m_knownFileSize = StatPath(path, info) ? static_cast<std::uintmax_t>(info.size) : 0;
        }
        m_path = path;
    }
    for (const auto& line : lines) {
        m_pendingBytes += line.size() + kLineEnd.size();
        m_lines.push_back(line);
    }
    return result;
}

std::chrono::steady_clock::time_point LaunchLogBatch::Deadline() const {
    // About 4 MB/s of rewriting at most for a slow trickle of lines into a full log.
    constexpr std::uintmax_t kRewriteBytesPerSecond = 4u * 1024u * 1024u;
    // The wait is file size × 1000 / 4 MiB in milliseconds. A full 16 MiB log waits 4000 ms and a
    // 1 MiB log 250 ms. A 100 KiB log computes 24 ms, which the clamp raises to 100.
    auto wait = std::chrono::milliseconds(m_knownFileSize * 1000 / kRewriteBytesPerSecond);
    wait = std::clamp(wait, std::chrono::milliseconds(100), std::chrono::milliseconds(5000));
    return m_firstPending + wait;
}

bool LaunchLogBatch::Due(std::chrono::steady_clock::time_point now) const {
    if (m_lines.empty()) {
        return false;
    }
    // A 16 MiB log needs 4 MiB of pending lines. A 100 KiB log computes 25 KiB, so kMinimumBatch
    // (64 KiB) applies.
    std::uintmax_t enough = std::max<std::uintmax_t>(kMinimumBatch, m_knownFileSize / 4);
    return m_pendingBytes >= enough || now >= Deadline();
}

Result<void> LaunchLogBatch::Flush() {
    if (m_lines.empty()) {
        return {};
    }
    std::vector<std::string> lines;
    // Swapping the lines out before writing empties the batch whatever the write's outcome.
    lines.swap(m_lines);
    std::size_t pending = m_pendingBytes;
    m_pendingBytes = 0;
    Result<void> result = WriteLaunchLogLines(lines, m_path);
    if (result) {
        // The estimate mirrors InsertBlock: past the limit the log is taken to hold only the new
        // lines. The pending count uses raw line sizes, so it can run slightly above the real
        // file. On failure the known size stays unchanged.
        m_knownFileSize =
            m_knownFileSize + pending > kLaunchLogLimit ? pending : m_knownFileSize + pending;
    }
    return result;
}

}  // namespace tavrin
