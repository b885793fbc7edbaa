#include "platform/LoadableModule.h"

#include "platform/ProgramDirectory.h"
#include "platform/linux/DynamicLoader.h"

namespace tavrin {

std::string LoadableModule::FileName(const std::string& name) {
    return "libtavrin-" + name + ".so";
}

Result<LoadableModule> LoadableModule::Load(const std::string& name, const std::string& directory) {
    const std::string folder = directory.empty() ? ProgramDirectory() : directory;
    // A path with a slash: the loader takes this file and never searches a system path.
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + FileName(name);
    // A library the module needs that is missing shows here, not in the middle of a command;
    // the module's own symbols stay its own.
    std::string why;
    void* handle = linux_loader::OpenLibrary(path, why);
    if (handle == nullptr) {
        return MakeError("cannot load the launcher's " + name + " module (" + why +
                             "); it belongs beside the program",
                         path);
    }
    return LoadableModule(handle, path);
}

Result<void*> LoadableModule::Function(const char* symbol) const {
    std::string why;
    void* address = linux_loader::FindSymbol(m_handle, symbol, why);
    if (address == nullptr) {
        return MakeError("the module has no function " + std::string(symbol) + " (" + why + ")",
                         m_path);
    }
    return address;
}

}  // namespace tavrin
