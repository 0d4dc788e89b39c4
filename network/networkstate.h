// What the riser network keeps of the open study between commands: the
// settings of the last calculation, its tables and its results, which the
// network window shows and the boiler room takes over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

struct NetworkState {
    bool NetworkCalculated = false;
    std::int16_t PipeLibraryNumber = 0;
    float MeanWaterTemp = 0;
    float MeanVelocity = 0;
    float CirculatorFlow = 0; // the pump flow of the last calculation, m³/h
    float CirculatorHead = 0; // the pump head of the last calculation, mm water column
    std::int16_t SectionCount = 0;
    std::int16_t ChangeCode = 0; // -1 once body flows were assigned to sections
    float TotalBodyFlow = 0;     // m³/h
    std::int16_t BodyCount = 0;
    float FluidViscosity = 0; // m²/s
    float FluidDensity = 0;   // kg/m³
    // The network is closed (every circuit returns to "ANT"): not yet as the
    // program starts; a new study and every calculation set it.
    bool OpenCircuit = false;
    bool ClosedCircuit = false;
    std::string PipeMaterial;
    std::string IndexCircuitPath;
    std::string FluidName = "0";
    std::vector<SectionNameRow> SectionNameTable;
    std::vector<BodyTableRow> BodyTable;

    // A new study.
    void Reset() {
        *this = NetworkState{};
        ClosedCircuit = true;
    }
};

} // namespace tervan
