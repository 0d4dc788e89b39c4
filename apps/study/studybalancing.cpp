#include "apps/study/studybalancing.h"

#include "apps/study/studysnapshot.h"
#include "foundation/text.h"
#include "sheets/loopprintout.h"

namespace tervan {

BalancingInput BalancingInputOf(const StudySnapshot &study, const ValveSeries &valve) {
    BalancingInput in;
    in.valve = valve;
    // each loop's own resistance is the figure its page prints
    const std::vector<LoopPage> pages =
        LoopPagesOf(study.sheets, study.loops, study.categories, study.sizing.sizing, study.exponents);
    in.loops.reserve(pages.size());
    for (const LoopPage &p : pages) {
        BalancingLoop l;
        l.sheet = p.sheet.SheetNo;
        l.loopNo = TrimBlanks(p.sheet.LoopNo);
        l.owner = TrimBlanks(p.sheet.Ownership);
        l.flowLh = p.sheet.Flow;
        l.dropMm = p.friction;
        in.loops.push_back(std::move(l));
    }
    if (study.network) {
        in.pumpHeadMm = study.network->results.pumpHead;
        in.sections = BalancingSectionsOf(study.network->finalSections);
    }
    return in;
}

std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve) {
    if (!study.network)
        return std::nullopt;
    BalancingResult r = BalanceNetwork(BalancingInputOf(study, valve));
    // without a series to choose from, the valve is told by its Kv alone
    if (valve.presettings.empty())
        for (LoopBalance &b : r.loops)
            b.kv = NeededKv(b.loop.flowLh, b.excessMm);
    return r;
}

} // namespace tervan
