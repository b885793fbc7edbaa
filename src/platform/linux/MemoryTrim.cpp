#include "platform/MemoryTrim.h"

#include <malloc.h>

namespace tavrin {

void TrimWorkingSet() {
    // Releases free memory at the top of the heap and in every arena; the result only says
    // whether anything was released.
    malloc_trim(0);
}

}  // namespace tavrin
