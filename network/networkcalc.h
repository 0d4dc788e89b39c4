// One network calculation, as the click of the network window's calculate
// button runs it: the section data from the levels' final section file,
// the bodies' flows over the sections, the node check, the capacity check,
// the sizing, the circuits and pump duty, the pipe statistics and the
// results written back into the final section file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "network/calcmessages.h"
#include "network/circuits.h"
#include "network/exchange.h"
#include "network/networkrecords.h"
#include "network/networkresults.h"
#include "network/sections.h"
#include "pipelib/tuberecord.h"

namespace tervan {

// How a run ended.
enum class CalcEnd {
    Calculated,     // every step ran; results written
    NameErrors,     // the node check found errors: show the error list
    NotDistributed, // the bodies' flows do not reach the pump node (message 2004)
    NoLibrary,      // the pipe library is missing or empty (after the checks of the names and flows)
    SizingFailed,   // the capacity check or the sizing pass failed
    FileError,      // a work file could not be written
};

// The calculation in memory, without files: everything it gives is in the
// returned run, nothing else is touched.
struct NetworkRun {
    bool ran = false; // false: a file could not be read, nothing was calculated
    CalcEnd end = CalcEnd::Calculated;
    std::vector<CalcMessage> messages; // in the order they are shown
    NodeCheck nodeCheck;
    std::vector<DataResRecord> records; // "DATARES.TMP"
    std::vector<DataResRecord> bodies;  // "SOMATA.TMP"
    std::string report;                 // "SectionsFlows.txt"; empty when not begun (and
                                        // from CalculateNetwork, which writes it to its file)
    CircuitResult circuits;             // the index circuit (the duty is in the results)
    NetworkResults results;             // what the study keeps of the run
};
// Called by a run once its names are checked, before its flows are
// carried, with the tables the carrying starts from: for work done beside
// the rest of the run, such as its report.
using NamesChecked = std::function<void(std::vector<SectionNameRow> names, std::vector<BodyTableRow> bodies)>;
NetworkRun RunNetwork(const std::vector<FloorRecord> &sections, const std::vector<TubeRecord> &library,
                      const BuildSettings &settings, const Separators &seps, bool withReport = true,
                      FlowCarry carry = FlowCarry::Trees, const NamesChecked &namesChecked = {});

struct NetworkCalcInput {
    std::filesystem::path folder;
    // The run's settings: the window's boxes, the chosen library and its
    // material, the levels' subject, pump side and level count, and the
    // loops' total flow as the window computed it.  The set of section
    // files is chosen from the levels below.
    BuildSettings settings;
    // the library's file as listed (empty: the file of the number)
    std::filesystem::path pipeLibraryFile;
    std::int16_t boilerLevel = 0;
    bool singleLevel = false;
    SingleLevelTotals totals; // one heated level: the levels' totals
    // One heated level: the four sections as read when the window opened
    // (the file holds the merged section after a calculation).  Otherwise
    // the final section file is read.
    std::optional<std::vector<FloorRecord>> sections;
    Separators seps = kGreekSeparators;
    // When set, asked between the run's steps (`step` of `steps`, from 0):
    // false stops the run before its change is made, so that no file of the
    // folder changes (a long run the user stops).
    std::function<bool(int step, int steps)> goOn;
};

// How the flow report of a run ended.
enum class ReportEnd {
    Placed,   // in place of "SectionsFlows.txt"
    NoReport, // the run carried no flow, or the report was abandoned: there is none
    Failed,   // it could not be made or written (see error()): there is none
};

// The flow report of a run that reached its change, finished after it on
// threads of its own ("SectionsFlows.txt": by far the largest file of a run,
// read by nothing of the program, removed at a normal exit, no part of a
// study).  The change removed the earlier report; this one is written as its
// scratch file, never flushed, and renamed into place by finish() on the
// owner's thread, so that a crash leaves no report or this run's beside the
// run's results, never an earlier one.  One report of a folder is pending
// at a time: the owner finishes or abandons it before the next run starts.
class FlowReport {
public:
    virtual ~FlowReport() = default;
    // Whether the report's threads have ended: finish() will not wait.
    virtual bool ended() const = 0;
    // Waits for the threads and puts the report in place.  Called again, it
    // answers as the first time.
    virtual ReportEnd finish() = 0;
    // Stops the making, waits for the threads and removes the scratch file:
    // no report.  Nothing once finished.
    virtual void abandon() = 0;
    // why the report failed (empty otherwise)
    virtual const std::string &error() const = 0;
};
// Called on a report's own thread when its threads end: a signal for the
// owner to finish() it on its own thread.
using ReportEnded = std::function<void()>;

struct NetworkCalcOutcome {
    NetworkRun run;
    // The run's flow report when the change was made and the report begun;
    // dropping it finishes it (waits).
    std::unique_ptr<FlowReport> report;
    bool calculated = false;
    bool stopped = false; // stopped by `goOn`: nothing calculated, nothing changed
    SectionFileSet set = SectionFileSet::EndFeed;
    std::optional<std::int16_t> levelCount; // one heated level: 1 after the write-back
    std::vector<std::string> tableSizes;    // the results column of the section table
    std::string pumpFlowText;               // the pump boxes
    std::string pumpHeadText;
};

// The whole calculation on the program folder's files.  A work file that
// cannot be read or written ends the run with FileError and the message of
// a serious failure; the final section file is then left as it was.  The
// flow report goes on after the return (`report`); `ended` is called when
// its threads end.  An earlier run's report is finished or abandoned first.
NetworkCalcOutcome CalculateNetwork(const NetworkCalcInput &input, ReportEnded ended = {});

} // namespace tervan
