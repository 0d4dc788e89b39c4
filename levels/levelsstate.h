// What the building levels keep of the open study between commands.  The
// levels window adds its fields here; the program's study resets them with
// the others for a new study.
#pragma once

namespace tervan {

struct LevelsState {
    void Reset() {}
};

} // namespace tervan
