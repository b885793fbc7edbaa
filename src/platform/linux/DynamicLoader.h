#pragma once

#include <string>

// The system loader's opening and look-up, shared by the program's own modules and the
// system libraries loaded on first use.
namespace tavrin::linux_loader {

// Opens `file` (a path, or a library's file name the loader searches for) with every symbol
// bound at once (RTLD_NOW: a missing library it needs shows here, not in the middle of a
// call) and kept to itself (RTLD_LOCAL); nullptr, with the loader's reason in `why`, on
// failure.
void* OpenLibrary(const std::string& file, std::string& why);

// The address of `symbol` in `handle`; nullptr, with the loader's reason in `why`, when
// there is none.
void* FindSymbol(void* handle, const char* symbol, std::string& why);

}  // namespace tavrin::linux_loader
