// The sheet document without a window: the store of the sheet on screen,
// a stored sheet put back on it, the calculated marker and a calculation's
// results.
#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

#include <chrono>
#include <fstream>
#include <map>
#include <memory>

#include "apps/study/studyworkfiles.h"
#include "catalogue/somatyperecord.h"
#include "sheets/loopcalc.h"
#include "sheets/sheetdocument.h"
#include "sheets/sheetstore.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

class SheetDocumentTest : public tervan::test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        doc = std::make_unique<SheetDocument>(dir, ComposedStudyWorkFiles());
    }

    // Sheet `n` on screen: two sectional bodies, calculated.
    void fill(std::int16_t n, float load = 1000) {
        LoopSheet &s = doc->sheet();
        s = LoopSheet{};
        s.header.sheetNo = n;
        s.header.subject = "ΘΕΜΑ";
        s.header.ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
        s.header.loopNo = std::to_string(n);
        s.header.tempDrop = 20;
        s.header.inletTemp = 85;
        s.header.pipe = "Φ16x1";
        s.header.loopLength = 25;
        for (int r = 0; r < 2; ++r) {
            BodyRow &row = s.rows[static_cast<size_t>(r)];
            row.name = "Σ" + std::to_string(r + 1);
            row.load = load;
            row.roomTemp = 20;
            row.type = "II/905";
        }
        const LoopResult res = CalculateLoop(s, 2, {}, kGreekSeparators);
        ASSERT_EQ(res.fault, LoopFault::None);
        doc->applyResult(res, 2);
        doc->setCalculated(true);
    }

    // The study saved as "Μελέτη": unchanged from here.
    void saved() {
        const SheetDocument::SaveOutcome out = doc->saveStudy(doc->studyFileFor("Μελέτη"));
        ASSERT_EQ(out.error, "");
        ASSERT_EQ(out.result.kind, StudySaveResult::Kind::Saved);
        ASSERT_FALSE(doc->studyChanged());
    }

    SheetRecord stored(std::int32_t n) {
        const auto r = ReadSheet(dir, n);
        EXPECT_TRUE(r);
        return r ? *r : SheetRecord{};
    }

    std::unique_ptr<SheetDocument> doc;
};

TEST_F(SheetDocumentTest, AResultGoesOnTheSheetAsItsBoxesShowIt) {
    LoopSheet &s = doc->sheet();
    s.rows[2].name = "Σ3"; // a row the result does not reach keeps what it had
    s.rows[2].runningSum = 7;
    LoopResult res;
    res.flow = 100.04f;
    res.velocity = 0.2349f;
    res.specificResistance = 9.876f;
    res.totalLoad = 2000.4f;
    for (int r = 1; r <= 3; ++r) {
        BodyResult b;
        b.runningSum = 1000.0f * static_cast<float>(r);
        b.temps.tempIn = 85.0f - static_cast<float>(r);
        b.body = SizedBody{"II/905/" + std::to_string(r), 1000, 0, 0.5f, 1};
        res.rows.push_back(b);
    }
    doc->applyResult(res, 2);
    EXPECT_EQ(s.figures.flow, ShownFigure(100.04, 1));
    EXPECT_EQ(s.figures.velocity, ShownFigure(0.2349, 2));
    EXPECT_EQ(s.figures.specificResistance, ShownFigure(9.876, 2));
    EXPECT_EQ(s.figures.load, ShownFigure(2000.4, 0));
    EXPECT_FALSE(s.figures.storedFlow);
    ASSERT_TRUE(s.rows[1].body);
    EXPECT_EQ(s.rows[1].body->designation, "II/905/2");
    EXPECT_EQ(s.rows[1].temps->tempIn, 83.0f);
    EXPECT_EQ(s.rows[2].runningSum, 7.0f);
    EXPECT_FALSE(s.rows[2].body);
    EXPECT_FALSE(doc->calculated()); // marking is the caller's step
}

TEST_F(SheetDocumentTest, AStoredSheetComesBackAsItWasStored) {
    fill(1);
    doc->setCategory(1);
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_EQ(doc->sheetCount(), 1);
    EXPECT_TRUE(doc->studyChanged());
    const LoopSheet before = doc->sheet();

    // the same sheet again changes nothing of the study
    saved();
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_FALSE(doc->studyChanged());

    SheetDocument again(dir, ComposedStudyWorkFiles());
    again.setCurrentSheet(1);
    ASSERT_TRUE(again.showStored());
    EXPECT_EQ(again.sheetCount(), 1);
    const LoopSheet &back = again.sheet();
    EXPECT_TRUE(again.calculated());
    EXPECT_EQ(again.category(), 1);
    EXPECT_EQ(back.header.ownership, before.header.ownership);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(back.rows[static_cast<size_t>(r)].name, before.rows[static_cast<size_t>(r)].name);
        ASSERT_TRUE(back.rows[static_cast<size_t>(r)].body);
        EXPECT_EQ(back.rows[static_cast<size_t>(r)].body->designation,
                  before.rows[static_cast<size_t>(r)].body->designation);
    }
    again.setCurrentSheet(2);
    EXPECT_FALSE(again.showStored()); // no such sheet: the sheet on screen stays
    EXPECT_EQ(again.sheet().header.ownership, before.header.ownership);
}

TEST_F(SheetDocumentTest, TheMarkerFollowsTheSheetThroughTheKeptStudy) {
    fill(1);
    doc->setCalculated(false);
    ASSERT_TRUE(doc->store(false).stored);
    fill(2);
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_EQ(stored(1).Calculated, 0.0f);

    fill(1);
    saved();
    EXPECT_EQ(doc->markCalculated(), "");
    EXPECT_TRUE(doc->calculated());
    EXPECT_TRUE(doc->studyChanged());
    EXPECT_EQ(stored(1).Calculated, -1.0f);

    // a store of another sheet keeps the marker; a store of the sheet
    // without valid results clears it again
    fill(2);
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_EQ(stored(1).Calculated, -1.0f);
    fill(1);
    doc->setCalculated(false);
    ASSERT_TRUE(doc->store(false).stored);
    EXPECT_EQ(stored(1).Calculated, 0.0f);
}

TEST_F(SheetDocumentTest, AStoreThatCannotWriteSaysWhy) {
    fill(1);
    fs::create_directory(dir / kSheetsFile); // no file can be written there
    const SheetDocument::StoreOutcome out = doc->store(true);
    EXPECT_FALSE(out.stored);
    EXPECT_FALSE(out.error.empty());
    EXPECT_FALSE(doc->studyChanged());
}

// Stores made while the study is kept in memory leave the bytes of stores
// that read the files every time, an outside change of the files included.
TEST_F(SheetDocumentTest, TheKeptStudyLeavesTheBytesOfAFreshRead) {
    const fs::path plain = dir / "plain";
    fs::create_directory(plain);
    SomaTypeRecord type;
    type.CategoryNumber = 1;
    type.RowNumber = 1;
    type.SomaType = "II/905";
    type.Step = 1;
    type.UnitOutput = 100;
    type.UnitWater = 1.25f;
    WriteSomaFile(dir / "a.ths", {type});
    const std::vector<fs::path> categories{dir / "a.ths"};
    doc->setCategoryFiles(categories);
    SheetDocument reread(plain, ComposedStudyWorkFiles());
    auto both = [&](std::int16_t n, float load) {
        fill(n, load);
        ASSERT_TRUE(doc->store(true).stored);
        reread.sheet() = doc->sheet();
        StudyCache fresh; // a new one for every store: the files are read
        const SheetRecords r = PrepareStore(reread.sheet(), true, {});
        StoreSheetAndWater(plain, r.sheet, r.loops, categories, fresh);
    };
    both(1, 1000);
    both(2, 1200);
    both(3, 900);
    both(2, 1500);
    // an edit made elsewhere: a type the water content knows nothing of
    RecordFile loops(dir / kLoopsFile, LoopRecord::kLength);
    Record rec = loops.read(LoopRecordNo(1, 1));
    LoopRecord::Set(rec, &LoopRecord::TypeWater, 99.0f);
    loops.write(LoopRecordNo(1, 1), rec);
    loops.close();
    fs::last_write_time(dir / kLoopsFile, fs::last_write_time(dir / kLoopsFile) + std::chrono::seconds(5));
    both(3, 950);
    for (const char *f : {kSheetsFile, kLoopsFile}) {
        RecordFile a(dir / f, 1, RecordFile::Access::ReadOnly), b(plain / f, 1, RecordFile::Access::ReadOnly);
        EXPECT_EQ(a.readAll(), b.readAll()) << f;
    }
}

} // namespace

// What a calculation puts on the sheet is what the store keeps, the printed
// page shows and a reopened study shows, to the last bit, also when the flow
// has more decimals than its box shows (110,0375 l/h shows as 110,0: the
// sheet is walked with 110,0).
TEST_F(SheetDocumentTest, TheCalculatedFiguresAreTheFiguresKept) {
    struct Case {
        float drop;
        std::vector<float> loads; // rooms of 20, 18, 22, 20, ...
        float flow;               // as its box shows it
    } cases[] = {
        {20, {1000.75f, 800, 400}, 110.0f}, // 110,0375 rounds down
        {8, {300, 250.5f, 310}, 107.6f},    // 107,5625 rounds up
        {20, {1000, 800, 401}, 110.1f},     // 110,05 half way: up
    };
    const float rooms[] = {20, 18, 22, 20};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flow);
        LoopSheet &s = doc->sheet();
        s = LoopSheet{};
        s.header.sheetNo = 1;
        s.header.ownership = "ΔΙΑΜΕΡΙΣΜΑ";
        s.header.loopNo = "1";
        s.header.tempDrop = c.drop;
        s.header.inletTemp = 85;
        s.header.pipe = "Φ16x1";
        s.header.loopLength = 25;
        s.header.category = 1;
        for (size_t r = 0; r < c.loads.size(); ++r) {
            BodyRow &row = s.rows[r];
            row.name = "Σ" + std::to_string(r + 1);
            row.load = c.loads[r];
            row.roomTemp = rooms[r];
            row.type = "II/905";
        }
        const int n = static_cast<int>(c.loads.size());
        // F10: the calculation's results on the sheet, the marker written
        const LoopResult res = CalculateLoop(s, n, {}, kGreekSeparators);
        ASSERT_EQ(res.fault, LoopFault::None);
        doc->applyResult(res, n);
        ASSERT_EQ(doc->markCalculated(), "");
        const LoopSheet shown = doc->sheet();
        EXPECT_EQ(shown.figures.flow, c.flow);

        // the fixture shows the fault: walked with the flow unrounded, some
        // cell of columns 5 to 9 would show another figure
        const LoopWalk unrounded = WalkLoop(s, LoopFlow(SheetLoad(s), c.drop), 85);
        bool other = false;
        for (int r = 0; r < n; ++r) {
            const BodyTemps &a = unrounded.rows[static_cast<size_t>(r)],
                            &b = *shown.rows[static_cast<size_t>(r)].temps;
            for (auto [x, y] : {std::pair{a.tempOut, b.tempOut},
                                {a.tempMean, b.tempMean},
                                {a.factor, b.factor},
                                {a.equivalentLoad, b.equivalentLoad}})
                other = other || ShownFigure(x, 2) != ShownFigure(y, 2);
        }
        EXPECT_TRUE(other);

        // the store (moving on, printing, saving) leaves the sheet as shown,
        // and the stored sheet, its page and the sheet reread are the same
        ASSERT_TRUE(doc->store(true).stored);
        SheetDocument again(dir, ComposedStudyWorkFiles());
        again.setCurrentSheet(1);
        ASSERT_TRUE(again.showStored());
        const std::vector<LoopPage> pages = doc->storedPages();
        ASSERT_EQ(pages.size(), 1u);
        for (const LoopSheet *back : {&doc->sheet(), &again.sheet()}) {
            EXPECT_EQ(back->figures.load, shown.figures.load);
            EXPECT_EQ(back->figures.flow, shown.figures.flow);
            EXPECT_EQ(back->figures.velocity, shown.figures.velocity);
            EXPECT_EQ(back->figures.specificResistance, shown.figures.specificResistance);
            for (int r = 0; r < n; ++r) {
                const BodyRow &a = back->rows[static_cast<size_t>(r)],
                              &b = shown.rows[static_cast<size_t>(r)];
                EXPECT_EQ(a.runningSum, b.runningSum) << r;
                EXPECT_EQ(a.temps, b.temps) << r;
                ASSERT_TRUE(a.body && b.body);
                EXPECT_EQ(a.body->designation, b.body->designation) << r;
                EXPECT_EQ(a.body->output, b.body->output) << r;
                EXPECT_EQ(a.body->length, b.body->length) << r;
            }
        }
        const LoopPage &page = pages[0];
        EXPECT_EQ(ShownFigure(page.sheet.Velocity, 2), shown.figures.velocity);
        EXPECT_EQ(ShownFigure(page.sheet.SpecificResistance, 2), shown.figures.specificResistance);
        for (int r = 0; r < n; ++r) {
            const LoopRecord &l = page.records[static_cast<size_t>(r)];
            EXPECT_EQ((BodyTemps{l.TempIn, l.TempOut, l.TempMean, l.Factor, l.EquivalentLoad}),
                      *shown.rows[static_cast<size_t>(r)].temps)
                << r;
            EXPECT_EQ(l.BodyOutput, shown.rows[static_cast<size_t>(r)].body->output) << r;
        }
        fs::remove(dir / kSheetsFile);
        fs::remove(dir / kLoopsFile);
        doc->loadStudy(); // the next case starts a study of its own
    }
}

// Storing the same sheet again is no change of the study, also where the
// water content has written its figures into the stored records; a new
// calculation marks the study only when it changes what the sheet keeps.
TEST_F(SheetDocumentTest, OnlyAChangeMarksTheStudy) {
    SomaTypeRecord type;
    type.CategoryNumber = 1;
    type.RowNumber = 1;
    type.SomaType = "II/905";
    type.Step = 1;
    type.UnitOutput = 100;
    type.UnitWater = 1.25f;
    WriteSomaFile(dir / "a.ths", {type});
    doc->setCategoryFiles({dir / "a.ths"});
    fill(1);
    doc->setCategory(1);
    ASSERT_TRUE(doc->store(true).stored);
    ASSERT_EQ(ReadSheetLoops(dir, 1)[0].TypeWater, 1.25f); // the pass wrote its figure
    ASSERT_EQ(doc->markCalculated(), "");
    EXPECT_TRUE(doc->studyChanged());

    saved();
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_FALSE(doc->studyChanged()) << "the same figures stored again";
    // the stored sheet shown and stored again (moving through the study)
    doc->setCurrentSheet(1);
    ASSERT_TRUE(doc->showStored());
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_FALSE(doc->studyChanged()) << "a stored sheet stored again";
    // F10 on it: the same results
    LoopSheet &s = doc->sheet();
    LoopResult res = CalculateLoop(s, 2, {}, kGreekSeparators);
    doc->applyResult(res, 2);
    ASSERT_EQ(doc->markCalculated(), "");
    EXPECT_FALSE(doc->studyChanged()) << "a calculation giving the same results";

    // a changed load calculated: a change, before any store
    s.rows[1].load = 1100;
    res = CalculateLoop(s, 2, {}, kGreekSeparators);
    doc->applyResult(res, 2);
    ASSERT_EQ(doc->markCalculated(), "");
    EXPECT_TRUE(doc->studyChanged()) << "new results";

    // a sheet stored without results and then calculated: a change
    fill(2);
    doc->setCalculated(false);
    ASSERT_TRUE(doc->store(false).stored);
    saved();
    fill(2);
    ASSERT_EQ(doc->markCalculated(), "");
    EXPECT_TRUE(doc->studyChanged()) << "a sheet calculated";
    // a sheet never stored and calculated: a change
    saved();
    fill(3);
    ASSERT_EQ(doc->markCalculated(), "");
    EXPECT_TRUE(doc->studyChanged()) << "a new sheet calculated";
}

// The store's three states as the main window's commands ask for them: an
// empty "SHEETS.TMP" is no study and goes; stored sheets are kept and come
// back as the printed pages.
TEST_F(SheetDocumentTest, AnEmptyStoreIsRemovedAndAStoredOneKept) {
    using State = SheetDocument::SheetStoreState;
    EXPECT_EQ(doc->checkSheetStore(), State::Missing);
    EXPECT_FALSE(doc->studyStored());
    { std::ofstream(dir / kSheetsFile, std::ios::binary); }
    EXPECT_FALSE(doc->studyStored());
    EXPECT_EQ(doc->checkSheetStore(), State::Emptied);
    EXPECT_FALSE(fs::exists(dir / kSheetsFile));
    EXPECT_EQ(doc->checkSheetStore(), State::Missing);

    fill(1);
    ASSERT_TRUE(doc->store(false).stored);
    EXPECT_TRUE(doc->studyStored());
    EXPECT_EQ(doc->checkSheetStore(), State::Holding);
    EXPECT_TRUE(fs::exists(dir / kSheetsFile));
    const std::vector<LoopPage> pages = doc->storedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].sheet.SheetNo, 1);
}

// A deleted sheet takes its bypass share with it and the later sheets keep
// theirs under their new numbers: in the document, in the side file and in
// a document that reads the study afresh.
TEST_F(SheetDocumentTest, ADeletedSheetsLaterSheetsKeepTheirBypassShares) {
    const float shares[] = {0.8f, 1.0f, 0.5f, 0.7f};
    for (std::int16_t n = 1; n <= 4; ++n) {
        fill(n);
        doc->setCategory(1);
        doc->sheet().header.bypassShare = shares[n - 1];
        ASSERT_TRUE(doc->store(true).stored) << n;
    }
    ASSERT_EQ(doc->deleteStored(2), "");
    ASSERT_EQ(doc->sheetCount(), 3);
    const std::map<std::int16_t, float> after{{1, 0.8f}, {2, 0.5f}, {3, 0.7f}};
    EXPECT_EQ(doc->sizing().bypass, after);
    EXPECT_EQ(ReadStudySizing(dir).sizing.bypass, after);
    SheetDocument again(dir, ComposedStudyWorkFiles());
    again.loadStudy();
    for (const auto &[n, share] : after) {
        again.setCurrentSheet(n);
        ASSERT_TRUE(again.showStored()) << n;
        EXPECT_EQ(again.sheet().header.ownership, "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n < 2 ? n : n + 1)) << n;
        EXPECT_EQ(again.sheet().header.bypassShare, share) << n;
    }
}

// The study's life through the document: a save and an open leave the study
// unchanged and name its file; a set the open refuses, a save with nothing
// stored and a new study each leave the document as the user expects.
TEST_F(SheetDocumentTest, SaveOpenAndNewKeepTheStudysStateInTheDocument) {
    fill(1);
    ASSERT_TRUE(doc->store(true).stored);
    fill(2);
    ASSERT_TRUE(doc->store(true).stored);
    EXPECT_EQ(doc->sheetCount(), 2);
    const fs::path sht = doc->studyFileFor("Μελέτη");
    saved();
    EXPECT_EQ(doc->studyFile(), sht);

    // a refused set changes nothing of the open study
    fill(3);
    ASSERT_TRUE(doc->store(true).stored);
    ASSERT_TRUE(doc->studyChanged());
    const fs::path bad = doc->studyFileFor("Κενή");
    { std::ofstream(bad, std::ios::binary); }
    const SheetDocument::OpenOutcome refused = doc->openStudy(bad);
    EXPECT_EQ(refused.error, "");
    EXPECT_EQ(refused.fault, StudySetFault::BadSheets);
    EXPECT_TRUE(doc->studyChanged());
    EXPECT_EQ(doc->studyFile(), sht);
    EXPECT_EQ(doc->sheetCount(), 3);

    // the saved set opens: unchanged, its file named, sheet 1 next
    doc->setCurrentSheet(3);
    const SheetDocument::OpenOutcome opened = doc->openStudy(sht);
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(opened.fault, StudySetFault::None);
    EXPECT_FALSE(doc->studyChanged());
    EXPECT_EQ(doc->studyFile(), sht);
    EXPECT_EQ(doc->currentSheet(), 1);
    EXPECT_EQ(doc->sheetCount(), 2);
    ASSERT_TRUE(doc->showStored());
    EXPECT_EQ(doc->sheet().header.ownership, "ΔΙΑΜΕΡΙΣΜΑ 1");

    // a new study: the work files go, nothing stored, nothing changed
    doc->markStudyChanged();
    EXPECT_TRUE(doc->discardWorkFiles().empty());
    doc->newStudy();
    EXPECT_EQ(doc->sheetCount(), 0);
    EXPECT_FALSE(doc->studyChanged());
    EXPECT_TRUE(doc->studyFile().empty());
    EXPECT_EQ(doc->currentSheet(), 1);
    // a save with nothing stored writes nothing and keeps the state
    doc->markStudyChanged();
    const SheetDocument::SaveOutcome none = doc->saveStudy(sht);
    EXPECT_EQ(none.result.kind, StudySaveResult::Kind::NoSheets);
    EXPECT_TRUE(doc->studyChanged());
    EXPECT_TRUE(doc->studyFile().empty());
}
