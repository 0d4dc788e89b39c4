#include <gtest/gtest.h>

#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "sheets/sheetstore.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

class Store : public tervan::test::TempFolderTest {
protected:
    // A sheet of `bodies` bodies of the given type and pipe.
    void store(std::int16_t n, int bodies, const std::string &type = "II/905",
               const std::string &pipe = "Φ16x1", float length = 25, float category = 1) {
        const auto [s, loops] = made(n, bodies, type, pipe, length, category);
        StoreSheet(dir, s, loops);
    }
    static std::pair<SheetRecord, std::array<LoopRecord, 8>> made(std::int16_t n, int bodies,
                                                                  const std::string &type = "II/905",
                                                                  const std::string &pipe = "Φ16x1",
                                                                  float length = 25, float category = 1) {
        SheetRecord s;
        s.SheetNo = n;
        s.Subject = "ΘΕΜΑ";
        s.Pipe = pipe;
        s.LoopLength = length;
        s.Category = category;
        std::array<LoopRecord, 8> loops;
        for (int r = 1; r <= 8; ++r) {
            LoopRecord &l = loops[static_cast<size_t>(r - 1)];
            l.SheetNo = n;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= bodies) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = type;
                l.Body = type + "/10";
            }
        }
        return {s, loops};
    }

    void category(const std::string &file, std::int16_t number,
                  std::vector<std::pair<std::string, float>> types, float step = 1) {
        std::vector<SomaTypeRecord> recs;
        for (auto &[name, water] : types) {
            SomaTypeRecord r;
            r.CategoryNumber = number;
            r.RowNumber = static_cast<std::int16_t>(recs.size() + 1);
            r.SomaType = name;
            r.Step = step;
            r.UnitOutput = 100;
            r.UnitWater = water;
            recs.push_back(r);
        }
        WriteSomaFile(dir / file, recs);
    }
};

// A folder `to` made afresh with the study files of `from`.
void CopyStudyFiles(const fs::path &from, const fs::path &to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy_file(from / kSheetsFile, to / kSheetsFile);
    fs::copy_file(from / kLoopsFile, to / kLoopsFile);
}

} // namespace

TEST_F(Store, ThreeBodiesMakeOneSheetAndEightLoopRecords) {
    store(1, 3);
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), 196u);
    EXPECT_EQ(fs::file_size(dir / kLoopsFile), 2384u);
    store(1, 3); // storing again rewrites in place
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), 196u);
    EXPECT_EQ(fs::file_size(dir / kLoopsFile), 2384u);
    store(2, 1);
    EXPECT_EQ(fs::file_size(dir / kLoopsFile), 2u * 2384u);
    EXPECT_THROW(store(4, 1), RecordFileError); // would leave a gap
    EXPECT_EQ(StoredSheetCount(dir), 2);

    const auto loops = ReadSheetLoops(dir, 1);
    ASSERT_EQ(loops.size(), 8u);
    EXPECT_EQ(TrimBlanks(loops[2].Label), "Σ3");
    EXPECT_EQ(TrimBlanks(loops[3].Label), "");
    EXPECT_EQ(loops[7].Row, 8);
    EXPECT_EQ(ReadSheetLoops(dir, 2).size(), 8u);
    EXPECT_TRUE(ReadSheetLoops(dir, 3).empty());
}

TEST_F(Store, WaterContentCountsEveryUnitOfABody) {
    category("a.ths", 1, {{"II/905", 1.2f}, {"III/905", 1.5f}});
    // Φ18x1, 40 m: 8 l of pipe; bodies "II/905/10": 10 sections of 1.2 l each
    store(1, 2, "II/905", "Φ18x1", 40);
    // Φ16x1, 25 m, a type the category does not know: pipe water only
    store(2, 1, "X/1", "Φ16x1", 25);
    // a pipe of another size: its inner section, never the previous sheet's figure
    store(3, 0, "II/905", "Φ22x1", 10);
    // a category that no file carries: pipe water only, nothing lost
    store(4, 1, "II/905", "Φ16x1", 10, 7);
    UpdateWaterContent(dir, {dir / "a.ths"});
    EXPECT_NEAR(ReadSheet(dir, 1)->Water, 40 * 0.20 + 2 * 10 * 1.2, 1e-4);
    EXPECT_NEAR(ReadSheet(dir, 2)->Water, 3.75, 1e-5);
    EXPECT_NEAR(ReadSheet(dir, 3)->Water, 10 * 3.14159 / 4 * 0.02 * 0.02 * 1000, 1e-4);
    EXPECT_NEAR(ReadSheet(dir, 4)->Water, 1.5, 1e-5);
    // the type's own figure is kept in its loop record
    EXPECT_FLOAT_EQ(ReadSheetLoops(dir, 1)[0].TypeWater, 1.2f);
    EXPECT_FLOAT_EQ(ReadSheetLoops(dir, 2)[0].TypeWater, 0.0f);
    EXPECT_FALSE(fs::exists(dir / "~SHEETS.TMP"));
}

TEST_F(Store, TheSameBodyTextTakesTheFiguresOfItsOwnSheetsCategory) {
    // one type name in two categories, of another water and step
    category("a.ths", 1, {{"II/905", 1.2f}});
    category("b.ths", 2, {{"II/905", 2.0f}}, 2);
    store(1, 2, "II/905", "Φ16x1", 25, 1);
    store(2, 2, "II/905", "Φ16x1", 25, 2);
    store(3, 1, " II/905", "Φ16x1", 25, 1); // the name as typed, blanks around it
    store(4, 2, "II/905", "Φ16x1", 25, 1);  // the first category again after the second
    UpdateWaterContent(dir, {dir / "a.ths", dir / "b.ths"});
    struct Case {
        std::int16_t sheet;
        double water;
        float typeWater;
    };
    for (const Case &c : {Case{1, 3.75 + 2 * 10 * 1.2, 1.2f}, Case{2, 3.75 + 2 * 5 * 2.0, 2.0f},
                          Case{3, 3.75 + 10 * 1.2, 1.2f}, Case{4, 3.75 + 2 * 10 * 1.2, 1.2f}}) {
        EXPECT_NEAR(ReadSheet(dir, c.sheet)->Water, c.water, 1e-4) << c.sheet;
        const auto loops = ReadSheetLoops(dir, c.sheet);
        EXPECT_FLOAT_EQ(loops[0].TypeWater, c.typeWater) << c.sheet;
        EXPECT_FLOAT_EQ(loops[7].TypeWater, 0.0f) << c.sheet; // a row without a body keeps none
    }
    // the figures followed: a second pass writes nothing
    const std::string sheets = test::Bytes(dir / kSheetsFile), loops = test::Bytes(dir / kLoopsFile);
    UpdateWaterContent(dir, {dir / "a.ths", dir / "b.ths"});
    EXPECT_EQ(test::Bytes(dir / kSheetsFile), sheets);
    EXPECT_EQ(test::Bytes(dir / kLoopsFile), loops);
}

TEST_F(Store, UnitsOfABody) {
    EXPECT_EQ(BodyUnits("II/905/12", 1), 12);
    EXPECT_EQ(BodyUnits("22/600/1200", 100), 12);
    EXPECT_EQ(BodyUnits("22/600/1.5", 0.3f), 5);
    EXPECT_EQ(BodyUnits("", 1), 0);
    EXPECT_EQ(BodyUnits("II/905", 0), 905); // no step: the size itself
    EXPECT_DOUBLE_EQ(PipeWaterPerMetre("Φ16x1"), 0.15);
    EXPECT_DOUBLE_EQ(PipeWaterPerMetre("Φ18x1"), 0.20);
    EXPECT_DOUBLE_EQ(PipeWaterPerMetre("nothing"), 0.0);
}

TEST_F(Store, DeletingASheetRenumbersTheLaterOnes) {
    for (std::int16_t s = 1; s <= 4; ++s)
        store(s, s);
    EXPECT_EQ(DeleteStoredSheet(dir, 2), 3);
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), 3u * 196u);
    EXPECT_EQ(fs::file_size(dir / kLoopsFile), 3u * 2384u);
    for (std::int16_t s = 1; s <= 3; ++s) {
        EXPECT_EQ(ReadSheet(dir, s)->SheetNo, s);
        const auto loops = ReadSheetLoops(dir, s);
        ASSERT_EQ(loops.size(), 8u) << s;
        // the former sheets 3 and 4 keep their bodies
        const int bodies = s == 1 ? 1 : s + 1;
        EXPECT_EQ(TrimBlanks(loops[static_cast<size_t>(bodies - 1)].Label), "Σ" + std::to_string(bodies));
    }
    EXPECT_FALSE(fs::exists(dir / "~SHEETS.TMP"));
    EXPECT_FALSE(fs::exists(dir / "~LOOPS.TMP"));
}

TEST_F(Store, ReadingAStudyCreatesNoFile) {
    EXPECT_EQ(StoredSheetCount(dir), 0);
    EXPECT_FALSE(ReadSheet(dir, 1));
    EXPECT_TRUE(ReadSheetLoops(dir, 1).empty());
    UpdateWaterContent(dir, {});
    EXPECT_TRUE(fs::is_empty(dir));

    // a pass over sheets without a loop file does not make one
    store(1, 2);
    fs::remove(dir / kLoopsFile);
    UpdateWaterContent(dir, {});
    EXPECT_FALSE(fs::exists(dir / kLoopsFile));
}

TEST_F(Store, AStoreThatCannotWriteChangesNothing) {
    category("a.ths", 1, {{"II/905", 1.2f}});
    store(1, 2);
    store(2, 3);
    const auto sheetsBefore = fs::file_size(dir / kSheetsFile);
    fs::permissions(dir / kSheetsFile,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // the study still reads
    EXPECT_EQ(StoredSheetCount(dir), 2);
    EXPECT_EQ(ReadSheetLoops(dir, 2).size(), 8u);
    if (::geteuid() == 0)
        GTEST_SKIP() << "the permission does not bind the superuser";
    SheetRecord s = *ReadSheet(dir, 2);
    std::array<LoopRecord, 8> loops;
    const auto stored = ReadSheetLoops(dir, 2);
    std::copy(stored.begin(), stored.end(), loops.begin());
    s.Ownership = "ΑΛΛΟ";
    EXPECT_THROW(StoreSheetAndWater(dir, s, loops, {dir / "a.ths"}), RecordFileError);
    EXPECT_THROW(DeleteStoredSheet(dir, 1), RecordFileError);
    EXPECT_THROW(RewriteSubject(dir, "ΑΛΛΟ"), RecordFileError);
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), sheetsBefore);
    EXPECT_EQ(ReadSheet(dir, 2)->Ownership, std::string(30, ' '));
    for (const char *left : {"~SHEETS.TMP", "~LOOPS.TMP", "~COMMIT.TMP", "~COMMIT.NEW"})
        EXPECT_FALSE(fs::exists(dir / left)) << left;
}

TEST_F(Store, ADamagedLoopFileIsScannedAsTheReadersScanIt) {
    category("a.ths", 1, {{"II/905", 1.0f}});
    for (std::int16_t s = 1; s <= 3; ++s)
        store(s, 2);
    // sheet 2's loop records lose their sheet number: no sheet finds them,
    // and the scans of sheet 1 run on past them to sheet 3's
    {
        std::fstream f(dir / kLoopsFile, std::ios::in | std::ios::out | std::ios::binary);
        for (int r = 1; r <= 8; ++r) {
            f.seekp(static_cast<std::streamoff>(LoopRecordNo(2, r) - 1) * 298);
            f.write("\0\0", 2);
        }
    }
    UpdateWaterContent(dir, {dir / "a.ths"});
    EXPECT_EQ(ReadSheetLoops(dir, 1).size(), 8u);
    EXPECT_TRUE(ReadSheetLoops(dir, 2).empty());
    EXPECT_NEAR(ReadSheet(dir, 1)->Water, 25 * 0.15 + 2 * 10 * 1.0, 1e-4);
    EXPECT_NEAR(ReadSheet(dir, 2)->Water, 25 * 0.15, 1e-4);
    EXPECT_NEAR(ReadSheet(dir, 3)->Water, 25 * 0.15 + 2 * 10 * 1.0, 1e-4);
}

// However the loop records lie, every sheet's water counts the bodies the
// readers' scan finds of it (a record out of place early or late in the
// file, one that makes a sheet's scan run on or stop short, a last sheet
// cut off or run on), and the study kept by an open stores as one read
// from the files.
TEST_F(Store, EveryLayoutOfTheLoopRecordsGivesTheWaterTheReadersFind) {
    category("a.ths", 1, {{"II/905", 1.0f}});
    const std::vector<fs::path> categories{dir / "a.ths"};
    constexpr std::int16_t kSheets = 4;
    constexpr size_t kLoop = LoopRecord::kLength;
    struct Case {
        const char *name;
        std::vector<std::pair<int, std::int16_t>> numbers; // record, the sheet number it is given
        int appended = 0;                                  // copies of the last sheet's first record appended
        std::int16_t appendedAs = 0;                       // the sheet number they carry
        size_t cut = 0;                                    // bytes cut off the end of the loop file
    };
    const Case cases[] = {
        {"in place", {}},
        {"a sheet's first record carries the sheet before", {{9, 1}}},
        {"a record carries a later sheet", {{3, 3}}},
        {"a record carries no sheet", {{12, 0}}},
        {"the last sheet's record carries the first", {{30, 1}}},
        {"the last sheet runs on", {}, 1, kSheets},
        {"records of a sheet not stored", {}, 8, kSheets + 1},
        {"the last sheet cut short", {}, 0, 0, 5 * kLoop + 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *f : {kSheetsFile, kLoopsFile})
            fs::remove(dir / f);
        // sheet s holds s bodies; the figures are left stale
        for (std::int16_t s = 1; s <= kSheets; ++s)
            store(s, s);
        std::string loops = test::Bytes(dir / kLoopsFile);
        const std::string last = loops.substr(LoopRecordNo(kSheets, 1) * kLoop - kLoop, kLoop);
        for (int i = 0; i < c.appended; ++i)
            loops += last;
        for (const auto &[record, sheet] : c.numbers)
            std::memcpy(loops.data() + (record - 1) * kLoop, &sheet, sizeof sheet);
        for (int i = 0; i < c.appended; ++i)
            std::memcpy(loops.data() + loops.size() - (i + 1) * kLoop, &c.appendedAs, sizeof c.appendedAs);
        loops.resize(loops.size() - c.cut);
        std::ofstream(dir / kLoopsFile, std::ios::binary | std::ios::trunc) << loops;

        const fs::path read = dir / "read", kept = dir / "kept";
        for (const fs::path &f : {read, kept})
            CopyStudyFiles(dir, f);

        UpdateWaterContent(dir, categories);
        for (std::int16_t s = 1; s <= kSheets; ++s) {
            int bodies = 0;
            for (const LoopRecord &l : ReadSheetLoops(dir, s))
                bodies += TrimBlanks(l.Type) == "II/905";
            EXPECT_NEAR(ReadSheet(dir, s)->Water, 25 * 0.15 + bodies * 10 * 1.0, 1e-4) << "sheet " << s;
        }

        // an open, then a store of a sheet as it is stored
        StudyCache cache;
        LoadStudy(kept, categories, cache);
        EXPECT_EQ(test::Bytes(kept / kLoopsFile), loops); // the open writes nothing
        for (const std::int16_t s : {std::int16_t{2}, kSheets}) {
            const auto [sheet, rows] = made(s, s);
            StoreSheetAndWater(kept, sheet, rows, categories, cache);
            StoreSheetAndWater(read, sheet, rows, categories);
            EXPECT_EQ(test::Bytes(kept / kSheetsFile), test::Bytes(read / kSheetsFile)) << "sheet " << s;
            EXPECT_EQ(test::Bytes(kept / kLoopsFile), test::Bytes(read / kLoopsFile)) << "sheet " << s;
        }
    }
}

TEST_F(Store, ACategoryFieldThatHoldsNoNumberMatchesNoCategory) {
    category("a.ths", 1, {{"II/905", 1.0f}});
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), 1e10f, -1e10f, std::numeric_limits<float>::infinity()}) {
        store(1, 2, "II/905", "Φ16x1", 25, bad);
        UpdateWaterContent(dir, {dir / "a.ths"});
        EXPECT_NEAR(ReadSheet(dir, 1)->Water, 25 * 0.15, 1e-4) << bad;
    }
}

// An open keeps the bytes it wrote and leaves their water content to the
// first store, which takes the categories as they are then: a category
// edited between the open and that store counts on every sheet, each
// type's figure kept in its loop records.
TEST_F(Store, AStudyKeptFromTheBytesWrittenTakesACategoryEditedBeforeItsFirstStore) {
    category("a.ths", 1, {{"II/905", 1.2f}});
    for (std::int16_t s = 1; s <= 3; ++s)
        store(s, 2);
    const std::vector<fs::path> categories{dir / "a.ths"};
    UpdateWaterContent(dir, categories); // as a save leaves them: 1.2 l a section
    StudyCache cache;
    LoadStudy(dir, categories, cache, test::Bytes(dir / kSheetsFile), test::Bytes(dir / kLoopsFile));
    category("a.ths", 1, {{"II/905", 2.0f}});
    const auto [sheet, rows] = made(2, 3);
    StoreSheetAndWater(dir, sheet, rows, categories, cache);
    // Φ16x1, 25 m: 3,75 l of pipe; bodies "II/905/10": 10 sections of 2 l each
    for (std::int16_t s = 1; s <= 3; ++s) {
        const int bodies = s == 2 ? 3 : 2;
        EXPECT_NEAR(ReadSheet(dir, s)->Water, 25 * 0.15 + bodies * 10 * 2.0, 1e-4) << "sheet " << s;
        EXPECT_FLOAT_EQ(ReadSheetLoops(dir, s)[0].TypeWater, 2.0f) << "sheet " << s;
    }
}

// A study kept from the bytes an open wrote stores as one read back from
// the files, through stores that keep the regular layout (a sheet's own
// records, a new last sheet) and one that breaks it (a loop record of
// another sheet); bytes that are not the files' are not trusted.
TEST_F(Store, AStudyKeptFromTheBytesWrittenStoresAsOneReadBack) {
    category("a.ths", 1, {{"II/905", 1.2f}});
    for (std::int16_t s = 1; s <= 3; ++s)
        store(s, 2); // stored without water figures: the first store refreshes them
    auto bytes = [](const fs::path &f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto sheet = [](std::int16_t n, int bodies, std::int16_t strayRow = 0) {
        SheetRecord s;
        s.SheetNo = n;
        s.Subject = "ΘΕΜΑ";
        s.Pipe = "Φ16x1";
        s.LoopLength = 30;
        s.Category = 1;
        std::array<LoopRecord, 8> loops;
        for (int r = 1; r <= 8; ++r) {
            LoopRecord &l = loops[static_cast<size_t>(r - 1)];
            l.SheetNo = r == strayRow ? static_cast<std::int16_t>(n + 1) : n;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= bodies) {
                l.Type = "II/905";
                l.Body = "II/905/12";
            }
        }
        return std::pair(s, loops);
    };
    const std::string sheets = bytes(dir / kSheetsFile), loops = bytes(dir / kLoopsFile);
    struct Case {
        const char *name;
        std::string sheets, loops; // what the study is kept from
    };
    const Case cases[] = {
        {"the bytes written", sheets, loops},
        {"bytes that are not the files'", sheets.substr(SheetRecord::kLength), loops},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path read = dir / "read", kept = dir / "kept";
        for (const fs::path &f : {read, kept})
            CopyStudyFiles(dir, f);
        const std::vector<fs::path> categories{dir / "a.ths"};
        StudyCache readCache, keptCache;
        LoadStudy(read, categories, readCache);
        LoadStudy(kept, categories, keptCache, c.sheets, c.loops);
        EXPECT_EQ(bytes(kept / kSheetsFile), sheets); // nothing written yet
        const std::pair<SheetRecord, std::array<LoopRecord, 8>> stores[] = {sheet(2, 3), sheet(4, 1),
                                                                            sheet(1, 2, 8), sheet(3, 2)};
        for (const auto &[s, l] : stores) {
            StoreSheetAndWater(read, s, l, categories, readCache);
            StoreSheetAndWater(kept, s, l, categories, keptCache);
            EXPECT_EQ(bytes(kept / kSheetsFile), bytes(read / kSheetsFile)) << "sheet " << s.SheetNo;
            EXPECT_EQ(bytes(kept / kLoopsFile), bytes(read / kLoopsFile)) << "sheet " << s.SheetNo;
        }
        // every sheet's water follows the category after the first store
        EXPECT_NEAR(ReadSheet(kept, 1)->Water, 30 * 0.15 + 2 * 12 * 1.2, 1e-4);
        EXPECT_NEAR(ReadSheet(kept, 3)->Water, 30 * 0.15 + 2 * 12 * 1.2, 1e-4);
    }
}
