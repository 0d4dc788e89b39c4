// What the riser network keeps of the open study between commands (the
// results the boiler room takes over come here with the network window).
#pragma once

#include <cstdint>

namespace tervan {

struct NetworkState {
    std::int16_t SectionCount = 0; // pipe sections of the network
    std::int16_t ChangeCode = 0;   // -1 once body flows were assigned to sections

    void Reset() {
        SectionCount = 0;
        ChangeCode = 0;
    }
};

} // namespace tervan
