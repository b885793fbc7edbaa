#include "platform/linux/DynamicLoader.h"

#include <dlfcn.h>

namespace tavrin::linux_loader {
namespace {

// dlerror's text belongs to the calling thread and is cleared by the next call; read it
// right away.
std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

void* OpenLibrary(const std::string& file, std::string& why) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        why = LastLoaderError();
    }
    return handle;
}

void* FindSymbol(void* handle, const char* symbol, std::string& why) {
    dlerror();
    void* address = dlsym(handle, symbol);
    if (address == nullptr) {
        why = LastLoaderError();
    }
    return address;
}

}  // namespace tavrin::linux_loader
