// The study as files: work files, the start-up's test, study names, save
// and open of study sets (also killed at every step), and "Studies.std".
#include <gtest/gtest.h>

#include "tests/support/killsteps.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <limits>
#include <iterator>
#include <map>
#include <unistd.h>

#include "foundation/filetimes.h"
#include "foundation/text.h"
#include "levels/levelfiles.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "sheets/roomlinks.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "apps/study/studyworkfiles.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A study of `sheets` sheets whose owners carry `mark`.
void MakeStudy(const fs::path &folder, int sheets, const std::string &mark) {
    std::vector<test::StoredSheetSpec> study;
    for (int s = 1; s <= sheets; ++s) {
        test::StoredSheetSpec spec;
        spec.sheet.Subject = "ΜΕΛΕΤΗ " + mark;
        spec.sheet.Ownership = mark + std::to_string(s);
        spec.sheet.Pipe = "Φ16x1";
        spec.sheet.Calculated = -1;
        spec.sheet.Category = 1;
        spec.bodies.push_back({"Σ1", 1000, 20, "II/905", "II/905/10", 85});
        study.push_back(spec);
    }
    test::WriteStudy(folder, study);
}

// The loop records `loops` with the body load of record `record` (from 0)
// replaced by `load`, as a damaged file holds it.
std::string WithLoad(std::string loops, size_t record, float load) {
    Record r(LoopRecord::kLength);
    r.bytes() = loops.substr(record * LoopRecord::kLength, LoopRecord::kLength);
    LoopRecord::Set(r, &LoopRecord::Load, load);
    loops.replace(record * LoopRecord::kLength, LoopRecord::kLength, r.bytes());
    return loops;
}

class StudyFiles : public test::TempFolderTest {
protected:
    fs::path Sht(const std::string &base) { return StudyFolder(dir) / (base + ".sht"); }
};

} // namespace

TEST(StudyWorkFiles, EachStagesFilesComposedOnceInTheirOrder) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    EXPECT_EQ(files.levels, "UNARFLOORS.TMP");
    EXPECT_EQ(files.levelsRecordLength, 558u); // the level record, as the levels give it
    const std::vector<std::string> expected = {"SHEETS.TMP",
                                               "LOOPS.TMP",
                                               "SIZING.TMP",
                                               "UNARFLOORS.TMP",
                                               "ThisSomataFile.tmp",
                                               "NETCHOICES.TMP",
                                               "HEATPUMP.TMP",
                                               "ROOMS.TMP",
                                               "ROOMLINKS.TMP",
                                               "Studies.std",
                                               "DUMMY.TMP",
                                               "EDGE_DOUBLEFLOORS.TMP",
                                               "INTER_DOUBLEFLOORS.TMP",
                                               "EDGE_FINALFLOORS.TMP",
                                               "INTER_FINALFLOORS.TMP",
                                               "EDGE_SHEETSNODES.TMP",
                                               "INTER_SHEETSNODES.TMP",
                                               "RECNOFFF.TXT",
                                               "LEVEL_SHEETS.TXT",
                                               "LEVELSHEETS_TECH.TXT",
                                               "TMP.TMP",
                                               "DATARES.TMP",
                                               "SOMATA.@@@",
                                               "SOMATA.TMP",
                                               "STATIST.TMP",
                                               "SectionsFlows.txt",
                                               "LIQUID.TMP",
                                               "EDGE.TMP"};
    EXPECT_EQ(files.all, expected);
    // a revival keeps the sheets, their sizing side file, the levels, the
    // sizing copy and the later stages' side files; an open also keeps the
    // study index
    EXPECT_EQ(files.derived, std::vector<std::string>(expected.begin() + 9, expected.end()));
    EXPECT_EQ(files.network, std::vector<std::string>(expected.begin() + 10, expected.end()));
    // the network's choices, the heat pump's entries, the rooms and the
    // rooms the bodies name go with the set, beside it as ".nch", ".hpm",
    // ".rms" and ".rml", each read to its own bound
    ASSERT_EQ(files.sideFiles.size(), 4u);
    EXPECT_EQ(files.sideFiles[0].work, "NETCHOICES.TMP");
    EXPECT_EQ(files.sideFiles[0].extension, ".nch");
    EXPECT_EQ(files.sideFiles[1].work, "HEATPUMP.TMP");
    EXPECT_EQ(files.sideFiles[1].extension, ".hpm");
    EXPECT_EQ(files.sideFiles[2].work, "ROOMS.TMP");
    EXPECT_EQ(files.sideFiles[2].extension, ".rms");
    EXPECT_EQ(files.sideFiles[3].work, "ROOMLINKS.TMP");
    EXPECT_EQ(files.sideFiles[3].extension, ".rml");
    EXPECT_EQ(files.sideFiles[3].most, kMostRoomLinksFileBytes);
    EXPECT_EQ(files.levels, "UNARFLOORS.TMP");
}

TEST_F(StudyFiles, WorkFileSetIsDeletedWholeOrWhatIsDerived) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    for (const std::string &f : files.all)
        Put(dir / f, "x");
    Put(dir / "keep.ths", "x");
    EXPECT_TRUE(KillUselessFiles(dir, files).empty());
    for (size_t i = 0; i < files.all.size(); ++i)
        EXPECT_EQ(fs::exists(dir / files.all[i]), i < 9) << files.all[i];
    EXPECT_TRUE(KillUnarTemporaries(dir, files).empty());
    for (const std::string &f : files.all)
        EXPECT_FALSE(fs::exists(dir / f)) << f;
    EXPECT_TRUE(fs::exists(dir / "keep.ths"));
    EXPECT_TRUE(KillUnarTemporaries(dir, files).empty()); // missing files are skipped
}

TEST_F(StudyFiles, TheStartUpMatrix) {
    struct Case {
        const char *name;
        int sheets, loops; // -1 missing, else the length
        InterruptedStudy expected;
    } cases[] = {
        {"nothing", -1, -1, InterruptedStudy::None},
        {"both with data", 196, 2384, InterruptedStudy::Offer},
        {"loops empty", 196, 0, InterruptedStudy::Orphan},
        {"sheets empty, loops with data", 0, 2384, InterruptedStudy::Discard},
        {"sheets empty, loops missing", 0, -1, InterruptedStudy::Discard},
        {"orphan sheets", 196, -1, InterruptedStudy::Orphan},
        {"orphan loops", -1, 2384, InterruptedStudy::Discard},
        {"loops empty alone", -1, 0, InterruptedStudy::None},
    };
    for (const Case &c : cases) {
        fs::remove(dir / kSheetsFile);
        fs::remove(dir / kLoopsFile);
        if (c.sheets >= 0)
            Put(dir / kSheetsFile, std::string(static_cast<size_t>(c.sheets), 'x'));
        if (c.loops >= 0)
            Put(dir / kLoopsFile, std::string(static_cast<size_t>(c.loops), 'x'));
        EXPECT_EQ(FindInterruptedStudy(dir), c.expected) << c.name;
    }
}

TEST_F(StudyFiles, StudyNamesAreBaseNamesOnly) {
    const std::string longest(kMaxStudyNameLength, 'a');
    struct Case {
        std::string name;
        StudyNameFault expected;
    } cases[] = {
        {"Πολυκατοικία Οδού Αθηνάς 12", StudyNameFault::None},
        {"  Κτίριο Α  ", StudyNameFault::None},
        {longest, StudyNameFault::None},
        {longest + "β", StudyNameFault::TooLong},
        {"", StudyNameFault::Empty},
        {"   ", StudyNameFault::Empty},
        {"../Μελέτη", StudyNameFault::Separator},
        {"a/b", StudyNameFault::Separator},
        {"a\\b", StudyNameFault::Separator},
        {"a..b", StudyNameFault::DotDot},
        {"..", StudyNameFault::DotDot},
        {".κρυφή", StudyNameFault::Hidden},
        {"~SHEETS", StudyNameFault::Hidden},
        {"a\tb", StudyNameFault::Control},
        {std::string("a\nb"), StudyNameFault::Control},
        {"a\xC2\x85"
         "b",
         StudyNameFault::Control},
        {"名前", StudyNameFault::NotGreekCodePage},
        {"\xFF\xFE", StudyNameFault::NotGreekCodePage},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckStudyName(c.name), c.expected) << c.name;
    EXPECT_EQ(StudyFileFor(dir, "  Κτίριο Α "), dir / "TVLFiles" / "Κτίριο Α.sht");
    EXPECT_EQ(StudyBaseName(dir / "TVLFiles" / "Κτίριο Α.sht"), "Κτίριο Α");
}

TEST_F(StudyFiles, SaveCopiesExactlyTheStudysFiles) {
    // no study yet: nothing is saved, not even the folder made
    EXPECT_EQ(SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::NoSheets);
    EXPECT_FALSE(fs::exists(StudyFolder(dir)));

    MakeStudy(dir, 3, "Α");
    Put(dir / ComposedStudyWorkFiles().levels, std::string(2 * 558, 'L'));
    StudySaveResult r = SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles());
    EXPECT_EQ(r.kind, StudySaveResult::Kind::Saved);
    EXPECT_EQ(r.sheetCount, 3);
    EXPECT_TRUE(r.loops && r.levels);
    EXPECT_EQ(Bytes(Sht("Α")), Bytes(dir / kSheetsFile));
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".lps")), Bytes(dir / kLoopsFile));
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".unf")), Bytes(dir / ComposedStudyWorkFiles().levels));

    // a record holding a marker alone (an earlier version marked a sheet
    // calculated before it was ever stored, and a crash left it) stays out
    // of the set, which opens again
    {
        Record marker(SheetRecord::kLength);
        SheetRecord::Set(marker, &SheetRecord::Calculated, -1.0f);
        std::ofstream(dir / kSheetsFile, std::ios::binary | std::ios::app) << marker.bytes();
    }
    ASSERT_EQ(StoredSheetCount(dir), 4);
    r = SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles());
    EXPECT_EQ(r.sheetCount, 3);
    EXPECT_EQ(Bytes(Sht("Α")), Bytes(dir / kSheetsFile).substr(0, 3 * 196));
    EXPECT_EQ(CheckStudySet(Sht("Α"), ComposedStudyWorkFiles()), StudySetFault::None);

    // saved again without levels: the old ".unf" of the name goes
    fs::remove(dir / ComposedStudyWorkFiles().levels);
    MakeStudy(dir, 2, "Β");
    r = SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles());
    EXPECT_FALSE(r.levels);
    EXPECT_EQ(Bytes(Sht("Α")), Bytes(dir / kSheetsFile));
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Α"), ".unf")));
    // an empty levels file is no levels either
    Put(dir / ComposedStudyWorkFiles().levels, "");
    r = SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles());
    EXPECT_EQ(r.kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(r.levels);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Α"), ".unf")));
    for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
        EXPECT_NE(e.path().filename().string().front(), '~') << e.path();
}

// The network's choices go with the set byte for byte, as the sizing side
// file does: saved beside it, opened back, copied with it; a set without
// them removes the open study's, and a save without them removes the set's.
TEST_F(StudyFiles, TheNetworkChoicesGoWithTheSet) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    const std::string choices = "TERVAN NETWORK CHOICES 1\nvalve\tΣειρά Α\n";
    MakeStudy(dir, 2, "Α");
    Put(dir / "NETCHOICES.TMP", choices);
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".nch")), choices);

    // a study without choices, saved under another name: no ".nch" there
    fs::remove(dir / "NETCHOICES.TMP");
    MakeStudy(dir, 1, "Β");
    ASSERT_EQ(SaveStudy(dir, Sht("Β"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Β"), ".nch")));

    // opening Α brings its choices, opening Β takes them away again
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(dir / "NETCHOICES.TMP"), choices);
    ASSERT_EQ(OpenStudy(dir, Sht("Β"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(dir / "NETCHOICES.TMP"));

    // Α saved again after its choices were dropped loses its ".nch"
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    fs::remove(dir / "NETCHOICES.TMP");
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Α"), ".nch")));

    // a copy of a set carries its choices; the file is one of the study's
    Put(dir / "NETCHOICES.TMP", choices);
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    const fs::path copy = dir / "elsewhere" / "Γ.sht";
    fs::create_directories(copy.parent_path());
    ASSERT_EQ(CopyStudySet(Sht("Α"), copy, files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(StudySetFile(copy, ".nch")), choices);
    EXPECT_TRUE(IsStudyFile(StudySetFile(Sht("Α"), ".nch"), Sht("Α"), dir, files));
    for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
        EXPECT_NE(e.path().filename().string().front(), '~') << e.path();
}

// The rooms the bodies name go with the set byte for byte, a file larger
// than the other side files' bound (a body of each of 4.095 sheets naming
// its room) too: saved, opened back after a study without them, copied.
TEST_F(StudyFiles, TheRoomLinksGoWithTheSet) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    MakeStudy(dir, 2, "Α");
    RoomLinks many;
    for (std::int16_t s = 1; s <= 4095; ++s)
        for (int r = 1; r <= 8; ++r)
            many.bodies[{s, r}] =
                RoomLink{RoomRef{"Όροφος " + std::to_string(s), "Δωμάτιο " + std::to_string(r)},
                         r == 1 ? std::optional<double>(12.5) : std::nullopt};
    const std::string links = RoomLinksBytes(many);
    ASSERT_GT(links.size(), kMostSideFileBytes);
    Put(dir / kRoomLinksFile, links);
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".rml")), links);

    fs::remove(dir / kRoomLinksFile);
    MakeStudy(dir, 1, "Β");
    ASSERT_EQ(SaveStudy(dir, Sht("Β"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Β"), ".rml")));

    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(dir / kRoomLinksFile), links);
    EXPECT_EQ(ReadRoomLinks(dir).links, many);
    ASSERT_EQ(OpenStudy(dir, Sht("Β"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(dir / kRoomLinksFile));

    const fs::path copy = dir / "elsewhere" / "Γ.sht";
    fs::create_directories(copy.parent_path());
    ASSERT_EQ(CopyStudySet(Sht("Α"), copy, files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(StudySetFile(copy, ".rml")), links);
}

// A save checks the set it would write as the open does: work files that
// would make a set the open refuses are refused, and the study folder stays
// as it was.
TEST_F(StudyFiles, ASaveOfDamagedWorkFilesIsRefusedAndChangesNothing) {
    MakeStudy(dir, 3, "Α");
    Put(dir / ComposedStudyWorkFiles().levels, std::string(558, 'L'));
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    const std::string sheets = Bytes(dir / kSheetsFile), loops = Bytes(dir / kLoopsFile);
    struct Case {
        const char *what;
        std::string sheets, loops, levels;
        StudySetFault fault;
    };
    const std::vector<Case> cases = {
        {"a level file of 600 bytes", sheets, loops, std::string(600, 'L'), StudySetFault::BadLevels},
        {"a loops file of 7.5 records", sheets.substr(0, 196), loops.substr(0, 298 * 15 / 2), "",
         StudySetFault::BadLoops},
        {"a sheets file of half a record", sheets.substr(0, 98), loops, "", StudySetFault::BadSheets},
        {"sheets without loops", sheets, "", "", StudySetFault::BadLoops},
        // sheets whose loops are missing in part: never a set of fewer sheets
        {"3 sheets, 7.5 loop records", sheets, loops.substr(0, 298 * 15 / 2), "", StudySetFault::BadLoops},
        {"3 sheets, 15.5 loop records", sheets, loops.substr(0, 298 * 31 / 2), "", StudySetFault::BadLoops},
        {"3 sheets, the last one's 8 loop records missing", sheets, loops.substr(0, 298 * 16), "",
         StudySetFault::BadLoops},
        {"3 sheets, the first one's 8 loop records missing", sheets, loops.substr(298 * 8), "",
         StudySetFault::BadLoops},
        {"a body load that is not a number", sheets, WithLoad(loops, 8, std::nanf("")), "",
         StudySetFault::BadLoads},
    };
    for (const Case &c : cases) {
        Put(dir / kSheetsFile, c.sheets);
        Put(dir / kLoopsFile, c.loops);
        Put(dir / ComposedStudyWorkFiles().levels, c.levels);
        std::map<fs::path, std::string> before;
        for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
            before[e.path()] = Bytes(e.path());
        const StudySaveResult r = SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles());
        EXPECT_EQ(r.kind, StudySaveResult::Kind::Damaged) << c.what;
        EXPECT_EQ(r.fault, c.fault) << c.what;
        std::map<fs::path, std::string> after;
        for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
            after[e.path()] = Bytes(e.path());
        EXPECT_TRUE(after == before) << c.what;
        EXPECT_EQ(CheckStudySet(Sht("Α"), ComposedStudyWorkFiles()), StudySetFault::None) << c.what;
    }
}

// A body load is a figure from 0 to what a load cell takes: any other
// stored value marks the file damaged, naming the sheet and row; a row
// without a body is read by no one.
TEST_F(StudyFiles, BodyLoadsThatAreNotLoadsAreFound) {
    MakeStudy(dir, 2, "Φ");
    const std::string loops = Bytes(dir / kLoopsFile);
    EXPECT_FALSE(FindDamagedLoad(loops));
    EXPECT_FALSE(FindDamagedStoredLoad(dir));
    const struct {
        float load;
        bool damaged;
    } cases[] = {{0, false},
                 {4600, false},
                 {static_cast<float>(kMaxBodyLoad), false},
                 {std::nanf(""), true},
                 {std::numeric_limits<float>::infinity(), true},
                 {-std::numeric_limits<float>::infinity(), true},
                 {-1, true},
                 {1.1e8f, true},
                 {1.0e30f, true}};
    for (const auto &c : cases) {
        const std::optional<DamagedLoad> found = FindDamagedLoad(WithLoad(loops, 8, c.load));
        EXPECT_EQ(found.has_value(), c.damaged) << c.load;
        if (found) {
            EXPECT_EQ(found->sheet, 2);
            EXPECT_EQ(found->row, 1);
        }
    }
    EXPECT_FALSE(FindDamagedLoad(WithLoad(loops, 9, std::nanf("")))) << "row 2 holds no body";
    Put(dir / kLoopsFile, WithLoad(loops, 8, std::numeric_limits<float>::infinity()));
    ASSERT_TRUE(FindDamagedStoredLoad(dir));
    EXPECT_EQ(FindDamagedStoredLoad(dir)->sheet, 2);
}

// The study kept in memory answers as its files do: a damaged load it was
// read with is found in it, and a file written over behind its back (a new
// file in its place, as an editor saves) is read again, damaged or mended.
TEST_F(StudyFiles, AKeptStudyFindsTheLoadsItsFilesHold) {
    MakeStudy(dir, 2, "Φ");
    const std::string sound = Bytes(dir / kLoopsFile);
    const std::string damaged = WithLoad(sound, 8, std::nanf(""));
    const auto replace = [&](const std::string &bytes) {
        Put(dir / "edited.tmp", bytes);
        fs::rename(dir / "edited.tmp", dir / kLoopsFile);
    };
    StudyCache kept;
    LoadStudy(dir, {}, kept);
    EXPECT_FALSE(FindDamagedStoredLoad(dir, kept));
    replace(damaged);
    std::optional<DamagedLoad> found = FindDamagedStoredLoad(dir, kept);
    ASSERT_TRUE(found) << "written behind the kept study's back";
    EXPECT_EQ(found->sheet, 2);
    EXPECT_EQ(found->row, 1);

    StudyCache keptDamaged;
    LoadStudy(dir, {}, keptDamaged);
    found = FindDamagedStoredLoad(dir, keptDamaged);
    ASSERT_TRUE(found) << "read with the study";
    EXPECT_EQ(found->sheet, 2);
    replace(sound);
    EXPECT_FALSE(FindDamagedStoredLoad(dir, keptDamaged)) << "mended behind its back";
}

// Stored sheets without their loops at start are kept aside, dated, before
// the work files are discarded.
TEST_F(StudyFiles, OrphanSheetsAreSetAsideBeforeTheyAreDiscarded) {
    MakeStudy(dir, 2, "Ο");
    const std::string sheets = Bytes(dir / kSheetsFile);
    fs::remove(dir / kLoopsFile);
    ASSERT_EQ(FindInterruptedStudy(dir), InterruptedStudy::Orphan);
    const fs::path first = SetAsideOrphanSheets(dir);
    const fs::path second = SetAsideOrphanSheets(dir); // the same second: another name
    EXPECT_EQ(first.parent_path(), dir / kSetAsideFolderName);
    EXPECT_NE(first, second);
    EXPECT_EQ(Bytes(first), sheets);
    EXPECT_EQ(Bytes(second), sheets);
    EXPECT_EQ(Bytes(dir / kSheetsFile), sheets) << "the copy deletes nothing";
    EXPECT_NE(OrphanSheetsText(first).find(first.string()), std::string::npos);
}

// What a kill leaves of a save is swept by the next one.
TEST_F(StudyFiles, LeftoversOfAKilledSaveAreSwept) {
    MakeStudy(dir, 1, "Λ");
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    Put(StudyFolder(dir) / "~Β.sht", "half");
    Put(StudyFolder(dir) / "~Β.lps", "half");
    Put(StudyFolder(dir) / "~notes.txt", "the user's");
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudyFolder(dir) / "~Β.sht"));
    EXPECT_FALSE(fs::exists(StudyFolder(dir) / "~Β.lps"));
    EXPECT_TRUE(fs::exists(StudyFolder(dir) / "~notes.txt"));
}

TEST_F(StudyFiles, OpenChecksTheSetBeforeItReplacesAnything) {
    MakeStudy(dir, 2, "Β");
    ASSERT_EQ(SaveStudy(dir, Sht("Β"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    const std::string savedSheets = Bytes(dir / kSheetsFile), savedLoops = Bytes(dir / kLoopsFile);

    // the study on screen: three sheets, levels and network files
    MakeStudy(dir, 3, "Α");
    Put(dir / ComposedStudyWorkFiles().levels, std::string(558, 'L'));
    Put(dir / "STATIST.TMP", "n");
    Put(dir / "ThisSomataFile.tmp", "c");
    const std::string sheetsA = Bytes(dir / kSheetsFile), loopsA = Bytes(dir / kLoopsFile);

    struct Damage {
        const char *name;
        std::function<void(const fs::path &)> make;
        StudySetFault fault;
    } damages[] = {
        {"missing", [](const fs::path &sht) { fs::remove(sht); }, StudySetFault::Missing},
        {"empty .sht", [](const fs::path &sht) { Put(sht, ""); }, StudySetFault::BadSheets},
        {"partial sheet", [](const fs::path &sht) { Put(sht, Bytes(sht) + "x"); }, StudySetFault::BadSheets},
        {"no .lps", [](const fs::path &sht) { fs::remove(StudySetFile(sht, ".lps")); },
         StudySetFault::BadLoops},
        {"short .lps",
         [](const fs::path &sht) {
             const fs::path l = StudySetFile(sht, ".lps");
             Put(l, Bytes(l).substr(298));
         },
         StudySetFault::BadLoops},
        {"partial .unf", [](const fs::path &sht) { Put(StudySetFile(sht, ".unf"), "abc"); },
         StudySetFault::BadLevels},
        {"a body load of 10^30",
         [](const fs::path &sht) {
             const fs::path l = StudySetFile(sht, ".lps");
             Put(l, WithLoad(Bytes(l), 8, 1e30f));
         },
         StudySetFault::BadLoads},
    };
    for (const Damage &d : damages) {
        const fs::path sht = Sht(std::string("Χ ") + d.name);
        fs::copy_file(Sht("Β"), sht);
        fs::copy_file(StudySetFile(Sht("Β"), ".lps"), StudySetFile(sht, ".lps"));
        d.make(sht);
        EXPECT_EQ(OpenStudy(dir, sht, ComposedStudyWorkFiles()).fault, d.fault) << d.name;
        EXPECT_EQ(Bytes(dir / kSheetsFile), sheetsA) << d.name;
        EXPECT_EQ(Bytes(dir / kLoopsFile), loopsA) << d.name;
        EXPECT_TRUE(fs::exists(dir / ComposedStudyWorkFiles().levels)) << d.name;
        EXPECT_TRUE(fs::exists(dir / "STATIST.TMP")) << d.name;
    }

    const StudyOpenResult r = OpenStudy(dir, Sht("Β"), ComposedStudyWorkFiles());
    EXPECT_EQ(r.fault, StudySetFault::None);
    EXPECT_EQ(r.sheetCount, 2);
    EXPECT_FALSE(r.levels);
    EXPECT_EQ(Bytes(dir / kSheetsFile), savedSheets);
    EXPECT_EQ(Bytes(dir / kLoopsFile), savedLoops);
    EXPECT_FALSE(fs::exists(dir / ComposedStudyWorkFiles().levels)); // the levels of the previous study
    EXPECT_FALSE(fs::exists(dir / "STATIST.TMP"));                   // and its network
    EXPECT_TRUE(fs::exists(dir / "ThisSomataFile.tmp"));
    EXPECT_EQ(TrimBlanks(ReadSheet(dir, 2)->Ownership), "Β2");
}

// A marker of the study folder that fails its check is set aside by
// whichever comes first of a save, an open and the study list, and each
// says so; the study goes on as if there had been none.
TEST_F(StudyFiles, AStudyFolderMarkerSetAsideIsToldByTheSaveTheOpenAndTheList) {
    struct Case {
        const char *name;
        std::function<CommitRecovery(const fs::path &program)> run;
    } cases[] = {
        {"save",
         [](const fs::path &p) {
             const StudySaveResult r = SaveStudy(p, StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles());
             EXPECT_EQ(r.kind, StudySaveResult::Kind::Saved);
             return r.recovery;
         }},
        {"open",
         [](const fs::path &p) {
             const StudyOpenResult r = OpenStudy(p, StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles());
             EXPECT_EQ(r.fault, StudySetFault::None);
             return r.recovery;
         }},
        {"list",
         [](const fs::path &p) {
             CommitRecovery r;
             EXPECT_EQ(MakeCurrentStudiesFile(p, StudyFolder(p), ComposedStudyWorkFiles(), &r).size(), 1u);
             return r;
         }},
    };
    for (const Case &c : cases) {
        const fs::path p = dir / c.name;
        fs::create_directories(p);
        MakeStudy(p, 1, "Μ");
        ASSERT_EQ(SaveStudy(p, StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles()).recovery.kind,
                  CommitRecovery::Kind::None);
        Put(StudyFolder(p) / kCommitMarker, "not a marker");
        const CommitRecovery r = c.run(p);
        EXPECT_EQ(r.kind, CommitRecovery::Kind::SetAside) << c.name;
        EXPECT_FALSE(fs::exists(StudyFolder(p) / kCommitMarker)) << c.name;
        EXPECT_EQ(r.setAside.parent_path(), StudyFolder(p)) << c.name;
        EXPECT_EQ(Bytes(r.setAside), "not a marker") << c.name;
        const std::string text = CommitSetAsideText(r);
        EXPECT_NE(text.find(r.setAside.filename().string()), std::string::npos) << c.name;
        EXPECT_NE(text.find(StudyFolder(p).string()), std::string::npos) << c.name;
        // told once: the next look finds nothing
        CommitRecovery again;
        MakeCurrentStudiesFile(p, StudyFolder(p), ComposedStudyWorkFiles(), &again);
        EXPECT_EQ(again.kind, CommitRecovery::Kind::None) << c.name;
    }
}

TEST_F(StudyFiles, StudiesIndexLayoutAndFileTimes) {
    fs::create_directories(StudyFolder(dir));
    SheetRecord first;
    first.SheetNo = 1;
    first.Subject.clear();
    for (int i = 0; i < 78; ++i)
        first.Subject += "Θ";
    Put(Sht("Β"), first.ToRecord().bytes());
    first.Subject = "ΠΡΩΤΗ";
    Put(Sht("Α"), first.ToRecord().bytes());
    Put(Sht("κενή"), "");                                       // no sheet: not listed
    Put(StudyFolder(dir) / "~Α.sht", first.ToRecord().bytes()); // a save's scratch copy
    Put(StudyFolder(dir) / "other.lps", "x");
    ASSERT_TRUE(SetFileDateTime(Sht("Α"), "3/7/2025 9:05:01"));
    ASSERT_TRUE(SetFileDateTime(Sht("Β"), "24/12/2026 23:59:59"));
    Put(dir / kStudiesIndexFile, std::string(2000, 'o')); // the index of an earlier opening

    const auto studies = MakeCurrentStudiesFile(dir, StudyFolder(dir), ComposedStudyWorkFiles());
    ASSERT_EQ(studies.size(), 2u);
    const std::string bytes = Bytes(dir / kStudiesIndexFile);
    ASSERT_EQ(bytes.size(), 2u * 526);
    const std::string folderText = StudyFolder(dir).string() + "/";
    auto text = [&](size_t record, size_t offset, size_t width) {
        return bytes.substr(record * 526 + offset, width);
    };
    auto padded = [](const std::string &cp1253, size_t width) {
        return cp1253 + std::string(width - cp1253.size(), ' ');
    };
    // record 1: "Α.sht" (the listing's order), its title padded to 120
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(text(0, 2, 120), padded("\xD0\xD1\xD9\xD4\xC7", 120));
    EXPECT_EQ(text(0, 122, 264), padded(folderText, 264));
    EXPECT_EQ(text(0, 386, 100), padded("\xC1.sht", 100));
    EXPECT_EQ(text(0, 486, 12), padded("3/7/2025", 12));
    EXPECT_EQ(text(0, 498, 10), padded("9:05:01", 10));
    EXPECT_EQ(text(0, 508, 18), std::string(18, '\0'));
    EXPECT_EQ(bytes[526], 2);
    EXPECT_EQ(text(1, 2, 120), std::string(78, '\xC8') + std::string(42, ' '));
    EXPECT_EQ(text(1, 486, 12), padded("24/12/2026", 12));
    EXPECT_EQ(text(1, 498, 10), padded("23:59:59", 10));

    const auto read = ReadStudiesFile(dir);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].FileName.substr(0, 6), "Α.sht");
    EXPECT_EQ(read[1].Ordinal, 2);

    // no study folder: an empty index
    fs::remove_all(StudyFolder(dir));
    EXPECT_TRUE(MakeCurrentStudiesFile(dir, StudyFolder(dir), ComposedStudyWorkFiles()).empty());
    EXPECT_EQ(fs::file_size(dir / kStudiesIndexFile), 0u);
}

TEST_F(StudyFiles, PicturesSwitchTheirExtension) {
    const fs::path gfx = dir / kPicturesFolderName;
    fs::create_directories(gfx);
    Put(gfx / "boiler1.unr", "1");
    Put(gfx / "BOILER2.UNR", "2");
    Put(gfx / "boiler1.jpg", "old"); // replaced
    Put(gfx / "notes.txt", "t");
    EXPECT_TRUE(RenamePictures(gfx, ".unr", ".jpg").empty());
    EXPECT_EQ(Bytes(gfx / "boiler1.jpg"), "1");
    EXPECT_EQ(Bytes(gfx / "BOILER2.jpg"), "2");
    EXPECT_TRUE(fs::exists(gfx / "notes.txt"));
    EXPECT_TRUE(RenamePictures(dir / "missing", ".unr", ".jpg").empty());
}

// ---- killed at every step ---------------------------------------------------------

namespace {

struct Snapshot {
    std::map<std::string, std::string> files;
    bool operator==(const Snapshot &) const = default;
};

Snapshot Take(const fs::path &folder, std::initializer_list<std::string> names) {
    Snapshot s;
    for (const auto &n : names)
        s.files[n] = fs::exists(folder / n) ? Bytes(folder / n) : std::string("<missing>");
    return s;
}

// Runs `change` in a child killed at step k of 1..steps (counted first on an
// uninterrupted run); `check` sees the folder after each kill.
void KillAtEveryStep(const std::function<void(const fs::path &)> &prepare,
                     const std::function<void(const fs::path &)> &change,
                     const std::function<void(const fs::path &, int)> &check, const fs::path &base) {
    const fs::path whole = base / "whole";
    prepare(whole);
    const int steps = test::CountCommitSteps([&] { change(whole); });
    ASSERT_GT(steps, 3);
    for (int k = 1; k <= steps; ++k) {
        const fs::path run = base / std::to_string(k);
        prepare(run);
        ASSERT_TRUE(test::RunKilledAtStep(k, [&] { change(run); })) << "step " << k;
        check(run, k);
    }
}

} // namespace

// The set and its sizing side file are one change: a classic save over an
// EN 442 set removes its ".szm" with it, an EN 442 save over a classic set
// writes it with it.
TEST_F(StudyFiles, ASaveKilledAtAnyStepLeavesTheOldSetOrTheNewOne) {
    const std::initializer_list<std::string> set = {"Μ.sht", "Μ.lps", "Μ.unf", "Μ.szm"};
    StudySizing en442;
    en442.method = SizingMethod::Characteristic;
    en442.sizedWith = {{1, 1.25}};
    en442.setBypassShare(2, 0.5f);
    const std::string characteristic = StudySizingBytes(en442);
    const struct Case {
        const char *what;
        std::string was, now; // the sizing side file of the set saved, of the study now
    } cases[] = {{"classic over EN 442", characteristic, ""}, {"EN 442 over classic", "", characteristic}};
    for (const Case &c : cases) {
        const fs::path base = dir / c.what;
        const auto sizing = [](const fs::path &p, const std::string &bytes) {
            if (bytes.empty())
                fs::remove(p / kStudySizingFile);
            else
                Put(p / kStudySizingFile, bytes);
        };
        const auto prepare = [&](const fs::path &p) {
            fs::create_directories(p);
            // the set saved earlier, with levels
            MakeStudy(p, 2, "Π");
            Put(p / ComposedStudyWorkFiles().levels, std::string(558, 'L'));
            sizing(p, c.was);
            SaveStudy(p, StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles());
            // the study now: four sheets, no levels, the other method
            fs::remove(p / ComposedStudyWorkFiles().levels);
            MakeStudy(p, 4, "Ν");
            sizing(p, c.now);
        };
        fs::create_directories(base / "ref");
        prepare(base / "ref");
        const Snapshot before = Take(StudyFolder(base / "ref"), set);
        const Snapshot work = Take(base / "ref", {kSheetsFile, kLoopsFile, kStudySizingFile});
        SaveStudy(base / "ref", StudyFolder(base / "ref") / "Μ.sht", ComposedStudyWorkFiles());
        const Snapshot after = Take(StudyFolder(base / "ref"), set);
        ASSERT_FALSE(before == after) << c.what;
        ASSERT_EQ(before.files.at("Μ.szm"), c.was.empty() ? "<missing>" : c.was) << c.what;
        ASSERT_EQ(after.files.at("Μ.szm"), c.now.empty() ? "<missing>" : c.now) << c.what;

        int sawBefore = 0, sawAfter = 0;
        KillAtEveryStep(
            prepare,
            [](const fs::path &p) { SaveStudy(p, StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles()); },
            [&](const fs::path &p, int k) {
                // the work files are never touched by a save: the next start revives them
                EXPECT_TRUE(Take(p, {kSheetsFile, kLoopsFile, kStudySizingFile}) == work)
                    << c.what << " step " << k;
                EXPECT_EQ(FindInterruptedStudy(p), InterruptedStudy::Offer);
                MakeCurrentStudiesFile(p, StudyFolder(p),
                                       ComposedStudyWorkFiles()); // the next look at the study folder
                const Snapshot now = Take(StudyFolder(p), set);
                EXPECT_TRUE(now == before || now == after) << c.what << " step " << k;
                sawBefore += now == before;
                sawAfter += now == after;
                EXPECT_EQ(CheckStudySet(StudyFolder(p) / "Μ.sht", ComposedStudyWorkFiles()),
                          StudySetFault::None)
                    << c.what << " step " << k;
                for (const auto &e : fs::directory_iterator(StudyFolder(p)))
                    EXPECT_NE(e.path().filename().string().front(), '~') << c.what << " step " << k;
            },
            base);
        EXPECT_GT(sawBefore, 0) << c.what;
        EXPECT_GT(sawAfter, 0) << c.what;
    }
}

// A damaged ".szm", or one beyond the bound of a side file (a sparse file of
// a gigabyte, refused unread), opens the study by the classic rule with
// every calculated sheet marked for a new calculation in the same change:
// no figure stays under a rule it was not sized with.  The set is kept.
TEST_F(StudyFiles, ARefusedSizingSideFileOpensClassicWithTheSheetsMarked) {
    MakeStudy(dir, 3, "Σ");
    ASSERT_EQ(SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    const fs::path szm = StudyFolder(dir) / "Σ.szm";
    const std::string set = Bytes(Sht("Σ"));
    const std::string damaged = "TERVAN SIZING 1\nmethod characteristic\nbypass 1 0.5\nbroken\n";
    for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{1} << 30}) {
        Put(szm, "TERVAN SIZING 1\nmethod characteristic\nbypass 1 0.5\n");
        if (size > 0)
            fs::resize_file(szm, size);
        else
            Put(szm, damaged);
        Put(dir / kStudySizingFile, "TERVAN SIZING 1\nmethod characteristic\n"); // the study before
        const StudyOpenResult r = OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles());
        ASSERT_EQ(r.fault, StudySetFault::None) << size;
        EXPECT_TRUE(r.sizing.refused) << size;
        EXPECT_NE(r.sizing.message.find("Σ.szm"), std::string::npos) << size;
        EXPECT_TRUE(r.sizing.sizing.classic()) << size;
        EXPECT_EQ(r.marked, (std::vector<std::int16_t>{1, 2, 3})) << size;
        EXPECT_NE(SheetsMarkedText(r.marked).find("1, 2, 3"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / kStudySizingFile)) << size;
        for (std::int32_t sheet = 1; sheet <= 3; ++sheet)
            EXPECT_EQ(ReadSheet(dir, sheet)->Calculated, 0.0f) << size << " sheet " << sheet;
        EXPECT_EQ(r.sheets, Bytes(dir / kSheetsFile));
        EXPECT_EQ(Bytes(Sht("Σ")), set);
        EXPECT_EQ(fs::file_size(szm), size > 0 ? size : damaged.size());
    }
}

// The open replaces the work files and takes the previous study's network
// away in one change: after a kill and the next start the folder holds the
// old study with its network or the new one without any, and no scratch file.
TEST_F(StudyFiles, AnOpenKilledAtAnyStepLeavesTheOldStudyOrTheNewOne) {
    const std::initializer_list<std::string> work = {kSheetsFile, kLoopsFile, ComposedStudyWorkFiles().levels,
                                                     kStudySizingFile};
    // the network of the study on screen, as its stages read it
    const std::initializer_list<std::string> network = {"EDGE_FINALFLOORS.TMP", "INTER_FINALFLOORS.TMP",
                                                        "DATARES.TMP", "STATIST.TMP"};
    const auto prepare = [&](const fs::path &p) {
        fs::create_directories(p);
        MakeStudy(p, 3, "Σ");
        Put(p / ComposedStudyWorkFiles().levels, std::string(3 * 558, 'S'));
        Put(p / kStudySizingFile, "TERVAN SIZING 1\nmethod characteristic\n");
        SaveStudy(p, StudyFolder(p) / "Σ.sht", ComposedStudyWorkFiles());
        // the study on screen: two sheets, levels and their network, classic
        fs::remove(p / kStudySizingFile);
        MakeStudy(p, 2, "Ο");
        Put(p / ComposedStudyWorkFiles().levels, std::string(2 * 558, 'O'));
        for (const std::string &f : network)
            Put(p / f, "O " + f);
        Put(p / "SectionsFlows.txt", "O");
    };
    fs::create_directories(dir / "ref");
    prepare(dir / "ref");
    const Snapshot before = Take(dir / "ref", work);
    OpenStudy(dir / "ref", StudyFolder(dir / "ref") / "Σ.sht", ComposedStudyWorkFiles());
    const Snapshot after = Take(dir / "ref", work);
    ASSERT_FALSE(before == after);

    int sawBefore = 0, sawAfter = 0;
    KillAtEveryStep(
        prepare, [](const fs::path &p) { OpenStudy(p, StudyFolder(p) / "Σ.sht", ComposedStudyWorkFiles()); },
        [&](const fs::path &p, int k) {
            ASSERT_TRUE(RecoverWorkFilesAtStart(p, ComposedStudyWorkFiles()).ok)
                << "step " << k; // the next start
            const Snapshot now = Take(p, work);
            EXPECT_TRUE(now == before || now == after) << "step " << k;
            sawBefore += now == before;
            sawAfter += now == after;
            for (const std::string &f : network)
                EXPECT_EQ(Bytes(p / f), now == before ? "O " + f : std::string())
                    << "step " << k << ": " << f;
            for (const auto &e : fs::directory_iterator(p))
                EXPECT_NE(e.path().filename().string().front(), '~') << "step " << k << ": " << e.path();
            EXPECT_EQ(FindInterruptedStudy(p), InterruptedStudy::Offer) << "step " << k;
            EXPECT_EQ(CheckStudySet(StudyFolder(p) / "Σ.sht", ComposedStudyWorkFiles()), StudySetFault::None)
                << "step " << k;
        },
        dir);
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}

// The open's copy of the set is not waited for: the mark "OPENCOPY.TMP"
// stands beside it until the copy is flushed, which is before the first
// change of a work file; a start that finds the mark copies the set again.
namespace {
constexpr const char *kOpenCopyMark = "OPENCOPY.TMP";

bool IsWorkCopy(const fs::path &p) {
    const std::string name = p.filename().string();
    return name == kSheetsFile || name == kLoopsFile || name == std::string("~") + kSheetsFile ||
           name == std::string("~") + kLoopsFile;
}
} // namespace

TEST_F(StudyFiles, AnOpenedCopyIsFlushedBeforeTheFirstChange) {
    MakeStudy(dir, 3, "Σ");
    SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles());
    MakeStudy(dir, 2, "Ο");
    std::vector<std::pair<std::string, fs::path>> events;
    SetFileEventsForTest([&](const char *event, const fs::path &path) { events.emplace_back(event, path); });
    ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    EXPECT_TRUE(fs::exists(dir / kOpenCopyMark));
    for (const auto &[event, path] : events)
        EXPECT_FALSE(event == "flush" && IsWorkCopy(path)) << path << " flushed by the open";
    events.clear();

    MarkSheetCalculated(dir, 1); // a change of "SHEETS.TMP"
    SetFileEventsForTest({});
    const auto at = [&](const std::string &event, const std::string &name) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].first == event && events[i].second.filename() == name)
                return static_cast<long>(i);
        return -1L;
    };
    const long marker = at("rename", "~COMMIT.NEW");
    ASSERT_GE(marker, 0);
    for (const char *f : {kSheetsFile, kLoopsFile}) {
        EXPECT_GE(at("flush", f), 0) << f;
        EXPECT_LT(at("flush", f), marker) << f << " flushed after the change began";
    }
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));
    EXPECT_EQ(Bytes(dir / kLoopsFile), Bytes(StudySetFile(Sht("Σ"), kLoopsExtension)));

    // any file of the study counts, those the copy left alone too (a start
    // that copies the set again would take them away); a file the study
    // derives again does not
    const struct {
        const char *what;
        std::function<void()> change;
        bool flushes;
    } changes[] = {
        {"a network file", [&] { RecordFile(dir / "DATARES.TMP", 1).writeRun(1, "D"); }, true},
        {"a side file, replaced",
         [&] {
             WriteFlushedFile(dir / "~HEATPUMP.TMP", 1, [](RecordFile &f) { f.writeRun(1, "H"); });
             ReplaceFile(dir / "~HEATPUMP.TMP", dir / "HEATPUMP.TMP");
         },
         true},
        {"the levels, in a change",
         [&] {
             FileCommit c(dir);
             c.remove(ComposedStudyWorkFiles().levels);
             c.commit();
         },
         true},
        {"the levels, discarded", [&] { RemoveIfPresent(dir / ComposedStudyWorkFiles().levels); }, true},
        {"the category copy", [&] { RecordFile(dir / "ThisSomataFile.tmp", 1).writeRun(1, "T"); }, false},
    };
    for (const auto &c : changes) {
        ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None) << c.what;
        c.change();
        EXPECT_EQ(fs::exists(dir / kOpenCopyMark), !c.flushes) << c.what;
    }
    SettleDeferredFlush();
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));
}

// A second open over the copy of a first one that nothing changed since
// replaces that copy without flushing it: its mark goes with it in the
// same change, and the new copy's mark names the second set, which a start
// after a power loss copies again.  A second open that stops leaves the
// first copy's flush pending, for the first change to run.
TEST_F(StudyFiles, ASecondOpenReplacesTheFirstsUnflushedCopyWithoutFlushingIt) {
    MakeStudy(dir, 3, "Σ");
    SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles());
    MakeStudy(dir, 2, "Ο");
    SaveStudy(dir, Sht("Ο"), ComposedStudyWorkFiles());
    const auto mark = [&] { return Bytes(dir / kOpenCopyMark); };
    std::vector<std::pair<std::string, fs::path>> events;
    SetFileEventsForTest([&](const char *event, const fs::path &path) { events.emplace_back(event, path); });
    const auto flushedWorkCopy = [&] {
        for (const auto &[event, path] : events)
            if (event == "flush" && IsWorkCopy(path))
                return true;
        return false;
    };

    ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    const std::string first = mark();
    EXPECT_NE(first.find("Σ.sht"), std::string::npos);
    // stopped at its last step, its copy written, before its change
    events.clear();
    EXPECT_TRUE(OpenStudy(dir, Sht("Ο"), ComposedStudyWorkFiles(), [](int step, int total) {
                    return step < total;
                }).stopped);
    EXPECT_EQ(mark(), first);
    EXPECT_FALSE(flushedWorkCopy());
    MarkSheetCalculated(dir, 1); // the first change flushes the copy still open
    EXPECT_TRUE(flushedWorkCopy());
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));

    // left to run, over a copy not yet flushed
    ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    events.clear();
    ASSERT_EQ(OpenStudy(dir, Sht("Ο"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    SetFileEventsForTest({});
    EXPECT_FALSE(flushedWorkCopy());
    EXPECT_NE(mark().find("Ο.sht"), std::string::npos);
    const std::string sheets = Bytes(StudySetFile(Sht("Ο"), kStudyExtension));
    const std::string loops = Bytes(StudySetFile(Sht("Ο"), kLoopsExtension));
    EXPECT_EQ(Bytes(dir / kSheetsFile), sheets);
    EXPECT_EQ(Bytes(dir / kLoopsFile), loops);
    // a power loss before either copy reached the disk
    Put(dir / kSheetsFile, "");
    Put(dir / kLoopsFile, std::string(loops.size(), '\0'));
    ASSERT_TRUE(RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles()).ok);
    EXPECT_EQ(Bytes(dir / kSheetsFile), sheets);
    EXPECT_EQ(Bytes(dir / kLoopsFile), loops);
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));
}

TEST_F(StudyFiles, AStartThatFindsAnUnflushedCopyCopiesTheSetAgain) {
    MakeStudy(dir, 3, "Σ");
    SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles());
    MakeStudy(dir, 2, "Ο");
    ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    const std::string sheets = Bytes(dir / kSheetsFile), loops = Bytes(dir / kLoopsFile);
    // a power loss before the copy reached the disk
    Put(dir / kSheetsFile, "");
    Put(dir / kLoopsFile, std::string(loops.size(), '\0'));

    ASSERT_TRUE(RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles()).ok);
    EXPECT_EQ(Bytes(dir / kSheetsFile), sheets);
    EXPECT_EQ(Bytes(dir / kLoopsFile), loops);
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));
    EXPECT_EQ(FindInterruptedStudy(dir), InterruptedStudy::Offer);

    // a study discarded takes its mark with it: nothing comes back
    ASSERT_EQ(OpenStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).fault, StudySetFault::None);
    EXPECT_TRUE(KillUnarTemporaries(dir, ComposedStudyWorkFiles()).empty());
    EXPECT_FALSE(fs::exists(dir / kOpenCopyMark));
    // nor is its flush left for the next study's first change (which
    // flushes the sheets it writes, not the loops beside them)
    Put(dir / kSheetsFile, sheets);
    Put(dir / kLoopsFile, loops);
    std::vector<fs::path> flushed;
    SetFileEventsForTest([&](const char *event, const fs::path &path) {
        if (std::string(event) == "flush")
            flushed.push_back(path.filename());
    });
    MarkSheetCalculated(dir, 1);
    SetFileEventsForTest({});
    EXPECT_NE(std::find(flushed.begin(), flushed.end(), kSheetsFile), flushed.end());
    EXPECT_EQ(std::find(flushed.begin(), flushed.end(), kLoopsFile), flushed.end());
    KillUnarTemporaries(dir, ComposedStudyWorkFiles());
    ASSERT_TRUE(RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles()).ok);
    EXPECT_EQ(FindInterruptedStudy(dir), InterruptedStudy::None);
}

// A mark that names no set of the study folder is outside input: it goes,
// and the work files stay as they are.
TEST_F(StudyFiles, AMarkThatNamesNoSetOfTheStudyFolderGoesAndTheFilesStay) {
    MakeStudy(dir, 3, "Σ");
    SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles());
    // a sound set beside the study folder, which no mark may reach
    for (const char *ext : {".sht", kLoopsExtension})
        fs::copy_file(StudySetFile(Sht("Σ"), ext), dir / (std::string("Ξ") + ext));
    MakeStudy(dir, 2, "Ο");
    const std::string sheets = Bytes(dir / kSheetsFile), loops = Bytes(dir / kLoopsFile);
    const struct {
        const char *what;
        std::string mark;
    } cases[] = {
        {"empty", ""},
        {"another version", "TERVAN OPENCOPY 2\nΣ.sht\n"},
        {"no head", "Σ.sht\n"},
        {"a path up", "TERVAN OPENCOPY 1\n../Ξ.sht\n"},
        {"a path from the root", "TERVAN OPENCOPY 1\n" + (dir / "Ξ.sht").string() + "\n"},
        {"a missing set", "TERVAN OPENCOPY 1\nΧ.sht\n"},
        {"too long", "TERVAN OPENCOPY 1\n" + std::string(5000, 'x') + "\n"},
    };
    for (const auto &c : cases) {
        Put(dir / kOpenCopyMark, c.mark);
        ASSERT_TRUE(RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles()).ok) << c.what;
        EXPECT_FALSE(fs::exists(dir / kOpenCopyMark)) << c.what;
        EXPECT_EQ(Bytes(dir / kSheetsFile), sheets) << c.what;
        EXPECT_EQ(Bytes(dir / kLoopsFile), loops) << c.what;
    }
}

// An open stopped through its progress at any of its steps leaves every
// file of the program folder and of the study folder as it was.
TEST_F(StudyFiles, AnOpenStoppedAtAnyStepChangesNothing) {
    MakeStudy(dir, 3, "Σ");
    Put(dir / ComposedStudyWorkFiles().levels, std::string(3 * 558, 'S'));
    SaveStudy(dir, StudyFolder(dir) / "Σ.sht", ComposedStudyWorkFiles());
    // the study on screen: two sheets, levels and their network
    MakeStudy(dir, 2, "Ο");
    Put(dir / ComposedStudyWorkFiles().levels, std::string(2 * 558, 'O'));
    for (const char *f : {"EDGE_FINALFLOORS.TMP", "DATARES.TMP", "SectionsFlows.txt"})
        Put(dir / f, std::string("O ") + f);
    const auto files = [](const fs::path &folder) {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                out[fs::relative(e.path(), folder).string()] = Bytes(e.path());
        return out;
    };
    const auto before = files(dir);
    const fs::path sht = StudyFolder(dir) / "Σ.sht";
    int calls = 0, last = 0;
    {
        // counted on a copy left to run
        const fs::path whole = dir.parent_path() / (dir.filename().string() + "-whole");
        fs::copy(dir, whole, fs::copy_options::recursive);
        const StudyOpenResult r = OpenStudy(whole, StudyFolder(whole) / "Σ.sht", ComposedStudyWorkFiles(),
                                            [&](int step, int total) {
                                                ++calls;
                                                EXPECT_GT(step, last);
                                                last = step;
                                                EXPECT_LE(step, total);
                                                return true;
                                            });
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.sheetCount, 3);
        EXPECT_EQ(Bytes(whole / kSheetsFile), Bytes(StudyFolder(whole) / "Σ.sht"));
        fs::remove_all(whole);
    }
    ASSERT_GE(calls, 5); // the set checked, each of three files written, the change
    for (int k = 1; k <= calls; ++k) {
        int call = 0;
        const StudyOpenResult r =
            OpenStudy(dir, sht, ComposedStudyWorkFiles(), [&call, k](int, int) { return ++call < k; });
        EXPECT_TRUE(r.stopped) << "step " << k;
        EXPECT_TRUE(files(dir) == before) << "step " << k;
    }
}

// The start-up removes what interrupted changes of every stage left, once
// no change is pending, and keeps every other file.
TEST_F(StudyFiles, TheStartSweepsTheScratchFilesOfEveryStage) {
    MakeStudy(dir, 2, "Σ");
    ASSERT_EQ(SaveStudy(dir, Sht("Σ"), ComposedStudyWorkFiles()).kind, StudySaveResult::Kind::Saved);
    const fs::path studies = StudyFolder(dir);
    // a process number no process has: pid_max is at most 2^22
    const std::string ended = std::to_string(1 << 23);
    const std::vector<fs::path> left = {dir / "~DATARES.TMP",       dir / "~EDGE_FINALFLOORS.TMP",
                                        dir / "~SectionsFlows.txt", dir / "~UNARFLOORS.TMP",
                                        dir / "~STATIST.TMP",       dir / "0001.ths.~new",
                                        dir / "~RENUMBER.@@@",      dir / ("~0001.FVT." + ended + ".1"),
                                        studies / "~Σ.sht",         studies / "~Σ.lps",
                                        studies / "~Σ.unf",         studies / "~COMMIT.NEW"};
    const std::vector<fs::path> kept = {
        dir / "0001.ths",  dir / "0001.FVT",  dir / ("~0001.FVT." + std::to_string(::getpid()) + ".1"),
        dir / "notes.txt", studies / "Σ.sht", studies / "Σ.lps"};
    std::map<fs::path, std::string> keptBytes;
    for (const fs::path &p : left)
        Put(p, "half written");
    for (const fs::path &p : kept) {
        if (!fs::exists(p))
            Put(p, "mine");
        keptBytes[p] = Bytes(p);
    }
    const StartRecovery r = RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles());
    EXPECT_TRUE(r.ok);
    for (const fs::path &p : left)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path &p : kept)
        EXPECT_EQ(Bytes(p), keptBytes[p]) << p;
    EXPECT_EQ(FindInterruptedStudy(dir), InterruptedStudy::Offer);

    // a change still pending keeps the program folder's scratch files for it
    Put(dir / "~DATARES.TMP", "half written");
    Put(dir / kCommitMarker, "TVCOMM01 damaged");
    const StartRecovery again = RecoverWorkFilesAtStart(dir, ComposedStudyWorkFiles());
    EXPECT_EQ(again.work.kind, CommitRecovery::Kind::SetAside);
    EXPECT_FALSE(fs::exists(dir / "~DATARES.TMP")) << "swept once the marker is set aside";
}

// The files a report (or any export) is never written over: the set of
// the study, there or not, every set of its folder and of the study folder,
// the study index and the work files; through a link, under another name
// (a hard link), or by a folder reached through a link.  Anything else is
// the user's to choose.
TEST_F(StudyFiles, TheStudysFilesAreToldFromOtherFiles) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    fs::create_directories(StudyFolder(dir));
    Put(Sht("Α"), "sheets");
    Put(StudySetFile(Sht("Α"), ".lps"), "loops");
    const fs::path away = dir / "αλλού";
    fs::create_directories(away);
    const fs::path outside = away / "Β.sht";
    Put(outside, "sheets");
    Put(StudySetFile(outside, ".lps"), "loops");
    Put(dir / kSheetsFile, "work");
    fs::create_symlink(Sht("Α"), dir / "δείκτης.pdf");
    fs::create_hard_link(StudySetFile(outside, ".lps"), dir / "σύνδεσμος.pdf");
    fs::create_directory_symlink(StudyFolder(dir), dir / "μελέτες");
    fs::create_directory_symlink(away, dir / "εκεί");

    struct Case {
        fs::path target;
        fs::path sht;
        bool study;
    };
    const Case cases[] = {
        {Sht("Α"), Sht("Α"), true},
        {StudySetFile(Sht("Α"), ".lps"), Sht("Α"), true},
        {StudySetFile(Sht("Α"), ".unf"), Sht("Α"), true}, // not there
        {StudySetFile(Sht("Α"), ".szm"), Sht("Α"), true},
        {StudyFolder(dir) / "Γ.sht", outside, true}, // another set of the study folder
        {StudyFolder(dir) / "Τεύχος.pdf", Sht("Α"), false},
        {outside, outside, true},
        {StudySetFile(outside, ".szm"), outside, true},
        {away / "Δ.lps", outside, true}, // a set of the study's own folder
        {away / "Τεύχος.pdf", outside, false},
        {away / "Β.sht", fs::path(), false}, // no saved study: only the program's own
        {dir / kSheetsFile, fs::path(), true},
        {dir / kStudiesIndexFile, fs::path(), true},
        {dir / "Τεύχος.pdf", fs::path(), false},
        {dir / "δείκτης.pdf", fs::path(), true},    // a link to a set's file
        {dir / "σύνδεσμος.pdf", outside, true},     // the same file under another name
        {dir / "σύνδεσμος.pdf", fs::path(), false}, // ... of no study the program keeps
        {dir / "μελέτες" / "Α.lps", fs::path(), true},
        {dir / "εκεί" / "Β.lps", outside, true},
        {dir / "εκεί" / "." / ".." / "αλλού" / "Β.sht", outside, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsStudyFile(c.target, c.sht, dir, files), c.study) << c.target << " of " << c.sht;
    EXPECT_FALSE(IsStudyFile(away / "Β.pdf", outside, fs::path(), files));
    EXPECT_TRUE(IsStudyFile(away / "Β.lps", outside, fs::path(), files));
}

// The rooms go with the set under their own bound, far above the other
// side files': a building of thousands of rooms is saved, opened and
// copied whole.  A study without rooms (every study typed before them) is
// written back byte for byte, with no ".rms" beside it.
TEST_F(StudyFiles, TheRoomsTravelWithTheSetAndOldStudiesStayAsTheyWere) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    const fs::path work = dir / "ROOMS.TMP";
    MakeStudy(dir, 2, "Α");
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    std::map<std::string, std::string> old;
    for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
        old[e.path().filename().string()] = Bytes(e.path());
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(work));
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    std::map<std::string, std::string> again;
    for (const auto &e : fs::directory_iterator(StudyFolder(dir)))
        again[e.path().filename().string()] = Bytes(e.path());
    EXPECT_EQ(again, old);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Α"), ".rms")));

    // rooms of more bytes than any other side file may hold
    std::string rooms = "TERVAN ROOMS 1\n";
    while (rooms.size() <= (std::size_t{1} << 20))
        rooms += "room\tΚουζίνα\tkitchen\t\t12\t2.7\t\tyes\tno\t0\t20\t0\n";
    Put(work, rooms);
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".rms")), rooms);
    fs::remove(work);
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(work), rooms);
    ASSERT_EQ(CopyStudySet(Sht("Α"), Sht("Γ"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Γ"), ".rms")), rooms);
    EXPECT_TRUE(IsStudyFile(StudySetFile(Sht("Γ"), ".rms"), Sht("Γ"), dir, files));

    // the study without rooms opened over them removes the work file; a new
    // study starts without them
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    MakeStudy(dir, 1, "Β");
    fs::remove(work);
    ASSERT_EQ(SaveStudy(dir, Sht("Β"), files).kind, StudySaveResult::Kind::Saved);
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    ASSERT_TRUE(fs::exists(work));
    ASSERT_EQ(OpenStudy(dir, Sht("Β"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(work));
    Put(work, rooms);
    EXPECT_TRUE(KillUnarTemporaries(dir, files).empty());
    EXPECT_FALSE(fs::exists(work));
}

// The heat pump's side file goes with the set as it is: saved beside it,
// opened and copied with it, and a set without one (every study that never
// used the window) is written back without one, removing a stale one of
// the name and the previous study's work file.
TEST_F(StudyFiles, TheLaterStagesSideFileTravelsWithTheSet) {
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    const fs::path work = dir / "HEATPUMP.TMP";
    MakeStudy(dir, 2, "Α");
    // no side file: the set has none, as before the window existed
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Α"), ".hpm")));

    const std::string kept = "TERVAN HEATPUMP 1\nsupply 45\n";
    Put(work, kept);
    ASSERT_EQ(SaveStudy(dir, Sht("Α"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Α"), ".hpm")), kept);
    EXPECT_TRUE(IsStudyFile(StudySetFile(Sht("Α"), ".hpm"), Sht("Α"), dir, files));

    // another study without one: its open removes the work file
    MakeStudy(dir, 1, "Β");
    fs::remove(work);
    ASSERT_EQ(SaveStudy(dir, Sht("Β"), files).kind, StudySaveResult::Kind::Saved);
    Put(work, kept);
    ASSERT_EQ(OpenStudy(dir, Sht("Β"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(work));
    // the first study's open brings it back, byte for byte, even damaged
    // bytes (the window refuses them, the set keeps them)
    Put(StudySetFile(Sht("Α"), ".hpm"), "TERVAN HEATPUMP 9\n");
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(work), "TERVAN HEATPUMP 9\n");
    // a side file too large for one is left behind
    Put(StudySetFile(Sht("Α"), ".hpm"), std::string((1u << 20) + 1, 'x'));
    ASSERT_EQ(OpenStudy(dir, Sht("Α"), files).fault, StudySetFault::None);
    EXPECT_FALSE(fs::exists(work));

    // a copy takes it; saved again without it, the set loses it
    Put(StudySetFile(Sht("Α"), ".hpm"), kept);
    ASSERT_EQ(CopyStudySet(Sht("Α"), Sht("Γ"), files).fault, StudySetFault::None);
    EXPECT_EQ(Bytes(StudySetFile(Sht("Γ"), ".hpm")), kept);
    ASSERT_EQ(SaveStudy(dir, Sht("Γ"), files).kind, StudySaveResult::Kind::Saved);
    EXPECT_FALSE(fs::exists(StudySetFile(Sht("Γ"), ".hpm")));
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().front(), '~') << e.path();
}
