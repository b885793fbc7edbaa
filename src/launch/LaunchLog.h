#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace tavrin {

// The launch log: a text file (narrow encoding, CR LF line ends) whose newest line is always
// the first one. Inserting at the top means rewriting the file, so the log is kept bounded:
// when a write would take it past kLaunchLogLimit bytes, the older lines move whole into one
// rotated file beside it (RotatedLaunchLogPath), which replaces an older rotation. Every
// write builds the new file under a temporary name and renames it into place, so a crash
// never leaves a half-written log.
constexpr std::uintmax_t kLaunchLogLimit = 16u * 1024u * 1024u;

// "<dir>/Mireltlog.log" -> "<dir>/Mireltlog.old.log" (".old" in front of the last
// extension; appended when the name has none).
std::string RotatedLaunchLogPath(const std::string& path);

// One log line from a text: every CR LF pair removed, then outer spaces (ASCII and
// full-width) trimmed; a lone CR or LF stays.
std::string LaunchLogLine(std::string_view text);

// Inserts LaunchLogLine(text) + CR LF in front of the whole content of the log at `path`,
// creating the file when missing. The player never hears of a log that cannot be written;
// the error is for tests and the command line.
Result<void> WriteLaunchLog(std::string_view text, const std::string& path);

// Inserts a batch of lines with one rewrite, newest first: the batch's last line ends up
// on top, exactly as if each line had been written by WriteLaunchLog in order.
Result<void> WriteLaunchLogLines(const std::vector<std::string>& lines, const std::string& path);

// Local date and time as the log header shows it, numbers without leading zeros:
// 2018年12月31日20时22分5秒, 2018年12月31日20时22分 (second 0), 2018年12月31日20时
// (minute and second 0), 2018年12月31日 (midnight).
std::string DateTimeText(const std::tm& moment);
// The same for a point in time, in the machine's local time zone.
std::string DateTimeText(std::chrono::system_clock::time_point moment);

// Collects the lines of a chatty game and decides when they go to the file, so that the
// cost of rewriting stays proportional to the output: lines wait until the batch is at least
// a quarter of the file (at least kMinimumBatch bytes), or until they have waited for a time
// that grows with the file (from 0.1 s for a small log to a few seconds for a full one), or
// until Flush is called. Used by one thread at a time.
class LaunchLogBatch {
  public:
    static constexpr std::size_t kMinimumBatch = 64u * 1024u;

    // Lines for the log at `path`; lines pending for another path are written out first.
    Result<void> Add(const std::vector<std::string>& lines, const std::string& path,
                     std::chrono::steady_clock::time_point now);
    bool Empty() const { return m_lines.empty(); }
    // When the pending lines are due at the latest (meaningful only when not Empty).
    std::chrono::steady_clock::time_point Deadline() const;
    bool Due(std::chrono::steady_clock::time_point now) const;
    // Writes the pending lines (if any) and forgets them, also when the write fails.
    Result<void> Flush();

  private:
    std::vector<std::string> m_lines;
    std::string m_path;
    std::size_t m_pendingBytes = 0;
    std::uintmax_t m_knownFileSize = 0;  // size of the log after our last write
    std::chrono::steady_clock::time_point m_firstPending{};
};

}  // namespace tavrin
