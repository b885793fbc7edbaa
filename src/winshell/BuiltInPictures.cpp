/*
 * Hands out pictures compiled into the module as raw-data resources, each as a view straight over
 * the module's resource memory with no copy made. A lookup that finds nothing, or a resource that
 * will not load or lock, gives an empty view.
 */
#include "winshell/BuiltInPictures.h"

#include <windows.h>

#include "winshell/BuiltInPictureIds.h"

namespace tavrin::winshell {
namespace {

// The module that holds the resources: this one (the window module), not the program.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    // FROM_ADDRESS takes the address of this function, so the handle is of the module this code is
    // linked into; UNCHANGED_REFCOUNT means no FreeLibrary is owed for it.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

std::string_view Resource(int id) {
    HMODULE module = ThisModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const char*>(bytes), SizeofResource(module, found)};
}

}  // namespace

std::string_view DefaultBackgroundPicture() {
    return Resource(kDefaultBackgroundResource);
}

std::string_view DefaultAvatarPicture() {
    return Resource(kDefaultAvatarResource);
}

std::string_view DefaultHeadPicture(DefaultSkin skin) {
    // Any skin other than Alex falls back to the default avatar.
    return skin == DefaultSkin::Alex ? Resource(kDefaultAvatarAlexResource)
                                     : DefaultAvatarPicture();
}

}  // namespace tavrin::winshell
