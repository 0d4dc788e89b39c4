// The results of a calculation as the network window and the levels' final
// section file take them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "levels/levelshandover.h"
#include "platform/recordlayout.h"
#include "network/networkrecords.h"

namespace tervan {

// Writes a section's results into its section record (pump flow at 510 in
// m³/h, pump head at 514 in mm water column).
void SetSectionResults(FloorRecord &section, const DataResRecord &result, std::int16_t pipeLibraryNumber,
                       const std::string &pipeMaterial);

// The bytes of a section record its result fields cover, from the library
// number to the pump head (367 to 517).  Every other byte of a stored record
// stays as it is when its results are written.
RecordLayout<FloorRecord>::Span SectionResultBytes();
// Writes the result bytes of `section`'s record, as ToRecord() makes them,
// over those of the stored record at `offset` in `image`; only the fields
// among them are encoded.
void PutSectionResults(const FloorRecord &section, std::string &image, size_t offset);
// The same over the stored record at `record` (FloorRecord::kLength bytes):
// for writers of several records of one image side by side.
void PutSectionResults(const FloorRecord &section, char *record);

// The single section "ANT/ANT" that replaces a one-level network after a
// calculation: the results of the first section, the remaining fields of
// the fourth (the section through the level).
FloorRecord MergedLevelSection(const std::vector<FloorRecord> &fourSections, const DataResRecord &first,
                               std::int16_t pipeLibraryNumber, const std::string &pipeMaterial,
                               const SingleLevelTotals &totals, const std::string &studyTitle);

// The size the section table shows: the one the sizing chose, trimmed.
std::string TableSize(const DataResRecord &section);

// The pump boxes: flow (m³/h) and head (m water column) with 10 % margin.
std::string PumpFlowText(float pumpFlow, const Separators &seps);
std::string PumpHeadText(float pumpHeadMm, const Separators &seps);

} // namespace tervan
