#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

#include <filesystem>
#include <fstream>

#include "platform/recordlayout.h"
#include "sheets/looppipes.h"
#include "sheets/sheetrecords.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using StudyFolder = tervan::test::TempFolderTest;

} // namespace

TEST_F(StudyFolder, CalculatedMarkerOnlyOnAStoredSheet) {
    // a sheet calculated before it was ever stored gets no record of zeros
    // carrying the marker: its store writes the marker with its figures
    EXPECT_EQ(MarkSheetCalculated(dir, 1), 0);
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), 0u);
    {
        SheetRecord s;
        s.SheetNo = 1;
        RecordFile f(dir / kSheetsFile, SheetRecord::kLength);
        f.write(1, s.ToRecord());
    }
    // sheet 2 or 3 while only one is stored: nothing is written
    EXPECT_EQ(MarkSheetCalculated(dir, 2), 1);
    EXPECT_EQ(MarkSheetCalculated(dir, 3), 1);
    EXPECT_EQ(fs::file_size(dir / kSheetsFile), 196u);

    // a stored sheet keeps every other field
    SheetRecord s;
    s.SheetNo = 2;
    s.Subject = "ΘΕΜΑ";
    s.Flow = 100;
    {
        RecordFile f(dir / kSheetsFile, SheetRecord::kLength);
        f.write(2, s.ToRecord());
    }
    EXPECT_EQ(MarkSheetCalculated(dir, 2), 2);
    RecordFile f(dir / kSheetsFile, SheetRecord::kLength);
    const SheetRecord back = SheetRecord::FromRecord(f.read(2));
    EXPECT_EQ(back.Calculated, -1.0f);
    EXPECT_EQ(back.Flow, 100.0f);
    EXPECT_EQ(back.Subject, "ΘΕΜΑ" + std::string(74, ' '));
}

TEST_F(StudyFolder, SubjectReachesEveryRecord) {
    {
        std::vector<test::StoredSheetSpec> study(2);
        for (auto &sheet : study)
            for (int r = 1; r <= 8; ++r)
                sheet.bodies.push_back({"Α" + std::to_string(r), 0, 0, "", "", 0});
        test::WriteStudy(dir, study);
    }
    RewriteSubject(dir, "ΝΕΟ ΘΕΜΑ");
    RecordFile sheets(dir / kSheetsFile, SheetRecord::kLength);
    RecordFile loops(dir / kLoopsFile, LoopRecord::kLength);
    ASSERT_EQ(sheets.count(), 2);
    ASSERT_EQ(loops.count(), 16);
    for (int s = 1; s <= 2; ++s)
        EXPECT_EQ(sheets.read(s).text(2, 78), "ΝΕΟ ΘΕΜΑ" + std::string(70, ' '));
    for (int n = 1; n <= 16; ++n) {
        const LoopRecord lr = LoopRecord::FromRecord(loops.read(n));
        EXPECT_EQ(lr.Subject, "ΝΕΟ ΘΕΜΑ" + std::string(70, ' '));
        EXPECT_EQ(lr.Row, (n - 1) % 8 + 1);
    }
    // the reserved bytes of a loop record stay zero
    EXPECT_EQ(loops.read(1).bytes().substr(110, 53), std::string(53, '\0'));
}

TEST_F(StudyFolder, LoopPipeListKeepsOnlyPipeSizes) {
    // code page 1253, as the list is kept
    std::ofstream(dir / kLoopPipesFile, std::ios::binary) << "\xD6"
                                                             "16x1\r\n  \"\xD6"
                                                             "18x1\",\xD6"
                                                             "20x2\r\nfoo\r\n\xD6"
                                                             "16\r\n\r\n";
    EXPECT_EQ(ReadLoopPipes(dir / kLoopPipesFile, kGreekSeparators),
              (std::vector<std::string>{"Φ16x1", "Φ18x1", "Φ20x2"}));
    // the same list written as UTF-8
    std::ofstream(dir / "u.txt", std::ios::binary) << "Φ16x1\nΦ22x1\n";
    EXPECT_EQ(ReadLoopPipes(dir / "u.txt", kGreekSeparators), (std::vector<std::string>{"Φ16x1", "Φ22x1"}));
    EXPECT_TRUE(ReadLoopPipes(dir / "missing.txt", kGreekSeparators).empty());
}

// The one reader of the stored sheets: every whole record in file order, a
// torn last record left out, a missing file read as no sheets and never
// created.
TEST_F(StudyFolder, StoredSheetsAreTheWholeRecordsInFileOrder) {
    EXPECT_TRUE(ReadStoredSheets(dir).empty());
    EXPECT_FALSE(fs::exists(dir / kSheetsFile));
    std::string bytes;
    for (std::int16_t no : {3, 1}) {
        SheetRecord s;
        s.SheetNo = no;
        s.Flow = 100.5f * no;
        s.Water = 2.25f;
        bytes += s.ToRecord().bytes();
    }
    bytes += std::string(SheetRecord::kLength - 1, '\x7f'); // a record cut short
    std::ofstream(dir / kSheetsFile, std::ios::binary) << bytes;
    const std::vector<SheetRecord> sheets = ReadStoredSheets(dir);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].SheetNo, 3);
    EXPECT_EQ(sheets[1].SheetNo, 1);
    EXPECT_FLOAT_EQ(sheets[0].Flow, 301.5f);
    EXPECT_FLOAT_EQ(sheets[1].Water, 2.25f);
}

// The loop rows a run at a time are the rows one at a time, byte for byte
// and in file order, over more rows than a run holds; a torn last row is
// left out and a missing file holds none.
TEST_F(StudyFolder, LoopRowsInRunsAreTheRowsOneAtATime) {
    std::vector<std::string> none;
    EachStoredLoopRun(dir, [&](std::string_view run) { none.emplace_back(run); });
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(fs::exists(dir / kLoopsFile));
    std::string bytes;
    for (int n = 0; n < 700; ++n) { // a few runs' worth
        LoopRecord r;
        r.SheetNo = static_cast<std::int16_t>(n / 8 + 1);
        r.Row = static_cast<std::int16_t>(n % 8 + 1);
        r.Load = 10.5f * n;
        r.Label = "Σ" + std::to_string(n);
        bytes += r.ToRecord().bytes();
    }
    bytes += std::string(LoopRecord::kLength / 2, '\x7f'); // a record cut short
    std::ofstream(dir / kLoopsFile, std::ios::binary) << bytes;
    std::string single, runs;
    EachStoredLoop(dir, [&](const Record &r) { single += r.bytes(); });
    size_t count = 0;
    EachStoredLoopRun(dir, [&](std::string_view run) {
        EXPECT_EQ(run.size() % LoopRecord::kLength, 0u);
        runs += run;
        ++count;
    });
    EXPECT_EQ(single.size(), 700 * LoopRecord::kLength);
    EXPECT_EQ(runs, single);
    EXPECT_GT(count, 1u);
    const FieldAt<float> load = LoopRecord::Layout().at(&LoopRecord::Load);
    EXPECT_EQ(load.of(std::string_view(runs).substr(699 * LoopRecord::kLength, LoopRecord::kLength)),
              10.5f * 699);
}
