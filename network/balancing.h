// The network balanced: after a calculation, for every loop the pressure
// available at its connection, the excess its valve must take, the Kv that
// takes it and the presetting of a valve series; the index loop fully open,
// the pump head the balanced loops need, and the flow every loop gets when
// the whole network is solved with its valves at their presettings.  The
// calculation's figures and files stay as they are.
//
// The available pressure at a loop's connection is the pump head less the
// sections of its circuit, supply and return, as the calculation traced
// them; the section its level's loops hang on counts with its own pipe (the
// loops are taken at its far end) but without the loops' drop the
// calculation added to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "network/pumpcurve.h"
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
    // its pipe as the calculation sized it, for the solve of the whole
    // network (none of it known: the network is not solved)
    double flowLh = 0;     // the design flow
    double frictionMm = 0; // the pipe's friction at that flow, the calculation's 10 % in it
    double innerDiameterMm = 0;
    double reynolds = 0;
    double frictionFactor = 0;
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
    // The chosen pump's speed: the whole network is then solved on its
    // curve; without it, on the head the balanced loops need.
    std::optional<PumpCurve> pumpCurve;
    double viscosity = 0; // m²/s, the water's; 0: the calculation's
};

// Where a loop's flow stands in the solve of the whole network.
enum class LoopReach {
    Within,  // within ±10 % of its design flow
    Short,   // below, with its valve fully open
    Over,    // above, with its valve at the least presetting
    Between, // no presetting brings it within: one gives too much, the next too little
};
inline constexpr double kBalanceBand = 0.10;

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
    // Δp_ex is below the valve's drop fully open at G (by more than half
    // the shown tenth of a millimetre):
    // the pump cannot push the loop's flow; `missingMm` is the difference.
    bool starved = false;
    double missingMm = 0;
    // The solve of the whole network with every valve at its presetting.
    double solvedFlowLh = 0;
    LoopReach reach = LoopReach::Within;
    // Beside a loop outside the band: the flow at the presetting next to
    // its own on the other side of G (Between), and the pressure missing
    // for its flow with the valve fully open (Short).
    double otherFlowLh = 0;
    size_t otherPresetting = 0;
    double solvedMissingMm = 0;
    double share() const { return loop.flowLh > 0 ? solvedFlowLh / loop.flowLh : 0.0; }
};

struct BalancingResult {
    double partHeadMm = 0;           // the calculation's head
    double headMm = 0;               // the head every loop needs, its valve fully open at its flow
    std::optional<size_t> indexLoop; // into loops
    std::vector<LoopBalance> loops;  // in the input's order
    // Loops that hang on no section of the network, named (Greek).
    std::vector<std::string> messages;
    // The solve of the whole network at the presettings: done, or why not.
    bool solved = false;
    std::string solveNote;
    int solveRounds = 0;         // solves the choice of presettings took
    double solvedPumpFlowLh = 0; // the pump's flow and head in the solve
    double solvedPumpHeadMm = 0;
    bool solvedOnCurve = false;   // on the chosen pump's curve, not the head
    bool pumpBeyondCurve = false; // the operating point beyond the curve's points
};

// The valve series must be sound (ValveSeriesFault).
//
// The head: each loop needs from the pump the drops of its path's sections,
// supply and return, its own resistance and its valve's drop fully open at
// its flow; the head is the largest need and the loop that needs it, its
// valve fully open, is the index loop (of needs within half the shown
// tenth of a millimetre of it, the first loop's).  Every other loop's presetting starts at the one whose
// flow at its pressure comes nearest its design flow; then the whole
// network is solved (SolveNetwork) and every loop outside ±10 % of its flow
// is moved to the presetting nearest its flow at the pressure the solve
// gave it, until none moves.
BalancingResult BalanceNetwork(const BalancingInput &input);

// How a starved loop is told (Greek, numbers with the user's separators).
std::string StarvedLoopText(const LoopBalance &loop, const Separators &seps);
// How a loop outside ±10 % of its flow in the solve is told (Greek).
std::string OutsideLoopText(const LoopBalance &loop, const ValveSeries &valve, const Separators &seps);

} // namespace tervan
