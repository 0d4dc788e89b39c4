// What the loop printouts put on paper, read from the stored study: one
// page per sheet record of "SHEETS.TMP", in file order, with the sheet's
// body records of "LOOPS.TMP".  Both printouts (the workbook and the print
// window) take their figures from here; the study files are only read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/numbers.h"
#include "platform/workbook.h"
#include "sheets/sheetrecords.h"
#include "sheets/studysizing.h"

namespace tervan {

struct LoopPage {
    SheetRecord sheet;
    // The sheet's loop records in file order (at most 8): the workbook's
    // body rows 15, 16, ...
    std::vector<LoopRecord> records;
    // Bodies counted as the print window counts them: records of the sheet
    // with a body type, up to the first one without.
    std::int16_t bodies = 0;
    float lu = 0;         // equivalent length of the usual local resistances, m
    float lt = 0;         // total equivalent length, m
    float friction = 0;   // total friction resistance, mm water column
    std::string category; // name of the sheet's category file (without ".ths"), or empty
    // The rule the sheet's figures were sized with: the study's method and
    // the category's exponent, none for a sheet marked for a new
    // calculation (LoopPageMethod says it); and the loop's bypass share α.
    bool pendingCalculation = false;
    SizingMethod sizingMethod = SizingMethod::Linear;
    double exponent = kDefaultExponent;
    float bypassShare = 1.0f;
};

// What a page says of the rule its figures were sized with: «Μέθοδος:
// γραμμική», «Μέθοδος: EN 442, n = 1,30» (the exponent with `seps`) or, for
// a sheet marked for a new calculation, «Μέθοδος: εκκρεμεί νέος υπολογισμός».
std::string LoopPageMethod(const LoopPage &page, const Separators &seps);

// A record's body row is printed only when its label is not blank.
bool HasBodyLabel(const LoopRecord &r);

// The loop rows of sheet `no` among `all` (rows of "LOOPS.TMP" in file
// order, each with its SheetNo), handed in turn to `each`: those of its
// number before the first row of a later sheet; `ordered`, all sorted by
// sheet as the store writes them, finds them at once.  A page takes the
// first 8.
template <typename Row>
bool RowsInSheetOrder(const std::vector<Row> &all) {
    return std::is_sorted(all.begin(), all.end(),
                          [](const Row &a, const Row &b) { return a.SheetNo < b.SheetNo; });
}
template <typename Row, typename Each>
void EachRowOfSheet(const std::vector<Row> &all, bool ordered, std::int16_t no, Each &&each) {
    if (ordered) {
        const auto before = [](const Row &r, std::int16_t sheet) { return r.SheetNo < sheet; };
        for (auto it = std::lower_bound(all.begin(), all.end(), no, before);
             it != all.end() && it->SheetNo == no; ++it)
            each(*it);
        return;
    }
    for (const Row &r : all) {
        if (r.SheetNo < no)
            continue;
        if (r.SheetNo > no)
            break;
        each(r);
    }
}
inline constexpr size_t kPageRows = 8;

// The pages of the stored study in `folder`.  The category names come from
// the ".ths" files of the folder in list order (category 0 is looked up as
// 1); the method and the bypass share from the study's side file and the
// category folder's (the classic rule for a damaged one).  Throws
// RecordFileError when a study file cannot be read.
std::vector<LoopPage> ReadLoopPages(const std::filesystem::path &folder);
// The same pages of what those files hold, read already: the stored sheets
// and loop rows, the category list, the sizing and the exponents.
std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, const std::vector<LoopRecord> &all,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents);
// The same, the rows moved out of `all` into the pages rather than copied.
std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, std::vector<LoopRecord> &&all,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents);
// The same of `count` rows a reader keeps in a form of its own (in file
// order): `sheetOf(i)` the sheet number of row i, `row(i)` the loop row it
// is (asked for each row a page counts; more than once for a sheet number
// that repeats).
std::vector<LoopPage> LoopPagesOf(const std::vector<SheetRecord> &sheets, size_t count,
                                  const std::function<std::int16_t(size_t)> &sheetOf,
                                  const std::function<LoopRecord(size_t)> &row,
                                  const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                  const CategoryExponents &exponents);

// The largest study the workbook printout takes.
inline constexpr std::int32_t kWorkbookMaxSheets = 100;
// Rows of one page of the workbook.
inline constexpr int kWorkbookPageRows = 50;

// The loop workbook of `pages` on its worksheet "Sheet1": page 1's layout
// (labels, headings, the designer line "Μελετητής : " and `designer`)
// repeated on every page of 50 rows, each sheet's figures on its page at
// the rows of the cell map, a page break before every page after the first.
// The method has row 11 to itself (the share is on row 12), so that its
// longest text runs on over empty cells; with a share below 1 the page says
// under the bodies why the outlet column is not the next body's inlet.  The
// texts that carry a figure (the method's exponent, the bypass note) are
// written with `seps`, as the user reads every figure.
Workbook BuildLoopWorkbook(const std::vector<LoopPage> &pages, const std::string &designer,
                           const Separators &seps);

} // namespace tervan
