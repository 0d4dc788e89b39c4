// The riser diagram's input from the network window's document: the final
// section file it calculates on (for one heated level before a
// calculation, the sections as the window read them), the levels'
// hand-over, the loops' loads from the study's sheets and, once the
// results are shown, the calculation's index circuit.
#pragma once

#include <optional>
#include <vector>

#include "levels/floorsums.h"
#include "levels/levelshandover.h"
#include "network/networkresults.h"
#include "network/networktable.h"
#include "network/riserdiagram.h"

namespace tervan {

class NetworkDocument;

// Throws RecordFileError when the section file cannot be read.
RiserInput RiserInputOf(const NetworkDocument &doc);

// The same of what the document reads, read already: the levels'
// hand-over, the section table, the results (none: not calculated), the
// final section file of the table's set and the stored sheets.
RiserInput RiserInputOf(const LevelsHandover &levels, const NetworkTable &table,
                        const std::optional<NetworkResults> &results, std::vector<FloorRecord> finalSections,
                        const StudySheets &study);

} // namespace tervan
