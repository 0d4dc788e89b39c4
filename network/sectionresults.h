// The network's results per section, as the results grid of the network
// window lists them: one row per section of the section table, in its
// order and with its numbering, the figures the calculation wrote back for
// the section, the index circuit marked, and the totals.
#pragma once

#include <vector>

#include "foundation/numbers.h"
#include "foundation/texttable.h"
#include "levels/floorrecord.h"
#include "network/networkresults.h"
#include "network/networktable.h"

namespace tervan {

struct SectionResultRow {
    int ordinal = 0;               // as the section table numbers it
    std::string start;             // trimmed
    std::string end;               // trimmed
    double length = 0;             // m
    std::string size;              // the nominal size (empty: none)
    bool calculated = false;       // the section has results (else the figures are 0)
    double flow = 0;               // l/h
    double velocity = 0;           // m/s
    double specificResistance = 0; // mm water column per m
    double drop = 0;               // mm water column
    double remaining = 0;          // mm water column at the end node
    bool index = false;            // on the index circuit
};

struct SectionResultsTable {
    std::vector<SectionResultRow> rows;
    double pumpFlow = 0;   // l/h, the building's flow through the pump
    double pumpHead = 0;   // mm water column
    double totalDrop = 0;  // the drops of every section with results
    double indexDrop = 0;  // the drops of the index circuit's sections
    int indexSections = 0; // how many sections the index circuit runs through
};

// The grid of the results: `table` gives the rows, their order and their
// numbering, `finalSections` (the final section file as the calculation
// wrote it back, record by record in the table's order) the figures, the
// length and the size, and
// `results` the index circuit (by record number) and the pump duty.  A
// one-level network is one row, on the index circuit when there is one.
SectionResultsTable SectionResultsOf(const NetworkTable &table, const std::vector<FloorRecord> &finalSections,
                                     const NetworkResults &results, bool singleLevel);

inline constexpr const char *kSectionResultsTitle = "ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ ΤΟΥ ΔΙΚΤΥΟΥ";
inline constexpr const char *kIndexCircuitNote =
    "( * ) : τμήμα του δυσμενέστερου κυκλώματος (κύκλωμα δείκτης)";

// The columns of the results table.
enum SectionResultsCol : int {
    ResultsColMark, // «*» on the index circuit
    ResultsColOrdinal,
    ResultsColSection,
    ResultsColLength,
    ResultsColSize,
    ResultsColFlow,
    ResultsColVelocity,
    ResultsColResistance,
    ResultsColDrop,
    ResultsColRemaining,
    ResultsColCount
};

// `table` as the results window shows it and the study report prints it:
// a row per section (the index circuit's marked), then two total rows,
// every section's drops with the pump's flow and the index circuit's
// drops with the pump head; the numbers with `seps`.
TextTable SectionResultsTextTable(const SectionResultsTable &table, const Separators &seps);

} // namespace tervan
