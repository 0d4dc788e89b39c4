#include "network/riserinput.h"

#include <set>

#include "network/networkdocument.h"

namespace tervan {

RiserInput RiserInputOf(const NetworkDocument &doc) {
    return RiserInputOf(doc.levels(), doc.table(), doc.results(),
                        ReadFinalSections(doc.folder(), doc.sectionSet()), StudySheets::Read(doc.folder()));
}

RiserInput RiserInputOf(const LevelsHandover &levels, const NetworkTable &table,
                        const std::optional<NetworkResults> &results, std::vector<FloorRecord> finalSections,
                        const StudySheets &study) {
    RiserInput in;
    in.singleLevel = levels.SingleLevelNetwork;
    in.levelCount = levels.SingleLevelNetwork ? std::int16_t{1} : levels.LevelCount;
    in.boilerLevel = levels.SingleLevelNetwork ? std::int16_t{1} : levels.BoilerLevel;
    in.pumpOnSupply = levels.PumpSide != "Return";
    in.withResults = results.has_value();
    in.sections = std::move(finalSections);
    if (in.singleLevel) {
        // one branch from the boiler through the level and back, as the
        // section table's one row shows it: before a calculation the file
        // holds the level's four sections (the fourth through the level),
        // after it their merged one
        FloorRecord one;
        if (in.sections.size() == 1)
            one = in.sections.front();
        else if (table.levelSections && table.levelSections->size() >= 4)
            one = (*table.levelSections)[3];
        else if (!in.sections.empty())
            one = in.sections.back();
        one.SectionName = "ANT/ANT";
        one.LevelNo = 1;
        one.LevelBody = 1;
        if (!levels.SingleLevel.AllLoopsList.empty())
            one.LoopList = levels.SingleLevel.AllLoopsList;
        if (IsEmptyText(one.LoopList)) {
            // the level's loops are every loop of the study: the levels
            // end only with each one placed, and there is one level
            std::string all;
            std::set<std::int16_t> listed;
            for (const SheetRecord &sheet : study.sheets)
                if (sheet.SheetNo > 0 && listed.insert(sheet.SheetNo).second)
                    all += (all.empty() ? "" : ",") + std::to_string(sheet.SheetNo);
            one.LoopList = all;
        }
        if (!table.rows.empty()) {
            one.SectionNo = static_cast<std::int16_t>(table.rows.front().ordinal);
            one.Length = static_cast<float>(table.rows.front().figures[0]);
        }
        in.sections.assign(1, one);
    }
    // the sizes are the ones the calculation wrote into the sections, as
    // the section table shows them
    if (in.withResults)
        in.indexPath = results->indexPath;
    in.loopLoads = LoopLoadsOf(in.sections, study);
    in.loopNames = LoopNamesOf(in.sections, study);
    return in;
}

} // namespace tervan
