// What the boiler room keeps of the open study between commands: the pages
// of its printout chosen last.
#pragma once

namespace tervan {

struct BoilerRoomState {
    bool PrintPage1 = false;
    bool PrintPage2 = false;
    bool PrintPage3 = false;
    bool PrintPage4 = false; // the chosen pump's curves

    void Reset() {
        PrintPage1 = false;
        PrintPage2 = false;
        PrintPage3 = false;
        PrintPage4 = false;
    }
};

} // namespace tervan
