#include "sheets/lowtempinput.h"

#include <map>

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

std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    const FolderFigures figures(folder);
    std::vector<CheckLoop> out;
    out.reserve(pages.size());
    for (const LoopPage &p : pages) {
        CheckLoop loop;
        loop.sheetNo = p.sheet.SheetNo;
        loop.loopNo = TrimBlanks(p.sheet.LoopNo);
        loop.flow = p.sheet.Flow;
        loop.designSupply = p.sheet.InletTemp;
        loop.calculated = p.sheet.Calculated != 0.0f;
        loop.bypassShare = static_cast<double>(figures.sizing.bypassShare(loop.sheetNo));
        const double exponent = figures.exponent(StoredCategory(p.sheet.Category));
        size_t bodies = 0;
        while (bodies < p.records.size() && HasBodyLabel(p.records[bodies]))
            ++bodies;
        loop.bodies.reserve(bodies);
        for (size_t i = 0; i < bodies; ++i) {
            const LoopRecord &r = p.records[i];
            CheckBody b;
            b.label = TrimBlanks(r.Label);
            b.load = r.Load;
            b.output60 = r.BodyOutput;
            b.exponent = exponent;
            b.roomTemp = r.RoomTemp;
            b.body = TrimBlanks(r.Body);
            loop.bodies.push_back(std::move(b));
        }
        out.push_back(std::move(loop));
    }
    return out;
}

} // namespace tervan
