#include "platform/ExecutableFile.h"

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace tavrin {
namespace {

bool HasProgramExtension(const std::wstring& path) {
    std::size_t dot = path.find_last_of(L'.');
    // Only a dot after the last separator counts: in C:\tools.d\java the dot belongs to a folder
    // name, so there is no extension.
    if (dot == std::wstring::npos || path.find_first_of(L"\\/", dot) != std::wstring::npos) {
        return false;
    }
    std::wstring extension = path.substr(dot);
    // Compared in lower case, so JAVA.EXE counts as .exe.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension == L".exe" || extension == L".com";
}

}  // namespace

bool IsExecutableFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Windows runs what is a program by its extension; there are no execute bits.
    std::wstring wide = windows::Utf8ToWide(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return HasProgramExtension(wide);
}

std::string ResolvedFilePath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    // No access rights are asked for and every kind of sharing is allowed, so a file that is open
    // elsewhere still resolves; backup semantics lets a directory be opened too.
    windows::UniqueHandle file(CreateFileW(windows::Utf8ToWide(path).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
    if (!file.Valid()) {
        return {};
    }
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file.Get(), resolved.data(),
                                             static_cast<DWORD>(resolved.size()), 0);
    // A buffer that is too small makes the call return the size it needs, terminator included, so
    // the call is made once more with that size.
    if (length >= resolved.size()) {
        resolved.resize(length + 1);
        length = GetFinalPathNameByHandleW(file.Get(), resolved.data(),
                                           static_cast<DWORD>(resolved.size()), 0);
    }
    if (length == 0 || length >= resolved.size()) {
        return {};
    }
    resolved.resize(length);
    // The system's long form "\\?\C:\..." back to the form players know.
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        // \\?\UNC\server\share becomes \\server\share: the eight-character prefix is replaced by
        // two backslashes.
        resolved = L"\\\\" + resolved.substr(8);
    } else if (resolved.rfind(L"\\\\?\\", 0) == 0) {
        resolved = resolved.substr(4);
    }
    return windows::WideToUtf8(resolved);
}

}  // namespace tavrin
