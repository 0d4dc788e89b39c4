#include "network/sectionresults.h"

#include <set>

#include "network/riserdiagram.h"

namespace tervan {

SectionResultsTable SectionResultsOf(const NetworkTable &table, const std::vector<FloorRecord> &finalSections,
                                     const NetworkResults &results, bool singleLevel) {
    SectionResultsTable out;
    out.pumpFlow = static_cast<double>(results.pumpFlow) * 1000.0;
    out.pumpHead = results.pumpHead;
    const std::vector<int> path = IndexPathRecords(results.indexPath);
    const std::set<int> onIndex(path.begin(), path.end());
    out.rows.reserve(table.rows.size());
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const SectionRow &shown = table.rows[i];
        SectionResultRow row;
        row.ordinal = shown.ordinal;
        row.start = shown.start;
        row.end = shown.end;
        if (i < finalSections.size() && finalSections[i].ResultMark == -1.0f) {
            const FloorRecord &f = finalSections[i];
            row.calculated = true;
            row.flow = f.Flow;
            row.velocity = f.Velocity;
            row.specificResistance = f.SpecificResistance;
            row.drop = f.PressureDrop;
            row.remaining = f.EndNodePressure;
            out.totalDrop += row.drop;
        }
        // the one row of a single level stands for the whole circuit
        row.index = singleLevel ? !path.empty() : onIndex.contains(static_cast<int>(i + 1));
        if (row.index) {
            ++out.indexSections;
            out.indexDrop += row.drop;
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace tervan
