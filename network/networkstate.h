// What the riser network keeps of the open study between commands: the
// pipe library chosen in the network window, the kind of network, and the
// results of the last calculation while they hold, which the network window
// shows and the boiler room takes over.  The network document is the one
// place that keeps results; the study resets the whole for a new study.
#pragma once

#include <cstdint>
#include <optional>

#include "network/networkresults.h"

namespace tervan {

struct NetworkState {
    // The chosen pipe library's file number (0: none).
    std::int16_t PipeLibraryNumber = 0;
    // The network is closed (every circuit returns to "ANT"): not yet as the
    // program starts; a new study and every calculation set it.
    bool OpenCircuit = false;
    bool ClosedCircuit = false;
    // The last calculation's results; none before a calculation and once
    // something they were calculated from changed.
    std::optional<NetworkResults> Results;

    // The results no longer hold.
    void ForgetResults() { Results.reset(); }
    // A new study.
    void Reset() {
        *this = NetworkState{};
        ClosedCircuit = true;
    }
};

} // namespace tervan
