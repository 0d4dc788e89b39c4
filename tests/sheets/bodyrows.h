// Body rows of a loop sheet for the core tests.
#pragma once

#include "sheets/loopsheet.h"

namespace tervan::test {

inline BodyRow Body(const char *name, float load, float room, const char *type) {
    BodyRow b;
    b.name = name;
    b.load = load;
    b.roomTemp = room;
    b.type = type;
    return b;
}

} // namespace tervan::test
