// The network stage as the levels see it.  The network owns its flags
// (`NetworkState`) and its work files; the levels read whether the network
// is closed (the fittings window's node-name rules), clear the calculated
// flag when their end command changes the network's input, and discard the
// network's files with their own.  The study above both stages provides it.
#pragma once

#include <span>

namespace tervan {

class NetworkStage {
public:
    virtual ~NetworkStage() = default;
    // Every circuit returns to the boiler and pump node "ANT".
    virtual bool ClosedCircuit() const = 0;
    virtual bool OpenCircuit() const = 0;
    // The network's results no longer hold.
    virtual void ClearNetworkCalculated() = 0;
    // The network's work files in the program folder.
    virtual std::span<const char *const> NetworkWorkFiles() const = 0;
};

// A network stage of flags and files of its own, for the levels without
// the program's study (tests): open and closed as the program starts.
class LocalNetworkStage : public NetworkStage {
public:
    bool closed = false;
    bool open = false;
    bool calculated = false;
    std::span<const char *const> files;
    bool ClosedCircuit() const override { return closed; }
    bool OpenCircuit() const override { return open; }
    void ClearNetworkCalculated() override { calculated = false; }
    std::span<const char *const> NetworkWorkFiles() const override { return files; }
};

} // namespace tervan
