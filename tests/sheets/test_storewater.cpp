// The main window's store (the study kept in a StudyCache) on a study whose
// stored water figures no longer follow the categories: the sheet's own
// records go through the commit, the other sheets' figures are written in
// place afterwards.  A crash may lose or tear those figures; the study read
// again computes them anew and the next store writes them, so the files end
// as after a run that never crashed.
#include <gtest/gtest.h>

#include "tests/sheets/studybytes.h"
#include "tests/support/filebytes.h"
#include "tests/support/killsteps.h"
#include "tests/support/tempfolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "platform/recordcommit.h"
#include "sheets/sheetstore.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

using Files = tervan::test::StudyBytes;

Files Read(const fs::path &folder) {
    return tervan::test::ReadStudyBytes(folder);
}

void Write(const fs::path &folder, const Files &f) {
    std::ofstream(folder / kSheetsFile, std::ios::binary | std::ios::trunc) << f.sheets;
    std::ofstream(folder / kLoopsFile, std::ios::binary | std::ios::trunc) << f.loops;
}

constexpr std::int16_t kSheets = 6;

class StoreWater : public tervan::test::TempFolderTest {
protected:
    // Sheet n of generation `gen`, two to four bodies of both types.
    static std::pair<SheetRecord, std::array<LoopRecord, 8>> Sheet(std::int16_t n, int gen) {
        SheetRecord s;
        s.SheetNo = n;
        s.Subject = "ΘΕΜΑ";
        s.Ownership = "Γ" + std::to_string(gen) + "-" + std::to_string(n);
        s.Pipe = "Φ16x1";
        s.LoopLength = static_cast<float>(10 + gen);
        s.Category = 1;
        std::array<LoopRecord, 8> loops;
        for (int r = 1; r <= 8; ++r) {
            LoopRecord &l = loops[static_cast<size_t>(r - 1)];
            l.SheetNo = n;
            l.Subject = s.Subject;
            l.Ownership = s.Ownership;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= 2 + (n + gen) % 3) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = r % 2 ? "II/905" : "III/905";
                l.Body = l.Type + "/1" + std::to_string(r);
            }
        }
        return {s, loops};
    }

    std::vector<fs::path> categories() const { return {dir / "a.ths"}; }

    // Stores sheet n of generation `gen` as the main window does.
    void store(const fs::path &folder, std::int16_t n, int gen, StudyCache &cache) const {
        const auto [s, loops] = Sheet(n, gen);
        StoreSheetAndWater(folder, s, loops, {folder / "a.ths"}, cache);
    }

    // A study of kSheets sheets whose water figures follow category "a.ths"
    // as it was; the category's figures are then changed, so that every
    // stored figure is stale.
    void SetUp() override {
        TempFolderTest::SetUp();
        SomaTypeRecord a;
        a.CategoryNumber = 1;
        a.SomaType = "II/905";
        a.Step = 1;
        a.UnitOutput = 100;
        a.UnitWater = 1.25f;
        SomaTypeRecord b = a;
        b.SomaType = "III/905";
        b.UnitWater = 1.5f;
        WriteSomaFile(dir / "a.ths", {a, b});
        for (std::int16_t n = 1; n <= kSheets; ++n) {
            const auto [s, loops] = Sheet(n, 1);
            StoreSheetAndWater(dir, s, loops, categories());
        }
        a.UnitWater = 2.75f;
        b.UnitWater = 0.5f;
        WriteSomaFile(dir / "a.ths", {a, b});
        stale = Read(dir);
    }

    fs::path copy(const std::string &name) const {
        const fs::path to = dir / name;
        fs::remove_all(to);
        fs::create_directory(to);
        for (const char *f : {kSheetsFile, kLoopsFile, "a.ths"})
            fs::copy_file(dir / f, to / f);
        return to;
    }

    Files stale;
};

} // namespace

// The store gives the files the bytes the store that journals everything
// gives them, and its marker holds the sheet's own records only, though
// every sheet's figure changes.
TEST_F(StoreWater, TheOtherSheetsFiguresStayOutOfTheMarker) {
    const fs::path journaled = copy("journaled"), kept = copy("kept");
    {
        const auto [s, loops] = Sheet(2, 4);
        StoreSheetAndWater(journaled, s, loops, {journaled / "a.ths"});
    }
    StudyCache cache;
    LoadStudy(kept, {kept / "a.ths"}, cache);
    EXPECT_EQ(Read(kept), stale); // the open writes nothing

    std::uintmax_t marker = 0;
    SetCommitHookForTest([&](const char *step) {
        if (std::string(step) == "committed")
            marker = fs::file_size(kept / kCommitMarker);
    });
    store(kept, 2, 4, cache);
    SetCommitHookForTest({});

    EXPECT_GT(marker, SheetRecord::kLength + 8 * LoopRecord::kLength) << "no commit";
    EXPECT_LT(marker, 2 * (SheetRecord::kLength + 8 * LoopRecord::kLength))
        << "more than the sheet's records";
    EXPECT_EQ(Read(kept), Read(journaled));
    for (std::int16_t n = 1; n <= kSheets; ++n)
        EXPECT_NE(ReadSheet(kept, n)->Water, ReadSheet(dir, n)->Water) << "sheet " << n << " kept its figure";
    EXPECT_FALSE(fs::exists(kept / kCommitMarker));

    // the cache knows the files as written: a later store writes as one
    // reading them afresh
    StudyCache fresh;
    const fs::path read = copy("read");
    Write(read, Read(kept));
    LoadStudy(read, {read / "a.ths"}, fresh);
    store(kept, 5, 3, cache);
    store(read, 5, 3, fresh);
    EXPECT_EQ(Read(kept), Read(read));
}

// What a crash can leave of the figures written in place (all of them
// lost, a write torn inside a figure, a figure of garbage) is written
// again by the first store after the study is read again.
TEST_F(StoreWater, FiguresLostOrTornAreWrittenAgainAfterTheNextRead) {
    // the run that never crashed: a store, the study read again, a store
    const fs::path clean = copy("clean");
    {
        StudyCache cache;
        LoadStudy(clean, {clean / "a.ths"}, cache);
        store(clean, 2, 4, cache);
    }
    const Files stored = Read(clean);
    ASSERT_NE(stored.loops, stale.loops);
    {
        StudyCache cache;
        LoadStudy(clean, {clean / "a.ths"}, cache);
        store(clean, 4, 5, cache);
    }
    const Files expected = Read(clean);

    // the records of sheet 2 as stored, the rest from `rest`
    auto withSheet2 = [&](Files rest) {
        const size_t s = SheetRecord::kLength, l = 8 * LoopRecord::kLength;
        rest.sheets.replace(s, s, stored.sheets, s, s);
        rest.loops.replace(l, l, stored.loops, l, l);
        return rest;
    };
    // the first `bytes` of each file as stored, the rest stale
    auto tornAt = [&](size_t sheetBytes, size_t loopBytes) {
        Files f = stored;
        f.sheets.replace(sheetBytes, std::string::npos, stale.sheets, sheetBytes);
        f.loops.replace(loopBytes, std::string::npos, stale.loops, loopBytes);
        return withSheet2(f);
    };
    auto garbage = [&] {
        Files f = stored;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(f.sheets.data() + 4 * SheetRecord::kLength + 192, &nan, sizeof nan);
        std::memcpy(f.loops.data() + 5 * 8 * LoopRecord::kLength + 278, &nan, sizeof nan);
        return f;
    };
    struct Case {
        const char *what;
        Files left;
    };
    const Case cases[] = {
        {"every figure lost", withSheet2(stale)},
        {"torn inside the figures of sheet 4 and of a loop of sheet 5",
         tornAt(3 * SheetRecord::kLength + 194, (4 * 8 + 1) * LoopRecord::kLength + 280)},
        {"a figure of garbage", garbage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.left, stored);
        const fs::path run = copy("run");
        Write(run, c.left);
        StudyCache cache;
        LoadStudy(run, {run / "a.ths"}, cache);
        store(run, 4, 5, cache);
        EXPECT_EQ(Read(run), expected);
    }
}

// A kill at any step of the store's commit leaves the sheet's own records
// whole, as before or as after the store; the next open and store end as
// a run that never stopped.
TEST_F(StoreWater, AKillAtAnyStepLeavesTheSheetWholeAndTheFiguresToTheNextStore) {
    auto run = [&](const fs::path &folder) {
        StudyCache cache;
        LoadStudy(folder, {folder / "a.ths"}, cache);
        store(folder, 2, 4, cache);
    };
    auto thenStore = [&](const fs::path &folder) {
        RecoverStudyFiles(folder);
        StudyCache cache;
        LoadStudy(folder, {folder / "a.ths"}, cache);
        store(folder, 4, 5, cache);
        return Read(folder);
    };
    const fs::path counting = copy("counting");
    const int steps = test::CountCommitSteps([&] { run(counting); });
    ASSERT_GT(steps, 3);
    const Files after = thenStore(counting);
    const Files before = thenStore(copy("without"));
    ASSERT_NE(after, before);

    int sawBefore = 0, sawAfter = 0;
    for (int k = 1; k <= steps; ++k) {
        const fs::path folder = copy("killed " + std::to_string(k));
        ASSERT_TRUE(test::RunKilledAtStep(k, [&] { run(folder); })) << "step " << k;
        RecoverStudyFiles(folder);
        const auto sheet = ReadSheet(folder, 2);
        ASSERT_TRUE(sheet);
        for (const LoopRecord &l : ReadSheetLoops(folder, 2))
            EXPECT_EQ(l.Ownership, sheet->Ownership) << "killed at step " << k;
        const Files now = thenStore(folder);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << k;
        sawBefore += now == before;
        sawAfter += now == after;
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}

// The figures cannot be written (the loop file gone once the commit is
// made): the store still stands, the cache forgets the study and the next
// store writes the figures.
TEST_F(StoreWater, AFailedWriteOfTheFiguresIsMadeGoodByTheNextStore) {
    const fs::path clean = copy("clean"), failing = copy("failing");
    for (const fs::path &folder : {clean, failing}) {
        StudyCache cache;
        LoadStudy(folder, {folder / "a.ths"}, cache);
        std::string held;
        if (folder == failing)
            SetCommitHookForTest([&](const char *step) {
                if (std::string(step) == "finished") {
                    held = Bytes(folder / kLoopsFile);
                    fs::remove(folder / kLoopsFile);
                }
            });
        EXPECT_NO_THROW(store(folder, 2, 4, cache));
        SetCommitHookForTest({});
        if (folder == failing) {
            ASSERT_FALSE(held.empty());
            EXPECT_FALSE(fs::exists(folder / kLoopsFile)) << "the write made the file again";
            std::ofstream(folder / kLoopsFile, std::ios::binary) << held;
            EXPECT_EQ(ReadSheet(folder, 2)->Ownership, ReadSheet(clean, 2)->Ownership);
        }
        store(folder, 3, 6, cache);
    }
    EXPECT_EQ(Read(failing), Read(clean));
}
