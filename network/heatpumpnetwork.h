// The calculated network checked at the loops' flows of a lower supply
// temperature (a heat pump in place of the boiler): every section on the
// pipe it is installed with, as the last calculation left it, at the new
// flows.  Nothing is resized and nothing the calculation wrote changes.
//
// A level's section carries the sum of its loops' new flows (the sheets of
// its loop list, summed as the levels sum them) and the largest of their
// new drops; the flows are carried over the network, each section's
// velocity, friction and drop worked out by the sizing's own formulas on
// its installed pipe, and the circuits traced as the calculation traces
// them: the pump duty at the new flows (the index circuit's sum and the
// loops' flow), and the pressure remaining after every section.  With a
// valve series the loops are balanced at the new flows and drops.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "levels/floorrecord.h"
#include "network/balancing.h"
#include "network/sections.h"
#include "network/pumpcurve.h"
#include "network/valvecatalogue.h"
#include "pipelib/tuberecord.h"

namespace tervan {

// One loop (sheet) at the new temperatures.
struct NewLoopFlow {
    int sheet = 0;
    double flowLh = 0;  // its new flow, l/h
    double dropMm = 0;  // its own resistance at that flow, mm w.g.
    std::string loopNo; // as typed (named in the balancing)
    std::string owner;  // as typed
};

struct NewFlowsInput {
    // The final section file as a calculation wrote it back: the sizes
    // installed, and the figures the check is set against.
    std::vector<FloorRecord> sections;
    std::vector<TubeRecord> library; // the library the calculation used
    // The run's settings: the mean velocity, the limit a section is marked
    // over, and the calculation's mean water temperature.
    BuildSettings settings;
    std::vector<NewLoopFlow> loops;
    std::optional<ValveSeries> valve; // balance the loops with this series (sound)
    // °C: the mean water temperature at the new flows (the water's
    // viscosity); none: the calculation's.
    std::optional<double> waterTemp;
    // The chosen pump's speed: the balanced network is then solved on its
    // curve, each loop's flow at the new demand.
    std::optional<PumpCurve> pump;
};

// One section, in the section file's order.
struct NewFlowSection {
    int number = 0;   // record number in the section file (1, 2, ...)
    std::string name; // 7 characters, as the file holds it
    int level = 0;
    std::string size;         // the nominal size installed, trimmed
    double innerDiameter = 0; // mm
    bool carriesLoops = false;
    // at the new flows
    double flowLh = 0;
    double velocity = 0; // m/s
    double reynolds = 0;
    double lambda = 0;
    double specificResistance = 0; // mm w.g. per m
    double dropMm = 0;             // the loops' drop included for a level's section
    double remainingMm = 0;        // after the section, as the circuits carry it
    double loopsDropMm = 0;        // the largest new drop of its loops
    // as the calculation left them
    double oldFlowLh = 0;
    double oldVelocity = 0;
    double oldDropMm = 0;
    double oldRemainingMm = 0;
    bool overVelocity = false; // the new velocity exceeds the limit
    bool index = false;        // on the index circuit at the new flows
    bool checked = false;      // false: its pipe is not in the library, or it carries no flow
};

struct NewFlowsCheck {
    // false: the network could not be worked out (see messages); nothing
    // else holds figures then
    bool ok = false;
    std::vector<NewFlowSection> sections;
    double velocityLimit = 0;  // m/s
    double waterTemp = 0;      // °C, the water's viscosity taken at it
    double pumpFlowM3h = 0;    // the loops' flow at the pump, m³/h
    double pumpHeadMm = 0;     // the index circuit at the new flows, mm w.g.
    double oldPumpFlowM3h = 0; // the calculation's duty
    double oldPumpHeadMm = 0;
    std::string indexPath;                    // the index circuit's record numbers, "  1-  2-"
    int overVelocityCount = 0;                // sections marked
    std::optional<BalancingResult> balancing; // with a valve series
    std::vector<std::string> messages;        // Greek, in the order found
};

NewFlowsCheck CheckNetworkAtNewFlows(const NewFlowsInput &input);

} // namespace tervan
