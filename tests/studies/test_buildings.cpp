// The example studies of tests/studies as whole buildings: the calculated
// sheets the main window saved (expected/) are opened into a program folder
// seeded as the program seeds it, placed on the building's levels as an
// engineer places them (the distribution, each level's fittings, the end of
// the entry with the boiler and pump), the network files built as the
// network window's loading builds them, and the network calculated.  The
// work files of each stage must equal the ones under expected/ byte for
// byte.
//
// TERVAN_RECORD_STUDIES=1 writes the expected files anew (after a
// deliberate change of the results; review the difference).  A later stage
// adds its own steps and its own folder of expected files to each building.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fstream>

#include "boilerroom/equipment.h"
#include "boilerroom/picturename.h"
#include "boilerroom/sectionrows.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "network/networkcalc.h"
#include "network/networktable.h"
#include "pipelib/pipefiles.h"
#include "sheets/sheetrecords.h"
#include "platform/recordfile.h"
#include "sheets/studyfiles.h"
#include "tests/studies/levelsstage.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kStudies = TERVAN_STUDIES_DIR;
const fs::path kSeed = TERVAN_SEED_DIR;
const char *const kName = "Μελέτη";

bool Recording() {
    return std::getenv("TERVAN_RECORD_STUDIES") != nullptr;
}

// A building: the study of its folder, its levels, the boiler and pump,
// and the network window's choices.
struct Building {
    std::string folder;
    std::vector<LevelPlan> levels;
    std::int16_t boilerLevel = -1; // -1 below level 1, n on level n, N + 1 above
    const char *pumpSide = kPumpOnSupply;
    std::int16_t pipeLibrary = 1;
    float meanWaterTemp = 80;
    float meanVelocity = 1;
};

void PrintTo(const Building &b, std::ostream *os) {
    *os << b.folder;
}

std::vector<std::int16_t> Loops(int from, int to) {
    std::vector<std::int16_t> out;
    for (int s = from; s <= to; ++s)
        out.push_back(static_cast<std::int16_t>(s));
    return out;
}

// The three buildings.
std::vector<Building> AllBuildings() {
    std::vector<Building> out;
    {
        // 100 sheets on six storeys, fed from a basement boiler room, the pump
        // on the supply pipe; steel pipes.
        Building b;
        b.folder = "hundred-sheets";
        b.levels = {
            {Loops(1, 18), LevelFittings(1, 4.5f, 2, 1, {2, 1, 0, 0, 1, 0, 0, 1})},
            {Loops(19, 36), LevelFittings(2, 3.2f, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0})},
            {Loops(37, 52), LevelFittings(3, 3.2f, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0})},
            {Loops(53, 70), LevelFittings(4, 3.2f, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0})},
            {Loops(71, 88), LevelFittings(5, 3.2f, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0})},
            {Loops(89, 100), LevelFittings(6, 3.4f, 1, 2, {1, 0, 0, 0, 0, 0, 0, 0}, 150)},
        };
        b.boilerLevel = -1;
        b.pumpSide = kPumpOnSupply;
        b.pipeLibrary = 1;
        out.push_back(b);
    }
    {
        // Three sheets on three levels, the boiler on the middle one, the
        // pump on the return pipe; copper pipes.
        Building b;
        b.folder = "three-sheets";
        b.levels = {
            {{3}, LevelFittings(1, 3.0f, 2, 0, {1, 0, 0, 0, 0, 0, 0, 0})},
            {{1}, LevelFittings(2, 2.9f, 0, 1, {0, 0, 0, 1, 0, 0, 0, 0})},
            {{2}, LevelFittings(3, 3.1f, 1, 1, {1, 0, 1, 0, 0, 0, 0, 0}, 0, 1.5f)},
        };
        b.boilerLevel = 2;
        b.pumpSide = kPumpOnReturn;
        b.pipeLibrary = 2;
        b.meanWaterTemp = 75;
        b.meanVelocity = 0.8f;
        out.push_back(b);
    }
    {
        // One sheet on a single heated level; multilayer pipes.
        Building b;
        b.folder = "one-sheet";
        b.levels = {{{1}, LevelFittings(1, 6.5f, 3, 2, {2, 1, 0, 0, 0, 0, 0, 1})}};
        b.boilerLevel = 1;
        b.pumpSide = kPumpOnSupply;
        b.pipeLibrary = 4;
        out.push_back(b);
    }
    return out;
}

// What the calculation leaves.
const char *const kNetworkFiles[] = {kDataResFile,   kBodiesFile,     kStatistFile, kSectionsFlowsFile,
                                     kEdgeFinalFile, kInterFinalFile, kErrorsFile};

class Buildings : public TempFolderTest, public ::testing::WithParamInterface<Building> {
protected:
    // The program folder as the program seeds it, with the study opened:
    // its saved files copied back as the work files.
    void OpenStudy(const Building &b) {
        fs::copy(kSeed, dir, fs::copy_options::recursive); // the pictures' folder included
        const fs::path saved = kStudies / b.folder / "expected";
        fs::copy_file(saved / (std::string(kName) + ".sht"), dir / kSheetsFile);
        fs::copy_file(saved / (std::string(kName) + ".lps"), dir / kLoopsFile);
    }

    // The network window's calculate command on its default boxes and the
    // building's pipe library.
    NetworkCalcOutcome Calculate(const Building &b, const LevelsState &st) {
        NetworkCalcInput in;
        in.folder = dir;
        in.meanWaterTemp = b.meanWaterTemp;
        in.meanVelocity = b.meanVelocity;
        in.pipeLibraryNumber = b.pipeLibrary;
        const auto library = ReadPipeEntries(PipeFilePath(dir, b.pipeLibrary));
        EXPECT_FALSE(library.empty());
        if (!library.empty())
            in.pipeMaterial = library.front().Material;
        in.studyTitle = st.StudyTitle;
        in.pumpSide = st.PumpSide;
        in.levelCount = st.LevelCount;
        in.boilerLevel = st.BoilerLevel;
        in.singleLevel = st.SingleLevelNetwork;
        in.totals = OneLevelTotals{st.AllLoopsList, st.AllLoopsLoad, st.AllLoopsOutput, st.MaxLoopPressure,
                                   st.MaxLoopSheet};
        if (st.SingleLevelNetwork) {
            RecordFile f(dir / kEdgeFinalFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
            std::vector<FloorRecord> sections;
            for (std::int32_t i = 1; i <= f.count(); ++i)
                sections.push_back(FloorRecord::FromRecord(f.read(i)));
            in.sections = sections;
        }
        return CalculateNetwork(in);
    }

    // The files of a stage against its expected folder (a file missing on
    // one side and present on the other fails too).
    void Compare(const Building &b, const char *stage, const std::vector<std::string> &names) {
        const fs::path expected = kStudies / b.folder / "expected" / stage;
        if (Recording()) {
            fs::remove_all(expected);
            fs::create_directories(expected);
            for (const std::string &name : names)
                if (fs::exists(dir / name))
                    fs::copy_file(dir / name, expected / name);
        }
        for (const std::string &name : names) {
            SCOPED_TRACE(std::string(stage) + "/" + name);
            ASSERT_EQ(fs::exists(dir / name), fs::exists(expected / name));
            EXPECT_TRUE(Bytes(dir / name) == Bytes(expected / name));
        }
    }
};

TEST_P(Buildings, LevelsAndNetworkAsExpected) {
    const Building &b = GetParam();
    OpenStudy(b);
    LevelsState st;
    ASSERT_EQ(PlaceOnLevels(dir, b.levels, b.boilerLevel, b.pumpSide, st), "");
    EXPECT_EQ(st.SingleLevelNetwork, b.levels.size() == 1);
    Compare(b, "levels", LevelStageFiles());

    // the network window as it opens: the section table and its totals
    const NetworkTable table = ReadNetworkTable(
        dir, st.SingleLevelNetwork, ChooseNetworkSet(st.SingleLevelNetwork, st.BoilerLevel, st.LevelCount));
    const NetworkCalcOutcome out = Calculate(b, st);
    ASSERT_EQ(out.run.end, CalcEnd::Calculated);
    EXPECT_TRUE(out.calculated);
    EXPECT_GT(out.run.results.pumpHead, 0);
    EXPECT_GT(out.run.results.pumpFlow, 0);
    Compare(b, "network", {std::begin(kNetworkFiles), std::end(kNetworkFiles)});

    // what the network window shows after the calculation, as text: its
    // caption, every row of the table with the results column, the totals
    // and the pump boxes
    const std::string loadText = FormatPattern(table.totalLoad, 2, false, kGreekSeparators);
    {
        std::string shown = "caption: " + NetworkCaption(st.BoilerLevel, st.LevelCount, st.PumpSide) + "\n";
        ASSERT_EQ(out.tableSizes.size(), table.rows.size());
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const SectionRow &row = table.rows[i];
            shown += std::to_string(row.ordinal) + "|" + row.start + "/" + row.end + "|";
            for (double figure : row.figures)
                shown += FormatPattern(figure, 2, false, kGreekSeparators) + "|";
            shown += (row.load ? FormatPattern(*row.load, 2, false, kGreekSeparators) + "|ΝΑΙ" : "|") + "|";
            shown += out.tableSizes[i] + "\n";
        }
        shown += "load: " + loadText +
                 "\nflow: " + FormatPattern(table.loopsFlow, 2, false, kGreekSeparators) +
                 "\npump flow: " + out.pumpFlowText + "\npump head: " + out.pumpHeadText + "\n";
        std::ofstream(dir / "NETWORKWINDOW.txt", std::ios::binary) << shown;
        Compare(b, "networkwindow", {"NETWORKWINDOW.txt"});
    }

    // the boiler room, opened on the calculation: what it shows, as text
    BoilerRoomInputs in;
    in.LoadText = loadText; // the network window's total-load box
    in.CirculatorFlow = out.run.results.pumpFlow;
    in.CirculatorHead = out.run.results.pumpHead;
    in.MeanWaterTemp = b.meanWaterTemp;
    in.LevelCount = out.levelCount.value_or(st.LevelCount);
    in.BoilerLevel = st.BoilerLevel;
    in.PumpSide = st.PumpSide;
    in.StudyTitle = st.StudyTitle;
    const EquipmentResult eq = SizeEquipment(in, dir);
    EXPECT_TRUE(eq.complete);
    std::string shown =
        "picture: " + ProperImageName(in.LevelCount, in.BoilerLevel, in.PumpSide).value_or("") + "\n";
    for (int r = 0; r < kEquipmentRows; ++r)
        shown += eq.captions[size_t(r)] + "| " + eq.values[size_t(r)] + "\n";
    for (const Spread2Row &row : Spread2Values(dir, in.LevelCount, in.BoilerLevel, kGreekSeparators)) {
        for (const std::string &cell : row)
            shown += cell + "|";
        shown += "\n";
    }
    std::ofstream(dir / "BOILERROOM.txt", std::ios::binary) << shown;
    Compare(b, "boilerroom", {"BOILERROOM.txt"});
}

INSTANTIATE_TEST_SUITE_P(Studies, Buildings, ::testing::ValuesIn(AllBuildings()),
                         [](const ::testing::TestParamInfo<Building> &param) {
                             std::string name;
                             for (char c : param.param.folder)
                                 name += c == '-' ? '_' : c;
                             return name;
                         });

} // namespace
