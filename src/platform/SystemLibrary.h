#pragma once

#include "common/Result.h"

#include <string>

namespace tavrin {

// A library of the operating system (libcurl, libsecret) that a facility loads the first time
// it is used, so that the program and its window start without it and all it brings in. The
// system's loader finds it by its file name, as it would for a library linked at build time.
// Once loaded, a library stays loaded until the process ends.
class SystemLibrary {
  public:
    // Loads `fileName` ("libcurl.so.4"); the error names the file and says why it failed.
    static Result<SystemLibrary> Load(const std::string& fileName);

    // The address of `symbol` in the library or in a library it needs itself.
    Result<void*> Symbol(const char* symbol) const;

    // Points `function` at `symbol`, typed as the library's header declares it, for example
    //   decltype(&curl_easy_init) easyInit; library.Bind("curl_easy_init", easyInit);
    template <typename FunctionPointer>
    Result<void> Bind(const char* symbol, FunctionPointer& function) const {
        Result<void*> address = Symbol(symbol);
        if (!address) {
            return address.GetError();
        }
        function = reinterpret_cast<FunctionPointer>(address.Value());
        return {};
    }

    const std::string& FileName() const { return m_fileName; }

  private:
    SystemLibrary(void* handle, std::string fileName)
        : m_handle(handle), m_fileName(std::move(fileName)) {}

    void* m_handle = nullptr;
    std::string m_fileName;
};

}  // namespace tavrin
