/*
 * Brings outside text into UTF-8: bytes already valid as UTF-8 stay as they are, and any other
 * text is read in a fallback code page.
 */
#include "platform/SystemText.h"

#include "common/Encoding.h"
#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin {

void GameOutputToUtf8(std::string& line) {
    if (!IsValidUtf8(line)) {
        line = windows::CodePageToUtf8(line, CP_ACP);
    }
}

std::string SettingsTextToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return windows::CodePageToUtf8(bytes, 936);
}

}  // namespace tavrin
