// What one network calculation gives the program: the settings it ran
// with, its tables, the pump duty, the index circuit, the pipe statistics
// and the error list.  The calculation fills it; the network document is
// the one place that keeps it in the study's `NetworkState`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/networkrecords.h"
#include "network/networkstate.h"

namespace tervan {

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
