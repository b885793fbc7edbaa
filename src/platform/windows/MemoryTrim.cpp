#include "platform/MemoryTrim.h"

#include <malloc.h>
#include <windows.h>

namespace tavrin {

void TrimWorkingSet() {
    // Free heap blocks go back to the system, then the pages the launcher is not using leave
    // its working set (they come back on the next touch).
    _heapmin();
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace tavrin
