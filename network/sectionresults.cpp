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
        // the length and size as the file holds them now: a calculation
        // sizes the sections (and merges a single level's) after the table
        // was read
        row.length = i < finalSections.size() ? finalSections[i].Length : shown.figures[0];
        row.size = i < finalSections.size() ? TrimmedText(finalSections[i].NominalDiameter) : shown.size;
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

TextTable SectionResultsTextTable(const SectionResultsTable &table, const Separators &seps) {
    const auto figure = [&seps](double v) { return FormatPattern(v, 2, true, seps); };
    TextTable t;
    t.title = kSectionResultsTitle;
    t.columns = {{"*", 3, CellAlign::Centre},
                 {"α/α", 5, CellAlign::Right},
                 {"ΤΜΗΜΑ", 17, CellAlign::Left},
                 {"ΜΗΚΟΣ\n[m]", 8, CellAlign::Right},
                 {"ΔΙΑΣΤΑΣΗ", 10, CellAlign::Left},
                 {"ΠΑΡΟΧΗ\n[l/h]", 10, CellAlign::Right},
                 {"ΤΑΧΥΤΗΤΑ\n[m/s]", 8, CellAlign::Right},
                 {"ΕΙΔ. ΑΝΤΙΣΤΑΣΗ\n[mm Υ.Σ./m]", 12, CellAlign::Right},
                 {"ΠΤΩΣΗ ΠΙΕΣΗΣ\n[mm Υ.Σ.]", 12, CellAlign::Right},
                 {"ΔΙΑΘ. ΠΙΕΣΗ ΣΤΟ\nΤΕΛΟΣ [mm Υ.Σ.]", 15, CellAlign::Right}};
    t.note = kIndexCircuitNote;
    for (const SectionResultRow &row : table.rows) {
        TextRow r;
        r.marked = row.index;
        r.cells = {row.index ? "*" : "", std::to_string(row.ordinal), row.start + " / " + row.end,
                   figure(row.length), row.size};
        if (row.calculated) {
            for (double v : {row.flow, row.velocity, row.specificResistance, row.drop, row.remaining})
                r.cells.push_back(figure(v));
        } else {
            r.cells.resize(ResultsColCount);
        }
        t.rows.push_back(std::move(r));
    }
    const auto total = [&](const std::string &label, const std::string &flow, double drop,
                           const std::string &head) {
        TextRow r;
        r.cells.resize(ResultsColCount);
        r.cells[ResultsColSection] = label;
        r.cells[ResultsColFlow] = flow;
        r.cells[ResultsColDrop] = figure(drop);
        r.cells[ResultsColRemaining] = head;
        t.rows.push_back(std::move(r));
    };
    total("ΣΥΝΟΛΟ ΤΜΗΜΑΤΩΝ", table.pumpFlow > 0 ? figure(table.pumpFlow) : std::string(), table.totalDrop,
          "");
    total("ΚΥΚΛΩΜΑ ΔΕΙΚΤΗΣ (*)", "", table.indexDrop, "ΑΝΤΛΙΑ: " + figure(table.pumpHead));
    t.totalRows = 2;
    return t;
}

} // namespace tervan
