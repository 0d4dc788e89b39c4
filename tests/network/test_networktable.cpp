#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

#include "network/networktable.h"
#include "network/sections.h"
#include "platform/cp1253.h"
#include "pipelib/pipefiles.h"
#include "studyfolder.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

class NetworkTableTest : public TempFolderTest {};

void WriteBytes(const fs::path &path, size_t n) {
    std::ofstream(path, std::ios::binary) << std::string(n, 'x');
}

} // namespace

TEST_F(NetworkTableTest, SectionsBecomeRowsWithTheLevelBodiesLoadsAndTheTotals) {
    std::vector<FloorRecord> s = ThreeLevelSections();
    s[1].SectionName = "  3/4  ";
    s[1].Valves = 2;
    s[1].OtherDrop = 12.5f;
    s[1].NominalDiameter = "  3/4  ";
    s[2].LevelBody = 2; // neither flag: the cells stay as the grid had them
    s[2].LevelLoad = 999;
    WriteRecordFile(dir / kEdgeFinalFile, s);
    WriteSheetFigures(dir, {{1000, 100}, {2000, 200.5f}});

    const NetworkTable t = ReadNetworkTable(dir, false, SectionFileSet::EndFeed);
    ASSERT_EQ(t.rows.size(), s.size());
    EXPECT_EQ(t.rows[0].start, "ANT");
    EXPECT_EQ(t.rows[0].end, "1");
    EXPECT_EQ(t.rows[1].start, "3");
    EXPECT_EQ(t.rows[1].end, "4");
    EXPECT_EQ(t.rows[1].figures[3], 2); // valves, column 8
    EXPECT_EQ(t.rows[1].figures[11], 12.5);
    EXPECT_EQ(t.rows[1].size, "3/4");
    EXPECT_FALSE(t.rows[0].load); // no body
    EXPECT_FALSE(t.rows[2].load);
    double load = 0;
    for (const FloorRecord &f : s)
        if (f.LevelBody == 1)
            load += f.LevelLoad;
    EXPECT_DOUBLE_EQ(t.totalLoad, load);
    EXPECT_DOUBLE_EQ(t.loopsFlow, 300.5);
    EXPECT_EQ(t.sheetCount, 2);
    EXPECT_FALSE(t.levelSections);
}

// Each cell comes from its own field of the section: a figure of every
// column set alone shows in its column and nowhere else; the fields the
// table does not show (loops, subject, results) change nothing.
TEST_F(NetworkTableTest, EveryColumnShowsItsOwnFieldOfTheSection) {
    const std::vector<FloorRecord> base = ThreeLevelSections();
    using F = FloorRecord;
    const std::vector<std::function<void(F &)>> figures = {
        [](F &f) { f.Length = 91.5f; },         [](F &f) { f.Elbows = 92.5f; },
        [](F &f) { f.Bends90 = 93.5f; },        [](F &f) { f.Valves = 94; },
        [](F &f) { f.StraightRegValves = 95; }, [](F &f) { f.AngleRegValves = 96; },
        [](F &f) { f.TeesBranch = 97; },        [](F &f) { f.TeesThrough = 98; },
        [](F &f) { f.TeesCounterflow = 99; },   [](F &f) { f.TeesJunction = 100; },
        [](F &f) { f.CheckValves = 101; },      [](F &f) { f.OtherDrop = 102.5f; },
        [](F &f) { f.OtherEqLength = 103.5f; },
    };
    ASSERT_EQ(figures.size(), static_cast<size_t>(kSectionFigures));
    for (size_t col = 0; col < figures.size(); ++col) {
        SCOPED_TRACE(col);
        std::vector<FloorRecord> s = base;
        for (FloorRecord &f : s) {
            f.Length = f.Elbows = f.Bends90 = f.OtherDrop = f.OtherEqLength = 0;
            f.Valves = f.StraightRegValves = f.AngleRegValves = f.TeesBranch = f.TeesThrough =
                f.TeesCounterflow = f.TeesJunction = f.CheckValves = 0;
        }
        figures[col](s[1]);
        s[1].LoopList = "1,2,3";
        s[1].Subject = "ΜΕΛΕΤΗ";
        s[1].PipeMaterial = "STEEL";
        s[1].Flow = s[1].Velocity = s[1].PressureDrop = 7;
        WriteRecordFile(dir / kEdgeFinalFile, s);
        const NetworkTable t = ReadNetworkTable(dir, false, SectionFileSet::EndFeed);
        ASSERT_EQ(t.rows.size(), s.size());
        for (size_t c = 0; c < figures.size(); ++c) {
            EXPECT_EQ(t.rows[0].figures[c], 0);
            EXPECT_EQ(t.rows[1].figures[c] != 0, c == col) << "column " << c;
        }
        EXPECT_GT(t.rows[1].figures[col], 90);
    }
}

// The table shows the file the calculation works on: the set of the
// boiler's place, whatever the other set's file holds; reading changes
// nothing.
TEST_F(NetworkTableTest, TheTableShowsTheFileOfItsSetAndReadingRemovesNothing) {
    WriteRecordFile(dir / kEdgeFinalFile, ThreeLevelSections());
    WriteRecordFile(dir / kInterFinalFile, InterFeedNetwork3({{3, 600, 1000}, {3, 500, 900}, {3, 400, 800}}));
    EXPECT_EQ(ReadNetworkTable(dir, false, SectionFileSet::IntermediateFeed).rows.size(), 5u);
    EXPECT_EQ(ReadNetworkTable(dir, false, SectionFileSet::EndFeed).rows.size(), ThreeLevelSections().size());
    WriteRecordFile(dir / kInterFinalFile, std::vector<FloorRecord>{});
    EXPECT_TRUE(ReadNetworkTable(dir, false, SectionFileSet::IntermediateFeed).rows.empty());
    EXPECT_TRUE(fs::exists(dir / kInterFinalFile));
    // nothing at all: no rows, totals still
    fs::remove(dir / kEdgeFinalFile);
    const NetworkTable none = ReadNetworkTable(dir, false, SectionFileSet::EndFeed);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.loopsFlow, 0);
}

TEST_F(NetworkTableTest, OneHeatedLevelShowsOneRowOfEveryLoopsLoadAndKeepsItsFourSections) {
    const std::vector<FloorRecord> four = OneLevelNetwork(4, 20, 600, 1000);
    WriteRecordFile(dir / kEdgeFinalFile, four);
    WriteSheetFigures(dir, {{10000, 500}, {8000, 400}, {2000, 300}});
    const NetworkTable t = ReadNetworkTable(dir, true, SectionFileSet::EndFeed);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].ordinal, 1);
    EXPECT_EQ(t.rows[0].start, "ANT");
    EXPECT_EQ(t.rows[0].end, "ANT");
    EXPECT_EQ(t.rows[0].load, std::optional<double>(20000));
    EXPECT_EQ(t.rows[0].figures[0], 4); // the first section's length
    EXPECT_DOUBLE_EQ(t.totalLoad, 20000);
    EXPECT_DOUBLE_EQ(t.loopsFlow, 1200);
    ASSERT_TRUE(t.levelSections);
    EXPECT_EQ(t.levelSections->size(), 4u);
    // merged by a calculation: one section, no four to keep
    WriteRecordFile(dir / kEdgeFinalFile, std::vector<FloorRecord>{four[0]});
    EXPECT_FALSE(ReadNetworkTable(dir, true, SectionFileSet::EndFeed).levelSections);
}

TEST(NetworkCaption, BoilerPlaceAndPumpSide) {
    const std::string head = "ΚΑΤΑΧΩΡΗΣΗ ΔΕΔΟΜΕΝΩΝ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ - ΤΡΟΦΟΔΟΣΙΑ ";
    const struct {
        std::int16_t boiler, levels;
        const char *side;
        std::string caption;
    } cases[] = {
        {-1, 3, "Go", head + "ΚΑΤΩ ΑΠΟ ΤΟ ΚΑΤΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 1 > - ΑΝΤΛΙΑ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ"},
        {2, 3, "Return", head + "ΣΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 2 > - ΑΝΤΛΙΑ ΣΤΗΝ ΕΠΙΣΤΡΟΦΗ"},
        {4, 3, "Go", head + "ΠΑΝΩ ΑΠΟ ΤΟ ΑΝΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 0 > - ΑΝΤΛΙΑ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ"},
        // one heated level, the boiler above it: above, not "on level 2"
        {2, 1, "Return", head + "ΠΑΝΩ ΑΠΟ ΤΟ ΑΝΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 0 > - ΑΝΤΛΙΑ ΣΤΗΝ ΕΠΙΣΤΡΟΦΗ"},
        {1, 1, "Go", head + "ΣΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 1 > - ΑΝΤΛΙΑ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkCaption(c.boiler, c.levels, c.side), c.caption) << c.boiler << "/" << c.levels;
}

TEST_F(NetworkTableTest, LibraryListBindsEachEntryToItsFile) {
    for (int n = 1; n <= 15; ++n)
        WriteLibraryFile(dir, n, "Σύστημα " + std::to_string(n) + "   ", n == 12 ? "CU" : "STEEL");
    PipeLibraryListing l = ListPipeLibraries(dir);
    ASSERT_EQ(l.entries.size(), 15u);
    EXPECT_FALSE(l.unsuitable);
    EXPECT_EQ(l.entries[0].text, " 0001. Σύστημα 1 ");
    EXPECT_EQ(l.entries[14].text, " 0015. Σύστημα 15 ");
    EXPECT_EQ(OpeningLibraryEntry(l), 11);
    EXPECT_EQ(l.entries[11].number, 12);
    EXPECT_EQ(l.entries[11].material, "CU          "); // as the record holds it

    // an empty 0003 is left out, and deleted only by the step the window
    // takes before listing; the later entries move up but keep their files
    WriteRecordFile(dir / "0003.fvt", std::vector<TubeRecord>{});
    l = ListPipeLibraries(dir);
    EXPECT_TRUE(fs::exists(dir / "0003.fvt")); // listing deletes nothing
    ASSERT_EQ(l.entries.size(), 14u);
    EXPECT_FALSE(l.unsuitable);
    RemoveEmptyPipeFiles(dir);
    l = ListPipeLibraries(dir);
    EXPECT_FALSE(fs::exists(dir / "0003.fvt"));
    ASSERT_EQ(l.entries.size(), 14u);
    EXPECT_EQ(l.entries[2].text, " 0003. Σύστημα 4 ");
    EXPECT_EQ(l.entries[2].number, 4);
    EXPECT_EQ(l.entries[11].number, 13);

    // a file of no whole records is left out and told; one of no number too
    WriteBytes(dir / "0003.fvt", 130);
    WriteLibraryFile(dir, 16, "x");
    fs::rename(dir / "0016.fvt", dir / "ΧΑΛΚΟΣ.FVT");
    l = ListPipeLibraries(dir);
    EXPECT_TRUE(l.unsuitable);
    EXPECT_EQ(l.entries.size(), 14u);
    EXPECT_TRUE(fs::exists(dir / "0003.fvt")); // never deleted nor changed
}

// The window opens on the twelfth entry when there is one, else on the first.
TEST_F(NetworkTableTest, OpeningEntryByLibraryCount) {
    for (const auto &[count, opening] :
         {std::pair{0, -1}, std::pair{1, 0}, std::pair{11, 0}, std::pair{12, 11}, std::pair{13, 11}}) {
        PipeLibraryListing l;
        l.entries.resize(static_cast<size_t>(count));
        EXPECT_EQ(OpeningLibraryEntry(l), opening) << count << " libraries";
    }
}

// Two files of one number: one entry, standing for the file whose title it
// shows; the other is left out and told.
TEST_F(NetworkTableTest, OneEntryPerLibraryNumber) {
    WriteLibraryFile(dir, 1, "Κεφαλαία", "CU");
    fs::rename(dir / "0001.fvt", dir / "0001.FVT");
    WriteLibraryFile(dir, 1, "πεζά", "STEEL");
    WriteLibraryFile(dir, 2, "Δεύτερο");
    const PipeLibraryListing l = ListPipeLibraries(dir);
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[0].text, " 0001. Κεφαλαία ");
    EXPECT_EQ(l.entries[0].fileName, "0001.FVT");
    EXPECT_EQ(l.entries[0].material, "CU          ");
    EXPECT_EQ(l.entries[1].text, " 0002. Δεύτερο ");
    EXPECT_EQ(l.entries[1].fileName, "0002.fvt");
    ASSERT_EQ(l.shared.size(), 1u);
    EXPECT_EQ(l.shared[0].listed, "0001.FVT");
    EXPECT_EQ(l.shared[0].leftOut, "0001.fvt");
    EXPECT_TRUE(l.unreadable.empty());
}

// Permissions bind only an ordinary user (run as one by the unprivileged set).
TEST_F(NetworkTableTest, AnUnreadableLibraryIsLeftOutAndNamed) {
    for (int n = 1; n <= 3; ++n)
        WriteLibraryFile(dir, n, "Σ" + std::to_string(n));
    fs::permissions(dir / "0002.fvt", fs::perms::none);
    if (::geteuid() == 0)
        GTEST_SKIP() << "the permission does not bind the superuser";
    const PipeLibraryListing l = ListPipeLibraries(dir);
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[1].text, " 0002. Σ3 ");
    EXPECT_EQ(l.entries[1].number, 3);
    EXPECT_EQ(l.unreadable, std::vector<std::string>{"0002.fvt"});
}

TEST_F(NetworkTableTest, FewerThanTwelveLibrariesOpenOnTheFirstNoneOnNothing) {
    EXPECT_EQ(OpeningLibraryEntry(ListPipeLibraries(dir)), -1);
    for (int n : {1, 2, 4})
        WriteLibraryFile(dir, n, "Σ" + std::to_string(n));
    fs::rename(dir / "0004.fvt", dir / "0004.FVT"); // any case of the extension
    const PipeLibraryListing l = ListPipeLibraries(dir);
    ASSERT_EQ(l.entries.size(), 3u);
    EXPECT_EQ(OpeningLibraryEntry(l), 0);
    EXPECT_EQ(l.entries[2].number, 4);
    EXPECT_EQ(l.entries[2].text, " 0003. Σ4 ");
}

TEST(SettingBoxes, RangesOfTemperatureAndVelocity) {
    const struct {
        double value;
        bool temp, velocity;
    } cases[] = {{50, true, false},  {90, true, false},  {49.9, false, false}, {90.1, false, false},
                 {0.2, false, true}, {3.0, false, true}, {0.19, false, false}, {3.01, false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(MeanTempAccepted(c.value), c.temp) << c.value;
        EXPECT_EQ(MeanVelocityAccepted(c.value), c.velocity) << c.value;
    }
}

// The error list shows the lines its file holds between quotes.
TEST(ErrorList, ShowsTheLinesItsFileQuotes) {
    NodeCheck check;
    check.missingEnd = {2, 5};
    check.missingStart = {7};
    const std::vector<std::string> lines = ErrorListLines(check);
    EXPECT_EQ(lines, (std::vector<std::string>{"Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!",
                                               "Το Τμήμα 5 έχει ανύπαρκτο Τελικό Κόμβο !!",
                                               "Το Τμήμα 7 έχει ανύπαρκτο Αρχικό Κόμβο !!"}));
    std::string file;
    for (const std::string &line : lines)
        file += cp1253::Encode("\"" + line + "\"\r\n");
    EXPECT_EQ(ErrorListBytes(check), file);
    EXPECT_TRUE(ErrorListLines(NodeCheck{}).empty());
}

TEST(SectionPrintout, HeaderAndFooterLines) {
    SectionPrintTexts t;
    t.designer = "Γ. Μηχανικός";
    t.studyTitle = "  Κατοικία   ";
    t.meanTemp = "75,5";
    t.meanVelocity = "0,8";
    t.load = "12.345,60";
    t.flow = ",00";
    const std::vector<std::string> header = SectionPrintHeader(t, kGreekSeparators);
    EXPECT_EQ(header,
              (std::vector<std::string>{
                  "Μελετητής : Γ. Μηχανικός", " ", "Κατοικία", " ",
                  "Μέση Θερμοκρασία Νερού : 75,5 [°C]          Μέση Ταχύτητα Νερού : 0,8 [m/sec]", " "}));
    const std::string loadLine =
        "ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ : 12.345,60 [Kcal/h]          ΣΥΝΟΛΙΚΗ ΠΑΡΟΧΗ ΝΕΡΟΥ : 0,00 [Lit/h]";
    EXPECT_EQ(SectionPrintFooter(t, kGreekSeparators), std::vector<std::string>{loadLine});
    t.pumpFlow = "2,2";
    t.pumpHead = "1.234,5";
    EXPECT_EQ(
        SectionPrintFooter(t, kGreekSeparators),
        (std::vector<std::string>{loadLine, " ",
                                  "ΠΑΡΟΧΗ ΑΝΤΛΙΑΣ ΝΕΡΟΥ : 2,2 [m³/h]            ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ ΑΝΤΛΙΑΣ : "
                                  "1.234,5 [m Υ.Σ.]"}));
    t.load.clear();
    EXPECT_TRUE(SectionPrintFooter(t, kGreekSeparators).empty());
}
