// What the riser network keeps of the open study between commands (the
// results the boiler room takes over come here with the network window).
#pragma once

namespace tervan {

struct NetworkState {
    void Reset() {}
};

} // namespace tervan
