/*
 * Builds an error from the thread's last Win32 error code and the system's text for it.
 */
#include "platform/windows/UniqueHandle.h"

#include "platform/windows/WideText.h"

namespace tavrin::windows {

Error LastError(const std::string& what, const std::string& context) {
    return MakeError(what + " (" + SystemErrorText(GetLastError()) + ")", context);
}

}  // namespace tavrin::windows
