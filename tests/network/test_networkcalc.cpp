#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "foundation/text.h"
#include "network/networkcalc.h"
#include "network/networkstate.h"
#include "network/sizing.h"
#include "networkbuilder.h"
#include "platform/cp1253.h"
#include "sheets/sheetrecords.h"
#include "sheets/studyfiles.h"
#include "tests/support/hangbound.h"
#include "tests/support/killsteps.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// The calculation makes and writes its flow report on threads of its own,
// which wait for one another: every test of this program is bounded, so
// that a thread that waits for ever fails its test in seconds.
class BoundEveryTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &test) override { bound_.emplace(test.name()); }
    void OnTestEnd(const testing::TestInfo &) override { bound_.reset(); }
    std::optional<HangBound> bound_;
};
[[maybe_unused]] const bool kEveryTestBounded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new BoundEveryTest);
    return true;
}();

class NetworkCalcTest : public TempFolderTest {
protected:
    NetworkCalcInput Input(std::int16_t levelCount = 3, std::int16_t boilerLevel = -1) const {
        NetworkCalcInput in;
        in.folder = dir;
        in.settings.meanWaterTemp = 80;
        in.settings.meanVelocity = 0.8f;
        in.settings.pipeLibraryNumber = 3;
        in.settings.pipeMaterial = "STEEL";
        in.settings.studyTitle = "Κατοικία";
        in.settings.pumpSide = "Go";
        in.settings.levelCount = levelCount;
        // the loops' total flow as the network window reads it: the sum of
        // the stored sheets' flows
        double flow = 0;
        for (const SheetRecord &sheet : ReadStoredSheets(dir))
            flow += sheet.Flow;
        in.settings.loopsFlowLh = static_cast<float>(flow);
        in.boilerLevel = boilerLevel;
        in.seps = kGreekSeparators;
        return in;
    }
    void WriteLibrary(const std::vector<TubeRecord> &lib) const { WriteRecordFile(dir / "0003.fvt", lib); }
    void WriteSections(const std::vector<FloorRecord> &s, const char *name = kEdgeFinalFile) const {
        WriteRecordFile(dir / name, s);
    }
    std::vector<FloorRecord> ReadSections(const char *name = kEdgeFinalFile) const {
        RecordFile f(dir / name, FloorRecord::kLength, RecordFile::Access::ReadOnly);
        std::vector<FloorRecord> out;
        for (std::int32_t i = 1; i <= f.count(); ++i)
            out.push_back(FloorRecord::FromRecord(f.read(i)));
        return out;
    }
    std::vector<DataResRecord> ReadDataRes(const char *name = kDataResFile) const {
        RecordFile f(dir / name, DataResRecord::kLength, RecordFile::Access::ReadOnly);
        std::vector<DataResRecord> out;
        for (std::int32_t i = 1; i <= f.count(); ++i)
            out.push_back(DataResRecord::FromRecord(f.read(i)));
        return out;
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::directory_iterator(dir))
            out[e.path().filename().string()] = Bytes(e.path());
        return out;
    }
};

// Three sections of the sizing example: 21.6 mm, 10 m, 1000 l/h; the
// middle one carries a body with a loop drop of 1000 mm.
std::vector<FloorRecord> ThreeSections() {
    return {Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 1000), Riser(3, "  2/ANT", 10)};
}

// The upstream of a section as the remaining pressures take it.
int Upstream(const std::vector<DataResRecord> &d, size_t row) {
    const std::string from = TrimBlanks(d[row].SectionName.substr(0, 3));
    int any = -1;
    for (size_t j = 0; j < d.size(); ++j) {
        if (TrimBlanks(d[j].SectionName.substr(4, 3)) != from)
            continue;
        if (d[j].BodyDrop == 0)
            return static_cast<int>(j);
        if (any < 0)
            any = static_cast<int>(j);
    }
    return any;
}

} // namespace

TEST_F(NetworkCalcTest, EndToEndThroughTheFiles) {
    WriteLibrary(SteelLibrary());
    WriteSections(ThreeSections());
    std::vector<SheetRecord> sheets(2);
    sheets[0].Flow = 1000;
    sheets[1].Flow = 800;
    WriteRecordFile(dir / kSheetsFile, sheets);
    const std::string before = Bytes(dir / kEdgeFinalFile);
    NetworkCalcOutcome out = CalculateNetwork(Input());
    ASSERT_TRUE(out.calculated);
    ASSERT_TRUE(out.report);
    EXPECT_EQ(out.report->finish(), ReportEnd::Placed); // after the change, on its own threads
    EXPECT_TRUE(out.run.messages.empty());
    const NetworkResults &res = out.run.results;

    const auto d = ReadDataRes();
    ASSERT_EQ(d.size(), 3u);
    const float drops[] = {404.78f, 1404.78f, 404.78f};
    const float remaining[] = {1809.56f, 404.78f, 0.0f};
    EXPECT_FLOAT_EQ(ReadDataRes(kBodiesFile)[0].PumpFlow, 1800); // the loops' total as built
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(d[i].Flow, 1000);
        EXPECT_FLOAT_EQ(d[i].InnerDiameter, 21.6f);
        EXPECT_FLOAT_EQ(d[i].SectionDrop, drops[i]);
        EXPECT_FLOAT_EQ(d[i].RemainingHead, remaining[i]);
        EXPECT_FLOAT_EQ(d[i].PumpHead, 2214.34f);
        EXPECT_FLOAT_EQ(d[i].PumpFlow, 1.0f);
    }
    EXPECT_FLOAT_EQ(res.pumpHead, 2214.34f);
    EXPECT_FLOAT_EQ(res.pumpFlow, 1.0f);
    EXPECT_EQ(res.indexPath, "  1-  2-  3-");
    EXPECT_EQ(res.pipeMaterial, "STEEL");
    EXPECT_EQ(res.fluidName, "Νερό");
    EXPECT_FLOAT_EQ(res.fluidDensity, 1000);
    EXPECT_FLOAT_EQ(res.meanWaterTemp, 80);
    EXPECT_FLOAT_EQ(res.meanVelocity, 0.8f);
    EXPECT_EQ(res.pipeLibraryNumber, 3);
    EXPECT_TRUE(res.closedCircuit);
    EXPECT_FALSE(res.openCircuit);
    EXPECT_EQ(res.sectionCount, 3);
    EXPECT_EQ(res.bodyCount, 1);
    ASSERT_EQ(res.statistics.size(), 9u);
    EXPECT_TRUE(res.errorLines.empty());
    EXPECT_EQ(out.pumpFlowText, "1,1");
    EXPECT_EQ(out.pumpHeadText, "2,4");
    EXPECT_EQ(out.tableSizes, (std::vector<std::string>{"3/4\"", "3/4\"", "3/4\""}));

    // The statistics: 30 m on the 21.6 mm pipe, one record per library pipe.
    RecordFile stat(dir / kStatistFile, StatistRecord::kLength, RecordFile::Access::ReadOnly);
    ASSERT_EQ(stat.count(), 9);
    const StatistRecord s2 = StatistRecord::FromRecord(stat.read(2));
    EXPECT_FLOAT_EQ(s2.InDiameter, 21.6f);
    EXPECT_FLOAT_EQ(s2.TotalLength, 30);
    EXPECT_FLOAT_EQ(StatistRecord::FromRecord(stat.read(1)).TotalLength, 0);

    // The body file holds the body section; the scratch name is gone.
    const auto bodies = ReadDataRes(kBodiesFile);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].RecordNo, 2);
    EXPECT_FALSE(fs::exists(dir / kBodiesScratchFile));
    EXPECT_TRUE(fs::exists(dir / kSectionsFlowsFile));
    EXPECT_FALSE(fs::exists(dir / "LIQUID.TMP"));
    EXPECT_FALSE(fs::exists(dir / "RESTBRA.TMP"));
    EXPECT_FALSE(fs::exists(dir / kErrorsFile));

    // The results in the final section file; every other byte as it was.
    const std::string after = Bytes(dir / kEdgeFinalFile);
    ASSERT_EQ(after.size(), before.size());
    for (size_t r = 0; r < 3; ++r) {
        const Record rec = [&] {
            Record x(558);
            x.bytes() = after.substr(r * 558, 558);
            return x;
        }();
        EXPECT_FLOAT_EQ(rec.f32(506), -1.0f);
        EXPECT_FLOAT_EQ(rec.f32(470), 1000);
        EXPECT_FLOAT_EQ(rec.f32(510), 1.0f);     // pump flow, m³/h
        EXPECT_FLOAT_EQ(rec.f32(514), 2214.34f); // pump head, mm
        EXPECT_FLOAT_EQ(rec.f32(498), remaining[r]);
        EXPECT_FLOAT_EQ(rec.f32(494), drops[r]);
        EXPECT_FLOAT_EQ(rec.f32(502), 80);
        EXPECT_EQ(rec.i16(367), 3);
        EXPECT_EQ(rec.text(369, 78).substr(0, 6), "STEEL ");
        EXPECT_EQ(rec.text(447, 15).substr(0, 5), "3/4\" ");
        EXPECT_EQ(after.substr(r * 558, 367), before.substr(r * 558, 367));
        EXPECT_EQ(after.substr(r * 558 + 518, 40), before.substr(r * 558 + 518, 40));
    }
}

TEST_F(NetworkCalcTest, OneLevelNetworkMergesIntoOneSectionAndRepeatsIdentically) {
    WriteLibrary(SteelLibrary());
    std::vector<FloorRecord> four = OneLevelNetwork(4, 20, 600, 1000);
    four[3].Valves = 2;
    four[3].TeesThrough = 1;
    four[3].MeanTemp = 11; // a field the merge takes from the fourth section, then overwrites
    WriteSections(four);
    NetworkCalcInput in = Input(4, 1);
    in.singleLevel = true;
    in.sections = four;
    in.totals = SingleLevelTotals{.AllLoopsList = "1,2,3",
                                  .AllLoopsLoad = 9000,
                                  .AllLoopsOutput = 9500,
                                  .MaxLoopPressure = 1000,
                                  .MaxLoopSheet = 2};

    const NetworkCalcOutcome first = CalculateNetwork(in);
    ASSERT_TRUE(first.calculated);
    first.report->finish();
    ASSERT_EQ(first.levelCount, std::optional<std::int16_t>(1));
    const auto d = ReadDataRes();
    const float flows[] = {1200, 600, 1200, 600};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(d[i].Flow, flows[i]);
    EXPECT_FLOAT_EQ(first.run.results.totalBodyFlow, 1.2f);
    EXPECT_EQ(first.tableSizes.size(), 1u);

    const auto merged = ReadSections();
    ASSERT_EQ(merged.size(), 1u);
    const FloorRecord &m = merged[0];
    EXPECT_EQ(m.SectionName, "ANT/ANT");
    EXPECT_EQ(m.RecNo, 1);
    EXPECT_EQ(m.LevelNo, 1);
    EXPECT_EQ(m.SectionNo, 1);
    EXPECT_EQ(TrimBlanks(m.LoopList), "1,2,3");
    EXPECT_FLOAT_EQ(m.LevelLoad, 9000);
    EXPECT_FLOAT_EQ(m.LevelOutput, 9500);
    EXPECT_FLOAT_EQ(m.MaxLoopDrop, 1000);
    EXPECT_EQ(m.MaxDropSheet, 2);
    EXPECT_EQ(TrimBlanks(m.Subject), "Κατοικία");
    EXPECT_EQ(m.TeesThrough, 0);
    EXPECT_EQ(m.Valves, 2); // from the fourth section
    EXPECT_FLOAT_EQ(m.Length, 24);
    EXPECT_EQ(m.LevelBody, 1);
    EXPECT_FLOAT_EQ(m.Flow, 1200);
    EXPECT_FLOAT_EQ(m.PressureDrop, d[0].SectionDrop);
    EXPECT_EQ(m.EndNodePressure, 0);
    EXPECT_FLOAT_EQ(m.MeanTemp, 80);
    EXPECT_FLOAT_EQ(m.ResultMark, -1);
    EXPECT_FLOAT_EQ(m.PumpFlow, 1.2f);
    EXPECT_FLOAT_EQ(m.PumpHead, first.run.results.pumpHead);
    EXPECT_FALSE(fs::exists(dir / kMergedLevelFile));

    // A second calculation in the same window works on the same four sections.
    const auto files = Files();
    ASSERT_TRUE(CalculateNetwork(in).calculated);
    EXPECT_EQ(Files(), files);
}

TEST_F(NetworkCalcTest, ThreeLevelNetworksOfBothBuilders) {
    WriteLibrary(SteelLibrary());
    const std::vector<LevelData> levels{{3, 600, 900}, {3, 500, 1100}, {3, 400, 800}};
    const struct {
        std::vector<FloorRecord> sections;
        std::int16_t boiler;
        const char *file;
        std::vector<float> flows;
    } cases[] = {
        {EndFeedNetwork(levels), -1, kEdgeFinalFile, {1500, 900, 400, 900, 1500, 600, 500}},
        {InterFeedNetwork3(levels), 2, kInterFinalFile, {1500, 400, 1500, 600, 500}},
    };
    for (const auto &c : cases) {
        fs::remove(dir / kEdgeFinalFile);
        fs::remove(dir / kInterFinalFile);
        WriteSections(c.sections, c.file);
        const NetworkCalcOutcome out = CalculateNetwork(Input(3, c.boiler));
        const std::string &path = out.run.results.indexPath;
        ASSERT_TRUE(out.calculated) << c.file;
        const auto d = ReadDataRes();
        ASSERT_EQ(d.size(), c.flows.size());
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_FLOAT_EQ(d[i].Flow, c.flows[i]) << c.file << " section " << i + 1;
        // The index circuit ends at 0.00; every other residual comes from its upstream.
        std::vector<size_t> index;
        for (size_t p = 0; p + 4 <= path.size(); p += 4)
            index.push_back(static_cast<size_t>(std::stoi(path.substr(p, 3)) - 1));
        ASSERT_FALSE(index.empty());
        EXPECT_EQ(d[index.back()].RemainingHead, 0) << c.file;
        for (size_t i = 0; i < d.size(); ++i) {
            if (std::find(index.begin(), index.end(), i) != index.end())
                continue;
            const int up = Upstream(d, i);
            ASSERT_GE(up, 0);
            EXPECT_GT(d[static_cast<size_t>(up)].RemainingHead, 0) << c.file << " section " << i + 1;
            EXPECT_FLOAT_EQ(d[i].RemainingHead,
                            RoundHalfUp(d[static_cast<size_t>(up)].RemainingHead - d[i].SectionDrop, 2))
                << c.file << " section " << i + 1;
        }
        for (const FloorRecord &f : ReadSections(c.file))
            EXPECT_FLOAT_EQ(f.ResultMark, -1);
    }
}

TEST_F(NetworkCalcTest, FailedRunsLeaveTheSectionFileAndWriteNoStatistics) {
    const struct {
        const char *what;
        std::vector<FloorRecord> sections;
        float roughness;
        CalcEnd end;
        int code;
    } cases[] = {
        {"sizing", ThreeSections(), 0, CalcEnd::SizingFailed, -32},
        {"distribution",
         {Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0), Riser(3, "  2/ANT", 10),
          Riser(4, "  2/ANT", 10)},
         0.045f,
         CalcEnd::NotDistributed,
         2004},
        {"empty network", {}, 0.045f, CalcEnd::NotDistributed, 2004},
    };
    for (const auto &c : cases) {
        WriteLibrary(Library({{"A", 21.6f, "STEEL", c.roughness}, {"B", 50}}));
        WriteSections(c.sections);
        WriteRecordFile(dir / kStatistFile, std::vector<StatistRecord>(2)); // an earlier run's
        const std::string before = Bytes(dir / kEdgeFinalFile);
        const NetworkCalcOutcome out = CalculateNetwork(Input());
        EXPECT_FALSE(out.calculated) << c.what;
        EXPECT_TRUE(out.run.ran) << c.what;
        EXPECT_EQ(out.run.end, c.end) << c.what;
        ASSERT_EQ(out.run.messages.size(), 1u) << c.what;
        EXPECT_EQ(static_cast<int>(out.run.messages[0].code), c.code) << c.what;
        EXPECT_EQ(Bytes(dir / kEdgeFinalFile), before) << c.what;
        EXPECT_FALSE(fs::exists(dir / kStatistFile)) << c.what;
        EXPECT_TRUE(out.run.results.indexPath.empty());
        EXPECT_EQ(out.run.results.pumpHead, 0) << c.what;
    }
}

TEST_F(NetworkCalcTest, NameErrorsWriteTheErrorListAndStop) {
    WriteLibrary(SteelLibrary());
    WriteSections({Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0), Riser(3, "  1/ANT", 10)});
    const NetworkCalcOutcome out = CalculateNetwork(Input());
    EXPECT_EQ(out.run.end, CalcEnd::NameErrors);
    EXPECT_FALSE(out.calculated);
    EXPECT_EQ(Bytes(dir / kErrorsFile), cp1253::Encode("\"Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!\"\r\n"));
    EXPECT_EQ(out.run.results.errorLines,
              std::vector<std::string>{"Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!"});
    EXPECT_EQ(out.run.results.sectionNames.size(), 3u); // the names the list was checked on
    EXPECT_TRUE(out.run.results.bodyTable.empty());
    EXPECT_FALSE(fs::exists(dir / kSectionsFlowsFile)); // no flow was carried
}

TEST_F(NetworkCalcTest, AMissingOrEmptyLibraryStopsBeforeSizingAndIsNeverCreated) {
    WriteSections(ThreeSections());
    const std::string before = Bytes(dir / kEdgeFinalFile);
    for (bool empty : {false, true}) {
        if (empty)
            WriteLibrary({});
        WriteRecordFile(dir / kStatistFile, std::vector<StatistRecord>(2)); // an earlier run's
        const NetworkCalcOutcome out = CalculateNetwork(Input());
        EXPECT_EQ(out.run.end, CalcEnd::NoLibrary);
        EXPECT_FALSE(out.calculated);
        ASSERT_EQ(out.run.messages.size(), 1u);
        EXPECT_EQ(out.run.messages[0].failure, SizingFailure::Severe);
        EXPECT_EQ(fs::exists(dir / "0003.fvt"), empty);
        EXPECT_FALSE(fs::exists(dir / "0003.FVT"));
        EXPECT_FALSE(fs::exists(dir / kStatistFile));
        EXPECT_EQ(Bytes(dir / kEdgeFinalFile), before);
    }
}

TEST_F(NetworkCalcTest, TooSmallALibraryWarnsAndTheRunGoesOn) {
    WriteLibrary(Library({{"A", 16.0f}, {"B", 21.6f}}));
    WriteSections({Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 2000, 0), Riser(3, "  2/ANT", 10)});
    const NetworkCalcOutcome out = CalculateNetwork(Input());
    EXPECT_TRUE(out.calculated);
    ASSERT_EQ(out.run.messages.size(), 1u);
    const CalcMessage &m = out.run.messages[0];
    EXPECT_EQ(static_cast<int>(m.code), 300);
    EXPECT_EQ(m.title, " !! ΠΡΟΒΛΗΜΑ ΜΕ ΤΟ ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ !! ");
    EXPECT_EQ(m.text, "       ... Το Σύστημα Σωλήνων που έχετε επιλέξει ...        \n"
                      "    ... ΔΕΝ ΕΠΑΡΚΕΙ, για την Συνολική Παροχή Υγρού ...      \n"
                      "   ... και την Μέση Ταχύτητα Υγρού, που έχετε επιβάλει ...  \n" +
                          std::string(60, ' ') + "\n");
    EXPECT_EQ(m.beeps, 0);
    EXPECT_GT(out.run.results.sizedVelocity, 0.8f);      // raised for the run
    EXPECT_FLOAT_EQ(out.run.results.meanVelocity, 0.8f); // the box's value stays the one in use
}

TEST(PasteResults, PumpBoxesCarryTenPerCent) {
    EXPECT_EQ(PumpFlowText(2.0f, kGreekSeparators), "2,2");
    EXPECT_EQ(PumpHeadText(3000, kGreekSeparators), "3,3");
    EXPECT_EQ(PumpHeadText(3000, kEnglishSeparators), "3.3");
}

// The results written into a stored record are the bytes a whole record
// holds there, whatever the texts; the bytes around them stay as stored.
TEST(PasteResults, ResultBytesAreTheWholeRecordsAndNothingElseChanges) {
    FloorRecord f;
    f.PipeLibraryNo = 7;
    f.InnerDiameter = 16.1f;
    f.Reserved466 = -3.5f;
    f.Flow = 1234.5f;
    f.Length = 4.25f;
    f.Velocity = 0.61f;
    f.Reynolds = 9876.f;
    f.FrictionFactor = 0.031f;
    f.SpecificResistance = 12.5f;
    f.PressureDrop = 55.f;
    f.EndNodePressure = 321.f;
    f.MeanTemp = 80.f;
    f.ResultMark = -1.f;
    f.PumpFlow = 2.2f;
    f.PumpHead = 3300.f;
    f.LevelBody = 1; // beyond the results: never written
    f.SectionNo = 9; // before them: never written
    f.Subject = "Μελέτη";
    // plain, Greek, empty and over-long texts
    const struct {
        std::string material, size;
    } texts[] = {
        {"STEEL", "3/4\""}, {"Χαλκός", "Ø22x1"}, {"", ""}, {std::string(90, 'M'), "1234567890123456789"}};
    for (size_t t = 0; t < std::size(texts); ++t) {
        f.PipeMaterial = texts[t].material;
        f.NominalDiameter = texts[t].size;
        std::string image(3 * FloorRecord::kLength, '\xA5');
        const std::string stored = image;
        PutSectionResults(f, image, FloorRecord::kLength);
        const std::string whole = f.ToRecord().bytes();
        const auto span = SectionResultBytes();
        EXPECT_EQ(span.from, 367u); // the library number
        EXPECT_EQ(span.to, 518u);   // just past the pump head
        const size_t from = FloorRecord::kLength + span.from;
        const size_t width = span.to - span.from;
        EXPECT_EQ(image.substr(from, width), whole.substr(span.from, width)) << t;
        EXPECT_EQ(image.substr(0, from), stored.substr(0, from)) << t;
        EXPECT_EQ(image.substr(from + width), stored.substr(from + width)) << t;
        // written over the record in place, the same bytes
        std::string inPlace = stored;
        PutSectionResults(f, inPlace.data() + FloorRecord::kLength);
        EXPECT_EQ(inPlace, image) << t;
    }
}

TEST(NetworkState, ANewStudyResetsTheNetworksValues) {
    NetworkState s;
    EXPECT_FALSE(s.ClosedCircuit); // not yet closed as the program starts
    s.Results = NetworkResults{};
    s.Results->pumpHead = 5;
    s.Results->indexPath = "  1-";
    s.ClosedCircuit = false;
    s.PipeLibraryNumber = 3;
    s.Reset();
    EXPECT_FALSE(s.Results);
    EXPECT_TRUE(s.ClosedCircuit);
    EXPECT_FALSE(s.OpenCircuit);
    EXPECT_EQ(s.PipeLibraryNumber, 0);
}

// A report handed to a sink comes in pieces of whole bodies' lines, of a
// megabyte at least but the last, that make the report as it is without
// one; a walk that breaks off hands over what it wrote.
TEST(DistributeBodiesTest, AReportSinkTakesTheSameTextInPieces) {
    std::vector<LevelData> levels;
    for (int l = 0; l < 220; ++l)
        levels.push_back(LevelData{3, 75.3f * static_cast<float>(1 + l % 5), 1000});
    std::vector<FloorRecord> whole = EndFeedNetwork(levels), broken = whole;
    broken[300].SectionName = "300/X  ";
    int brokenOff = 0;
    for (const auto &sections : {whole, broken}) {
        std::vector<SectionNameRow> rows;
        std::vector<BodyTableRow> bodies;
        for (const FloorRecord &f : sections) {
            rows.push_back(SectionNameRow{f.RecNo, f.SectionName, 0, false});
            if (f.LevelBody)
                bodies.push_back(BodyTableRow{f.RecNo, f.Flow, f.MaxLoopDrop});
        }
        std::vector<SectionNameRow> again = rows;
        const Distribution plain = DistributeBodies(rows, bodies, kGreekSeparators);
        std::vector<std::string> pieces;
        const Distribution sunk = DistributeBodies(
            again, bodies, kGreekSeparators, true, FlowCarry::BodyByBody,
            [&](std::string &piece) { pieces.push_back(std::exchange(piece, std::string(7, 'x'))); });
        EXPECT_EQ(sunk.ok, plain.ok);
        EXPECT_EQ(sunk.brokenNode, plain.brokenNode);
        EXPECT_TRUE(sunk.report.empty());
        ASSERT_FALSE(plain.report.empty());
        ASSERT_GE(pieces.size(), plain.ok ? 2u : 1u);
        std::string joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i + 1 < pieces.size()) {
                EXPECT_GE(pieces[i].size(), size_t{1} << 20);
                EXPECT_TRUE(pieces[i].ends_with(std::string(73, '=') + "\r\n"));
            }
            joined += pieces[i];
        }
        EXPECT_EQ(joined, plain.report);
        brokenOff += !plain.ok;
    }
    EXPECT_EQ(brokenOff, 1);
}

TEST(RunNetwork, CarryingAlongTheTreesGivesTheWalksResults) {
    std::vector<LevelData> levels;
    for (int l = 0; l < 25; ++l)
        levels.push_back(LevelData{2.5f + 0.1f * static_cast<float>(l % 7),
                                   75.3f * static_cast<float>(1 + l % 5),
                                   800.0f + 37.0f * static_cast<float>(l % 9)});
    BuildSettings settings;
    settings.pipeMaterial = "STEEL";
    settings.meanWaterTemp = 75;
    settings.meanVelocity = 0.7f;
    settings.pipeLibraryNumber = 3;
    settings.levelCount = 25;
    const auto lib = SteelLibrary();
    for (const auto &sections : {EndFeedNetwork(levels), InterFeedNetwork3(levels)}) {
        const NetworkRun a = RunNetwork(sections, lib, settings, kGreekSeparators, true);
        const NetworkRun b = RunNetwork(sections, lib, settings, kGreekSeparators, false);
        ASSERT_EQ(a.end, CalcEnd::Calculated);
        ASSERT_EQ(b.end, CalcEnd::Calculated);
        ASSERT_EQ(a.records.size(), b.records.size());
        for (size_t i = 0; i < a.records.size(); ++i)
            EXPECT_EQ(a.records[i].ToRecord().bytes(), b.records[i].ToRecord().bytes())
                << "section " << i + 1;
        EXPECT_EQ(a.results.indexPath, b.results.indexPath);
        EXPECT_EQ(a.results.pumpHead, b.results.pumpHead);
        EXPECT_FALSE(a.report.empty());
        EXPECT_TRUE(b.report.empty());
    }
    // Carried body by body without the report, the flows are the report's
    // sums to the last bit (the trees may add them in another order).
    for (const auto &sections : {EndFeedNetwork(levels), InterFeedNetwork3(levels)}) {
        std::vector<SectionNameRow> walked, reported;
        std::vector<BodyTableRow> bodies;
        for (const FloorRecord &f : sections) {
            walked.push_back(SectionNameRow{f.RecNo, f.SectionName, 0, false});
            if (f.LevelBody)
                bodies.push_back(BodyTableRow{f.RecNo, f.Flow, f.MaxLoopDrop});
        }
        reported = walked;
        const Distribution plain =
            DistributeBodies(walked, bodies, kGreekSeparators, false, FlowCarry::BodyByBody);
        const Distribution full = DistributeBodies(reported, bodies, kGreekSeparators, true);
        ASSERT_TRUE(plain.ok && full.ok);
        EXPECT_TRUE(plain.report.empty());
        for (size_t i = 0; i < walked.size(); ++i)
            ASSERT_EQ(walked[i].flow, reported[i].flow) << i + 1; // bitwise, not nearly
    }
    // A broken network names the same node either way.
    std::vector<FloorRecord> broken = EndFeedNetwork(levels);
    broken[10].SectionName = " 10/X  ";
    const NetworkRun a = RunNetwork(broken, lib, settings, kGreekSeparators, true);
    const NetworkRun b = RunNetwork(broken, lib, settings, kGreekSeparators, false);
    ASSERT_EQ(a.end, CalcEnd::NameErrors); // the names are checked first
    std::vector<SectionNameRow> rows1, rows2;
    for (const FloorRecord &f : broken) {
        rows1.push_back(SectionNameRow{f.RecNo, f.SectionName, 0, false});
        rows2.push_back(rows1.back());
    }
    std::vector<BodyTableRow> bodies;
    for (const FloorRecord &f : broken)
        if (f.LevelBody)
            bodies.push_back(BodyTableRow{f.RecNo, f.Flow, f.MaxLoopDrop});
    const Distribution d1 = DistributeBodies(rows1, bodies, kGreekSeparators, true);
    const Distribution d2 = DistributeBodies(rows2, bodies, kGreekSeparators, false);
    EXPECT_FALSE(d1.ok);
    EXPECT_FALSE(d2.ok);
    EXPECT_EQ(d1.brokenNode, d2.brokenNode);
    for (size_t i = 0; i < rows1.size(); ++i)
        EXPECT_EQ(rows1[i].flow, rows2[i].flow) << i + 1;
    (void)b;
}

TEST_F(NetworkCalcTest, AWorkFileThatCannotBeWrittenEndsTheRunAndKeepsTheSectionFile) {
    WriteLibrary(SteelLibrary());
    WriteSections(ThreeSections());
    const std::string before = Bytes(dir / kEdgeFinalFile);
    fs::create_directories(dir / kStatistFile / "held"); // a folder where the statistics go
    const NetworkCalcOutcome out = CalculateNetwork(Input());
    EXPECT_EQ(out.run.end, CalcEnd::FileError);
    EXPECT_FALSE(out.calculated);
    EXPECT_TRUE(out.pumpFlowText.empty());
    ASSERT_EQ(out.run.messages.size(), 1u);
    EXPECT_NE(out.run.messages[0].text.find("ΣΟΒΑΡΟ ΣΦΑΛΜΑ"), std::string::npos);
    EXPECT_EQ(Bytes(dir / kEdgeFinalFile), before);
}

// Whichever file of the run's change cannot be written, the earlier run's
// files stay as they were and no scratch file is left.
TEST_F(NetworkCalcTest, AnOutputThatCannotBeWrittenLeavesTheEarlierRunsFiles) {
    WriteLibrary(SteelLibrary());
    WriteSections(ThreeSections());
    NetworkCalcInput earlier = Input();
    earlier.settings.meanVelocity = 0.5f;
    ASSERT_TRUE(CalculateNetwork(earlier).calculated);
    const auto files = Files();
    ASSERT_TRUE(files.count(kSectionsFlowsFile));
    // a folder where a scratch file goes
    for (const char *file : {kDataResFile, kStatistFile, kEdgeFinalFile}) {
        const std::string name = std::string("~") + file;
        fs::create_directories(dir / name / "held");
        const NetworkCalcOutcome out = CalculateNetwork(Input());
        EXPECT_EQ(out.run.end, CalcEnd::FileError) << name;
        EXPECT_FALSE(out.calculated) << name;
        fs::remove_all(dir / name);
        EXPECT_EQ(Files(), files) << name;
    }
}

// A report of several pieces, made and written beside the run and after
// its change, is the report of the run's own walk.  One that cannot be
// written leaves the run's results (the report is no part of them) and no
// report, neither the earlier run's nor a part of this one's; one abandoned
// leaves none either, and no scratch file.
TEST_F(NetworkCalcTest, AReportOfManyPiecesIsTheWalksReportOrNone) {
    std::vector<LevelData> levels;
    for (int l = 0; l < 400; ++l)
        levels.push_back(LevelData{3, 75.3f * static_cast<float>(1 + l % 5), 1000});
    WriteLibrary(LargeSteelLibrary());
    WriteSections(EndFeedNetwork(levels));
    NetworkCalcOutcome out = CalculateNetwork(Input(400));
    ASSERT_TRUE(out.calculated);
    ASSERT_EQ(out.report->finish(), ReportEnd::Placed);
    EXPECT_EQ(out.report->finish(), ReportEnd::Placed); // asked again, the same answer
    std::vector<SectionNameRow> names = SectionNameTable(out.run.records);
    const std::string walk = DistributeBodies(names, BodyTable(out.run.bodies), kGreekSeparators).report;
    ASSERT_GT(walk.size(), size_t{5} << 20);
    EXPECT_EQ(Bytes(dir / kSectionsFlowsFile), walk);

    const std::string scratch = std::string("~") + kSectionsFlowsFile;
    fs::create_directories(dir / scratch / "held"); // a folder where the report is written
    NetworkCalcInput again = Input(400);
    again.settings.meanVelocity = 0.5f;
    NetworkCalcOutcome failed = CalculateNetwork(again);
    ASSERT_TRUE(failed.calculated);
    EXPECT_EQ(failed.report->finish(), ReportEnd::Failed);
    EXPECT_FALSE(failed.report->error().empty());
    fs::remove_all(dir / scratch);
    EXPECT_FALSE(fs::exists(dir / kSectionsFlowsFile));
    // the results stay: this run's, not the earlier one's
    ASSERT_NE(failed.run.records[0].SectionDrop, out.run.records[0].SectionDrop);
    EXPECT_FLOAT_EQ(ReadDataRes()[0].SectionDrop, failed.run.records[0].SectionDrop);

    NetworkCalcOutcome abandoned = CalculateNetwork(Input(400));
    ASSERT_TRUE(abandoned.calculated);
    abandoned.report->abandon();
    EXPECT_EQ(abandoned.report->finish(), ReportEnd::NoReport);
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().front(), '~') << e.path();
    EXPECT_FALSE(fs::exists(dir / kSectionsFlowsFile));
}

// A large network's files hold its run's records, and every section record
// of the final section file its own results over its stored bytes.
TEST_F(NetworkCalcTest, ALargeNetworksFilesHoldEveryRecordOfItsRun) {
    std::vector<LevelData> levels;
    for (int l = 0; l < 400; ++l)
        levels.push_back(
            LevelData{3.0f + 0.1f * static_cast<float>(l % 4), 75.3f * static_cast<float>(1 + l % 5), 1000});
    WriteLibrary(LargeSteelLibrary());
    const std::vector<FloorRecord> sections = EndFeedNetwork(levels);
    WriteSections(sections);
    const std::string before = Bytes(dir / kEdgeFinalFile);
    NetworkCalcOutcome out = CalculateNetwork(Input(400));
    ASSERT_TRUE(out.calculated);
    out.report->finish();
    const NetworkRun &run = out.run;
    ASSERT_EQ(run.records.size(), sections.size());
    ASSERT_GT(run.records.size(), 1000u);
    std::string records, bodies, final = before;
    for (const DataResRecord &d : run.records)
        records += d.ToRecord().bytes();
    for (const DataResRecord &b : run.bodies)
        bodies += b.ToRecord().bytes();
    for (size_t n = 0; n < sections.size(); ++n) {
        FloorRecord f = SectionsOfImage(before.substr(n * FloorRecord::kLength, FloorRecord::kLength)).at(0);
        SetSectionResults(f, run.records[n], run.results.pipeLibraryNumber, run.results.pipeMaterial);
        PutSectionResults(f, final, n * FloorRecord::kLength);
    }
    EXPECT_EQ(Bytes(dir / kDataResFile), records);
    EXPECT_EQ(Bytes(dir / kBodiesFile), bodies);
    const std::string written = Bytes(dir / kEdgeFinalFile);
    ASSERT_EQ(written.size(), final.size());
    for (size_t n = 0; n < sections.size(); ++n)
        ASSERT_EQ(written.substr(n * FloorRecord::kLength, FloorRecord::kLength),
                  final.substr(n * FloorRecord::kLength, FloorRecord::kLength))
            << "section " << n + 1;
}

TEST_F(NetworkCalcTest, AnEmptyIntermediateFileIsRemovedWhicheverSetIsUsed) {
    WriteLibrary(SteelLibrary());
    WriteSections(ThreeSections());
    WriteSections({}, kInterFinalFile);
    EXPECT_TRUE(CalculateNetwork(Input()).calculated);
    EXPECT_FALSE(fs::exists(dir / kInterFinalFile));
    // Chosen after all, it gives no sections.
    WriteSections({}, kInterFinalFile);
    const NetworkCalcOutcome out = CalculateNetwork(Input(3, 2));
    EXPECT_EQ(out.set, SectionFileSet::IntermediateFeed);
    EXPECT_EQ(out.run.end, CalcEnd::NotDistributed);
    EXPECT_FALSE(fs::exists(dir / kInterFinalFile));
}

TEST_F(NetworkCalcTest, AnAlreadyMergedLevelIsCalculatedInPlace) {
    // Without the four sections of the window, the merged section of an
    // earlier calculation is calculated as it is: no second merge.
    WriteLibrary(SteelLibrary());
    FloorRecord merged = Body(1, "ANT/ANT", 24, 1200, 1000);
    WriteSections({merged});
    NetworkCalcInput in = Input(1, 1);
    in.singleLevel = true;
    const NetworkCalcOutcome out = CalculateNetwork(in);
    ASSERT_TRUE(out.calculated);
    EXPECT_EQ(out.levelCount, std::optional<std::int16_t>(1));
    const auto after = ReadSections();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FLOAT_EQ(after[0].Length, 24);
    EXPECT_FLOAT_EQ(after[0].Flow, 1200);
    EXPECT_FLOAT_EQ(after[0].ResultMark, -1);
    EXPECT_EQ(out.run.results.indexPath, "  1-");
}

// The outputs of a run are one change: a run killed at any step leaves,
// after the next start's recovery, the earlier run's files or the new
// run's, every one of them, and no scratch file.  The flow report, never
// flushed, goes with them: beside the new run's files there is no report
// or the new one, never the earlier run's.
TEST_F(NetworkCalcTest, ARunKilledAtAnyStepLeavesTheEarlierOutputsOrTheNewOnes) {
    const char *outputs[] = {kDataResFile, kBodiesFile, kStatistFile, kEdgeFinalFile};
    StudyWorkFiles work;
    for (const char *name : kNetworkWorkFiles)
        work.all.emplace_back(name);
    work.levels = "UNARFLOORS.TMP";
    const auto read = [](const fs::path &file) {
        return fs::exists(file) ? Bytes(file) : std::string("(none)");
    };
    auto outputsOf = [&](const fs::path &folder) {
        std::map<std::string, std::string> out;
        for (const char *name : outputs)
            out[name] = read(folder / name);
        return out;
    };
    auto prepare = [&](const fs::path &folder) {
        fs::create_directories(folder);
        WriteRecordFile(folder / "0003.fvt", SteelLibrary());
        // an earlier run on a body of another flow, so of another report;
        // the building changed since
        std::vector<FloorRecord> earlier = ThreeSections();
        earlier[1].Flow = 600;
        WriteRecordFile(folder / kEdgeFinalFile, earlier);
        NetworkCalcInput in = Input();
        in.folder = folder;
        in.settings.meanVelocity = 0.5f; // an earlier run of other results
        ASSERT_TRUE(CalculateNetwork(in).calculated);
        WriteRecordFile(folder / kEdgeFinalFile, ThreeSections());
    };
    auto run = [&](const fs::path &folder) {
        NetworkCalcInput in = Input();
        in.folder = folder;
        CalculateNetwork(in);
    };
    const fs::path whole = dir / "whole";
    prepare(whole);
    const auto before = outputsOf(whole);
    const std::string reportBefore = read(whole / kSectionsFlowsFile);
    const int steps = CountCommitSteps([&] { run(whole); });
    const auto after = outputsOf(whole);
    const std::string reportAfter = read(whole / kSectionsFlowsFile);
    ASSERT_NE(before, after);
    for (const auto &[name, bytes] : after)
        ASSERT_NE(bytes, "(none)") << name;
    ASSERT_NE(reportBefore, "(none)");
    ASSERT_NE(reportAfter, "(none)");
    ASSERT_NE(reportBefore, reportAfter);
    ASSERT_GT(steps, 6);

    int sawBefore = 0, sawAfter = 0, sawNoReport = 0;
    for (int k = 1; k <= steps; ++k) {
        const fs::path folder = dir / std::to_string(k);
        prepare(folder);
        ASSERT_TRUE(RunKilledAtStep(k, [&] { run(folder); })) << "step " << k;
        ASSERT_TRUE(RecoverWorkFilesAtStart(folder, work).ok) << "step " << k; // the next start
        const auto now = outputsOf(folder);
        const std::string report = read(folder / kSectionsFlowsFile);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << k;
        if (now == before) {
            EXPECT_EQ(report, reportBefore) << "killed at step " << k;
            ++sawBefore;
        } else if (now == after) {
            EXPECT_TRUE(report == "(none)" || report == reportAfter) << "killed at step " << k;
            ++sawAfter;
            sawNoReport += report == "(none)";
        }
        for (const auto &e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '~') << "step " << k << ": " << e.path();
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
    EXPECT_GT(sawNoReport, 0);
}
