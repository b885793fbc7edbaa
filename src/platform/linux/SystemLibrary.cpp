/*
 * Loads a shared library by file name through the loader helpers and looks functions up in it by
 * name, turning a missing library or symbol into an Error carrying the loader's reason and the
 * library's file name.
 */
#include "platform/SystemLibrary.h"

#include "platform/linux/DynamicLoader.h"

namespace tavrin {

Result<SystemLibrary> SystemLibrary::Load(const std::string& fileName) {
    // Its symbols serve only the facility that asked for it.
    std::string why;
    // why receives the loader's reason on failure and ends up in the message.
    void* handle = linux_loader::OpenLibrary(fileName, why);
    if (handle == nullptr) {
        return MakeError("cannot load the system library " + fileName + " (" + why + ")", fileName);
    }
    return SystemLibrary(handle, fileName);
}

Result<void*> SystemLibrary::Symbol(const char* symbol) const {
    std::string why;
    void* address = linux_loader::FindSymbol(m_handle, symbol, why);
    if (address == nullptr) {
        return MakeError(
            "the system library has no function " + std::string(symbol) + " (" + why + ")",
            m_fileName);
    }
    return address;
}

}  // namespace tavrin
