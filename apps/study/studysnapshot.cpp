#include "apps/study/studysnapshot.h"

#include "boilerroom/boilerroomdocument.h"
#include "heatload/roomsfile.h"
#include "levels/levelfiles.h"
#include "network/statistfile.h"
#include "platform/recordfile.h"
#include "platform/usersettings.h"
#include "sheets/studyfiles.h"

namespace tervan {

namespace {

// The network of this run's calculation, its files read once each.
SnapshotNetwork NetworkOf(const std::filesystem::path &folder, const std::vector<SheetRecord> &sheets,
                          const NetworkResults &results, const LevelsHandover &levels, bool heatPump) {
    SnapshotNetwork net;
    net.levels = levels;
    net.results = results;
    net.set = ChooseNetworkSet(levels.SingleLevelNetwork, levels.BoilerLevel, levels.LevelCount);
    net.finalSections = ReadFinalSections(folder, net.set);
    net.table = NetworkTableOf(sheets, net.finalSections, levels.SingleLevelNetwork);
    const SectionFileSet boilerSet = ChooseNetworkSet(false, levels.BoilerLevel, levels.LevelCount);
    if (boilerSet == net.set) {
        net.boilerSections = net.finalSections;
    } else {
        try {
            net.boilerSections = ReadFinalSections(folder, boilerSet);
        } catch (const RecordFileError &) {
            // the boiler room shows its rows empty and names the file
        }
    }
    net.libraries = ListPipeLibraries(folder);
    if (heatPump) {
        try {
            net.pipes = ReadPipeEntries(PipeFilePath(folder, results.pipeLibraryNumber));
        } catch (const std::exception &e) {
            net.pipesError = e.what();
        }
    }
    net.boilerRoomPicture = BoilerRoomPicture(folder, BoilerRoomInputsOf(levels, net.table, results, {}, {}));
    return net;
}

} // namespace

StudySnapshot TakeStudySnapshot(const std::filesystem::path &folder, const NetworkState &network,
                                const LevelsHandover &levels, SnapshotFor taken,
                                const std::filesystem::path &studyFile) {
    StudySnapshot s;
    s.folder = folder;
    s.studyFile = studyFile;
    s.units = LoadPowerUnits(folder);
    s.print = LoadPrintSettings(folder);
    s.sheets = ReadStoredSheets(folder);
    if (taken == SnapshotFor::Outputs)
        s.loops = ReadStoredLoops(folder);
    else
        s.heatPumpRows = ReadStoredHeatPumpRows(folder);
    s.sizing = ReadStudySizing(folder);
    s.categories = ListCategories(folder);
    s.exponents = ReadCategoryExponents(folder).exponents;
    s.heatPumpEntries = ReadStudyHeatPumpInputs(folder, studyFile);
    if (taken == SnapshotFor::Outputs) {
        RoomsRead rooms = ReadRooms(folder);
        // a refused file told by the name the user knows, the set's own
        if (rooms.refused && !studyFile.empty()) {
            std::filesystem::path set = studyFile;
            set.replace_extension(kRoomsExtension);
            const std::string was = "«" + rooms.file + "»", named = set.filename().string();
            if (const std::size_t at = rooms.message.find(was); at != std::string::npos)
                rooms.message.replace(at, was.size(), "«" + named + "»");
            rooms.file = named;
        }
        s.rooms = std::make_shared<const RoomsRead>(std::move(rooms));
    }
    const bool heatPump = taken == SnapshotFor::HeatPump || s.heatPumpEntries.inputs.has_value();
    if (heatPump) {
        try {
            s.proposalCategories = ReadProposalCategories(s.categories, s.sheets);
        } catch (const std::exception &e) {
            s.proposalCategories.emplace();
            s.proposalError = e.what();
        }
    }
    s.levels = ReadLevels(folder);
    if (!s.levels.empty() && taken == SnapshotFor::Outputs)
        s.levelTotals = TotalsPerLevel(s.levels, s.studySheets());
    s.statistics = ReadStatistics(folder);
    if (network.Results) {
        try {
            s.network = NetworkOf(folder, s.sheets, *network.Results, levels, heatPump);
        } catch (const RecordFileError &e) {
            s.networkError = e.what();
        }
        s.valves = ReadValveCatalogue(folder);
        s.pumps = ReadPumpCatalogue(folder);
    }
    // the study's choices, kept with or without a network (the report lists
    // a chosen pump's part either way)
    s.choices = ReadNetworkChoices(folder);
    return s;
}

StudySheets StudySnapshot::studySheets() const {
    return StudySheets::Of(sheets, loops);
}

BoilerRoomInputs StudySnapshot::boilerRoomInputs(const std::string &designerName,
                                                 const Separators &seps) const {
    return BoilerRoomInputsOf(network->levels, network->table, network->results, designerName, seps);
}

std::optional<EquipmentResult> StudySnapshot::equipment(const Separators &seps) const {
    if (!network)
        return std::nullopt;
    return SizeEquipment(boilerRoomInputs(std::string(), seps), StudyWaterOf(sheets, statistics));
}

BillSources StudySnapshot::billSources(const Separators &seps) const {
    BillSources src = BillSourcesOf(sheets, loops, statistics, categories);
    src.equipment = equipment(seps);
    return src;
}

BoilerRoomInputs BoilerRoomInputsOf(const LevelsHandover &levels, const NetworkTable &table,
                                    const std::optional<NetworkResults> &results,
                                    const std::string &designerName, const Separators &seps) {
    BoilerRoomInputs in;
    in.LoadText = FormatPattern(table.totalLoad, 2, false, seps);
    // one heated level: the sheets' loads; else the levels' loads of the section file
    in.LoadFile = levels.SingleLevelNetwork
                      ? kSheetsFile
                      : FinalSectionFile(ChooseNetworkSet(false, levels.BoilerLevel, levels.LevelCount));
    if (results) {
        in.CirculatorFlow = results->pumpFlow;
        in.CirculatorHead = results->pumpHead;
        in.MeanWaterTemp = results->meanWaterTemp;
    }
    in.LevelCount = levels.LevelCount;
    in.BoilerLevel = levels.BoilerLevel;
    in.PumpSide = levels.PumpSide;
    in.StudyTitle = levels.StudyTitle;
    in.DesignerName = designerName;
    in.separators = seps;
    return in;
}

} // namespace tervan
