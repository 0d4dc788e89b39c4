/*
 * Exports a category's records to a two-sheet workbook and reads such a workbook back into
 * records. The first sheet holds the header values beside fixed labels, then one row per body
 * type, with the discontinuity steps spread one item per cell from column 10. The second sheet
 * holds a COUNTA formula whose count the reader compares with the rows it actually finds, so the
 * writer and reader must use the same cell positions. Reading stops at the first cell problem, and
 * the result then carries that problem with no records.
 */
#include "catalogue/categoryworkbook.h"

#include <algorithm>

#include "catalogue/categoryexponents.h"
#include "catalogue/categorystore.h"
#include "foundation/text.h"
#include "foundation/utf8.h"

namespace tervan {

namespace {

// These sheet names also appear in the formula text "Sheet1!", so they must stay in step with it.
constexpr char kBodies[] = "Sheet1";
constexpr char kCounts[] = "Sheet2";

using Style = WorkbookCell::Style;

// Each label sits next to the cell that CategoryWorkbook fills and ReadCategoryWorkbook reads, so
// moving one means moving the other.
void Headings(Workbook &s) {
    s.cells.push_back(TextCell(1, 7, "Βήμα", Style::Label));
    s.cells.push_back(TextCell(1, 1, "Κατηγορία Θερμαντικών Σωμάτων", Style::Label));
    s.cells.push_back(TextCell(3, 1, "Μέση ενεργός θερμ. °C", Style::Label));
    s.cells.push_back(TextCell(3, 4, "Πρώτο σώμα", Style::Label));
    s.cells.push_back(TextCell(3, 7, "Αριθμός κατηγορίας", Style::Label));
    s.cells.push_back(TextCell(2, 10, "Εκθέτης n", Style::Label));
    const char *heads[] = {
        "Τύπος σώματος", "Απόδοση kcal/h", "Επιφάνεια m²",    "Ύψος mm",  "Πλάτος mm",
        "Νερό l",        "Μικρότερο σώμα", "Μεγαλύτερο σώμα", "Βάρος kg", "Βήματα ασυνεχειών →"};
    for (int c = 1; c <= 10; ++c)
        s.cells.push_back(TextCell(8, c, heads[c - 1], Style::Heading));
    s.columnWidths = {26, 12, 12, 10, 10, 10, 10, 10, 10, 8, 8, 8, 8, 8, 8};
}

} // namespace

std::vector<std::string> DisconItems(const std::string &discon) {
    std::vector<std::string> items;
    // An empty text gives no items rather than one empty item.
    if (discon.empty())
        return items;
    size_t from = 0;
    // Empty pieces are kept: "3,,5" gives "3", "" and "5", and "4," gives "4" and "".
    for (;;) {
        const size_t comma = discon.find(',', from);
        items.push_back(discon.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return items;
}

std::vector<Workbook> CategoryWorkbook(const std::vector<SomaTypeRecord> &records, double exponent) {
    Workbook bodies;
    bodies.sheetName = kBodies;
    Headings(bodies);
    if (!records.empty()) {
        const SomaTypeRecord &h = records.front();
        // Header cells come from the first record only; with no records, the sheets hold just the
        // headings and the count formula.
        bodies.cells.push_back(NumberCell(1, 8, WorkbookNumber(h.Step)));
        // the whole field, trailing blanks included
        std::string units = h.StepUnits;
        // Counts code points rather than bytes and stops at the first invalid sequence; "kcal"
        // counts as 4, so 12 spaces are added to reach 16.
        size_t chars = 0;
        for (size_t i = 0; i < units.size();) {
            char32_t c = 0;
            if (!utf8::Next(units, i, c))
                break;
            ++chars;
        }
        if (chars < 16)
            units.append(16 - chars, ' ');
        bodies.cells.push_back(TextCell(2, 8, units));
        bodies.cells.push_back(TextCell(2, 1, TrimBlanks(h.Category), Style::Title));
        bodies.cells.push_back(NumberCell(3, 2, WorkbookNumber(h.MeanActiveTemp)));
        bodies.cells.push_back(TextCell(3, 5, TrimBlanks(h.FirstSoma)));
        bodies.cells.push_back(NumberCell(3, 8, h.CategoryNumber));
        bodies.cells.push_back(NumberCell(3, 10, exponent));
    }
    int row = kFirstBodyRow;
    for (const SomaTypeRecord &r : records) {
        bodies.cells.push_back(TextCell(row, 1, TrimBlanks(r.SomaType)));
        bodies.cells.push_back(NumberCell(row, 2, WorkbookNumber(r.UnitOutput)));
        bodies.cells.push_back(NumberCell(row, 3, WorkbookNumber(r.UnitSurface)));
        bodies.cells.push_back(NumberCell(row, 4, WorkbookNumber(r.Height)));
        bodies.cells.push_back(NumberCell(row, 5, WorkbookNumber(r.Width)));
        bodies.cells.push_back(NumberCell(row, 6, WorkbookNumber(r.UnitWater)));
        bodies.cells.push_back(NumberCell(row, 7, r.MinSteps));
        bodies.cells.push_back(NumberCell(row, 8, r.MaxSteps));
        bodies.cells.push_back(NumberCell(row, 9, WorkbookNumber(r.Weight)));
        // Discontinuity items fill columns 10 onward, one per cell, which matches the width list
        // above.
        int col = 10;
        for (const std::string &item : DisconItems(TrimBlanks(r.Discon)))
            bodies.cells.push_back(TextCell(row, col++, item));
        ++row;
    }
    Workbook counts;
    // The count cell holds a COUNTA formula with records.size() as its stored value;
    // ReadCategoryWorkbook compares that count with the rows it finds.
    counts.sheetName = kCounts;
    // the body rows below row 9, whatever a user adds or removes
    counts.cells.push_back(
        FormulaCell(kCountRow, kCountCol, "=COUNTA(Sheet1!A10:A40000)", static_cast<double>(records.size())));
    counts.cells.push_back(TextCell(1, 1, "Πλήθος σωμάτων στο IV1", Style::Label));
    return {bodies, counts};
}

CategoryImport ReadCategoryWorkbook(const WorkbookValues &book, std::int16_t number) {
    CategoryImport out;
    SheetReader counts(book, kCounts);
    SheetReader bodies(book, kBodies);
    // Copies the reader's problem and clears the records, so a failed read never returns a partial
    // list; true tells the caller to stop.
    auto failed = [&](const SheetReader &r) {
        if (!r.failed())
            return false;
        out.problem = r.problem();
        out.records.clear();
        return true;
    };
    if (failed(counts) || failed(bodies))
        return out;
    const CellValue &countCell = counts.sheet()->at(kCountRow, kCountCol);
    // An empty or 0 count is reported as CountZero before whole() checks the range 1..32767.
    if (countCell.empty() || (countCell.kind == CellValue::Kind::Number && countCell.number == 0)) {
        out.problem = CellProblem{CellProblem::Kind::CountZero, kCounts, kCountRow, kCountCol};
        return out;
    }
    const int count = counts.whole(kCountRow, kCountCol, 1, 32767);
    if (failed(counts))
        return out;
    // the rows present: from row 10 to the last with any of columns A to I
    int last = 0;
    for (const auto &[place, value] : bodies.sheet()->cells)
        if (place.first >= kFirstBodyRow && place.second <= 9 && !value.empty())
            last = std::max(last, place.first);
    const int present = last == 0 ? 0 : last - kFirstBodyRow + 1;
    if (present != count) {
        CellProblem p{CellProblem::Kind::CountMismatch, kCounts, kCountRow, kCountCol};
        p.found = count;
        p.present = present;
        out.problem = p;
        return out;
    }

    SomaTypeRecord head;
    head.CategoryNumber = number;
    head.Category = CutText(bodies.text(2, 1), 120);
    head.MeanActiveTemp = bodies.single(3, 2);
    // A mean temperature of 0 is replaced by 60.
    if (head.MeanActiveTemp == 0.0f)
        head.MeanActiveTemp = 60;
    head.Step = bodies.single(1, 8);
    head.StepUnits = CutText(bodies.text(2, 8), 16);
    head.FirstSoma = CutText(bodies.text(3, 5), 10);
    // The exponent is read only when the cell is filled; otherwise out.exponent keeps its default.
    if (!bodies.sheet()->at(3, 10).empty()) {
        const double n = bodies.number(3, 10);
        if (!bodies.failed() && !ExponentAccepted(n))
            bodies.fail(CellProblem{CellProblem::Kind::OutOfRange, kBodies, 3, 10, n});
        out.exponent = n;
    }
    // The loop stops at the first failed cell read.
    for (int i = 1; i <= count && !bodies.failed(); ++i) {
        const int row = kFirstBodyRow + i - 1;
        // Each record starts as a copy of head, so every record repeats the category data.
        SomaTypeRecord r = head;
        r.RowNumber = static_cast<std::int16_t>(i);
        r.SomaType = CutText(bodies.text(row, 1), 25);
        r.UnitOutput = bodies.single(row, 2);
        r.UnitSurface = bodies.single(row, 3);
        r.Height = bodies.single(row, 4);
        r.Width = bodies.single(row, 5);
        r.UnitWater = bodies.single(row, 6);
        // The whole int16 range is accepted here, negatives included; CheckCategory decides what a
        // save refuses.
        r.MinSteps = static_cast<std::int16_t>(bodies.whole(row, 7, -32768, 32767));
        r.MaxSteps = static_cast<std::int16_t>(bodies.whole(row, 8, -32768, 32767));
        r.Weight = bodies.single(row, 9);
        std::string discon;
        // Items are joined with commas up to the first empty cell, and the joined text is cut to
        // 100.
        for (int col = 10; col <= 16384; ++col) {
            const std::string item = bodies.text(row, col);
            if (item.empty())
                break;
            if (col > 10)
                discon += ',';
            discon += item;
        }
        r.Discon = CutText(discon, 100);
        out.records.push_back(std::move(r));
    }
    // This call clears the records when any cell read inside the loop failed, so the outcome
    // differs even though both branches return.
    if (failed(bodies))
        return out;
    return out;
}

std::string CategoryFileOfWorkbook(const std::filesystem::path &workbook) {
    std::string name = workbook.filename().string();
    const size_t dot = name.rfind('.');
    // A name with no dot or a leading dot gives empty; "a.b.x" gives "a.b.ths", which
    // CategoryFileName then checks.
    if (dot == std::string::npos || dot == 0)
        return {};
    return CategoryFileName(name.substr(0, dot) + kCategoryExt);
}

} // namespace tervan
