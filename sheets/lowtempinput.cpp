#include "sheets/lowtempinput.h"

#include <map>
#include <system_error>

#include "foundation/text.h"
#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "sheets/loopsheet.h"
#include "sheets/studysizing.h"

namespace tervan {

double CategoryExponentFor(const std::filesystem::path &folder, std::int16_t category) {
    return CategoryExponentOfNumber(folder, category);
}

double LoopBypassShareFor(const std::filesystem::path &folder, std::int16_t sheetNo) {
    return static_cast<double>(LoopBypassShare(folder, sheetNo));
}

std::vector<CheckLoop> ReadCheckLoops(const std::filesystem::path &folder) {
    return CheckLoopsOf(ReadLoopPages(folder), folder);
}

CheckInput CheckInputOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    CheckInput in;
    for (const LoopPage &p : pages)
        for (const LoopRecord &r : p.records)
            // a row without a body is read by no one
            if (!TrimBlanks(r.Label).empty() && !SoundBodyLoad(r.Load)) {
                in.damaged = DamagedLoad{r.SheetNo, r.Row};
                return in;
            }
    in.loops = CheckLoopsOf(pages, folder);
    return in;
}

namespace {

// What the check reads of the folder beside the pages, read once: the
// exponent of every category number (the first file that carries it, as
// CategoryExponentOfNumber takes it) and the study's bypass shares.
struct FolderFigures {
    std::map<std::int16_t, double> exponents;
    StudySizing sizing;

    explicit FolderFigures(const std::filesystem::path &folder) : sizing(ReadStudySizing(folder).sizing) {
        const std::vector<CategoryEntry> categories = ListCategories(folder);
        if (categories.empty())
            return;
        const CategoryExponents read = ReadCategoryExponents(folder).exponents;
        for (const CategoryEntry &c : categories)
            exponents.emplace(c.number, read.of(c.file)); // the first of a number stays
    }
    double exponent(std::int16_t category) const {
        const auto it = exponents.find(category);
        return it == exponents.end() ? kDefaultExponent : it->second;
    }
};

} // namespace

namespace {

// What the check takes of a loop row: its place, its label and body
// (trimmed; the body only for a row with a label) and its three figures.
struct CheckRow {
    std::int16_t SheetNo = 0;
    std::int16_t Row = 0;
    float Load = 0;
    float BodyOutput = 0;
    float RoomTemp = 0;
    std::string label;
    std::string body;
};

std::string LabelOf(const LoopRecord &r) {
    return TrimBlanks(r.Label);
}
const std::string &LabelOf(const CheckRow &r) {
    return r.label;
}
std::string BodyOf(const LoopRecord &r) {
    return TrimBlanks(r.Body);
}
const std::string &BodyOf(const CheckRow &r) {
    return r.body;
}

// The loop of `sheet` whose page rows are `rows` (at most a page's).
template <typename Row>
CheckLoop LoopOf(const SheetRecord &sheet, const std::vector<const Row *> &rows,
                 const FolderFigures &figures) {
    CheckLoop loop;
    loop.sheetNo = sheet.SheetNo;
    loop.loopNo = TrimBlanks(sheet.LoopNo);
    loop.flow = sheet.Flow;
    loop.designSupply = sheet.InletTemp;
    loop.calculated = sheet.Calculated != 0.0f;
    loop.bypassShare = static_cast<double>(figures.sizing.bypassShare(loop.sheetNo));
    const double exponent = figures.exponent(StoredCategory(sheet.Category));
    size_t bodies = 0;
    while (bodies < rows.size() && !LabelOf(*rows[bodies]).empty())
        ++bodies;
    loop.bodies.reserve(bodies);
    for (size_t i = 0; i < bodies; ++i) {
        const Row &r = *rows[i];
        CheckBody b;
        b.label = LabelOf(r);
        b.load = r.Load;
        b.output60 = r.BodyOutput;
        b.exponent = exponent;
        b.roomTemp = r.RoomTemp;
        b.body = BodyOf(r);
        loop.bodies.push_back(std::move(b));
    }
    return loop;
}

} // namespace

std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    const FolderFigures figures(folder);
    std::vector<CheckLoop> out;
    out.reserve(pages.size());
    std::vector<const LoopRecord *> rows;
    for (const LoopPage &p : pages) {
        rows.clear();
        for (const LoopRecord &r : p.records)
            rows.push_back(&r);
        out.push_back(LoopOf(p.sheet, rows, figures));
    }
    return out;
}

CheckInput ReadCheckInput(const std::filesystem::path &folder) {
    const std::vector<SheetRecord> sheets = ReadStoredSheets(folder);
    std::vector<CheckRow> all;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(folder / kLoopsFile, ec);
    if (!ec)
        all.reserve(static_cast<size_t>(size / LoopRecord::kLength));
    EachStoredLoop(folder, [&](const Record &r) {
        CheckRow row;
        row.SheetNo = LoopRecord::Get(r, &LoopRecord::SheetNo);
        row.Row = LoopRecord::Get(r, &LoopRecord::Row);
        row.Load = LoopRecord::Get(r, &LoopRecord::Load);
        row.BodyOutput = LoopRecord::Get(r, &LoopRecord::BodyOutput);
        row.RoomTemp = LoopRecord::Get(r, &LoopRecord::RoomTemp);
        row.label = TrimBlanks(LoopRecord::Get(r, &LoopRecord::Label));
        if (!row.label.empty())
            row.body = TrimBlanks(LoopRecord::Get(r, &LoopRecord::Body));
        all.push_back(std::move(row));
    });
    const FolderFigures figures(folder);
    const bool ordered = RowsInSheetOrder(all);
    CheckInput in;
    in.loops.reserve(sheets.size());
    std::vector<const CheckRow *> rows;
    for (const SheetRecord &sheet : sheets) {
        rows.clear();
        EachRowOfSheet(all, ordered, sheet.SheetNo, [&](const CheckRow &r) {
            if (rows.size() < kPageRows)
                rows.push_back(&r);
        });
        for (const CheckRow *r : rows)
            // a row without a body is read by no one
            if (!r->label.empty() && !SoundBodyLoad(r->Load)) {
                in.loops.clear();
                in.damaged = DamagedLoad{r->SheetNo, r->Row};
                return in;
            }
        in.loops.push_back(LoopOf(sheet, rows, figures));
    }
    return in;
}

} // namespace tervan
