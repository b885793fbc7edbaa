#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Texts that the system or older programs wrote, turned into the launcher's UTF-8.

// One line of the game's output, in place. A line that is valid UTF-8 stays as it is. Any
// other line is read in the system's ANSI code page on Windows (Java writes to a pipe in it
// there); on Linux it stays as it came.
void GameOutputToUtf8(std::string& line);

// The settings file's bytes. Valid UTF-8 stays as it is. Other bytes are read as code page 936
// on Windows, because the older Windows program wrote its settings so; on Linux they stay as
// they came. The launcher itself writes UTF-8.
std::string SettingsTextToUtf8(std::string_view bytes);

}  // namespace tavrin
