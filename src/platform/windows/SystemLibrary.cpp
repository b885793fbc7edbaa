#include "platform/SystemLibrary.h"

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin {

Result<SystemLibrary> SystemLibrary::Load(const std::string& fileName) {
    // Only the system's own folder: a DLL of the same name in the current directory or
    // beside the program is never taken for the system's.
    HMODULE library = LoadLibraryExW(windows::Utf8ToWide(fileName).c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        return windows::LastError("cannot load the system library " + fileName, fileName);
    }
    return SystemLibrary(library, fileName);
}

Result<void*> SystemLibrary::Symbol(const char* symbol) const {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(m_handle), symbol);
    if (address == nullptr) {
        return MakeError("the system library has no function " + std::string(symbol), m_fileName);
    }
    return reinterpret_cast<void*>(address);
}

}  // namespace tavrin
