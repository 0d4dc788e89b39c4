#include "foundation/processmemory.h"

#include <malloc.h>

namespace tervan {

bool KeepFreedMemory() {
    const bool large = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
    const bool kept = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
    return large && kept;
}

} // namespace tervan
