#include "sheets/lowtempinput.h"

#include "foundation/text.h"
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

std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    std::vector<CheckLoop> out;
    out.reserve(pages.size());
    for (const LoopPage &p : pages) {
        CheckLoop loop;
        loop.sheetNo = p.sheet.SheetNo;
        loop.loopNo = TrimBlanks(p.sheet.LoopNo);
        loop.flow = p.sheet.Flow;
        loop.designSupply = p.sheet.InletTemp;
        loop.calculated = p.sheet.Calculated != 0.0f;
        loop.bypassShare = LoopBypassShareFor(folder, loop.sheetNo);
        const double exponent = CategoryExponentFor(folder, StoredCategory(p.sheet.Category));
        for (const LoopRecord &r : p.records) {
            if (!HasBodyLabel(r))
                break;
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
