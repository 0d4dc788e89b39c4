// The network balanced: after a calculation, for every loop the pressure
// available at its connection, the excess its valve must take, the Kv that
// takes it and the presetting of a valve series that comes nearest without
// starving the loop; the index loop fully open, and the pump head with its
// valve's own drop.  The calculation's figures and files stay as they are.
//
// The available pressure at a loop's connection is the pump head less the
// sections of its circuit, supply and return, as the calculation traced
// them; the section its level's loops hang on counts with its own pipe (the
// loops are taken at its far end) but without the loops' drop the
// calculation added to it.  The index circuit's loops so have the loops'
// drop of their level available, as the calculation sized them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "network/valvecatalogue.h"

namespace tervan {

// Millimetres of water column in one bar: 10^5 Pa over the conventional
// millimetre of water, 9,80665 Pa (ρ = 1000 kg/m³, standard gravity
// g_n = 9,80665 m/s², 3rd CGPM 1901; NIST SP 811 (2008), appendix B.8).
inline constexpr double kMmWaterPerBar = 10197.16;

double MmToBar(double mm);
double MmToKPa(double mm);
// Kv = Q / √Δp (Q in m³/h, Δp in bar): the valve that passes `flowLh` l/h
// at a drop of `dropMm`; nothing for a drop that is not positive.
std::optional<double> NeededKv(double flowLh, double dropMm);
// The flow (l/h) a valve of `kv` passes at `dropMm`, and the drop (mm) it
// takes at `flowLh`.
double FlowThrough(double kv, double dropMm);
double DropThrough(double kv, double flowLh);

// One section of the network as the calculation left it.
struct BalancingSection {
    std::string name; // 7 characters, as the section file holds it
    double drop = 0;  // mm w.g., its loops' drop included
    bool carriesLoops = false;
    double loopsDrop = 0; // mm w.g., the loops' drop the calculation added
    int level = 0;
    std::vector<int> sheets; // the sheets of the loops that hang on it
};
// The sections of the final section file as a calculation wrote them back.
std::vector<BalancingSection> BalancingSectionsOf(const std::vector<FloorRecord> &finalSections);

// One loop as its sheet gives it.
struct BalancingLoop {
    int sheet = 0;
    std::string loopNo; // as typed
    std::string owner;  // as typed
    double flowLh = 0;  // the design flow G
    double dropMm = 0;  // the loop's own resistance, as its page prints it
};

struct BalancingInput {
    double pumpHeadMm = 0; // the calculation's head
    std::vector<BalancingSection> sections;
    std::vector<BalancingLoop> loops;
    ValveSeries valve; // the series the presettings are chosen from
};

struct LoopBalance {
    BalancingLoop loop;
    int level = 0;
    double availableMm = 0;    // Δp_av, with the index loop's valve in the head
    double excessMm = 0;       // Δp_ex = Δp_av − Δp_loop
    std::optional<double> kv;  // needed; nothing when Δp_ex is not positive
    size_t presetting = 0;     // into valve.presettings
    double flowLh = 0;         // at Δp_ex with that presetting
    double fullOpenDropMm = 0; // the valve's drop fully open at G
    bool index = false;        // the loop that sets the pump head: fully open
    // Δp_ex is below the valve's drop fully open at G: the pump cannot push
    // the loop's flow; `missingMm` is the difference.
    bool starved = false;
    double missingMm = 0;
};

struct BalancingResult {
    double partHeadMm = 0;           // the calculation's head
    double headMm = 0;               // with the index loop's valve fully open
    std::optional<size_t> indexLoop; // into loops
    std::vector<LoopBalance> loops;  // in the input's order
    // Loops that hang on no section of the network, named (Greek).
    std::vector<std::string> messages;
};

// The valve series must be sound (ValveSeriesFault).
BalancingResult BalanceNetwork(const BalancingInput &input);

// How a starved loop is told (Greek, numbers with the user's separators).
std::string StarvedLoopText(const LoopBalance &loop, const Separators &seps);

} // namespace tervan
