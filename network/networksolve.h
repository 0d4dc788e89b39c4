// The calculated network solved as a whole: the flows that really run when
// every section has the pipe, length and fittings the calculation gave it,
// every loop its own resistance and its valve at a presetting, and the pump
// a fixed head or its curve.
//
// The network is the supply tree and the return tree joined by the loops:
// each section runs from its start node to its end node (the node texts of
// its name, without blanks; "ANT" at the start is the pump's outlet, at
// the end its inlet); a section that carries loops ends in a node of its
// own, from which its loops run in parallel to its end node.
//
// The method is Newton's on the node and loop equations in the form of the
// global gradient algorithm (Todini and Pilati, 1988, the method of
// EPANET): each step solves the node heads from the flows' linearised
// losses, then corrects every flow; the node matrix is symmetric and
// positive definite and is factored by Cholesky's method in a profile
// numbering of the nodes (reverse Cuthill-McKee), so that a riser network
// of hundreds of levels costs little more than its size.
//
// A section's loss at its design flow is the calculation's drop without
// its loops: its pipe's friction (the calculation's 10 % included) follows
// Colebrook-White at the flow's Reynolds number, with the relative
// roughness its own friction factor and Reynolds number give; its fittings
// and other drops go with the square of the flow.  A loop's own resistance
// goes with the square of its flow through its design point; its valve
// takes (Q / Kv)².
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/balancing.h"
#include "network/pumpcurve.h"

namespace tervan {

// One loop as the solve takes it.
struct SolveLoop {
    int sheet = 0;
    double flowLh = 0;        // the design flow G
    double dropMm = 0;        // its own resistance at G
    std::optional<double> kv; // its valve (m³/h at 1 bar); none: no valve
};

// The pump: a fixed head, or a speed's curve (taken beyond its ends along
// its end slopes, and told).
struct SolvePump {
    double headMm = 0;
    std::optional<PumpCurve> curve;
};

struct NetworkSolution {
    bool solved = false;
    std::string why; // when not solved (Greek)
    int iterations = 0;
    std::vector<double> loopFlowLh;    // in the input's order; 0 for a loop on no section
    std::vector<double> loopHeadMm;    // the drop across the loop and its valve
    std::vector<double> sectionFlowLh; // in the sections' order
    double pumpFlowLh = 0;
    double pumpHeadMm = 0;
    bool pumpBeyondCurve = false; // the operating point lies outside the curve's points
};

// `viscosity` (m²/s) is the water's; 0 takes the calculation's own, from
// each section's Reynolds number.  A loop whose sheet no section carries is
// left out (flow 0).
NetworkSolution SolveNetwork(const std::vector<BalancingSection> &sections,
                             const std::vector<SolveLoop> &loops, const SolvePump &pump,
                             double viscosity = 0);

// The Darcy friction factor at a Reynolds number and relative roughness:
// 64 / Re below 2.000, Colebrook-White from 4.000, between the two along a
// straight line.
double FrictionFactor(double reynolds, double relativeRoughness);
// The relative roughness ε / d that gives friction factor `lambda` at
// `reynolds` by Colebrook-White (0 for a pipe smoother than smooth).
double RoughnessOf(double lambda, double reynolds);

} // namespace tervan
