// The section data of one calculation: the records built from the levels'
// final section file, the node check of the section names and the carrying
// of the heating bodies' flows over the sections.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "network/networkrecords.h"
#include "network/networkresults.h"
#include "platform/recordlayout.h"

namespace tervan {

enum class SectionFileSet { EndFeed, IntermediateFeed };

// The end-feed set for one heated level or a boiler at an end, the
// intermediate-feed set for a boiler on a level in between.  The one rule
// of which final section file the network window, the calculation and the
// boiler room read.
SectionFileSet ChooseNetworkSet(bool singleLevel, std::int16_t boilerLevel, std::int16_t levelCount);
const char *FinalSectionFile(SectionFileSet set);

// The final section file of a set as stored: its whole records, bytes as
// they are (a missing file holds none).  Every stage reads the file here.
// Throws RecordFileError when the file cannot be read.
std::string ReadFinalSectionImage(const std::filesystem::path &folder, SectionFileSet set);
// The sections of such an image, in file order.
std::vector<FloorRecord> SectionsOfImage(const std::string &image);
// The same with only the fields of `part` (a part of FloorRecord::Layout())
// decoded, each section passed to `take` in file order.
void EachSectionOfImage(const std::string &image, const RecordLayout<FloorRecord> &part,
                        const std::function<void(const FloorRecord &)> &take);
// Both at once: the sections of the set's final section file.
std::vector<FloorRecord> ReadFinalSections(const std::filesystem::path &folder, SectionFileSet set);

struct BuildSettings {
    std::string studyTitle;
    std::string pipeMaterial; // the library's material
    float meanWaterTemp = 0;
    float meanVelocity = 0;
    std::int16_t pipeLibraryNumber = 0;
    std::string pumpSide; // "Go" or "Return"
    std::int16_t levelCount = 0;
    SectionFileSet set = SectionFileSet::EndFeed;
    float loopsFlowLh = 0; // the loops' total flow, l/h
};

// One record per section; a section with the body flag carries its body's
// flow and largest loop drop.
std::vector<DataResRecord> BuildDataRes(const std::vector<FloorRecord> &sections,
                                        const BuildSettings &settings);
// The records of the sections that carry a body, in section order.
std::vector<DataResRecord> BodyRecords(const std::vector<DataResRecord> &records,
                                       const std::vector<FloorRecord> &sections);

// Every record gets the run's settings and its results cleared.
void ResetDataRes(std::vector<DataResRecord> &records, float meanWaterTemp, std::int16_t pipeLibraryNumber,
                  float meanVelocity);

// A section name as code page bytes, exactly 7 long.
std::string SectionNameBytes(const std::string &utf8);

// A body flow as the body table lists it: its text of 7 significant
// digits read back.
double FlowAsListed(float flow, const Separators &seps);

// The sections whose end node no other section starts from, and those whose
// start node no other section ends at (record numbers, rising).
struct NodeCheck {
    std::vector<int> missingEnd;
    std::vector<int> missingStart;
    bool ok() const { return missingEnd.empty() && missingStart.empty(); }
};
NodeCheck CheckNetworkNodes(const std::vector<SectionNameRow> &names);
// The error list: one line per finding, the end nodes' first.
std::vector<std::string> ErrorListLines(const NodeCheck &check);
// Its file: each line quoted, code page bytes, CR LF.
std::string ErrorListBytes(const NodeCheck &check);

struct Distribution {
    bool ok = true;
    std::string brokenNode; // where a walk broke off (trimmed)
    std::string report;     // "SectionsFlows.txt" as bytes; empty when never begun
};

// How the flows are carried without the report: along the two trees of
// first sections (each node's way found once), or body by body as the
// report's walks carry them, which gives their sums to the last bit.
enum class FlowCarry { Trees, BodyByBody };

// Where a report goes as it is made: its text a piece at a time (about a
// megabyte, whole lines).  The sink may take the piece's buffer, leaving one
// of its own in its place: the walk clears it and fills it again.
using ReportSink = std::function<void(std::string &piece)>;

// Carries every body's flow from the pump node to the body and back,
// adding it to each section it passes (names[].flow).  Every body's own
// section holds its flow before any path adds to it.  With a sink the
// report goes to it (the last piece too, when the walk breaks off) and the
// result holds none.
Distribution DistributeBodies(std::vector<SectionNameRow> &names, const std::vector<BodyTableRow> &bodies,
                              const Separators &seps, bool withReport = true,
                              FlowCarry carry = FlowCarry::Trees, const ReportSink &sink = {});

// The tables the body pass starts from: the records' sections, with no
// flow yet, and the bodies' rows.
std::vector<SectionNameRow> SectionNameTable(const std::vector<DataResRecord> &records);
std::vector<BodyTableRow> BodyTable(const std::vector<DataResRecord> &bodies);

// The body pass: the body table and the section table from the records,
// the distribution, the records' flows and run settings (the results'
// material, temperature and velocity).  Fills the results' tables, counts
// and total body flow.
Distribution SetSomata(std::vector<DataResRecord> &records, const std::vector<DataResRecord> &bodies,
                       NetworkResults &results, const Separators &seps, bool withReport = true,
                       FlowCarry carry = FlowCarry::Trees);

} // namespace tervan
