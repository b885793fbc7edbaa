#include "platform/DesktopOpen.h"

#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"

#include <windows.h>
// (after windows.h, which it needs)
#include <shellapi.h>

namespace tavrin {

Result<void> OpenWithDesktop(const std::string& path) {
    // shell32 is loaded here, on the first use, not when the program starts: it costs every
    // start tens of milliseconds.
    static const Result<SystemLibrary> shell32 = SystemLibrary::Load("shell32.dll");
    if (!shell32) {
        return shell32.GetError();
    }
    decltype(&ShellExecuteW) shellExecute = nullptr;
    if (auto bound = shell32.Value().Bind("ShellExecuteW", shellExecute); !bound) {
        return bound.GetError();
    }
    // The path is one parameter of the "open" verb, never read by a command interpreter.
    std::wstring file = windows::Utf8ToWide(path);
    auto result = reinterpret_cast<INT_PTR>(
        shellExecute(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        return MakeError("the desktop could not open the file (ShellExecute " +
                             std::to_string(static_cast<long long>(result)) + ")",
                         path);
    }
    return {};
}

DesktopOpener SystemDesktopOpener() {
    return [](const std::string& path) { return OpenWithDesktop(path); };
}

}  // namespace tavrin
