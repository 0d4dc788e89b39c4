// One read-only look at the whole study, taken once per command (the
// study's report, the bill of quantities, the riser diagram's input): each
// study file read once by its stage's one reader, whatever the number of
// sheets, and the network's results of a calculation made in this run.
// Every output of the whole study is made from it, never from the folder.
#pragma once

#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/study/billofquantities.h"
#include "boilerroom/equipment.h"
#include "boilerroom/heatpumpinputs.h"
#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/powerunits.h"
#include "levels/floorrecord.h"
#include "levels/floorsums.h"
#include "levels/levelshandover.h"
#include "levels/leveltotals.h"
#include "network/networkchoices.h"
#include "network/networkresults.h"
#include "network/networkstate.h"
#include "network/networktable.h"
#include "network/pumpcatalogue.h"
#include "network/sections.h"
#include "network/valvecatalogue.h"
#include "pipelib/pipefiles.h"
#include "pipelib/tuberecord.h"
#include "platform/printsettings.h"
#include "sheets/heatpumpbodies.h"
#include "sheets/sheetrecords.h"
#include "sheets/studysizing.h"

namespace tervan {

struct RoomsRead;

// The network calculated in this run, as its window shows it.
struct SnapshotNetwork {
    LevelsHandover levels;  // what the levels window ended with
    NetworkResults results; // the calculation's
    SectionFileSet set = SectionFileSet::EndFeed;
    std::vector<FloorRecord> finalSections; // the set's final section file
    NetworkTable table;                     // the section table of those sections
    // The boiler room's final section file (its own choice of set): the same
    // sections unless the network is of one heated level; none when it could
    // not be read.
    std::optional<std::vector<FloorRecord>> boilerSections;
    PipeLibraryListing libraries; // the pipe libraries as listed now
    // The pipe system the calculation used, as its file holds it now, taken
    // for the move to a heat pump as its categories are; none when not
    // taken or when it could not be read (`pipesError` says why).
    std::optional<std::vector<TubeRecord>> pipes;
    std::string pipesError;
    // The boiler room's picture for the levels and the pump's side (null:
    // none, or not readable).
    QImage boilerRoomPicture;
};

struct StudySnapshot {
    std::filesystem::path folder; // the program folder the snapshot was taken of
    // The file the study was saved as or opened from (empty: never saved),
    // which names its own side files.
    std::filesystem::path studyFile;

    // the user's settings
    PowerUnits units = PowerUnits::KcalPerHour;
    PrintSettings print;

    // the sheets: the stored sheets and loop rows, the sizing side file, the
    // categories and their exponents
    std::vector<SheetRecord> sheets;
    std::vector<LoopRecord> loops; // none when taken for the move to a heat pump
    // the loop rows as the move to a heat pump takes them, when taken for it
    std::vector<HeatPumpRow> heatPumpRows;
    StudySizingRead sizing;
    std::vector<CategoryEntry> categories;
    CategoryExponents exponents;
    // The categories of the stored sheets as the move to a heat pump
    // proposes bodies of them (ReadProposalCategories): taken for the move
    // (see SnapshotFor); empty when one could not be read (`proposalError`
    // says why).
    std::optional<std::vector<ProposalCategory>> proposalCategories;
    std::string proposalError;

    // The entries of the move to a heat pump the study keeps (its side
    // file, named as the user knows it).
    HeatPumpInputsRead heatPumpEntries;

    // The building and its rooms the study keeps (its side file, read for
    // the whole-study outputs only; none for the move to a heat pump).
    // Held by pointer, so that the rooms' model stays out of the headers of
    // every output.
    std::shared_ptr<const RoomsRead> rooms;

    // the levels (none stored: no totals)
    std::vector<FloorRecord> levels;
    std::optional<LevelTotals> levelTotals;

    // the network: the statistics of the last sizing (none: not calculated),
    // and the network of this run's calculation
    std::optional<std::vector<StatistRecord>> statistics;
    std::optional<SnapshotNetwork> network;
    // Why the network's files could not be read although this run
    // calculated it (then `network` is none); empty when they were.
    std::string networkError;
    // the program folder's valve series and pumps (read only with a
    // network), and the study's choices for its network (read with or
    // without one)
    ValveCatalogueRead valves;
    PumpCatalogueRead pumps;
    NetworkChoicesRead choices;

    // The study's subject (SubjectOf).
    std::string subject() const { return SubjectOf(sheets); }
    // The stored sheets as the levels' sums take them.
    StudySheets studySheets() const;
    // The boiler room's inputs of the network (its designer line
    // `designerName`); only with a network.
    BoilerRoomInputs boilerRoomInputs(const std::string &designerName, const Separators &seps) const;
    // The boiler room's equipment as its window sizes it; none without a
    // network.
    std::optional<EquipmentResult> equipment(const Separators &seps) const;
    // What the bill is made of, the boiler room's equipment included.
    BillSources billSources(const Separators &seps) const;
};

// What a snapshot is taken for: the whole-study outputs (the loop rows
// whole, and the heat pump's categories where the study keeps entries of
// the move, which the report then prints), or the move to a heat pump
// alone (its window on a study of any size: only the fields of the loop
// rows it takes, as stored, ReadStoredHeatPumpRows, into heatPumpRows in
// place of the loop rows; its categories; no levels' totals).
enum class SnapshotFor { Outputs, HeatPump };

// The snapshot of the study in `folder`: `network` and `levels` are the
// network's state and what the levels window ended with (the network is
// taken only when the state holds results); `studyFile` as in the
// snapshot.  Throws RecordFileError when a file of the sheets, the levels
// or the statistics cannot be read.
StudySnapshot TakeStudySnapshot(const std::filesystem::path &folder,
                                const NetworkState &network = NetworkState{},
                                const LevelsHandover &levels = LevelsHandover{},
                                SnapshotFor taken = SnapshotFor::Outputs,
                                const std::filesystem::path &studyFile = {});

// What the boiler room takes over from a network: the section table's
// load (as the window shows it in `seps`), the results, the levels'
// hand-over and the designer.
BoilerRoomInputs BoilerRoomInputsOf(const LevelsHandover &levels, const NetworkTable &table,
                                    const std::optional<NetworkResults> &results,
                                    const std::string &designerName, const Separators &seps);

} // namespace tervan
