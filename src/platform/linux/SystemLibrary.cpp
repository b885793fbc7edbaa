#include "platform/SystemLibrary.h"

#include <dlfcn.h>

namespace tavrin {
namespace {

// dlerror's text belongs to the calling thread and is cleared by the next call; read it
// right away.
std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

Result<SystemLibrary> SystemLibrary::Load(const std::string& fileName) {
    // RTLD_NOW: a missing library it needs shows here, not in the middle of a request.
    // RTLD_LOCAL: its symbols serve only the facility that asked for it.
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return MakeError(
            "cannot load the system library " + fileName + " (" + LastLoaderError() + ")",
            fileName);
    }
    return SystemLibrary(handle, fileName);
}

Result<void*> SystemLibrary::Symbol(const char* symbol) const {
    dlerror();
    void* address = dlsym(m_handle, symbol);
    if (address == nullptr) {
        return MakeError("the system library has no function " + std::string(symbol) + " (" +
                             LastLoaderError() + ")",
                         m_fileName);
    }
    return address;
}

}  // namespace tavrin
