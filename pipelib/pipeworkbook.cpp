/*
 * Turns a pipe system's entries into one sheet of cells and back again. PipeWorkbook writes
 * labels, headings and one row per entry, with each formula cell carrying its computed value.
 * ReadPipeWorkbook reads through a SheetReader, checks F2 against the rows actually filled, builds
 * entries from the head cells and each row, then runs the editor's check over them all. Any
 * failure empties the result, so a caller gets every entry or none.
 */
#include "pipelib/pipeworkbook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdlib.h>
#include <unistd.h>

#include "foundation/cnumbers.h"
#include "foundation/text.h"
#include "pipelib/pipefiles.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace tervan {

namespace {

constexpr char kSheet[] = "Sheet1";
using Style = WorkbookCell::Style;

std::string Row(const char *col, int row) {
    return col + std::to_string(row);
}

// A number cell that the layout writes as text (" 7850", " 7850,5"): a
// number, or a text of one number with blanks around it and a point or a
// comma as its decimal separator (no group separators).
float NumberOrText(SheetReader &r, int row, int col) {
    // After a failure this returns 0 without recording another problem.
    if (r.failed() || !r.sheet())
        return 0;
    const CellValue &v = r.sheet()->at(row, col);
    if (v.kind != CellValue::Kind::Text)
        return r.single(row, col);
    std::string t = TrimBlanks(v.text);
    // A comma becomes the decimal point, so " 7850,5" trims and reads as 7850.5.
    std::replace(t.begin(), t.end(), ',', '.');
    size_t used = 0;
    const double d = ReadCNumber(t, &used);
    // The text counts only if all of it was consumed and it holds nothing but signs, digits and at
    // most one point: "1.234,5" becomes "1.234.5", which has two points and is refused.
    const bool plain = !t.empty() && used == t.size() &&
                       t.find_first_not_of("+-0123456789.") == std::string::npos &&
                       std::count(t.begin(), t.end(), '.') <= 1;
    // Values beyond the float range are refused as well, since the result is narrowed to float.
    if (!plain || !std::isfinite(d) || std::fabs(d) > 3.4e38) {
        r.fail(CellProblem{CellProblem::Kind::NotNumber, kSheet, row, col});
        return 0;
    }
    return static_cast<float>(d);
}

// The workbook column of an entry field the check names.
int ColumnOf(EntryCheck check) {
    switch (check) {
    case EntryCheck::Nominal:
        return 2;
    case EntryCheck::Out:
        return 3;
    case EntryCheck::In:
        return 4;
    case EntryCheck::Area:
        return 6;
    case EntryCheck::Weight:
        return 7;
    case EntryCheck::Roughness:
        return 9;
    case EntryCheck::SpecGrav:
        return 8;
    case EntryCheck::Passed:
        break;
    }
    return 0;
}

} // namespace

// Ring area π out²/4 in m², less the stored cross-section converted from mm² to m², times the
// specific weight: out 100 mm, PipeArea 7000 mm² and SpecGrav 8000 give (0.0078540 − 0.007) × 8000
// ≈ 6.83.
double WorkbookWeight(const TubeRecord &e) {
    const double out = WorkbookNumber(e.OutDiameter) / 1000;
    return (3.14159 * out * out / 4 - WorkbookNumber(e.PipeArea) / 1000000) * WorkbookNumber(e.SpecGrav);
}

// Rounds half up to two decimals by scaling by 100: d = 100 gives 7853.9816, scaled to 785398.16,
// floored after +0.5 to 785398, so 7853.98.
double WorkbookArea(double d) {
    return std::floor(std::numbers::pi * d * d / 4 * 100 + 0.5) / 100;
}

std::vector<Workbook> PipeWorkbook(const std::vector<TubeRecord> &entries) {
    Workbook s;
    s.sheetName = kSheet;
    s.columnWidths = {8, 12, 11, 11, 11, 11, 11, 11, 11};
    s.cells.push_back(TextCell(2, 1, "Υλικό:", Style::Label));
    s.cells.push_back(TextCell(2, 5, "Πλήθος:", Style::Label));
    s.cells.push_back(TextCell(2, 7, "Ειδ. βάρος:", Style::Label));
    const char *heads[] = {"α/α",
                           "Ονομαστική διάμετρος",
                           "Εξωτερική διάμετρος mm",
                           "Εσωτερική διάμετρος mm",
                           "Πάχος τοιχώματος mm",
                           "Διατομή mm²",
                           "Βάρος kg/m",
                           "Νερό l/m",
                           "Τραχύτητα mm"};
    for (int c = 1; c <= 9; ++c)
        s.cells.push_back(TextCell(4, c, heads[c - 1], Style::Heading));
    const int n = static_cast<int>(entries.size());
    const int lastRow = std::max(kFirstEntryRow, kFirstEntryRow + n - 1);
    // The formula counts the numbers from A6 downward; its saved value is the entry count, which
    // ReadPipeWorkbook later requires to match the filled rows.
    s.cells.push_back(FormulaCell(2, 6, "=COUNT(A6:A40000)", n));
    if (!entries.empty()) {
        const TubeRecord &first = entries.front();
        s.cells.push_back(TextCell(1, 1, TrimBlanks(first.Titlos), Style::Title));
        s.cells.push_back(TextCell(2, 3, TrimBlanks(first.Material)));
        s.cells.push_back(NumberCell(2, 8, WorkbookNumber(first.SpecGrav)));
    }
    int row = kFirstEntryRow;
    for (const TubeRecord &e : entries) {
        const double out = WorkbookNumber(e.OutDiameter);
        const double in = WorkbookNumber(e.InDiameter);
        // Column F is recomputed from the inner diameter, while column G's weight uses the stored
        // PipeArea.
        const double area = WorkbookArea(in);
        s.cells.push_back(NumberCell(row, 1, e.RecordNumber));
        s.cells.push_back(TextCell(row, 2, TrimBlanks(e.NomiDiameter)));
        s.cells.push_back(NumberCell(row, 3, out));
        s.cells.push_back(NumberCell(row, 4, in));
        s.cells.push_back(
            FormulaCell(row, 5, "=(" + Row("C", row) + "-" + Row("D", row) + ")/2", (out - in) / 2));
        s.cells.push_back(FormulaCell(row, 6, "=ROUND(PI()*" + Row("D", row) + "^2/4,2)", area));
        s.cells.push_back(NumberCell(row, 7, WorkbookWeight(e)));
        // Water per metre: one mm² over one metre is 1/1000 litre, so 7853.98 mm² gives 7.854 l/m.
        s.cells.push_back(FormulaCell(row, 8, "=" + Row("F", row) + "/1000", area / 1000));
        s.cells.push_back(NumberCell(row, 9, WorkbookNumber(e.Roughness)));
        ++row;
    }
    s.rows = lastRow;
    return {s};
}

PipeImport ReadPipeWorkbook(const WorkbookValues &book, TubeVariant variant) {
    PipeImport out;
    SheetReader r(book, kSheet);
    auto failed = [&] {
        if (!r.failed())
            return false;
        out.problem = r.problem();
        out.entries.clear();
        return true;
    };
    if (failed())
        return out;
    const CellValue &countCell = r.sheet()->at(2, 6);
    // An empty or zero F2 gets its own CountZero problem before the 1..32767 range read that
    // follows.
    if (countCell.empty() || (countCell.kind == CellValue::Kind::Number && countCell.number == 0)) {
        out.problem = CellProblem{CellProblem::Kind::CountZero, kSheet, 2, 6};
        return out;
    }
    const int count = r.whole(2, 6, 1, 32767);
    if (failed())
        return out;
    int last = 0;
    for (const auto &[place, value] : r.sheet()->cells)
        if (place.first >= kFirstEntryRow && place.second <= 9 && !value.empty())
            last = std::max(last, place.first);
    const int present = last == 0 ? 0 : last - kFirstEntryRow + 1;
    if (present != count) {
        CellProblem p{CellProblem::Kind::CountMismatch, kSheet, 2, 6};
        p.found = count;
        p.present = present;
        out.problem = p;
        return out;
    }
    TubeRecord head;
    // Head cells are cut to 78 and 12 characters, and every entry starts as a copy of them.
    head.Titlos = CutText(TrimBlanks(r.text(1, 1)), 78);
    head.Material = CutText(TrimBlanks(r.text(2, 3)), 12);
    head.SpecGrav = NumberOrText(r, 2, 8);
    for (int i = 1; i <= count && !r.failed(); ++i) {
        const int row = kFirstEntryRow + i - 1;
        TubeRecord e = head;
        e.RecordNumber = static_cast<std::int16_t>(i);
        e.NomiDiameter = CutText(r.text(row, 2), 12);
        e.OutDiameter = r.single(row, 3);
        e.InDiameter = r.single(row, 4);
        e.PipeArea = r.single(row, 6);
        e.Weight = r.single(row, 7);
        e.Roughness = r.single(row, 9);
        out.entries.push_back(std::move(e));
    }
    if (failed())
        return out;
    // every entry as the editor would take it; a refused one refuses all
    for (size_t i = 0; i < out.entries.size(); ++i) {
        // Each entry is checked against the previous entry's nominal size; the first has none.
        const std::string *before = i > 0 ? &out.entries[i - 1].NomiDiameter : nullptr;
        const EntryCheck check = CheckEntryFigures(out.entries[i], before, variant);
        if (check == EntryCheck::Passed)
            continue;
        out.refused = check;
        out.refusedCol = ColumnOf(check);
        // The specific weight lives only in H2, so its refusal points at row 2 rather than at the
        // entry's row.
        out.refusedRow = check == EntryCheck::SpecGrav ? 2 : kFirstEntryRow + static_cast<int>(i);
        out.entries.clear();
        break;
    }
    return out;
}

std::string PipeImportProblemText(const PipeImport &import, char decimal) {
    if (import.problem)
        return CellProblemText(import.problem, decimal);
    if (import.refused == EntryCheck::Passed)
        return {};
    return "Φύλλο < " + std::string(kSheet) + " >, Κελί < " + CellName(import.refusedRow, import.refusedCol) +
           " >:\r" + EntryCheckText(import.refused);
}

std::string WriteImportedSystem(const std::filesystem::path &folder, const std::vector<TubeRecord> &entries,
                                const std::string &replaceFile) {
    namespace fs = std::filesystem;
    // replaceFile must be a bare file name with the .fvt extension; a name with any folder part is
    // refused before anything is written.
    if (!replaceFile.empty() &&
        (fs::path(replaceFile).filename().string() != replaceFile || !IsPipeFileName(replaceFile)))
        throw RecordFileError("no pipe-system file: " + replaceFile);
    std::string image;
    for (const TubeRecord &e : entries)
        image += e.ToRecord().bytes();
    // a new file's number is taken first (an empty file of that name), and
    // the entries written beside it and renamed in
    const std::string written = replaceFile.empty() ? CreatePipeFile(folder) : replaceFile;
    if (written.empty())
        return written; // no number free
    try {
        WriteBytesBeside(folder / written, image);
    } catch (...) {
        // the empty file just created would be listed as damaged
        if (replaceFile.empty()) {
            // Only a file reserved by this call is removed; a replaced file is left as it was.
            std::error_code ec;
            fs::remove(folder / written, ec);
        }
        throw;
    }
    return written;
}

} // namespace tervan
