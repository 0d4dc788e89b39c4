// The heating-body category the category editor edits: its header (the
// category's own data) and one row per body type, as the editor's boxes and
// grid show them.  One conversion goes to and from the records of a category
// file; the check tells what a save must refuse; the row operations (paste
// of the upper row, moves, deletions) keep each row's discontinuity steps
// with the row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"
#include "foundation/numbers.h"

namespace tervan {

// The grid's columns, from 1.
enum class TypeCol : int {
    Type = 1,   // body type (text)
    Output = 2, // output per step, kcal/h
    Surface = 3,
    Height = 4,
    Width = 5,
    Water = 6,
    MinSteps = 7,
    MaxSteps = 8,
    Weight = 9,
};
inline constexpr int kTypeCols = 9;
// Rows of a fresh editor grid.
inline constexpr int kInitialTypeRows = 20;
// Smallest and largest mean active temperature of a category, °C.
inline constexpr double kMinMeanTemp = 5;
inline constexpr double kMaxMeanTemp = 65;

struct TypeRow {
    std::string type;                            // column 1, as typed
    std::array<std::optional<double>, 8> values; // columns 2..9; empty: an empty cell
    std::string discon;                          // discontinuity steps, trimmed

    std::optional<double> &value(TypeCol col) { return values[static_cast<size_t>(col) - 2]; }
    const std::optional<double> &value(TypeCol col) const { return values[static_cast<size_t>(col) - 2]; }
    // A cell's value as the check reads it: an empty cell is 0.
    double number(TypeCol col) const { return value(col).value_or(0.0); }
    // No cell holds anything (the discontinuity steps are not a cell).
    bool blank() const;

    bool operator==(const TypeRow &) const = default;
};

struct CategoryHeader {
    std::int16_t number = 0; // category number
    std::string category;    // category name
    std::string meanTemp;    // the box's text, as typed
    std::string step;        // the box's text, as typed
    std::string stepUnits;   // free text
    std::string firstSoma;   // free text
    // The exponent n of the bodies' characteristic (kept in the category
    // folder's side file, catalogue/categoryexponents.h, not in the records).
    double exponent = 1.30;
};

struct CategorySheet {
    CategoryHeader header;
    std::vector<TypeRow> rows = std::vector<TypeRow>(kInitialTypeRows);

    // Last row that holds any cell (0 for none).
    int lastRow() const;
    TypeRow &row(int r) { return rows.at(static_cast<size_t>(r - 1)); }
    const TypeRow &row(int r) const { return rows.at(static_cast<size_t>(r - 1)); }
    int rowCount() const { return static_cast<int>(rows.size()); }
};

// ---- the check of a save -------------------------------------------------
enum class CheckCode : int {
    Ok = 0,
    TypeEmpty = -1,      // refused
    OutputZero = -2,     // refused
    SurfaceZero = -3,    // let pass
    HeightZero = -4,     // let pass
    WidthZero = -5,      // let pass
    WaterZero = -6,      // let pass
    MinZero = -7,        // refused
    MaxZero = -8,        // refused
    WeightZero = -9,     // let pass
    CategoryEmpty = -10, // refused, no row
    MeanTempRange = -11, // refused, no row
    MinAboveMax = -12,   // refused
    Beyond16Bits = -13,  // refused (smallest or largest body)
    Negative = -14,      // refused
};

struct CheckFinding {
    CheckCode code = CheckCode::Ok;
    int row = 0; // 0 for the header's findings
    TypeCol col = TypeCol::Type;

    // The save must stop here.
    bool blocks() const;
};

// Checks the header and every row from 1 to the last data row.  The first
// finding that blocks the save is returned, wherever it lies; when there is
// none, the first finding that lets the save pass (or Ok).  Numbers are read
// with `seps`.
CheckFinding CheckCategory(const CategorySheet &sheet, const Separators &seps);

// The message a refused save shows ("Λανθασμένη Εισαγωγή ...").
std::string CheckMessage(const CheckFinding &finding);
inline constexpr char kCheckTitle[] = " !!  Π Ρ Ο Σ Ο Χ Η  !! ";

// ---- records -------------------------------------------------------------
// The records of rows 1 to the last data row, numbered `number`.  Texts
// longer than their fields are cut.
std::vector<SomaTypeRecord> ToRecords(const CategorySheet &sheet, std::int16_t number,
                                      const Separators &seps);
// The category of a file's records; the sheet keeps at least `minRows` rows.
CategorySheet FromRecords(const std::vector<SomaTypeRecord> &records, int minRows, const Separators &seps);

// ---- row operations --------------------------------------------------------
struct Block {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0; // all 0: none

    bool empty() const { return row1 == 0; }
    int rows() const { return row2 - row1 + 1; }
};

// Copies the row above the block into every cell of the block (cut back to
// the last data row).  False when nothing could be pasted.
bool PasteUpperRow(CategorySheet &sheet, Block block);
// Swap a row with its neighbour; false when the move is refused (up from
// row 1, down from the last data row, rows below the data).
bool MoveRowUp(CategorySheet &sheet, int row);
bool MoveRowDown(CategorySheet &sheet, int row);
// Moves the rows of a block one place (direction 1 up, -1 down), stopping
// at the first refused row; false on a refusal.
bool MoveRows(CategorySheet &sheet, int first, int last, int direction);
// Removes rows first..last; the rows below move up and empty rows come in at
// the bottom (the row count stays).
void DeleteRows(CategorySheet &sheet, int first, int last);

} // namespace tervan
