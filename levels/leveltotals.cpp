#include "levels/leveltotals.h"

namespace tervan {

LevelTotals TotalsPerLevel(const std::vector<FloorRecord> &levels, const StudySheets &study) {
    LevelTotals out;
    out.levels.reserve(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelTotalsRow row;
        row.level = static_cast<std::int16_t>(i + 1);
        if (!IsEmptyText(levels[i].LoopList)) {
            for (std::int16_t sheet : ParseCommaList(TrimmedText(levels[i].LoopList))) {
                const std::vector<size_t> &records = study.RecordsOf(sheet);
                if (sheet <= 0 || records.empty())
                    continue;
                ++row.loops;
                row.bodies += study.BodiesOf(sheet);
                // every record carrying the number adds, as the level sums add it
                for (size_t at : records) {
                    const SheetRecord &s = study.sheets[at];
                    row.load += s.Load;
                    row.output += s.Output;
                    row.flow += s.Flow;
                }
            }
        }
        out.building.load += row.load;
        out.building.output += row.output;
        out.building.flow += row.flow;
        out.building.loops += row.loops;
        out.building.bodies += row.bodies;
        out.levels.push_back(row);
    }
    return out;
}

} // namespace tervan
