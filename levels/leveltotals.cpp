/*
 * Works out the totals per level, and for the whole building, from the stored sheets each level
 * lists, and lays them out as a text table. TotalsPerLevel walks the level records in file order.
 * For each level it adds every record of each listed sheet into that level's row, then adds the
 * row into the building row. LevelTotalsTextTable turns the rows into one table line per level,
 * followed by a closing building line.
 */
#include "levels/leveltotals.h"

namespace tervan {

LevelTotals TotalsPerLevel(const std::vector<FloorRecord> &levels, const StudySheets &study) {
    LevelTotals out;
    out.levels.reserve(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelTotalsRow row;
        row.level = static_cast<std::int16_t>(i + 1);
        // A level with an empty list still gets an all-zero row, so row n stays level n.
        if (!IsEmptyText(levels[i].LoopList)) {
            for (std::int16_t sheet : ParseCommaList(TrimmedText(levels[i].LoopList))) {
                const std::vector<size_t> &records = study.RecordsOf(sheet);
                // Zero, negative and unstored numbers are skipped, so they count neither as a loop
                // nor in the sums.
                if (sheet <= 0 || records.empty())
                    continue;
                ++row.loops;
                // Bodies are counted once per listing of the sheet, while the load, output and
                // flow take every record that carries the number.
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
        // The building row is the running sum of the level rows and keeps level 0.
        out.building.load += row.load;
        out.building.output += row.output;
        out.building.flow += row.flow;
        out.building.loops += row.loops;
        out.building.bodies += row.bodies;
        out.levels.push_back(row);
    }
    return out;
}

TextTable LevelTotalsTextTable(const LevelTotals &totals, PowerUnits units, const Separators &seps) {
    const std::string unit = LoadUnitName(units);
    TextTable t;
    t.title = kLevelTotalsTitle;
    t.columns = {{"ΕΠΙΠΕΔΟ", 14, CellAlign::Centre},
                 {"ΦΟΡΤΙΟ\n[" + unit + "]", 26, CellAlign::Right},
                 {"ΑΠΟΔΟΣΗ ΣΩΜΑΤΩΝ\n[" + unit + "]", 26, CellAlign::Right},
                 {"ΠΑΡΟΧΗ ΝΕΡΟΥ\n[l/h]", 16, CellAlign::Right},
                 {"ΒΡΟΧΟΙ\n[τεμ.]", 10, CellAlign::Right},
                 {"ΣΩΜΑΤΑ\n[τεμ.]", 10, CellAlign::Right}};
    const auto row = [&](const std::string &name, const LevelTotalsRow &r) {
        t.rows.push_back(
            {{name, ShowLoad(r.load, units, seps, false), ShowLoad(r.output, units, seps, false),
              FormatPattern(r.flow, 1, true, seps), std::to_string(r.loops), std::to_string(r.bodies)}});
    };
    for (const LevelTotalsRow &r : totals.levels)
        row(std::to_string(r.level), r);
    // Only with at least one level is the building line added and marked as the single total row;
    // with no levels the table has columns but no rows.
    if (!totals.levels.empty()) {
        row(kBuildingRow, totals.building);
        t.totalRows = 1;
    }
    return t;
}

} // namespace tervan
