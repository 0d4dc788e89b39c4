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
#include "sheets/loopsheet.h"

namespace tervan {

// ---- loop pipe ----------------------------------------------------------

struct LoopPipe {
    float diameter = 0; // inner diameter, m
    float area = 0;     // inner section, m²
};

// A loop-pipe text such as "Φ16x1": the letter Φ, the outer diameter in mm,
// the letter x and the wall thickness in mm (one digit).  Empty for a text
// of another form or a pipe without a bore.
std::optional<LoopPipe> FindPipeArea(const std::string &pipe, const Separators &seps);

// ---- row checks -----------------------------------------------------------

// The texts of one body row as the grid holds them.
struct BodyRowTexts {
    std::string name;     // column 1
    std::string load;     // column 2
    std::string roomTemp; // column 3
    std::string type;     // column 10
};

enum class CheckMode { Calculations, AddValues };

struct RowCheckFailure {
    int row = 0;    // 1..8; 0 for the loop overload
    int column = 0; // grid column of the faulty cell; 0 for the overload
    std::string title;
    std::string text; // lines joined by "\r"
};

// The checks made before a calculation or before bodies are added, over the
// rows 1..N given.  Empty when every check passes.
std::optional<RowCheckFailure> CheckWrittenValues(const std::vector<BodyRowTexts> &rows, CheckMode mode,
                                                  const Separators &seps);

// ---- the calculation --------------------------------------------------

enum class LoopFault {
    None,
    NoFlow,           // drop of 0: no flow can be computed
    NoPipe,           // the loop pipe has no bore
    MeanNotAboveRoom, // a body's mean water temperature is not above its room
    Sizing,           // a body type cannot be sized (see sizingFault)
};

struct BodyResult {
    std::optional<float> runningSum;
    BodyTemps temps;
    std::optional<SizedBody> body;
};

struct LoopResult {
    float flow = 0;               // l/h, as its box shows it (ShownFlow)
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

// ---- the loop's friction resistance -------------------------------------

// The loop's equivalent lengths and its total friction resistance, as the
// loop page prints them: the usual local resistances count 2 m a body and
// 13.5 m for the loop (lu), the total equivalent length adds the loop's
// length and its special local resistances (lt), and the friction is the
// specific resistance over lt.  Single-precision arithmetic, as the page's.
struct LoopResistance {
    float lu = 0;       // m
    float lt = 0;       // m
    float friction = 0; // mm water column
};
LoopResistance LoopResistanceOf(const SheetRecord &sheet, int bodies);

// The bodies of a sheet's loop records as the page counts them: the records
// with a body type, up to the first one without.
int CountedBodies(const std::vector<LoopRecord> &records);

// The resistance of the sheet on screen, from the records its store writes:
// the figure the page of the stored sheet prints.
LoopResistance LoopResistanceOf(const LoopSheet &sheet);

// The total friction resistance as the page and the main window show it
// ("586,3"): one decimal, with groups.
std::string FrictionText(float friction, const Separators &seps);

// Runs the calculation of a sheet over its rows 1..`bodies` (each with a
// name, load, room and type: the checks come first); `catalogue` holds the
// category's records when the sheet is not of the sectional category.  The
// flow is the sheet's load over its drop, as its box shows it (ShownFlow);
// the bodies are walked with it (WalkLoop) and the velocity and resistance
// computed from it, exactly as the store does, so that the results are the
// figures the sheet keeps.  Each quantity is computed in double precision
// and kept as a 32-bit float.
LoopResult CalculateLoop(const LoopSheet &sheet, int bodies, const std::vector<SomaTypeRecord> &catalogue,
                         const Separators &seps);

} // namespace tervan
