/*
 * Reads one environment variable through the wide API, with the name converted from UTF-8 and the
 * value converted back to it.
 */
#include "platform/Environment.h"

#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
    std::wstring wideName = windows::Utf8ToWide(name);
    SetLastError(ERROR_SUCCESS);
    DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    // Zero with no not-found error is read as a variable that is set but empty; clearing the last
    // error above keeps an older error from being taken as not-found.
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    std::wstring value(needed, L'\0');
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (length >= needed) {
        return std::nullopt;  // changed meanwhile; the launcher never does that
    }
    value.resize(length);
    return windows::WideToUtf8(value);
}

}  // namespace tavrin
