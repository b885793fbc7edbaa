#pragma once

#include "common/Result.h"

#include <string>

namespace tavrin {

// A part of the launcher that lives in its own file beside the program (the window, the
// login) and is loaded only when a command first needs it, so that commands without windows
// or network start without those libraries. A module is looked for beside the running
// program only, never on a system path, so the program folder stays portable.
//
// Once loaded, a module stays loaded until the process ends (the libraries it brings in keep
// process-wide state of their own).
class LoadableModule {
  public:
    // The file name of module `name` on this system: "libtavrin-<name>.so" on Linux.
    static std::string FileName(const std::string& name);

    // Loads module `name` from `directory` (ProgramDirectory() when empty). The error names
    // the file and says why it could not be loaded (missing, unreadable, a library it needs
    // is missing).
    static Result<LoadableModule> Load(const std::string& name, const std::string& directory = {});

    // The address of the exported function `symbol`; an error when the module has none.
    Result<void*> Function(const char* symbol) const;

    const std::string& Path() const { return m_path; }

  private:
    LoadableModule(void* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

    void* m_handle = nullptr;
    std::string m_path;
};

// The module's function `symbol` as a typed pointer, for example
//   auto run = LoadModuleFunction<int (*)(int, char**)>("window", "TavrinRunWindow");
template <typename FunctionPointer>
Result<FunctionPointer> LoadModuleFunction(const std::string& name, const char* symbol,
                                           const std::string& directory = {}) {
    auto module = LoadableModule::Load(name, directory);
    if (!module) {
        return module.GetError();
    }
    auto address = module.Value().Function(symbol);
    if (!address) {
        return address.GetError();
    }
    return reinterpret_cast<FunctionPointer>(address.Value());
}

}  // namespace tavrin
