// The loop sheet: one calculation sheet as the program holds it between the
// window and the record files.  The window shows a LoopSheet and reads the
// user's entries back into one; the calculation and the store work on it;
// the sheet files hold it as one SheetRecord and eight LoopRecords.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "sheets/bodysizing.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// The body rows of a loop.
inline constexpr int kBodyRows = 8;

// The columns of the body grid (1-based, as the grid counts them).
enum BodyCol : int {
    ColName = 1,       // the room or body label
    ColLoad = 2,       // heat loss, kcal/h
    ColRoomTemp = 3,   // °C
    ColRunningSum = 4, // load of the loop up to this body
    ColTempIn = 5,
    ColTempOut = 6,
    ColTempMean = 7,
    ColFactor = 8, // correction factor to 80/20
    ColEquivalentLoad = 9,
    ColType = 10, // body type
    ColBody = 11, // the sized body's designation
    ColBodyOutput = 12,
    ColBodySurface = 13,
    ColBodyLength = 14,
};
inline constexpr int kBodyCols = 14;

// Water temperatures, factor and equivalent load of one body (columns 5-9).
struct BodyTemps {
    float tempIn = 0, tempOut = 0, tempMean = 0, factor = 0, equivalentLoad = 0;
    bool operator==(const BodyTemps &) const = default;
};

// One grid row.  An empty optional is an empty cell.
struct BodyRow {
    std::string name;                // trimmed
    std::optional<float> load;       // kcal/h
    std::optional<float> roomTemp;   // °C
    std::string type;                // trimmed
    std::optional<float> runningSum; // column 4
    std::optional<BodyTemps> temps;  // columns 5-9
    std::optional<SizedBody> body;   // columns 11-14 (13 empty for no surface)

    // A row with no entry at all.
    bool blank() const {
        return name.empty() && !load && !roomTemp && type.empty() && !runningSum && !temps && !body;
    }
    void clearResults() {
        runningSum.reset();
        temps.reset();
        body.reset();
    }
};

struct LoopHeader {
    std::int16_t sheetNo = 0;
    std::string subject, ownership, loopNo; // trimmed
    float tempDrop = 0;                     // °C
    float inletTemp = 0;                    // °C
    std::string pipe;                       // loop-pipe size, e.g. "Φ16x1"
    float loopLength = 0;                   // m
    float otherRes = 0;                     // m
    std::int16_t category = 1;
    // The share of the loop's flow through its bodies (one-pipe valves with
    // a bypass); 1 for a series loop.  Kept in the study's side file.
    float bypassShare = 1.0f;
};

// The loop figures as their boxes show them (each rounded as its box
// shows it); empty for an empty box.
struct LoopFigures {
    std::optional<float> load;               // kcal/h
    std::optional<float> flow;               // l/h
    std::optional<float> velocity;           // m/s
    std::optional<float> specificResistance; // mm water column per m
    bool storedFlow = false;                 // a stored sheet's flow: shown without a leading zero
    void clear() { *this = LoopFigures{}; }
};

struct LoopSheet {
    LoopHeader header;
    std::array<BodyRow, kBodyRows> rows;
    LoopFigures figures;
    bool calculated = false; // the results on the sheet are valid
    // The exponent n of the bodies' characteristic when the study sizes by
    // it (equivalent load = load · (60 / Δθ)^n); empty for the straight line
    // (load · 60 / Δθ).  Set from the study's method and the category.
    std::optional<double> exponent;

    // Last row holding any entry (0 when none).
    int lastRow() const;
    // Removes row `row` (1-based); the rows below move up, an empty row
    // comes in at the bottom.
    void deleteRow(int row);
    void swapRows(int a, int b);
    // Whether a calculation's results are on the sheet: a row's water
    // temperatures or body, or the loop's flow.
    bool hasResults() const;
    void clearResults(); // columns 4-9 and 11-14 of every row
    void clearBodies();  // every row
};

// ---- figures as their boxes round them -------------------------------------

// A figure as a box or a cell showing it with `decimals` decimals holds it:
// what reading that box gives back.  The store takes the loop flow (one
// decimal), the sheet load (two) and the body outputs (two) this way.
double ShownValue(double value, int decimals);
float ShownFigure(double value, int decimals); // kept as a 32-bit float

// The loop flow as its box shows it (one decimal).  The sheet keeps it: the
// bodies are walked with it and the pipe's velocity and resistance computed
// from it, by the calculation and the store alike, so that the figures a
// calculation shows are the figures stored, printed and shown again.
float ShownFlow(double flow);

// The loop's load: the sum of the loads of all rows, in single precision, in
// row order.  Every load sum of the sheets is this one.
float SheetLoad(const LoopSheet &sheet);

// Velocity and specific resistance of a flow in the loop pipe; empty for a
// text that is no loop-pipe size.
struct PipeFigures {
    float velocity = 0;
    float specificResistance = 0;
};
std::optional<PipeFigures> FiguresInPipe(float flow, const std::string &pipe, const Separators &seps);

// ---- the walk through the bodies --------------------------------------------

// The one walk through the bodies of a loop: from the first row on, while a
// row has a name, each body takes the water the one before it left.  A flow
// of 0 leaves the outlet temperature where it was.  A body whose mean water
// temperature is not above its room gets a factor of 0; `notWarmerRow`
// names the first one (0 for none).
//
// With a bypass share α below 1 (the header's) a body takes α·G of the
// loop's flow G: its outlet (the row's outlet temperature) is
// t_in − Q / (α·G) and its mean t_in − Q / (2·α·G), while the loop water
// after it, the next body's inlet, is t_in − Q / G.  The factor is
// 60 / Δθ, or (60 / Δθ)^n with the sheet's exponent, Δθ the mean less the
// room.  α = 1 and no exponent give the straight line's figures, and so does
// n = 1, bit for bit.
struct LoopWalk {
    std::vector<BodyTemps> rows; // one per body row walked
    int notWarmerRow = 0;
};
LoopWalk WalkLoop(const LoopSheet &sheet, float flow, float inletTemp);

// ---- the sheet files -----------------------------------------------------------

struct SheetRecords {
    SheetRecord sheet;
    std::array<LoopRecord, kBodyRows> loops;
};

// The records of a sheet as the store writes them: the header and the
// figures as the sheet holds them, every body row from the walk with the
// flow as its box shows it, and the sized bodies of a calculated sheet.
// The water content is left to the water pass.
SheetRecords ToRecords(const LoopSheet &sheet);

// The sheet of a stored sheet record and its loop records (in any order;
// rows outside 1..8 are passed over).  An uncalculated sheet has no results
// and no loop figures.
LoopSheet FromRecords(const SheetRecord &sheet, const std::vector<LoopRecord> &loops);

// The category number of a stored sheet: 1 for the classic category when
// the record holds 0 or a figure that is no 16-bit whole number.
std::int16_t StoredCategory(float category);

// The store of the sheet on screen: the bodies are walked again with the
// flow as its box shows it; with `refresh` every body's results are
// refreshed on the sheet and every body with a type is sized again
// (sectional from the built-in table, else from `catalogue`; a body that
// cannot be sized loses its body).  Returns the records to write.
SheetRecords PrepareStore(LoopSheet &sheet, bool refresh, const std::vector<SomaTypeRecord> &catalogue);

} // namespace tervan
