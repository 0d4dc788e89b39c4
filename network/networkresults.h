// What one network calculation gives the program: the settings it ran
// with, its tables, the pump duty, the index circuit, the pipe statistics
// and the error list.  The calculation fills it; the network document is
// the one place that keeps it (in the study's `NetworkState`) and hands it
// out, read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/networkrecords.h"

namespace tervan {

// One section of the calculation: its record number, its 7-character name
// (code page bytes: start node right-aligned in 3, "/", end node
// left-aligned in 3) and the flow the bodies' paths gave it (l/h; empty
// until a body or a path reaches it).
struct SectionNameRow {
    int number = 0;
    std::string name;
    double flow = 0;
    bool hasFlow = false;
};

// One section that carries a heating body: its record number, the body's
// flow (l/h) and its pressure drop (mm water column).
struct BodyTableRow {
    int section = 0;
    float flow = 0;
    float drop = 0;
};

struct NetworkResults {
    // The network's circuits return to the pump: the only kind the
    // calculation builds.
    bool closedCircuit = true;
    bool openCircuit = false;
    // The settings the results were calculated with (the window's boxes).
    float meanWaterTemp = 0; // °C
    float meanVelocity = 0;  // m/s
    // The mean velocity as the sizing raised it for the rest of the run (a
    // flow too large for every pipe); the boxes keep the value asked for.
    float sizedVelocity = 0;
    std::int16_t pipeLibraryNumber = 0;
    std::string pipeMaterial; // the library's, then the sized pipes' kind
    // The fluid: set once the capacity check passed.
    std::string fluidName = "0";
    float fluidViscosity = 0; // m²/s
    float fluidDensity = 0;   // kg/m³
    // The section and body tables of the body pass.
    std::vector<SectionNameRow> sectionNames;
    std::vector<BodyTableRow> bodyTable;
    std::int16_t sectionCount = 0;
    std::int16_t bodyCount = 0;
    float totalBodyFlow = 0; // m³/h
    // The pump duty and the index circuit (empty: no positive circuit).
    float pumpFlow = 0; // m³/h
    float pumpHead = 0; // mm water column
    std::string indexPath;
    // The totals of each pipe of the library ("STATIST.TMP").
    std::vector<StatistRecord> statistics;
    // The node check's findings, one line each, as the error list shows
    // them ("ERRORS.TMP" holds them quoted).
    std::vector<std::string> errorLines;
};

} // namespace tervan
