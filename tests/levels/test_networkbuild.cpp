/*
 * Tests for the network build. Each test writes loop sheets and numbered levels into a temporary
 * folder, runs BuildNetworkFiles or WriteSingleLevelNetwork, and checks the record files it
 * writes. The EDGE_* set is the end-fed network. The INTER_* set is written only for a boiler on
 * an inner level. Together the tests cover record order, section names, node numbers, refused
 * inputs, repeatable output, and failures injected through SetCommitHookForTest at named steps of
 * the commit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "levels/networkbuild.h"
#include "platform/recordcommit.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// Every test shares one temporary folder, so later calls overwrite the loops, levels and network
// files of earlier calls in the same test.
class NetworkBuild : public TempFolderTest {
protected:
    // levels given as loop lists, lengths 1, 2, 3 ... m; every sheet of
    // the lists is stored
    void Study(const std::vector<std::string> &lists, int sheets) {
        // Level i+1 gets lists[i] and the float i+1, so a call with three lists gives levels 1, 2
        // and 3 with values 1, 2 and 3. Every sheet from 1 to `sheets` is written whether or not a
        // list names it.
        WriteLoops(dir, RisingLoops(sheets));
        std::vector<FloorRecord> levels;
        for (size_t i = 0; i < lists.size(); ++i)
            levels.push_back(Level(static_cast<int>(i + 1), lists[i], static_cast<float>(i + 1)));
        WriteLevels(dir, levels);
    }
    // The load step on the levels as the level file holds them.
    NetworkBuildResult Build(std::int16_t boiler) {
        // The levels are read back from the level file rather than passed from memory, so each
        // build sees only what WriteLevels stored.
        return BuildNetworkFiles(dir, ReadLevels(dir), boiler, "");
    }
    // Reads a whole file of the folder as FloorRecords; the tests use it on both the double and
    // the final files.
    std::vector<FloorRecord> Final(const char *name) { return ReadAs<FloorRecord>(dir / name); }
};

// The expected bytes of a copy of level record `n` turned into a section.
FloorRecord Section(const FloorRecord &level, const char *name, int no, std::int16_t branch,
                    std::int16_t through, std::int16_t junction) {
    // Starts from a copy so every byte not set below, such as PumpHead or the counterflow tees,
    // stays as the level holds it.
    FloorRecord r = level;
    r.SectionName = name;
    // In the end-fed files the record number and section number of a section are the same value.
    r.RecNo = r.SectionNo = static_cast<std::int16_t>(no);
    r.TeesBranch = branch;
    r.TeesThrough = through;
    r.TeesJunction = junction;
    return r;
}

// Compares whole serialized records, so a difference in any field fails, including fields with no
// assertion of their own; the message names the record and both section names.
void ExpectSameFile(const std::vector<FloorRecord> &file, const std::vector<FloorRecord> &expected) {
    ASSERT_EQ(file.size(), expected.size());
    for (size_t i = 0; i < file.size(); ++i)
        EXPECT_EQ(file[i].ToRecord().bytes(), expected[i].ToRecord().bytes())
            << "record " << i + 1 << " " << file[i].SectionName << " vs " << expected[i].SectionName;
}

} // namespace

TEST_F(NetworkBuild, EndFeedThreeLevels) {
    WriteLoops(dir, RisingLoops(3));
    std::vector<FloorRecord> levels = {Level(1, "1", 3.f), Level(2, "2", 4.f), Level(3, "3", 5.f)};
    levels[0].TeesThrough = levels[1].TeesThrough = 1; // as the end command leaves them
    levels[2].TeesCounterflow = 2;
    levels[1].PumpHead = 9; // bytes of a copy are kept
    WriteLevels(dir, levels);
    const NetworkBuildResult result = Build(-1);
    // A boiler of -1 asks only for the end-fed set, so no intermediate plan is built.
    ASSERT_EQ(result.edge, BuildStatus::Ok);
    EXPECT_FALSE(result.interBuilt);

    // The top level stays in place but its Length is doubled, 5 to 10, and it becomes a level
    // body.
    FloorRecord top = levels[2];
    top.Length = 10.f;
    top.LevelBody = 1;
    // After the three supply records come the returns, copied from levels 2 and then 1 and
    // numbered 4 and 5, each with one junction tee. With N = 3 that gives 2N - 1 = 5 double
    // records.
    std::vector<FloorRecord> dbl = {levels[0], levels[1], top, Section(levels[1], "  3/4  ", 4, 0, 0, 1),
                                    Section(levels[0], "  4/ANT", 5, 0, 0, 1)};
    ExpectSameFile(Final("EDGE_DOUBLEFLOORS.TMP"), dbl);

    const StudySheets study = StudySheets::Read(dir);
    // Builds the expected body record of a level below the top. Its load, output, flow and
    // critical sheet come from SumSheetsData over the level's list, and it has a branch tee and a
    // length of 0.01.
    auto body = [&](int level, const char *name, const char *list, int no) {
        FloorRecord b;
        b.LevelNo = static_cast<std::int16_t>(level);
        b.SectionName = name;
        b.LoopList = list;
        const SheetSums s = SumSheetsData(study, list);
        b.LevelLoad = s.load;
        b.LevelOutput = s.output;
        b.Flow = s.flow;
        b.MaxLoopDrop = s.maxDrop;
        b.MaxDropSheet = s.maxSheet;
        b.Subject = "ΜΕΛΕΤΗ";
        b.RecNo = b.SectionNo = static_cast<std::int16_t>(no);
        b.TeesBranch = 1;
        b.LevelBody = 1;
        b.Length = 0.01f;
        return b;
    };
    // The final file is the double file followed by one body for each level below the top; the top
    // needs none, since its record already carries LevelBody 1.
    std::vector<FloorRecord> fin = dbl;
    fin.push_back(body(1, "  1/4  ", "1", 6));
    fin.push_back(body(2, "  2/3  ", "2", 7));
    ExpectSameFile(Final("EDGE_FINALFLOORS.TMP"), fin);

    const auto nodes = ReadAs<SheetNodeRecord>(dir / "EDGE_SHEETSNODES.TMP");
    ASSERT_EQ(nodes.size(), 3u);
    // For a level L below the top, the supply node is L and the return node is 2N - 1 - L, so with
    // N = 3 level 1 gives 1/4 and level 2 gives 2/3. The top shares level 2's pair.
    const std::pair<int, int> pairs[] = {{1, 4}, {2, 3}, {2, 3}};
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(nodes[s].RecNo, s + 1);
        EXPECT_EQ(nodes[s].SheetNo, s + 1);
        EXPECT_EQ(nodes[s].LevelNo, s + 1);
        EXPECT_EQ(nodes[s].SupplyNode, pairs[s].first);
        EXPECT_EQ(nodes[s].ReturnNode, pairs[s].second);
        EXPECT_EQ(nodes[s].Flag12, -1);
        EXPECT_EQ(nodes[s].LoopLoad, study.sheets[s].Load);
        EXPECT_EQ(nodes[s].LoopDrop, LoopDrop(study, study.sheets[s]));
    }
    // The build writes neither of these text files.
    EXPECT_FALSE(std::filesystem::exists(dir / "LEVEL_SHEETS.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "LEVELSHEETS_TECH.TXT"));
}

TEST_F(NetworkBuild, EndFeedTwoLevels) {
    Study({"1", "2"}, 2);
    ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
    const auto fin = Final("EDGE_FINALFLOORS.TMP");
    ASSERT_EQ(fin.size(), 4u);
    // With N = 2 the final file holds 3N - 2 = 4 records. The top's supply 1/2 is doubled from 2
    // to 4, and the body of level 1 has length 0.01.
    const char *names[] = {"ANT/1  ", "  1/2  ", "  2/ANT", "  1/2  "};
    const float lengths[] = {1.f, 4.f, 1.f, 0.01f};
    const int bodies[] = {0, 1, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fin[i].SectionName, names[i]);
        EXPECT_EQ(fin[i].Length, lengths[i]);
        EXPECT_EQ(fin[i].LevelBody, bodies[i]);
    }
    EXPECT_EQ(fin[2].TeesJunction, 1);
    // With two levels every sheet hangs between nodes 1 and 2.
    for (const SheetNodeRecord &n : ReadAs<SheetNodeRecord>(dir / "EDGE_SHEETSNODES.TMP")) {
        EXPECT_EQ(n.SupplyNode, 1);
        EXPECT_EQ(n.ReturnNode, 2);
    }
}

TEST_F(NetworkBuild, RenamedTopAndUnorderedLists) {
    WriteLoops(dir, RisingLoops(4));
    std::vector<FloorRecord> levels = {Level(1, "3,1"), Level(2, "4"), Level(3, "2")};
    // Names the top section 2/7, so node 7 is no longer the default that follows the levels.
    levels[2].SectionName = SectionNameOf("2", "7");
    WriteLevels(dir, levels);
    ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
    const auto fin = Final("EDGE_FINALFLOORS.TMP");
    ASSERT_EQ(fin.size(), 7u);
    EXPECT_EQ(fin[2].SectionName, "  2/7  ");
    // The returns go on from the top's end node, so they are numbered from 7 and 8 and not from 3
    // and 4.
    EXPECT_EQ(fin[3].SectionName, "  7/8  "); // the returns go on from node 7
    EXPECT_EQ(fin[4].SectionName, "  8/ANT");
    EXPECT_EQ(TrimmedText(fin[5].LoopList), "1,3"); // ascending whatever the order listed
    const auto nodes = ReadAs<SheetNodeRecord>(dir / "EDGE_SHEETSNODES.TMP");
    EXPECT_EQ(nodes[0].ReturnNode, 4); // the loops keep 2N - 1 - L
    // an intermediate boiler cannot renumber a renamed top: refused, the
    // end-feed set stands alone
    std::ofstream(dir / "INTER_FINALFLOORS.TMP") << "old plan";
    // With boiler 2 the end-fed set is still written, but the intermediate build is refused. The
    // stale INTER_FINALFLOORS.TMP written above must be gone afterwards, so no window can read it.
    const NetworkBuildResult r = Build(2);
    EXPECT_EQ(r.edge, BuildStatus::Ok);
    EXPECT_EQ(r.inter, BuildStatus::NodeNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir / "INTER_FINALFLOORS.TMP"));
    EXPECT_FALSE(BuildStatusText(r.inter).empty());
}

// With five levels and the boiler on level 3, the expected rows show the section numbers run 1, 3
// to 8, then 2 on the eighth record, then 10 to 12 for the bodies. Unlike the end-fed files, RecNo
// and SectionNo part company here, and no section 9 appears.
TEST_F(NetworkBuild, IntermediateFiveLevelsBoilerOnThree) {
    Study({"1", "2", "3", "4", "5"}, 5);
    const NetworkBuildResult r = Build(3);
    ASSERT_EQ(r.edge, BuildStatus::Ok);
    ASSERT_EQ(r.inter, BuildStatus::Ok);
    ASSERT_TRUE(r.interBuilt);
    struct Row {
        int sectionNo;
        const char *name;
        float length;
        int body, levelNo;
    } table[] = {
        {1, "ANT/1  ", 1, 0, 3},      {3, "  1/3  ", 3, 0, 0},
        {4, "  1/2  ", 4, 0, 0},      {5, "  2/5  ", 10, 1, 5},
        {6, "  5/4  ", 4, 0, 0},      {7, "  6/4  ", 3, 0, 0},
        {8, "  4/ANT", 1, 0, 0},      {2, "  3/6  ", static_cast<float>(2.0 + 0.01), 1, 1},
        {10, "  3/6  ", 0.01f, 1, 2}, {11, "  1/4  ", 0.01f, 1, 3},
        {12, "  2/5  ", 0.01f, 1, 4},
    };
    const auto fin = Final("INTER_FINALFLOORS.TMP");
    ASSERT_EQ(fin.size(), 11u);
    for (size_t i = 0; i < fin.size(); ++i) {
        EXPECT_EQ(fin[i].RecNo, i + 1);
        EXPECT_EQ(fin[i].SectionNo, table[i].sectionNo) << i + 1;
        EXPECT_EQ(fin[i].SectionName, table[i].name) << i + 1;
        EXPECT_EQ(fin[i].Length, table[i].length) << i + 1;
        EXPECT_EQ(fin[i].LevelBody, table[i].body) << i + 1;
        EXPECT_EQ(fin[i].LevelNo, table[i].levelNo) << i + 1;
    }
    EXPECT_EQ(fin[1].TeesThrough, 1);  // a supply section
    EXPECT_EQ(fin[4].TeesJunction, 1); // a return section
    EXPECT_EQ(fin[9].TeesThrough, 2);  // the boiler level's body
    EXPECT_EQ(fin[8].TeesThrough, 1);
    // Unlike the end-fed bodies, this body has a through tee and no branch tee.
    EXPECT_EQ(fin[8].TeesBranch, 0);
    // Sheets of levels 1 and 2 share nodes 3/6, the boiler level's sheet sits on 1/4, and levels 4
    // and 5 share 2/5.
    const std::pair<int, int> pairs[] = {{3, 6}, {3, 6}, {1, 4}, {2, 5}, {2, 5}};
    const auto nodes = ReadAs<SheetNodeRecord>(dir / "INTER_SHEETSNODES.TMP");
    ASSERT_EQ(nodes.size(), 5u);
    for (size_t s = 0; s < 5; ++s) {
        EXPECT_EQ(nodes[s].SupplyNode, pairs[s].first) << s + 1;
        EXPECT_EQ(nodes[s].ReturnNode, pairs[s].second) << s + 1;
    }
    // Eight double records, that is 2N - 2 for N = 5.
    EXPECT_EQ(Final("INTER_DOUBLEFLOORS.TMP").size(), 8u);
}

TEST_F(NetworkBuild, IntermediateThreeLevelsBoilerOnTwo) {
    // With three levels and the boiler on level 2, the final file holds 3N - 4 = 5 records.
    Study({"1", "2", "3"}, 3);
    ASSERT_TRUE(Build(2).interBuilt);
    const auto fin = Final("INTER_FINALFLOORS.TMP");
    ASSERT_EQ(fin.size(), 5u);
    const char *names[] = {"ANT/1  ", "  1/2  ", "  2/ANT", "  1/2  ", "  1/2  "};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(fin[i].SectionName, names[i]) << i + 1;
    // The top's supply is doubled here too, 3 to 6, and carries LevelBody 1.
    EXPECT_EQ(fin[1].Length, 6.f);
    EXPECT_EQ(fin[1].LevelBody, 1);
    EXPECT_EQ(fin[3].SectionNo, 2);
    EXPECT_EQ(fin[3].Length, static_cast<float>(2.0 + 0.01));
    EXPECT_EQ(fin[4].TeesThrough, 2);
    // Every sheet, on every level, hangs between nodes 1 and 2.
    for (const SheetNodeRecord &n : ReadAs<SheetNodeRecord>(dir / "INTER_SHEETSNODES.TMP")) {
        EXPECT_EQ(n.SupplyNode, 1);
        EXPECT_EQ(n.ReturnNode, 2);
    }
}

TEST_F(NetworkBuild, BoilerBelowTheTopShareItsNodesWithTheTop) {
    Study({"1", "2", "3", "4"}, 4);
    ASSERT_TRUE(Build(3).interBuilt);
    const auto nodes = ReadAs<SheetNodeRecord>(dir / "INTER_SHEETSNODES.TMP");
    // Sheets 3 and 4, on the boiler level and the top, both use nodes 1/3.
    for (size_t s : {2u, 3u}) {
        EXPECT_EQ(nodes[s].SupplyNode, 1);
        EXPECT_EQ(nodes[s].ReturnNode, 3);
    }
    const auto fin = Final("INTER_FINALFLOORS.TMP");
    EXPECT_EQ(fin[2].SectionName, "  1/3  "); // the top runs from 1 to N - 1
    EXPECT_EQ(fin[2].LevelBody, 1);
}

TEST_F(NetworkBuild, SweepOverLevelsAndBoilerPositions) {
    // Each end of a section name is either ANT or a node number in three characters. The start is
    // padded on the left and the end on the right, as in "  1/2  ".
    const std::regex wellFormed(R"((ANT| {2}\d| \d\d|\d{3})/(ANT|\d {2}|\d\d |\d{3}))");
    for (int N = 2; N <= 12; ++N) {
        std::vector<std::string> lists;
        int sheet = 0;
        for (int lv = 1; lv <= N; ++lv) {
            // one to three loops a level, listed high to low
            const int count = 1 + lv % 3;
            std::string list;
            for (int k = count; k >= 1; --k)
                list += (list.empty() ? "" : ",") + std::to_string(sheet + k);
            sheet += count;
            lists.push_back(list);
        }
        Study(lists, sheet);
        // B runs from -1 to N + 1 without 0. Only 1 < B < N gives an intermediate plan; -1, 1, N
        // and N + 1 give the end-fed set alone.
        for (int B = -1; B <= N + 1; ++B) {
            if (B == 0)
                continue;
            SCOPED_TRACE("N = " + std::to_string(N) + ", B = " + std::to_string(B));
            // The INTER files are removed before each build so a plan left by the previous B
            // cannot pass the checks below.
            for (const char *name :
                 {"INTER_FINALFLOORS.TMP", "INTER_DOUBLEFLOORS.TMP", "INTER_SHEETSNODES.TMP"})
                std::filesystem::remove(dir / name);
            const NetworkBuildResult r = Build(static_cast<std::int16_t>(B));
            ASSERT_EQ(r.edge, BuildStatus::Ok);
            const bool inter = 1 < B && B < N;
            ASSERT_EQ(r.interBuilt, inter);
            // For N = 5 this expects 9 double and 13 final records, and below 8 and 11 for the
            // intermediate set, matching the test with the boiler on level 3.
            EXPECT_EQ(Final("EDGE_DOUBLEFLOORS.TMP").size(), static_cast<size_t>(2 * N - 1));
            EXPECT_EQ(Final("EDGE_FINALFLOORS.TMP").size(), static_cast<size_t>(3 * N - 2));
            std::vector<std::string> sets = {"EDGE"};
            if (inter) {
                EXPECT_EQ(Final("INTER_DOUBLEFLOORS.TMP").size(), static_cast<size_t>(2 * N - 2));
                EXPECT_EQ(Final("INTER_FINALFLOORS.TMP").size(), static_cast<size_t>(3 * N - 4));
                sets.push_back("INTER");
            } else {
                EXPECT_FALSE(std::filesystem::exists(dir / "INTER_FINALFLOORS.TMP"));
            }
            // Every supply and return node of a sheet must be an end of some section in the same
            // set, so no sheet hangs on a node the network lacks.
            for (const std::string &set : sets) {
                std::set<int> named;
                for (const FloorRecord &f : Final((set + "_FINALFLOORS.TMP").c_str())) {
                    EXPECT_TRUE(std::regex_match(f.SectionName, wellFormed)) << f.SectionName;
                    named.insert(NodeValue(StartNode(f.SectionName)));
                    named.insert(NodeValue(EndNode(f.SectionName)));
                }
                const auto nodes = ReadAs<SheetNodeRecord>(dir / (set + "_SHEETSNODES.TMP"));
                EXPECT_EQ(nodes.size(), static_cast<size_t>(sheet));
                for (const SheetNodeRecord &n : nodes) {
                    EXPECT_TRUE(named.count(n.SupplyNode)) << set << " sheet " << n.SheetNo;
                    EXPECT_TRUE(named.count(n.ReturnNode)) << set << " sheet " << n.SheetNo;
                }
            }
            // the same inputs give the same bytes, whatever scratch lies about
            std::map<std::string, std::string> before;
            for (const char *name :
                 {"EDGE_DOUBLEFLOORS.TMP", "EDGE_FINALFLOORS.TMP", "EDGE_SHEETSNODES.TMP",
                  "INTER_DOUBLEFLOORS.TMP", "INTER_FINALFLOORS.TMP", "INTER_SHEETSNODES.TMP"})
                if (std::filesystem::exists(dir / name))
                    before[name] = Bytes(dir / name);
            // The scratch file is filled with junk and the sheet-node file gets 78 extra bytes.
            // The second build must give the same bytes, so the set is rewritten whole, and this
            // test passes only if the build neither appends to nor reads back these files.
            std::ofstream(dir / "TMP.TMP") << std::string(1200, 'x');
            std::ofstream(dir / "EDGE_SHEETSNODES.TMP", std::ios::app) << std::string(26 * 3, 'y');
            Build(static_cast<std::int16_t>(B));
            for (const auto &[name, bytes] : before)
                EXPECT_EQ(Bytes(dir / name), bytes) << name;
            EXPECT_EQ(Bytes(dir / "TMP.TMP"), std::string(1200, 'x')); // neither read nor written
        }
    }
}

TEST_F(NetworkBuild, RefusedPreconditionsLeaveThePreviousFiles) {
    // A good build first, so the files the refused builds must leave alone already exist.
    Study({"1,2", "3"}, 3);
    ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
    const std::string edge = Bytes(dir / "EDGE_FINALFLOORS.TMP");
    const std::string floors = Bytes(dir / "UNARFLOORS.TMP");
    struct Case {
        std::vector<FloorRecord> levels;
        BuildStatus status;
    } cases[] = {
        {{Level(1, "1,2,3")}, BuildStatus::TooFewLevels},
        {{Level(1, "1,2"), Level(2, "")}, BuildStatus::LevelWithoutLoops},
        {{Level(1, "1"), Level(2, "3")}, BuildStatus::SheetNotPlaced},
        {{Level(1, "1,2"), Level(2, "2,3")}, BuildStatus::SheetTwice},
        {{Level(1, "1,2"), Level(2, "3,9")}, BuildStatus::UnknownSheet},
        {{Level(1, "1,2"), Level(3, "3")}, BuildStatus::LevelMisnumbered},
    };
    for (const Case &c : cases) {
        WriteLevels(dir, c.levels);
        const NetworkBuildResult r = Build(-1);
        EXPECT_EQ(r.edge, c.status);
        EXPECT_EQ(Bytes(dir / "EDGE_FINALFLOORS.TMP"), edge);
        // Every refusal text says the network files were not created.
        EXPECT_NE(BuildStatusText(r.edge).find("ΔΕΝ"), std::string::npos);
    }
    // UNARFLOORS.TMP holds only whole records of 558 bytes.
    EXPECT_EQ(Bytes(dir / "UNARFLOORS.TMP").size() % 558, 0u);
    (void)floors;
}

// A failure anywhere on the way, part-way through the scratch files or when
// the change is committed: every network file as it was, no scratch file
// left, and the build reports that nothing was written.
TEST_F(NetworkBuild, AFailedWriteChangesNoNetworkFile) {
    const char *names[] = {"EDGE_DOUBLEFLOORS.TMP", "EDGE_SHEETSNODES.TMP",   "EDGE_FINALFLOORS.TMP",
                           "INTER_SHEETSNODES.TMP", "INTER_DOUBLEFLOORS.TMP", "INTER_FINALFLOORS.TMP"};
    // Reads all six network files, so one comparison covers both sets.
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (const char *n : names)
            out.push_back(Bytes(dir / n));
        return out;
    };
    // Names starting with '~' are taken as the build's scratch files.
    auto scratchLeft = [&] {
        for (const auto &e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().front() == '~')
                return true;
        return false;
    };
    struct Case {
        const char *step;
        int at; // the how-many-th time the step is reached
    } cases[] = {{"scratch written", 1},
                 {"scratch written", 2},
                 {"scratch written", 4},
                 {"scratch written", 6},
                 {"prepared", 1}};
    for (const Case &c : cases) {
        Study({"1", "2", "3"}, 3);
        // Builds both sets with boiler 2 so all six files exist before the failing build.
        ASSERT_EQ(Build(2).edge, BuildStatus::Ok);
        const std::vector<std::string> before = snapshot();
        // Swapping sheets 1 and 2 and changing the lengths means a completed build would change
        // the files, so an unchanged snapshot shows nothing was written.
        WriteLevels(dir, {Level(1, "2", 7.f), Level(2, "1", 8.f), Level(3, "3", 9.f)});
        int reached = 0;
        SetCommitHookForTest([&](const char *step) {
            if (std::string(step) == c.step && ++reached == c.at)
                throw RecordFileError("disk full");
        });
        const NetworkBuildResult r = Build(2);
        // The hook is cleared before any check, so a failed assertion cannot leave it armed for
        // the next case.
        SetCommitHookForTest(nullptr);
        EXPECT_EQ(r.edge, BuildStatus::FileError) << c.step << " " << c.at;
        EXPECT_FALSE(r.interBuilt);
        EXPECT_NE(r.error.find("disk full"), std::string::npos);
        EXPECT_EQ(snapshot(), before) << c.step << " " << c.at;
        EXPECT_FALSE(scratchLeft()) << c.step << " " << c.at;
    }
    // the single-level files alike
    WriteLevels(dir, {Level(1, "1,2,3", 6.f)});
    const std::vector<std::string> before = snapshot();
    int reached = 0;
    SetCommitHookForTest([&](const char *step) {
        if (std::string(step) == "scratch written" && ++reached == 2)
            throw RecordFileError("disk full");
    });
    // Unlike BuildNetworkFiles, this call lets the RecordFileError out instead of returning a
    // status.
    EXPECT_THROW(WriteSingleLevelNetwork(dir, Level(1, "1,2,3", 6.f), ""), RecordFileError);
    SetCommitHookForTest(nullptr);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(scratchLeft());
    // and the next try writes the whole set
    WriteLevels(dir, {Level(1, "2", 7.f), Level(2, "1", 8.f), Level(3, "3", 9.f)});
    ASSERT_EQ(Build(2).edge, BuildStatus::Ok);
    // With the hook gone, the next build writes the new levels, so the files now differ from the
    // snapshot.
    EXPECT_NE(snapshot(), before);
    EXPECT_FALSE(scratchLeft());
}

// A failure after the commit point: once, the change is finished at once;
// for good, the part-made set goes whole (the files are built again) and
// the message says so.  Never a mixed set, a scratch file or a marker left.
TEST_F(NetworkBuild, AFailureAfterTheCommitPointFinishesOrRemovesTheWholeSet) {
    // Lists any scratch file or ".BAD" marker left in the folder.
    auto leftOver = [&] {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.front() == '~' || name.ends_with(".BAD"))
                out.push_back(name);
        }
        return out;
    };
    const char *set[] = {"EDGE_DOUBLEFLOORS.TMP", "EDGE_SHEETSNODES.TMP", "EDGE_FINALFLOORS.TMP"};
    for (const bool forGood : {false, true}) {
        Study({"1", "2", "3"}, 3);
        ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
        WriteLevels(dir, {Level(1, "2", 7.f), Level(2, "1", 8.f), Level(3, "3", 9.f)});
        int renamed = 0;
        SetCommitHookForTest([&](const char *step) {
            // the first rename made, the second refused (once or every time)
            if (std::string(step) == "renamed" && ++renamed >= 2 && (forGood || renamed == 2))
                throw RecordFileError("rename refused");
        });
        const NetworkBuildResult r = Build(-1);
        SetCommitHookForTest(nullptr);
        EXPECT_TRUE(leftOver().empty()) << forGood << ": " << leftOver().front();
        if (!forGood) {
            // A single refusal is retried within the same build, so the status is Ok, and a clean
            // rebuild gives the same bytes.
            EXPECT_EQ(r.edge, BuildStatus::Ok);
            const std::string built = Bytes(dir / "EDGE_FINALFLOORS.TMP");
            // the set is the one a build without failure writes
            ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
            EXPECT_EQ(Bytes(dir / "EDGE_FINALFLOORS.TMP"), built);
            continue;
        }
        EXPECT_EQ(r.edge, BuildStatus::FileError);
        for (const char *name : set)
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
        // After a lasting failure all three EDGE files are gone, not left as a mix of old and new,
        // and the error text says they were deleted.
        EXPECT_NE(r.error.find("διαγράφηκαν"), std::string::npos) << r.error;
        // the next build writes the set whole
        ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
        for (const char *name : set)
            EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    // a file the rename would refuse (here a folder) is refused before the
    // commit point: nothing changes
    Study({"1", "2", "3"}, 3);
    ASSERT_EQ(Build(-1).edge, BuildStatus::Ok);
    const std::string dbl = Bytes(dir / "EDGE_DOUBLEFLOORS.TMP");
    std::filesystem::remove(dir / "EDGE_FINALFLOORS.TMP");
    // A folder with content in place of the final file makes that file impossible to replace. The
    // build must notice this before the commit point, so the double file keeps its old bytes and
    // no commit is left pending.
    std::filesystem::create_directories(dir / "EDGE_FINALFLOORS.TMP" / "held");
    WriteLevels(dir, {Level(1, "2", 7.f), Level(2, "1", 8.f), Level(3, "3", 9.f)});
    EXPECT_EQ(Build(-1).edge, BuildStatus::FileError);
    EXPECT_EQ(Bytes(dir / "EDGE_DOUBLEFLOORS.TMP"), dbl);
    EXPECT_TRUE(leftOver().empty());
    EXPECT_FALSE(CommitPending(dir));
}

// The plan of an intermediate boiler goes with the build of an end-fed
// network, so that no window reads it in place of the new one.
TEST_F(NetworkBuild, AnEndFedBuildRemovesAnIntermediatePlan) {
    Study({"1", "2", "3"}, 3);
    ASSERT_EQ(Build(2).edge, BuildStatus::Ok);
    for (const char *name : {"INTER_SHEETSNODES.TMP", "INTER_DOUBLEFLOORS.TMP", "INTER_FINALFLOORS.TMP"})
        ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
    // Boilers -1, 1 and 4 all give an end-fed build, 4 being above the three levels. Each round
    // first rebuilds with boiler 2, so the INTER files exist before the build that must remove
    // them.
    for (const std::int16_t boiler : {std::int16_t(-1), std::int16_t(1), std::int16_t(4)}) {
        ASSERT_EQ(Build(2).edge, BuildStatus::Ok);
        const NetworkBuildResult r = Build(boiler);
        EXPECT_EQ(r.edge, BuildStatus::Ok) << boiler;
        EXPECT_FALSE(r.interBuilt) << boiler;
        for (const char *name : {"INTER_SHEETSNODES.TMP", "INTER_DOUBLEFLOORS.TMP", "INTER_FINALFLOORS.TMP"})
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << boiler << " " << name;
    }
}

TEST(NetworkBuildText, ASheetOnTwoLevels) {
    // The two lines of the text are separated by a carriage return.
    EXPECT_EQ(BuildStatusText(BuildStatus::SheetTwice),
              "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΑΝΗΚΟΥΝ ΣΕ ΠΕΡΙΣΣΟΤΕΡΑ ΑΠΟ ΕΝΑ ΕΠΙΠΕΔΟ !!...\r"
              "... Τα Αρχεία τού Δικτύου ΔΕΝ δημιουργήθηκαν ...");
}

TEST_F(NetworkBuild, SingleLevelFiles) {
    struct Case {
        std::vector<LoopSpec> loops;
        std::int16_t maxSheet, twinSheet;
        float length4;
    };
    std::vector<LoopSpec> first(3), elsewhere(3), zero(2);
    // In `first` the largest drop is on sheet 1, in `elsewhere` on sheet 3, and in `zero` no sheet
    // has a drop.
    first[0].r = 20; // the largest drop on sheet 1
    first[0].len = 33;
    elsewhere[2].r = 20;
    elsewhere[2].len = 44;
    zero[0].r = zero[1].r = 0;
    zero[0].len = 15;
    // Each case gives the expected critical sheet, the sheet recorded on the second record, and
    // the Length of the fourth record, which is the critical sheet's len, 33 or 44. With no
    // critical sheet, MaxLoopSheet is 0 and the length comes from sheet 1, 15.
    const Case cases[] = {
        {first, 1, 2, 33},
        {elsewhere, 3, 1, 44},
        {{LoopSpec{}}, 1, 1, 20},
        {zero, 0, 1, 15}, // no critical sheet: sheet 1's length
    };
    for (const Case &c : cases) {
        WriteLoops(dir, c.loops);
        WriteLevels(dir, {Level(1, "1", 6.5f)});
        // longer files of an earlier plan
        std::ofstream(dir / "EDGE_DOUBLEFLOORS.TMP") << std::string(558 * 5, 'z');
        std::ofstream(dir / "EDGE_FINALFLOORS.TMP") << std::string(558 * 7, 'z');
        const SingleLevelTotals st = WriteSingleLevelNetwork(dir, Level(1, "1", 6.5f), "").totals;
        const auto dbl = Final("EDGE_DOUBLEFLOORS.TMP");
        const auto fin = Final("EDGE_FINALFLOORS.TMP");
        ASSERT_EQ(dbl.size(), 3u);
        ASSERT_EQ(fin.size(), 4u);
        // The first three records of the final file are the double file byte for byte.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dbl[i].ToRecord().bytes(), fin[i].ToRecord().bytes());
        std::string list;
        for (size_t s = 1; s <= c.loops.size(); ++s)
            list += (s > 1 ? "," : "") + std::to_string(s);
        EXPECT_EQ(st.AllLoopsList, list);
        EXPECT_EQ(st.MaxLoopSheet, c.maxSheet);
        EXPECT_EQ(fin[0].SectionName, "ANT/1  ");
        EXPECT_EQ(fin[0].Length, 6.5f);
        EXPECT_EQ(fin[0].LevelNo, 0);
        EXPECT_EQ(fin[2].SectionName, "  2/ANT");
        EXPECT_EQ(fin[2].Length, 6.5f);
        EXPECT_EQ(fin[2].SectionNo, 3);
        // Record 2's list begins with sheet 2 and it carries half the total load and flow, at
        // length 0.01.
        EXPECT_EQ(fin[1].LoopList.substr(0, 2), "2 ");
        EXPECT_EQ(fin[1].MaxDropSheet, c.twinSheet);
        EXPECT_EQ(fin[1].Length, 0.01f);
        EXPECT_EQ(fin[1].LevelLoad, st.AllLoopsLoad / 2);
        EXPECT_EQ(fin[1].Flow, st.AllLoopsFlow / 2);
        EXPECT_EQ(fin[3].LevelNo, 1);
        EXPECT_EQ(TrimmedText(fin[3].LoopList), list);
        EXPECT_EQ(fin[3].MaxDropSheet, c.maxSheet);
        EXPECT_EQ(fin[3].MaxLoopDrop, st.MaxLoopPressure);
        EXPECT_EQ(fin[3].Length, c.length4);
        EXPECT_EQ(fin[3].LevelBody, 1);
        // No record of a single-level network has tees or valves.
        for (const FloorRecord &f : fin) {
            EXPECT_EQ(f.TeesThrough + f.TeesBranch + f.TeesJunction + f.Valves, 0);
            EXPECT_EQ(TrimmedText(f.Subject), "ΜΕΛΕΤΗ");
        }
    }
    // the loop list of the level body at its 200 characters: 70 sheets fill
    // it exactly; a 71st ends the stored list at its last whole number
    for (int sheets : {70, 71}) {
        WriteLoops(dir, RisingLoops(sheets));
        WriteLevels(dir, {Level(1, "1", 6.5f)});
        const SingleLevelTotals st = WriteSingleLevelNetwork(dir, Level(1, "1", 6.5f), "").totals;
        std::string seventy;
        for (int s = 1; s <= 70; ++s)
            seventy += (s > 1 ? "," : "") + std::to_string(s);
        ASSERT_EQ(seventy.size(), 200u);
        // The totals keep the full list, including ",71", even when the stored record cannot.
        EXPECT_EQ(st.AllLoopsList, sheets == 70 ? seventy : seventy + ",71");
        const auto fin = Final("EDGE_FINALFLOORS.TMP");
        ASSERT_EQ(fin.size(), 4u);
        EXPECT_EQ(fin[3].LoopList, seventy) << sheets;
        // With rising loops the last sheet is the critical one, so 71 is named even though it
        // falls outside the stored list.
        EXPECT_EQ(fin[3].MaxDropSheet, sheets) << sheets;
    }
}
