#include "platform/ReplaceFileContents.h"

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <atomic>

namespace tavrin {
namespace {

// Removes the temporary file unless the move took it over.
class TemporaryFile {
  public:
    TemporaryFile(HANDLE file, std::wstring path) : m_file(file), m_path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        m_file.Reset();
        if (!m_kept) {
            DeleteFileW(m_path.c_str());
        }
    }

    HANDLE File() const { return m_file.Get(); }
    const std::wstring& Path() const { return m_path; }
    bool Close() {
        HANDLE file = m_file.Release();
        return CloseHandle(file) != 0;
    }
    void Keep() { m_kept = true; }

  private:
    windows::UniqueHandle m_file;
    std::wstring m_path;
    bool m_kept = false;
};

// Moves the finished temporary file over the target. A reader that holds the target (the
// launcher's readers share it for deletion, but Windows still refuses to replace a name that is
// open, and another program may hold it without sharing) makes the move fail for as long as it
// reads: try again for up to two seconds before giving up, so a save never fails because of a
// read that lasts a moment.
bool MoveIntoPlace(const std::wstring& temporary, const std::wstring& target) {
    const ULONGLONG deadline = GetTickCount64() + 2000;
    for (;;) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        const bool busy = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                          error == ERROR_LOCK_VIOLATION;
        if (!busy || GetTickCount64() >= deadline) {
            SetLastError(error);
            return false;
        }
        Sleep(5);
    }
}

Error FileError(const std::string& what, const std::string& path) {
    return MakeError(what, path + ": " + windows::SystemErrorText(GetLastError()));
}

}  // namespace

Result<void> ReplaceFileContents(const std::string& path, std::string_view contents) {
    std::wstring target = windows::Utf8ToWide(path);
    std::size_t separator = target.find_last_of(L"\\/");
    std::wstring directory = separator == std::wstring::npos ? L"." : target.substr(0, separator);
    std::wstring baseName = separator == std::wstring::npos ? target : target.substr(separator + 1);
    if (baseName.empty()) {
        return MakeError("no file name in the path", path);
    }
    DWORD oldAttributes = GetFileAttributesW(target.c_str());
    if (oldAttributes != INVALID_FILE_ATTRIBUTES &&
        (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return MakeError("not a regular file", path);
    }
    // A read-only file stays as it is and the player's file is untouched. (Windows refuses to
    // replace it anyway; Wine would not, so the check is made here for both.)
    if (oldAttributes != INVALID_FILE_ATTRIBUTES &&
        (oldAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return MakeError("could not replace the file: it is read-only", path);
    }

    // Several threads (and processes) may write beside each other: the name carries the
    // process id and a counter, and CREATE_NEW refuses to reuse an existing name.
    static std::atomic<unsigned> counter{0};
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring temporaryPath;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporaryPath = directory + L"\\." + baseName + L".tmp-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(counter.fetch_add(1));
        file = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return FileError("could not create a temporary file beside the file", path);
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return MakeError("could not find a free temporary file name", path);
    }
    TemporaryFile temporary(file, temporaryPath);
    std::string temporaryText = windows::WideToUtf8(temporaryPath);

    std::size_t offset = 0;
    while (offset < contents.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - offset, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(temporary.File(), contents.data() + offset, chunk, &written, nullptr) ||
            written == 0) {
            return FileError("could not write the temporary file", temporaryText);
        }
        offset += written;
    }
    if (!FlushFileBuffers(temporary.File())) {
        return FileError("could not flush the temporary file", temporaryText);
    }
    if (!temporary.Close()) {
        return FileError("could not close the temporary file", temporaryText);
    }
    if (!MoveIntoPlace(temporary.Path(), target)) {
        return FileError("could not replace the file", path);
    }
    temporary.Keep();
    return {};
}

}  // namespace tavrin
