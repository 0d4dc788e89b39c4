// The loop calculation: row checks, loop flow, velocity and specific
// resistance in the loop pipe, and the walk through the bodies in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"
#include "foundation/numbers.h"
#include "sheets/bodysizing.h"

namespace tervan {

// ---- loop pipe ----------------------------------------------------------

struct LoopPipe {
    float diameter = 0;   // inner diameter, m
    float area = 0;       // inner section, m²
};

// A loop-pipe text such as "Φ16x1": the letter Φ, the outer diameter in mm,
// the letter x and the wall thickness in mm (one digit).  Empty for a text
// of another form or a pipe without a bore.
std::optional<LoopPipe> FindPipeArea(const std::string &pipe, const Separators &seps);

// ---- row checks -----------------------------------------------------------

// The texts of one body row as the grid holds them.
struct BodyRowTexts {
    std::string name;      // column 1
    std::string load;      // column 2
    std::string roomTemp;  // column 3
    std::string type;      // column 10
};

enum class CheckMode { Calculations, AddValues };

struct RowCheckFailure {
    int row = 0;        // 1..8; 0 for the loop overload
    int column = 0;     // grid column of the faulty cell; 0 for the overload
    std::string title;
    std::string text;   // lines joined by "\r"
};

// The checks made before a calculation or before bodies are added, over the
// rows 1..N given.  Empty when every check passes.
std::optional<RowCheckFailure> CheckWrittenValues(const std::vector<BodyRowTexts> &rows,
                                                  CheckMode mode, const Separators &seps);

// ---- the calculation --------------------------------------------------

struct BodyInput {
    float load = 0;       // kcal/h
    float roomTemp = 0;   // °C
    bool hasLoad = true;  // column 2 holds a text
    std::string type;     // trimmed, may be empty
};

struct LoopInput {
    float tempDrop = 0;     // °C
    float inletTemp = 0;    // °C
    float totalLoad = 0;    // sum of the loads of all 8 grid rows
    LoopPipe pipe;
    std::vector<BodyInput> bodies;   // rows 1..N
    bool sectional = true;           // the built-in sectional category
};

struct BodyResult {
    float runningSum = 0;
    float tempIn = 0, tempOut = 0, tempMean = 0, factor = 0, equivalentLoad = 0;
    bool sized = false;
    SizedBody body;
};

enum class LoopFault {
    None,
    NoFlow,            // drop of 0: no flow can be computed
    NoPipe,            // the loop pipe has no bore
    MeanNotAboveRoom,  // a body's mean water temperature is not above its room
    Sizing,            // a body type cannot be sized (see sizingFault)
};

struct LoopResult {
    float flow = 0;               // l/h
    float velocity = 0;           // m/s
    float specificResistance = 0; // mm water column per m
    float totalLoad = 0;          // kcal/h
    std::vector<BodyResult> rows;
    LoopFault fault = LoopFault::None;
    int faultRow = 0;
    SizingFault sizingFault = SizingFault::None;
};

float LoopFlow(float totalLoad, float tempDrop);
float LoopVelocity(float flow, float area);
float SpecificResistance(float flow, float diameter);

// Runs the calculation; `catalogue` holds the category's records when the
// sheet is not of the sectional category.  Each quantity is computed in
// double precision and kept as a 32-bit float.
LoopResult CalculateLoop(const LoopInput &in, const std::vector<SomaTypeRecord> &catalogue,
                         const Separators &seps);

} // namespace tervan
