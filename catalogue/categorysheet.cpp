/*
 * Models one heating-body category as the editor holds it (a header plus a grid of body-type rows)
 * and converts that model to and from the flat SomaTypeRecord list. CheckCategory walks the header
 * and then each row up to lastRow() through CheckRow; the first finding that blocks a save ends
 * the walk at once, while the earliest finding that lets a save pass is kept in a variable shared
 * by all rows. ToRecords and FromRecords are the two directions of the record conversion. The row
 * operations rearrange whole TypeRow values, so a row's discontinuity steps always travel with it.
 */
#include "catalogue/categorysheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/text.h"
#include "foundation/wholenumbers.h"

namespace tervan {

namespace {

// Largest value an int16_t record field can hold; rounded step counts are compared against it
// before they are narrowed.
constexpr double kInt16Max = 32767;

// The words of the message that name a field.
const char *FieldWords(CheckCode code, TypeCol col) {
    // Codes whose field is fixed are named directly; every other code, such as Negative,
    // Beyond16Bits or the zero notes, falls through to the words of its column.
    switch (code) {
    case CheckCode::TypeEmpty:
        return "ΤΥΠΟΥ ΣΩΜΑΤΟΣ";
    case CheckCode::OutputZero:
        return "ΑΠΟΔΟΣΗΣ ΣΩΜΑΤΟΣ";
    case CheckCode::MinZero:
        return "ΜΙΚΡΟΤΕΡΟΥ ΣΩΜΑΤΟΣ";
    case CheckCode::MaxZero:
        return "ΜΕΓΑΛΥΤΕΡΟΥ ΣΩΜΑΤΟΣ";
    case CheckCode::CategoryEmpty:
        return "ΚΑΤΗΓΟΡΙΑΣ ΣΩΜΑΤΩΝ";
    case CheckCode::MeanTempRange:
        return "ΜΕΣΗΣ ΕΝΕΡΓΗΣ ΘΕΡΜΟΚΡΑΣΙΑΣ";
    case CheckCode::MinAboveMax:
        return "ΜΙΚΡΟΤΕΡΟΥ ΣΩΜΑΤΟΣ (μεγαλύτερο από το ΜΕΓΑΛΥΤΕΡΟ)";
    default:
        break;
    }
    switch (col) {
    case TypeCol::Type:
        return "ΤΥΠΟΥ ΣΩΜΑΤΟΣ";
    case TypeCol::Output:
        return "ΑΠΟΔΟΣΗΣ ΣΩΜΑΤΟΣ";
    case TypeCol::Surface:
        return "ΕΠΙΦΑΝΕΙΑΣ ΣΩΜΑΤΟΣ";
    case TypeCol::Height:
        return "ΥΨΟΥΣ ΣΩΜΑΤΟΣ";
    case TypeCol::Width:
        return "ΠΛΑΤΟΥΣ ΣΩΜΑΤΟΣ";
    case TypeCol::Water:
        return "ΠΕΡΙΕΚΤΙΚΟΤΗΤΑΣ ΣΕ ΝΕΡΟ";
    case TypeCol::MinSteps:
        return "ΜΙΚΡΟΤΕΡΟΥ ΣΩΜΑΤΟΣ";
    case TypeCol::MaxSteps:
        return "ΜΕΓΑΛΥΤΕΡΟΥ ΣΩΜΑΤΟΣ";
    case TypeCol::Weight:
        return "ΒΑΡΟΥΣ ΣΩΜΑΤΟΣ";
    }
    return "";
}

// Whole steps as a record holds them (halves to the even neighbour).
double WholeSteps(double v) {
    return RoundHalfEven(v);
}

// FloatToInt16 yields nothing for values outside the int16_t range, and value_or turns that into
// 0; the check refuses such rows before a save.
std::int16_t ToInt16(double v) {
    return FloatToInt16(RoundHalfEven(v)).value_or(0);
}

float ToFloat(double v) {
    return static_cast<float>(v);
}

// The findings of one row, in the order of its columns; `first` receives
// the first one that lets the save pass.
CheckFinding CheckRow(const TypeRow &row, int r, CheckFinding &first) {
    // `found` builds a finding for row r, while `note` fills `first` only while it is still Ok, so
    // across all rows only the earliest non-blocking finding survives.
    auto found = [r](CheckCode code, TypeCol col) { return CheckFinding{code, r, col}; };
    auto note = [&](CheckCode code, TypeCol col) {
        if (first.code == CheckCode::Ok)
            first = found(code, col);
    };
    // Every row up to the last data row is checked, so an empty row between two data rows is
    // refused here.
    if (TrimBlanks(row.type).empty())
        return found(CheckCode::TypeEmpty, TypeCol::Type);
    // Negatives, NaN and infinity in columns 2..9 are tested before any zero test, so a row with
    // -1 in Weight and 0 in Output reports Negative rather than OutputZero.
    for (int c = 2; c <= kTypeCols; ++c) {
        const auto col = static_cast<TypeCol>(c);
        const double v = row.number(col);
        if (v < 0 || !std::isfinite(v))
            return found(CheckCode::Negative, col);
    }
    if (row.number(TypeCol::Output) == 0)
        return found(CheckCode::OutputZero, TypeCol::Output);
    // These zero findings do not end the row; a later blocking check can still refuse it.
    if (row.number(TypeCol::Surface) == 0)
        note(CheckCode::SurfaceZero, TypeCol::Surface);
    if (row.number(TypeCol::Height) == 0)
        note(CheckCode::HeightZero, TypeCol::Height);
    if (row.number(TypeCol::Width) == 0)
        note(CheckCode::WidthZero, TypeCol::Width);
    if (row.number(TypeCol::Water) == 0)
        note(CheckCode::WaterZero, TypeCol::Water);
    // Steps are compared as the int16 fields will hold them: 0.4 and 0.5 both round to 0 and give
    // MinZero, and 2.5 rounds to 2.
    const double lo = WholeSteps(row.number(TypeCol::MinSteps));
    const double hi = WholeSteps(row.number(TypeCol::MaxSteps));
    if (lo == 0)
        return found(CheckCode::MinZero, TypeCol::MinSteps);
    if (hi == 0)
        return found(CheckCode::MaxZero, TypeCol::MaxSteps);
    // 32767.5 rounds to the even 32768, so it is reported here rather than silently narrowed.
    if (lo > kInt16Max)
        return found(CheckCode::Beyond16Bits, TypeCol::MinSteps);
    if (hi > kInt16Max)
        return found(CheckCode::Beyond16Bits, TypeCol::MaxSteps);
    // For example, lo 5 with hi 3 is refused on the smallest-body column.
    if (lo > hi)
        return found(CheckCode::MinAboveMax, TypeCol::MinSteps);
    if (row.number(TypeCol::Weight) == 0)
        note(CheckCode::WeightZero, TypeCol::Weight);
    // A default finding means Ok for this row; its non-blocking notes reach the caller only
    // through `first`.
    return {};
}

} // namespace

// The discontinuity steps are ignored, so a row holding only them counts as blank.
bool TypeRow::blank() const {
    if (!TrimBlanks(type).empty())
        return false;
    return std::none_of(values.begin(), values.end(), [](const auto &v) { return v.has_value(); });
}

int CategorySheet::lastRow() const {
    // Scans from the bottom, so blank rows between data rows do not shorten the result; an
    // all-blank sheet gives 0.
    for (int r = rowCount(); r >= 1; --r)
        if (!row(r).blank())
            return r;
    return 0;
}

bool CheckFinding::blocks() const {
    switch (code) {
    case CheckCode::Ok:
    case CheckCode::SurfaceZero:
    case CheckCode::HeightZero:
    case CheckCode::WidthZero:
    case CheckCode::WaterZero:
    case CheckCode::WeightZero:
        return false;
    default:
        return true;
    }
}

CheckFinding CheckCategory(const CategorySheet &sheet, const Separators &seps) {
    CheckFinding first;
    const int last = sheet.lastRow();
    // An empty sheet passes without its header being checked.
    if (last == 0)
        return first;
    // Header findings carry row 0, which makes CheckMessage leave out the row clause.
    if (TrimBlanks(sheet.header.category).empty())
        return {CheckCode::CategoryEmpty, 0, TypeCol::Type};
    const double temp = ParseNumber(sheet.header.meanTemp, seps);
    if (temp < kMinMeanTemp || temp > kMaxMeanTemp)
        return {CheckCode::MeanTempRange, 0, TypeCol::Type};
    for (int r = 1; r <= last; ++r) {
        // Rows are checked in order and the first blocking finding is returned at once, so later
        // rows are not examined.
        const CheckFinding f = CheckRow(sheet.row(r), r, first);
        if (f.blocks())
            return f;
    }
    return first;
}

std::string CheckMessage(const CheckFinding &finding) {
    std::string text = std::string("Λανθασμένη Εισαγωγή ") + FieldWords(finding.code, finding.col);
    if (finding.row > 0)
        text += ", στη Σειρά Νο " + std::to_string(finding.row);
    return text;
}

std::vector<SomaTypeRecord> ToRecords(const CategorySheet &sheet, std::int16_t number,
                                      const Separators &seps) {
    std::vector<SomaTypeRecord> out;
    const int last = sheet.lastRow();
    const CategoryHeader &h = sheet.header;
    // Every row up to the last data row becomes a record, including blank rows between data rows,
    // and each record repeats the header's fields.
    for (int r = 1; r <= last; ++r) {
        const TypeRow &row = sheet.row(r);
        SomaTypeRecord s;
        s.CategoryNumber = number;
        // Row numbers above 32767 are clamped rather than allowed to wrap.
        s.RowNumber = static_cast<std::int16_t>(std::min(r, 32767));
        s.Category = TrimBlanks(h.category);
        s.SomaType = row.type;
        s.MeanActiveTemp = ToFloat(ParseNumber(h.meanTemp, seps));
        s.Step = ToFloat(ParseNumber(h.step, seps));
        s.StepUnits = TrimBlanks(h.stepUnits);
        s.FirstSoma = TrimBlanks(h.firstSoma);
        // Rounded half to even, so 7.5 becomes 8; a value outside the int16 range becomes 0.
        s.MinSteps = ToInt16(row.number(TypeCol::MinSteps));
        s.MaxSteps = ToInt16(row.number(TypeCol::MaxSteps));
        s.UnitOutput = ToFloat(row.number(TypeCol::Output));
        s.UnitSurface = ToFloat(row.number(TypeCol::Surface));
        s.Height = ToFloat(row.number(TypeCol::Height));
        s.Width = ToFloat(row.number(TypeCol::Width));
        s.UnitWater = ToFloat(row.number(TypeCol::Water));
        s.Weight = ToFloat(row.number(TypeCol::Weight));
        s.Discon = TrimBlanks(row.discon);
        out.push_back(std::move(s));
    }
    return out;
}

CategorySheet FromRecords(const std::vector<SomaTypeRecord> &records, int minRows, const Separators &seps) {
    CategorySheet sheet;
    // The grid keeps at least minRows rows: 3 records with minRows 20 give 20 rows, while 25
    // records give 25 rows.
    sheet.rows.assign(static_cast<size_t>(std::max<int>(minRows, static_cast<int>(records.size()))),
                      TypeRow{});
    // The header is read from the first record alone; the exponent keeps its default because
    // records do not hold it.
    if (!records.empty()) {
        const SomaTypeRecord &first = records.front();
        sheet.header.number = first.CategoryNumber;
        sheet.header.category = TrimBlanks(first.Category);
        sheet.header.meanTemp = FormatNumberText(first.MeanActiveTemp, seps);
        sheet.header.step = FormatNumberText(first.Step, seps);
        sheet.header.stepUnits = first.StepUnits;
        sheet.header.firstSoma = TrimBlanks(first.FirstSoma);
    }
    // zero figures stay empty, except the smallest and largest body
    auto nonZero = [](float v) -> std::optional<double> {
        if (v == 0.0f)
            return std::nullopt;
        return static_cast<double>(v);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const SomaTypeRecord &s = records[i];
        TypeRow &row = sheet.rows[i];
        // Only trailing spaces are removed; for an all-space field, find_last_not_of returns npos,
        // npos + 1 wraps to 0, and the type becomes empty.
        row.type = s.SomaType.substr(0, s.SomaType.find_last_not_of(' ') + 1); // the field's padding
        row.value(TypeCol::Output) = nonZero(s.UnitOutput);
        row.value(TypeCol::Surface) = nonZero(s.UnitSurface);
        row.value(TypeCol::Height) = nonZero(s.Height);
        row.value(TypeCol::Width) = nonZero(s.Width);
        row.value(TypeCol::Water) = nonZero(s.UnitWater);
        // The step columns are always filled, even with 0, so a zero shows in the grid and the
        // check refuses it as MinZero or MaxZero.
        row.value(TypeCol::MinSteps) = static_cast<double>(s.MinSteps);
        row.value(TypeCol::MaxSteps) = static_cast<double>(s.MaxSteps);
        row.value(TypeCol::Weight) = nonZero(s.Weight);
        row.discon = TrimBlanks(s.Discon);
    }
    return sheet;
}

bool PasteUpperRow(CategorySheet &sheet, Block block) {
    // Row 1 has no row above it to copy from.
    if (block.empty() || block.row1 < 2)
        return false;
    const int last = sheet.lastRow();
    // A block over rows 3..30 on a sheet whose last data row is 12 pastes rows 3..12; a block
    // lying wholly below the data gives false.
    block.row2 = std::min(block.row2, last);
    if (block.row2 < block.row1)
        return false;
    const TypeRow above = sheet.row(block.row1 - 1);
    // Columns are clamped to 1..9; column 1 copies the type text and the others copy the optional
    // value, so an empty cell stays empty, and discon is never copied.
    const int c1 = std::max(1, block.col1), c2 = std::min(kTypeCols, block.col2);
    for (int r = block.row1; r <= block.row2; ++r) {
        TypeRow &row = sheet.row(r);
        for (int c = c1; c <= c2; ++c) {
            if (c == 1)
                row.type = above.type;
            else
                row.value(static_cast<TypeCol>(c)) = above.value(static_cast<TypeCol>(c));
        }
    }
    return true;
}

bool MoveRowUp(CategorySheet &sheet, int row) {
    if (row < 2 || row > sheet.lastRow())
        return false;
    // The whole TypeRow is swapped, so discon moves with its row.
    std::swap(sheet.row(row), sheet.row(row - 1));
    return true;
}

bool MoveRowDown(CategorySheet &sheet, int row) {
    // The last data row cannot move down into the empty rows below it.
    if (row < 1 || row >= sheet.lastRow())
        return false;
    std::swap(sheet.row(row), sheet.row(row + 1));
    return true;
}

bool MoveRows(CategorySheet &sheet, int first, int last, int direction) {
    if (first > last)
        std::swap(first, last);
    // Moving up walks from the top so each row swaps into the place the previous one left: rows
    // 3..5 swap 3↔2, 4↔3 and 5↔4, and the old row 2 ends at row 5; moving down walks from the
    // bottom for the same reason, and swaps made before a refusal stay.
    if (direction > 0) {
        for (int r = first; r <= last; ++r)
            if (!MoveRowUp(sheet, r))
                return false;
    } else {
        for (int r = last; r >= first; --r)
            if (!MoveRowDown(sheet, r))
                return false;
    }
    return true;
}

void DeleteRows(CategorySheet &sheet, int first, int last) {
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, sheet.rowCount());
    if (first > last)
        return;
    const auto count = static_cast<size_t>(last - first + 1);
    // With 20 rows, deleting rows 4..6 leaves 17, and three empty rows are appended to make 20
    // again.
    sheet.rows.erase(sheet.rows.begin() + (first - 1), sheet.rows.begin() + last);
    sheet.rows.insert(sheet.rows.end(), count, TypeRow{});
}

} // namespace tervan
