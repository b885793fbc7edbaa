/*
 * Converts between UTF-8, UTF-16 and other code pages with the Win32 conversion calls, and turns
 * system error codes into readable text. Each conversion first asks the system for the output
 * size, allocates exactly that, then converts into the buffer. Empty input returns empty without
 * any call.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin::windows {

std::wstring Utf8ToWide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    int size = static_cast<int>(text.size());
    // The call without a buffer returns the count of UTF-16 units needed; the byte length is cast
    // to int because that is the type the call takes.
    int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
    return wide;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    int size = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its pointer
    // through the cast address of `text`, so the buffer must be released with LocalFree.
    std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) {
        LocalFree(text);
    }
    // System messages end in a line break, trimmed so the text fits on one line; a code with no
    // system message yields only "Windows error N".
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
        wide.pop_back();
    }
    std::string result = "Windows error " + std::to_string(code);
    if (!wide.empty()) {
        result += ": " + WideToUtf8(wide);
    }
    return result;
}

std::string CodePageToUtf8(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) {
        return {};
    }
    int size = static_cast<int>(bytes.size());
    int needed = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    // A size of zero or less means the bytes could not be converted in that code page, and the
    // result is empty rather than partial.
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), needed);
    return WideToUtf8(wide);
}

}  // namespace tavrin::windows
