#include "platform/LoadableModule.h"

#include "platform/ProgramDirectory.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin {

std::string LoadableModule::FileName(const std::string& name) {
    return "tavrin-" + name + ".dll";
}

Result<LoadableModule> LoadableModule::Load(const std::string& name, const std::string& directory) {
    const std::string folder = directory.empty() ? ProgramDirectory() : directory;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    path += FileName(name);
    // A full path: the loader takes this file, and the DLLs it needs are looked for beside it
    // and in the system's folders, never in the current directory.
    HMODULE module =
        LoadLibraryExW(windows::Utf8ToWide(path).c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        return MakeError("cannot load the launcher's " + name + " module (" +
                             windows::SystemErrorText(GetLastError()) +
                             "); it belongs beside the program",
                         path);
    }
    return LoadableModule(module, path);
}

Result<void*> LoadableModule::Function(const char* symbol) const {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(m_handle), symbol);
    if (address == nullptr) {
        return MakeError("the module has no function " + std::string(symbol), m_path);
    }
    return reinterpret_cast<void*>(address);
}

}  // namespace tavrin
