#include "sheets/loopprintout.h"

#include <algorithm>
#include <functional>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/programname.h"
#include "foundation/text.h"
#include "platform/recordcommit.h"
#include "sheets/loopcalc.h"
#include "sheets/studysizing.h"

namespace tervan {

namespace fs = std::filesystem;

bool HasBodyLabel(const LoopRecord &r) {
    return !TrimBlanks(r.Label).empty();
}

std::vector<LoopPage> ReadLoopPages(const fs::path &folder) {
    const std::vector<SheetRecord> sheets = ReadStoredSheets(folder);
    const std::vector<LoopRecord> all = ReadStoredLoops(folder);
    const std::vector<CategoryEntry> categories = ListCategories(folder);
    const StudySizing sizing = ReadStudySizing(folder).sizing;
    const CategoryExponents exponents = ReadCategoryExponents(folder).exponents;
    return LoopPagesOf(sheets, all, categories, sizing, exponents);
}

namespace {

// The pages of `sheets` with their rows of `all` (each with its SheetNo),
// each made the loop row its page holds by `record(row, take)`: with
// `take`, a row a page holds goes into it (asked once), else it is copied
// (a row past a page's eight is only copied).
template <typename Row, typename Record>
std::vector<LoopPage> PagesOf(const std::vector<SheetRecord> &sheets, std::vector<Row> &all, bool take,
                              Record &&record, const std::vector<CategoryEntry> &categories,
                              const StudySizing &sizing, const CategoryExponents &exponents) {
    const bool ordered = RowsInSheetOrder(all);
    if (take) {
        // each sheet number once: a repeated one would find its rows gone
        std::vector<bool> seen(65536, false);
        for (const SheetRecord &sheet : sheets) {
            const auto at = static_cast<std::uint16_t>(sheet.SheetNo);
            if (seen[at])
                take = false;
            seen[at] = true;
        }
    }
    std::vector<LoopPage> pages;
    pages.reserve(sheets.size());
    std::vector<Row *> own;
    for (const SheetRecord &sheet : sheets) {
        LoopPage p;
        p.sheet = sheet;
        const std::int16_t no = p.sheet.SheetNo;
        own.clear();
        EachRowOfSheet(all, ordered, no, [&](const Row &r) { own.push_back(const_cast<Row *>(&r)); });
        const size_t kept = std::min<size_t>(own.size(), kPageRows);
        p.records.reserve(kept);
        for (size_t i = 0; i < kept; ++i)
            p.records.push_back(record(*own[i], take));
        // the rows past a page's count as the page counts them: none
        // follows a page's eighth row in a study the program wrote
        // (the page's own rows counted where they are: no copy of them)
        if (p.records.size() == own.size()) {
            p.bodies = static_cast<std::int16_t>(CountedBodies(p.records));
        } else {
            std::vector<LoopRecord> rows = p.records;
            for (size_t i = kept; i < own.size(); ++i)
                rows.push_back(record(*own[i], false));
            p.bodies = static_cast<std::int16_t>(CountedBodies(rows));
        }
        const LoopResistance res = LoopResistanceOf(p.sheet, p.bodies);
        p.lu = res.lu;
        p.lt = res.lt;
        p.friction = res.friction;
        std::int16_t category = 1;
        if (p.sheet.Category >= 1 && p.sheet.Category <= 32767)
            category = static_cast<std::int16_t>(p.sheet.Category);
        double exponent = kDefaultExponent;
        for (const CategoryEntry &c : categories) {
            if (c.number == category) {
                std::string name = TrimBlanks(c.file);
                if (name.size() >= 4)
                    name.resize(name.size() - 4);
                p.category = name;
                exponent = exponents.of(c.file);
                break;
            }
        }
        // a sheet marked for a new calculation keeps figures of a rule that
        // may no longer be the study's: no rule is named over them
        p.pendingCalculation = sheet.Calculated == 0;
        p.sizingMethod = sizing.method;
        p.exponent = exponent;
        p.bypassShare = sizing.bypassShare(no);
        pages.push_back(std::move(p));
    }
    return pages;
}

} // namespace

namespace {

// A loop row moved into its page, or copied.
LoopRecord MovedOrCopied(LoopRecord &r, bool take) {
    if (take)
        return std::move(r);
    return r;
}

} // namespace

std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, const std::vector<LoopRecord> &all,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents) {
    // copied, never changed
    return PagesOf(sheets, const_cast<std::vector<LoopRecord> &>(all), false, MovedOrCopied, categories,
                   sizing, exponents);
}

std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, std::vector<LoopRecord> &&all,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents) {
    std::vector<LoopRecord> rows = std::move(all);
    return PagesOf(sheets, rows, true, MovedOrCopied, categories, sizing, exponents);
}

std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, size_t count,
                                  const std::function<std::int16_t(size_t)> &sheetOf,
                                  const std::function<LoopRecord(size_t)> &row,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents) {
    // each row by its sheet number and its place
    struct Place {
        std::int16_t SheetNo = 0;
        size_t at = 0;
    };
    std::vector<Place> places(count);
    for (size_t i = 0; i < count; ++i)
        places[i] = {sheetOf(i), i};
    return PagesOf(
        sheets, places, false, [&](const Place &p, bool) { return row(p.at); }, categories, sizing,
        exponents);
}

std::string LoopPageMethod(const LoopPage &page, const Separators &seps) {
    return page.pendingCalculation ? PendingMethodText()
                                   : SizingMethodText(page.sizingMethod, page.exponent, seps);
}

namespace {

using Style = WorkbookCell::Style;

// The first row of the bypass note, under the body rows (15 to 22).
constexpr int kBypassNoteRow = 24;

WorkbookCell Text(int row, int col, std::string text, Style style = Style::Plain) {
    WorkbookCell c;
    c.row = row;
    c.col = col;
    c.text = std::move(text);
    c.style = style;
    return c;
}

WorkbookCell Number(int row, int col, double value, Style style) {
    WorkbookCell c;
    c.row = row;
    c.col = col;
    c.kind = WorkbookCell::Kind::Number;
    c.number = value;
    c.style = style;
    return c;
}

std::string Cell(int row, int col) {
    return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
}

// The page layout of our own design: labels and headings around the cells
// the figures go to.
void PageLayout(std::vector<WorkbookCell> &cells, int base) {
    auto t = [&](int row, int col, const char *text, Style style) {
        cells.push_back(Text(base + row, col, text, style));
    };
    t(5, 1, kLoopSheetTitle, Style::Title);
    t(5, 10, "ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ :", Style::Label);
    t(7, 1, "ΙΔΙΟΚΤΗΣΙΑ :", Style::Label);
    t(7, 8, "ΕΝΔΕΙΚΤΙΚΟΣ ΑΡΙΘΜΟΣ ΚΥΚΛΩΜΑΤΟΣ :", Style::Label);
    t(8, 8, "ΘΕΡΜΟΚΡΑΣΙΑΚΗ ΠΤΩΣΗ ΝΕΡΟΥ, °C :", Style::Label);
    t(8, 1, "ΘΕΡΜΙΚΟ ΦΟΡΤΙΟ ΚΥΚΛΩΜΑΤΟΣ, Kcal/h :", Style::Label);
    t(9, 1, "ΠΑΡΟΧΗ ΝΕΡΟΥ, Lit/h :", Style::Label);
    t(9, 8, "ΔΙΑΜΕΤΡΟΣ ΣΩΛΗΝΩΝ ΚΥΚΛΩΜΑΤΟΣ, mm :", Style::Label);
    t(10, 1, "ΤΑΧΥΤΗΤΑ ΡΟΗΣ, m/sec :", Style::Label);
    t(10, 8, "ΕΙΔΙΚΗ ΑΝΤΙΣΤΑΣΗ ΡΟΗΣ, mmΥΣ/m :", Style::Label);
    t(11, 1, "ΔΙΑΣΤΑΣΙΟΛΟΓΗΣΗ ΣΩΜΑΤΩΝ :", Style::Label);
    t(12, 8, "ΜΕΡΙΔΙΟ ΡΟΗΣ ΜΕΣΑ ΑΠΟ ΤΑ ΣΩΜΑΤΑ, α :", Style::Label);
    static const char *const kHeadings[13] = {
        "α/α ΣΩΜΑΤΟΣ",      "ΑΠΩΛΕΙΕΣ [Kcal/h]",  "ΑΘΡΟΙΣΜΑ ΦΟΡΤΙΩΝ [Kcal/h]",
        "ΘΕΡΜ. ΧΩΡΟΥ [°C]", "ΘΕΡΜ. ΕΙΣΟΔΟΥ [°C]", "ΘΕΡΜ. ΕΞΟΔΟΥ [°C]",
        "ΜΕΣΗ ΘΕΡΜ. [°C]",  "ΣΥΝΤ. ΔΙΟΡΘΩΣΗΣ",    "ΙΣΟΔ. ΦΟΡΤΙΟ 80/20 [Kcal/h]",
        "ΘΕΡΜΑΝΤΙΚΟ ΣΩΜΑ",  "ΑΠΟΔΟΣΗ [Kcal/h]",   "ΕΠΙΦΑΝΕΙΑ [m²]",
        "ΜΗΚΟΣ [m]"};
    for (int col = 1; col <= 13; ++col)
        t(14, col, kHeadings[col - 1], Style::Heading);
    t(37, 1, "ΕΙΔΙΚΕΣ ΤΟΠΙΚΕΣ ΑΝΤΙΣΤΑΣΕΙΣ ΒΡΟΧΟΥ (ΙΣΟΔ.ΜΗΚΟΣ), m :", Style::Label);
    t(38, 1, "ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΥΝΗΘΩΝ ΤΟΠΙΚΩΝ ΑΝΤΙΣΤΑΣΕΩΝ, m :", Style::Label);
    t(39, 1, "ΣΥΝΟΛΙΚΟ ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΩΛΗΝΩΝ, m :", Style::Label);
    t(40, 1, "ΣΥΝΟΛΙΚΗ ΑΝΤΙΣΤΑΣΗ ΤΡΙΒΩΝ ΘΕΡΜΙΚΟΥ ΚΥΚΛΩΜΑΤΟΣ, mm ΥΣ :", Style::Label);
    t(42, 8, "ΣΥΝΟΛΙΚΟ ΜΗΚΟΣ ΒΡΟΧΟΥ, m :", Style::Label);
    t(50, 1, (std::string("  ") + kProgramLine).c_str(), Style::Label);
}

} // namespace

Workbook BuildLoopWorkbook(const std::vector<LoopPage> &pages, const std::string &designer,
                           const Separators &seps) {
    Workbook wb;
    wb.sheetName = "Sheet1";
    wb.columnWidths = {7, 10, 10, 8, 8, 8, 8, 8, 10, 14, 10, 10, 9};
    const int count = static_cast<int>(pages.size());
    wb.rows = count * kWorkbookPageRows;
    const std::string designerLine = "Μελετητής : " + TrimBlanks(designer);
    for (int s = 0; s < count; ++s) {
        const int base = s * kWorkbookPageRows;
        if (s > 0)
            wb.pageBreaks.push_back(base + 1);
        wb.cells.push_back(Text(base + 1, 1, designerLine, Style::Title));
        PageLayout(wb.cells, base);

        const LoopPage &p = pages[static_cast<size_t>(s)];
        const SheetRecord &h = p.sheet;
        auto text = [&](int row, int col, const std::string &v) {
            wb.cells.push_back(Text(base + row, col, TrimBlanks(v), Style::Plain));
        };
        auto num = [&](int row, int col, float v, Style style) {
            wb.cells.push_back(Number(base + row, col, v, style));
        };
        text(3, 1, h.Subject);
        num(5, 13, h.SheetNo, Style::Value0);
        text(7, 3, h.Ownership);
        text(7, 12, h.LoopNo);
        num(8, 5, h.Load, Style::Value0);
        num(8, 12, h.TempDrop, Style::Value1);
        num(9, 3, h.Flow, Style::Value1);
        text(9, 12, h.Pipe);
        num(10, 3, h.Velocity, Style::Value2);
        num(10, 12, h.SpecificResistance, Style::Value2);
        text(11, 5, LoopPageMethod(p, seps));
        // a marked sheet's share waits for its new calculation, as its
        // figures do: neither the share nor why the outlet column is not the
        // next row's inlet (with a share below 1) is stated for it
        if (p.pendingCalculation)
            text(12, 12, "εκκρεμεί");
        else
            num(12, 12, p.bypassShare, Style::Value2);
        const std::string note = p.pendingCalculation ? std::string() : BypassOutletNote(p.bypassShare, seps);
        int noteRow = kBypassNoteRow;
        for (size_t from = 0; from < note.size(); ++noteRow) {
            const size_t end = std::min(note.find('\n', from), note.size());
            text(noteRow, 1, note.substr(from, end - from));
            from = end + 1;
        }
        num(37, 6, h.OtherRes, Style::Value1);
        num(38, 6, p.lu, Style::Value1);
        num(39, 6, p.lt, Style::Value1);
        num(40, 6, p.friction, Style::Value1);
        num(42, 12, h.LoopLength, Style::Value1);

        // the body rows; column C adds up the losses of the page down to its row
        double sum = 0;
        for (int n = 0; n < 8; ++n) {
            const int row = 15 + n;
            const bool body = static_cast<size_t>(n) < p.records.size() && HasBodyLabel(p.records[n]);
            if (body)
                sum += p.records[n].Load;
            WorkbookCell c;
            c.row = base + row;
            c.col = 3;
            c.kind = WorkbookCell::Kind::Formula;
            c.text = "=IF(A" + std::to_string(c.row) + "=\"\",\"\",SUM(" + Cell(base + 15, 2) + ":" +
                     Cell(c.row, 2) + "))";
            c.number = sum;
            c.blankResult = !body;
            c.style = Style::Value0;
            wb.cells.push_back(c);
        }
        for (size_t n = 0; n < p.records.size(); ++n) {
            const LoopRecord &r = p.records[n];
            const int row = 15 + static_cast<int>(n);
            if (!HasBodyLabel(r)) {
                for (int col = 1; col <= 13; ++col)
                    if (col != 3)
                        text(row, col, "");
                continue;
            }
            text(row, 1, r.Label);
            num(row, 2, r.Load, Style::Value0);
            num(row, 4, r.RoomTemp, Style::Value1);
            num(row, 5, r.TempIn, Style::Value2);
            num(row, 6, r.TempOut, Style::Value2);
            num(row, 7, r.TempMean, Style::Value2);
            num(row, 8, r.Factor, Style::Value2);
            num(row, 9, r.EquivalentLoad, Style::Value0);
            // centred: apart from the equivalent load, which ends at the cell's right edge
            wb.cells.push_back(Text(base + row, 10, TrimBlanks(r.Body), Style::Centred));
            num(row, 11, r.BodyOutput, Style::Value0);
            num(row, 12, r.BodySurface, Style::Value2);
            num(row, 13, r.BodyLength, Style::Value2);
        }
    }
    return wb;
}

} // namespace tervan
