#pragma once

#include "common/Result.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {

// Name of the file beside the program that keeps everything remembered between runs.
// The extension is historical: the content is INI text.
inline constexpr const char* kSettingsFileName = "TavrinLauncherConfig.log";

// A value is read into a buffer of this many bytes (terminator included), so at most
// kSettingValueLimit - 1 bytes of a value come back.
inline constexpr std::size_t kSettingValueLimit = 10240;

// Files larger than this are read only up to this size, and never rewritten (rewriting a
// cut copy would lose the rest).
inline constexpr std::uintmax_t kSettingsFileReadLimit = 16u * 1024u * 1024u;

// programDirectory + "/" + kSettingsFileName.
std::string SettingsFilePath(const std::string& programDirectory);

// The settings file: INI text where every key lives in a section of its own name
// ("[Memory]" then "Memory=2048"). Names match without regard to ASCII letter case; a value
// is the text after the first "=" with blanks around it removed and one pair of enclosing
// quotes (single or double) dropped. A missing file, section or key reads as "".
//
// Every call opens the file anew (nothing is cached), so several SettingsFile objects on one
// path, in any threads, see each other's writes. Writes to one path are serialised inside
// the process and replace the file whole (temporary file + rename), so a reader or a killed
// process never sees a half-written file.
class SettingsFile {
  public:
    explicit SettingsFile(std::string path);

    const std::string& Path() const;

    // Value of key `name` in section `name`, or "" (also for unreadable files and names that
    // can never be stored). At most kSettingValueLimit - 1 bytes, never ending inside a
    // UTF-8 character.
    std::string ReadSetting(std::string_view name) const;

    // The values of several keys, in the order named, from one reading of the file.
    std::vector<std::string> ReadSettings(std::initializer_list<std::string_view> names) const;

    // Stores `value` under key `name` in section `name`: an existing value is replaced in
    // place, a new section "[name]" + "name=value" is appended at the end; everything else in
    // the file stays as it was, and lines end in CR LF. An empty value leaves "name=".
    // Refused with an error: an empty name, a name holding "]", "=", CR, LF, NUL or blanks at
    // either end; a value holding CR, LF or NUL. A failed write leaves the old file whole.
    Result<void> WriteSetting(std::string_view name, std::string_view value) const;

    // Applies the writes in order as one replacement of the file. When an entry is refused,
    // the entries before it are still stored and the refusal is returned; the rest are not.
    Result<void> WriteSettings(
        const std::vector<std::pair<std::string, std::string>>& entries) const;

  private:
    std::string m_path;
};

// Reads an integer setting the way C's atof reads text, cut toward zero to 32 bits:
// leading blanks skipped, the leading numeric part used ("3abc" -> 3, "2.9" -> 2,
// "-2.9" -> -2, "1e3" -> 1000), 0 when there is none ("", "x"); values beyond the 32-bit
// range are clamped to its ends. Independent of the process locale.
std::int32_t ReadIntegerSetting(std::string_view text);

}  // namespace tavrin
