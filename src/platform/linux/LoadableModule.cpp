#include "platform/LoadableModule.h"

#include <dlfcn.h>

#include "platform/ProgramDirectory.h"

namespace tavrin {
namespace {

// dlerror's text belongs to the calling thread and is cleared by the next call; read it
// right away.
std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

std::string LoadableModule::FileName(const std::string& name) {
    return "libtavrin-" + name + ".so";
}

Result<LoadableModule> LoadableModule::Load(const std::string& name, const std::string& directory) {
    const std::string folder = directory.empty() ? ProgramDirectory() : directory;
    // A path with a slash: the loader takes this file and never searches a system path.
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + FileName(name);
    // RTLD_NOW: a library the module needs that is missing shows here, not in the middle of
    // a command. RTLD_LOCAL: the module's own symbols stay its own.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return MakeError("cannot load the launcher's " + name + " module (" + LastLoaderError() +
                             "); it belongs beside the program",
                         path);
    }
    return LoadableModule(handle, path);
}

Result<void*> LoadableModule::Function(const char* symbol) const {
    dlerror();
    void* address = dlsym(m_handle, symbol);
    if (address == nullptr) {
        return MakeError(
            "the module has no function " + std::string(symbol) + " (" + LastLoaderError() + ")",
            m_path);
    }
    return address;
}

}  // namespace tavrin
