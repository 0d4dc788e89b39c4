// Changes of the two study files are all-or-nothing: a child process makes a
// change and is killed (SIGKILL) at each step of it; after the recovery the
// files hold exactly the bytes of before or of after the change, and every
// stored sheet is whole.
#include <gtest/gtest.h>

#include "tests/support/killsteps.h"
#include "tests/sheets/studybytes.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "catalogue/categoryexponents.h"
#include "platform/recordcommit.h"
#include "sheets/sheetstore.h"
#include "sheets/studysizing.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

// The two study files and the study's sizing side file.
struct Study {
    std::string sheets, loops, sizing;
    bool operator==(const Study &) const = default;
};

Study Read(const fs::path &folder) {
    return {Bytes(folder / kSheetsFile), Bytes(folder / kLoopsFile), Bytes(folder / kStudySizingFile)};
}

class StudyCommit : public tervan::test::TempFolderTest {
protected:
    // Sheet n of generation `gen`: the sheet record and its eight loop
    // records carry the same mark, so a sheet mixed from two stores shows.
    static void Store(const fs::path &folder, std::int16_t n, int gen) {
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
            if (r <= 1 + gen % 7) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = gen % 2 ? "II/905" : "III/905";
                l.Body = l.Type + "/10";
            }
        }
        StoreSheetAndWater(folder, s, loops, {folder / "a.ths"});
    }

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
        for (std::int16_t s = 1; s <= 4; ++s)
            Store(dir, s, 1);
    }

    static void ExpectWhole(const fs::path &folder, const std::string &where) {
        const std::int32_t count = StoredSheetCount(folder);
        EXPECT_EQ(fs::file_size(folder / kLoopsFile), static_cast<std::uintmax_t>(count) * 8 * 298) << where;
        for (std::int32_t s = 1; s <= count; ++s) {
            const auto sheet = ReadSheet(folder, s);
            ASSERT_TRUE(sheet) << where;
            EXPECT_EQ(sheet->SheetNo, s) << where;
            const auto loops = ReadSheetLoops(folder, s);
            ASSERT_EQ(loops.size(), 8u) << where << " sheet " << s;
            for (size_t r = 0; r < 8; ++r) {
                EXPECT_EQ(loops[r].Row, static_cast<std::int16_t>(r + 1)) << where;
                EXPECT_EQ(loops[r].Ownership, sheet->Ownership) << where << " sheet " << s;
            }
        }
    }

    // Runs `change` on a copy of the study, killed at every step in turn.
    void KillAtEveryStep(const std::string &name, const std::function<void(const fs::path &)> &change) {
        const Study before = Read(dir);
        // the change uninterrupted, counting its steps
        const fs::path whole = dir / (name + " whole");
        fs::create_directory(whole);
        CopyStudy(whole);
        const int steps = test::CountCommitSteps([&] { change(whole); });
        const Study after = Read(whole);
        ASSERT_FALSE(after == before) << name;
        ASSERT_GT(steps, 3) << name;

        int sawBefore = 0, sawAfter = 0;
        for (int k = 1; k <= steps; ++k) {
            const fs::path run = dir / (name + " " + std::to_string(k));
            fs::create_directory(run);
            CopyStudy(run);
            ASSERT_TRUE(test::RunKilledAtStep(k, [&] { change(run); })) << name << " step " << k;

            RecoverStudyFiles(run);
            const Study now = Read(run);
            const std::string where = name + ", killed at step " + std::to_string(k);
            EXPECT_TRUE(now == before || now == after) << where;
            sawBefore += now == before;
            sawAfter += now == after;
            for (const char *left :
                 {"~SHEETS.TMP", "~LOOPS.TMP", "~SIZING.TMP", kCommitMarker, "~COMMIT.NEW"})
                EXPECT_FALSE(fs::exists(run / left)) << where << ": " << left;
            ExpectWhole(run, where);
        }
        // kills before the commit leave the old study, after it the new one
        EXPECT_GT(sawBefore, 0) << name;
        EXPECT_GT(sawAfter, 0) << name;
    }

    void CopyStudy(const fs::path &to) {
        for (const char *f : {kSheetsFile, kLoopsFile, "a.ths", kStudySizingFile})
            if (fs::exists(dir / f))
                fs::copy_file(dir / f, to / f);
    }
};

} // namespace

TEST_F(StudyCommit, EveryChangeIsWholeAfterAKillAtAnyStep) {
    KillAtEveryStep("store", [](const fs::path &f) { Store(f, 2, 4); });
    KillAtEveryStep("store of a new sheet", [](const fs::path &f) { Store(f, 5, 3); });
    KillAtEveryStep("deletion", [](const fs::path &f) { DeleteStoredSheet(f, 2); });
    KillAtEveryStep("subject", [](const fs::path &f) { RewriteSubject(f, "ΑΛΛΟ ΘΕΜΑ"); });
    KillAtEveryStep("calculated marker", [](const fs::path &f) { MarkSheetCalculated(f, 3); });
    KillAtEveryStep("water pass", [](const fs::path &f) {
        SomaTypeRecord a = ReadSomaFile(f / "a.ths")[0];
        a.UnitWater = 2.0f;
        WriteSomaFile(f / "a.ths", {a});
        UpdateWaterContent(f, {f / "a.ths"});
    });

    // the rule a sheet is sized with and the marks of the sheets it no
    // longer holds for go in one change: another method marks every sheet,
    // another share its own sheet, another exponent its category's sheets
    MarkSheetCalculated(dir, 1);
    MarkSheetCalculated(dir, 3);
    StudySizing classic;
    classic.setBypassShare(2, 0.5f);
    WriteStudySizing(dir, classic);
    StudySizing en442 = classic;
    en442.method = SizingMethod::Characteristic;
    en442.sizedWith = {{1, 1.3}};
    const auto all = [](const SheetRecord &) { return true; };
    KillAtEveryStep("sizing method", [&](const fs::path &f) { WriteStudySizingMarking(f, en442, all); });
    KillAtEveryStep("bypass share", [&](const fs::path &f) {
        StudySizing next = classic;
        next.setBypassShare(3, 0.4f);
        WriteStudySizingMarking(f, next, [](const SheetRecord &s) { return s.SheetNo == 3; });
    });
    // a deletion moves the shares of the later sheets down with them in
    // the same change: old sheets with old shares, or new with new
    StudySizing shares = classic;
    shares.setBypassShare(3, 0.4f);
    shares.setBypassShare(4, 0.3f);
    WriteStudySizing(dir, shares);
    KillAtEveryStep("deletion with shares", [&](const fs::path &f) { DeleteSheetAndShares(f, 2, shares); });
    {
        const fs::path whole = dir / "deletion with shares whole";
        StudySizing moved = classic;
        moved.bypass = {{2, 0.4f}, {3, 0.3f}};
        EXPECT_EQ(ReadStudySizing(whole).sizing, moved);
        EXPECT_EQ(ReadSheet(whole, 2)->Ownership, ReadSheet(dir, 3)->Ownership);
    }
    WriteStudySizing(dir, en442);
    KillAtEveryStep("exponent", [](const fs::path &f) {
        std::ofstream(f / kCategoryExponentsFile, std::ios::binary) << "TERVAN EXPONENTS 1\n1.25\ta.ths\n";
        FollowCategoryExponents(f);
    });
}

TEST_F(StudyCommit, TwoFileRewritesRenameTheSheetsFirst) {
    std::vector<std::string> order;
    SetCommitHookForTest([&](const char *step) {
        std::string seen = step;
        if (seen == "renamed") // which scratch files are still waiting
            seen += std::string(fs::exists(dir / "~SHEETS.TMP") ? " ~SHEETS" : "") +
                    (fs::exists(dir / "~LOOPS.TMP") ? " ~LOOPS" : "");
        if (seen == "committed")
            seen += fs::exists(dir / kCommitMarker) ? " marker" : " no marker";
        order.push_back(seen);
    });
    DeleteStoredSheet(dir, 1);
    SetCommitHookForTest({});
    EXPECT_EQ(order, (std::vector<std::string>{"scratch written", "scratch written", "prepared",
                                               "marker written", "committed marker", "renamed ~LOOPS",
                                               "renamed", "applied", "finished"}));
    EXPECT_FALSE(fs::exists(dir / kCommitMarker));
}

TEST_F(StudyCommit, RecoveryLeavesAHalfPreparedChangeUndone) {
    const Study before = Read(dir);
    // scratch files and a marker being written, but no commit
    std::ofstream(dir / "~SHEETS.TMP") << "half";
    std::ofstream(dir / "~COMMIT.NEW") << "half";
    RecoverStudyFiles(dir);
    EXPECT_TRUE(Read(dir) == before);
    EXPECT_FALSE(fs::exists(dir / "~SHEETS.TMP"));
    EXPECT_FALSE(fs::exists(dir / "~COMMIT.NEW"));

    // a damaged marker (not one the commit wrote) changes nothing either
    std::ofstream(dir / kCommitMarker) << "TVCOMM01 damaged";
    RecoverStudyFiles(dir);
    EXPECT_TRUE(Read(dir) == before);
    EXPECT_FALSE(fs::exists(dir / kCommitMarker));
}

TEST_F(StudyCommit, AMarkerNeverReachesOutsideTheFolder) {
    // a marker naming a path is refused as a whole, even with a sound checksum
    FileCommit change(dir);
    change.write("../escape.TMP", 0, "x");
    EXPECT_THROW(change.commit(), RecordFileError);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.TMP"));
    EXPECT_FALSE(fs::exists(dir / kCommitMarker));
}

namespace {

// Leaves the change's marker as a kill right after its commit would, the
// steps not applied.
void CommitWithoutApplying(FileCommit &change) {
    SetCommitHookForTest([](const char *step) {
        if (std::string(step) == "committed")
            throw std::runtime_error("stopped after the commit");
    });
    EXPECT_THROW(change.commit(), std::runtime_error);
    SetCommitHookForTest({});
}

std::vector<fs::path> SetAsideMarkers(const fs::path &folder) {
    std::vector<fs::path> found;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("COMMIT-") && e.path().extension() == ".BAD")
            found.push_back(e.path());
    return found;
}

} // namespace

// A marker is outside input: its checksum proves no more than a whole write.
// Each marker below is refused before any of its steps is applied, set
// aside with a message, and the next change goes through.
TEST_F(StudyCommit, AMarkerThatFailsTheCheckIsSetAsideAndChangesNothing) {
    const std::string record(LoopRecord::kLength, 'x');
    struct Case {
        const char *what;
        std::function<void(FileCommit &)> steps;
    };
    const std::vector<Case> cases = {
        {"a write at 2^40", [&](FileCommit &c) { c.write(kLoopsFile, 1ull << 40, record); }},
        {"a write at 2^63", [&](FileCommit &c) { c.write(kLoopsFile, 1ull << 63, record); }},
        {"a write just past the file and its own records",
         [&](FileCommit &c) {
             c.write(kLoopsFile, fs::file_size(dir / kLoopsFile) + LoopRecord::kLength, record);
         }},
        {"part of a record", [&](FileCommit &c) { c.write(kLoopsFile, 0, "x"); }},
        {"a write off a record's start", [&](FileCommit &c) { c.write(kLoopsFile, 1, record); }},
        {"a file no change touches", [&](FileCommit &c) { c.remove("a.ths"); }},
        {"a scratch file of another name",
         [&](FileCommit &c) {
             std::ofstream(dir / "~OTHER.TMP") << std::string(SheetRecord::kLength, 'y');
             c.replace(kSheetsFile, "~OTHER.TMP");
         }},
        {"a good step beside a bad one",
         [&](FileCommit &c) {
             c.write(kSheetsFile, 0, std::string(SheetRecord::kLength, 'z'));
             c.cut(kLoopsFile, 7);
         }},
    };
    int gen = 10;
    for (const Case &c : cases) {
        const Study before = Read(dir);
        const std::string ths = Bytes(dir / "a.ths");
        FileCommit change(dir);
        c.steps(change);
        CommitWithoutApplying(change);
        ASSERT_TRUE(CommitPending(dir)) << c.what;

        const CommitRecovery r = RecoverStudyFiles(dir);
        EXPECT_EQ(r.kind, CommitRecovery::Kind::SetAside) << c.what;
        EXPECT_TRUE(Read(dir) == before) << c.what;
        EXPECT_EQ(Bytes(dir / "a.ths"), ths) << c.what;
        EXPECT_EQ(fs::file_size(dir / kLoopsFile), before.loops.size()) << c.what;
        EXPECT_FALSE(CommitPending(dir)) << c.what;
        const auto aside = SetAsideMarkers(dir);
        ASSERT_EQ(aside.size(), 1u) << c.what;
        const std::string message = CommitSetAsideText(r);
        EXPECT_NE(message.find(aside[0].filename().string()), std::string::npos) << message;
        EXPECT_NE(message.find("ΔΕΝ ολοκληρώθηκε"), std::string::npos) << message;
        fs::remove(aside[0]);
        fs::remove(dir / "~OTHER.TMP");

        // the next change is not blocked
        Store(dir, 2, ++gen);
        EXPECT_FALSE(Read(dir) == before) << c.what;
        ExpectWhole(dir, c.what);
    }
}

// Every byte of a marker is under its checksum: one in its middle, one in
// the bytes after its last whole block of 32 (20 from its end: 12 before
// the checksum), and the checksum's own last byte.
TEST_F(StudyCommit, AMarkerWithOneByteChangedIsSetAsideAndChangesNothing) {
    const Study before = Read(dir);
    struct Case {
        const char *what;
        std::function<size_t(size_t)> at; // of the marker's size
    };
    const std::vector<Case> cases = {
        {"a byte in the middle", [](size_t n) { return n / 2; }},
        {"a byte 20 from the end", [](size_t n) { return n - 20; }},
        {"the last byte", [](size_t n) { return n - 1; }},
    };
    for (const Case &c : cases) {
        // a real change, stopped with its marker written
        SetCommitHookForTest([](const char *step) {
            if (std::string(step) == "committed")
                throw std::runtime_error("stopped after the commit");
        });
        EXPECT_THROW(Store(dir, 3, 6), std::runtime_error);
        SetCommitHookForTest({});
        ASSERT_TRUE(CommitPending(dir)) << c.what;
        std::string marker = Bytes(dir / kCommitMarker);
        ASSERT_GT(marker.size(), 100u);
        ASSERT_EQ(marker.substr(0, 8), "TVCOMM02");
        const size_t at = c.at(marker.size());
        marker[at] = static_cast<char>(marker[at] ^ 0x01);
        std::ofstream(dir / kCommitMarker, std::ios::binary | std::ios::trunc) << marker;

        EXPECT_EQ(RecoverStudyFiles(dir).kind, CommitRecovery::Kind::SetAside) << c.what;
        EXPECT_TRUE(Read(dir) == before) << c.what;
        EXPECT_FALSE(CommitPending(dir)) << c.what;
        const auto aside = SetAsideMarkers(dir);
        EXPECT_EQ(aside.size(), 1u) << c.what;
        for (const auto &p : aside)
            fs::remove(p);
        ExpectWhole(dir, std::string("after a damaged marker: ") + c.what);
    }
}

// Writes a few bytes apart go to the file as one: the bytes between them
// stay as they were, those past the file's end read as zeros, and writes
// out of order or far apart land as each says.
TEST_F(StudyCommit, WritesCloseTogetherLeaveTheBytesBetweenThem) {
    struct Case {
        const char *what;
        std::vector<std::pair<std::uint64_t, std::string>> writes;
    };
    const std::string was(10000, '.');
    const std::vector<Case> cases = {
        {"gaps within the file", {{0, "aa"}, {5, "bbb"}, {100, "c"}, {4200, "dd"}}},
        {"on past the end", {{9990, "eeee"}, {10020, "ff"}, {12000, "g"}}},
        {"back over a written one", {{50, "hhhh"}, {52, "ii"}, {40, "jj"}}},
        {"far apart", {{0, "k"}, {9000, "ll"}, {9001, "m"}}},
    };
    for (const Case &c : cases) {
        const fs::path file = dir / "WRITES.TMP";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << was;
        std::string expected = was;
        FileCommit change(dir);
        for (const auto &[at, bytes] : c.writes) {
            change.write("WRITES.TMP", at, bytes);
            if (expected.size() < at + bytes.size())
                expected.resize(at + bytes.size(), '\0');
            expected.replace(at, bytes.size(), bytes);
        }
        change.commit();
        EXPECT_EQ(Bytes(file), expected) << c.what;
        EXPECT_FALSE(CommitPending(dir)) << c.what;
    }
}

// A marker of the first version (its bytes summed one by one), left by a
// program of before, is finished as the program of before would; damaged,
// it is set aside.
TEST_F(StudyCommit, AMarkerOfTheFirstVersionIsStillFinished) {
    const fs::path whole = dir / "whole";
    fs::create_directory(whole);
    CopyStudy(whole);
    Store(whole, 3, 7);
    const Study after = Read(whole);
    const Study before = Read(dir);

    for (const bool damaged : {false, true}) {
        SetCommitHookForTest([](const char *step) {
            if (std::string(step) == "committed")
                throw std::runtime_error("stopped after the commit");
        });
        EXPECT_THROW(Store(dir, 3, 7), std::runtime_error);
        SetCommitHookForTest({});
        std::string marker = Bytes(dir / kCommitMarker);
        ASSERT_EQ(marker.substr(0, 8), "TVCOMM02");
        marker.replace(0, 8, "TVCOMM01");
        std::uint64_t h = 14695981039346656037ull;
        for (size_t i = 0; i + 8 < marker.size(); ++i) {
            h ^= static_cast<unsigned char>(marker[i]);
            h *= 1099511628211ull;
        }
        std::memcpy(marker.data() + marker.size() - 8, &h, 8);
        if (damaged)
            marker[marker.size() / 2] = static_cast<char>(marker[marker.size() / 2] ^ 0x01);
        std::ofstream(dir / kCommitMarker, std::ios::binary | std::ios::trunc) << marker;

        const CommitRecovery r = RecoverStudyFiles(dir);
        EXPECT_FALSE(CommitPending(dir)) << damaged;
        if (damaged) {
            EXPECT_EQ(r.kind, CommitRecovery::Kind::SetAside);
            EXPECT_TRUE(Read(dir) == before);
            for (const auto &aside : SetAsideMarkers(dir))
                fs::remove(aside);
        } else {
            EXPECT_EQ(r.kind, CommitRecovery::Kind::Finished);
            EXPECT_TRUE(Read(dir) == after);
            ExpectWhole(dir, "after a marker of the first version");
            // back to the study of before for the damaged one
            for (const char *f : {kSheetsFile, kLoopsFile}) {
                std::ofstream(dir / f, std::ios::binary | std::ios::trunc)
                    << (std::string(f) == kSheetsFile ? before.sheets : before.loops);
            }
        }
    }
}

// Every rename of the file layer follows the flush of the file it renames,
// in every kind of change of the study files.
namespace {

// The file events of the changes `run` makes, every path canonical (the
// flushes are seen by the path of their descriptor).
std::vector<std::pair<std::string, fs::path>> FileEventsOf(const std::function<void()> &run) {
    std::vector<std::pair<std::string, fs::path>> events;
    SetFileEventsForTest([&](const char *event, const fs::path &path) {
        events.emplace_back(event, fs::weakly_canonical(path));
    });
    run();
    SetFileEventsForTest({});
    return events;
}

} // namespace

TEST_F(StudyCommit, EveryRenameFollowsTheFlushOfTheFileItRenames) {
    std::vector<std::pair<std::string, fs::path>> events;
    SetFileEventsForTest([&](const char *event, const fs::path &path) {
        events.emplace_back(event, fs::weakly_canonical(path));
    });
    Store(dir, 2, 7);            // records written in place
    DeleteStoredSheet(dir, 1);   // both files rewritten
    RewriteSubject(dir, "ΑΛΛΟ"); // both files rewritten
    MarkSheetCalculated(dir, 1); // one record
    SetFileEventsForTest({});

    int renames = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].first != "rename")
            continue;
        ++renames;
        const fs::path renamed = events[i].second;
        // a flush of it since it was last renamed (written anew)
        bool flushed = false;
        for (size_t j = i; j-- > 0 && !flushed;) {
            if (events[j].second == renamed && events[j].first == "rename")
                break;
            flushed = events[j].second == renamed && events[j].first == "flush";
        }
        EXPECT_TRUE(flushed) << renamed << " renamed before it was flushed";
    }
    EXPECT_GE(renames, 6); // two markers and four scratch files at least
}

// The folder is flushed between the marker's rename and the first rename of
// the change, and again between the change's last rename and the marker's
// removal: a power loss can never keep the removal and lose a rename.
TEST_F(StudyCommit, TheMarkerGoesOnlyAfterTheFolderHoldsTheRenames) {
    const fs::path folder = fs::weakly_canonical(dir);
    const fs::path marker = folder / kCommitMarker, fresh = folder / "~COMMIT.NEW";
    const auto events = FileEventsOf([&] { DeleteStoredSheet(dir, 1); });
    auto at = [&](const std::string &event, const fs::path &path, size_t from = 0) {
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].first == event && events[i].second == path)
                return i;
        return events.size();
    };
    auto folderFlushBetween = [&](size_t from, size_t to) {
        for (size_t i = from + 1; i < to && i < events.size(); ++i)
            if (events[i].first == "flush" && events[i].second == folder)
                return true;
        return false;
    };
    const size_t committed = at("rename", fresh);
    const size_t firstRename = at("rename", folder / "~SHEETS.TMP");
    const size_t lastRename = at("rename", folder / "~LOOPS.TMP");
    const size_t removed = at("remove", marker);
    ASSERT_LT(committed, events.size());
    ASSERT_LT(removed, events.size());
    ASSERT_LT(firstRename, removed);
    ASSERT_LT(lastRename, removed);
    EXPECT_TRUE(folderFlushBetween(committed, std::min(firstRename, lastRename)))
        << "a step applied before the marker was in the folder";
    EXPECT_TRUE(folderFlushBetween(std::max(firstRename, lastRename), removed))
        << "the marker removed before the folder held the renames";
    EXPECT_TRUE(folderFlushBetween(removed, events.size())) << "the removal never flushed";
}

// A sound marker whose steps empty or remove a study file, or take whole
// sheets or loop records out of one, is finished, and the recovery says so:
// the start-up tells the user.  (The study holds 4 sheets, 32 loop records.)
TEST_F(StudyCommit, ARecoveryThatEmptiesOrShortensAStudyFileSaysSo) {
    using Shortened = CommitRecovery::Shortened;
    struct Case {
        const char *what;
        std::function<void(FileCommit &)> steps;
        std::vector<std::string> emptied;
        std::vector<Shortened> shortened;
        std::vector<std::string> toldText; // what the message must hold
    };
    const std::uint64_t sheet = SheetRecord::kLength, loop = LoopRecord::kLength;
    const std::vector<Case> cases = {
        {"the sheets cut to nothing",
         [](FileCommit &c) { c.cut(kSheetsFile, 0); },
         {kSheetsFile},
         {{kSheetsFile, 4, 0}},
         {"άδειασε", kSheetsFile}},
        {"the sheets cut and removed, the loops removed",
         [](FileCommit &c) {
             c.cut(kSheetsFile, 0);
             c.remove(kSheetsFile);
             c.remove(kLoopsFile);
         },
         {kSheetsFile, kLoopsFile},
         {{kSheetsFile, 4, 0}, {kLoopsFile, 32, 0}},
         {"άδειασε", kSheetsFile, kLoopsFile}},
        {"the sheets cut to one",
         [&](FileCommit &c) { c.cut(kSheetsFile, sheet); },
         {},
         {{kSheetsFile, 4, 1}},
         {"λιγότερες", "SHEETS.TMP από 4 σε 1"}},
        {"the loops cut to one sheet's records",
         [&](FileCommit &c) { c.cut(kLoopsFile, 8 * loop); },
         {},
         {{kLoopsFile, 32, 8}},
         {"λιγότερες", "LOOPS.TMP από 32 σε 8"}},
        {"both cut, the sheets emptied too",
         [&](FileCommit &c) {
             c.cut(kLoopsFile, 8 * loop);
             c.cut(kSheetsFile, 0);
         },
         {kSheetsFile},
         {{kLoopsFile, 32, 8}, {kSheetsFile, 4, 0}},
         {"άδειασε", "λιγότερες", "LOOPS.TMP από 32 σε 8"}},
        {"a sheet rewritten, nothing taken away",
         [&](FileCommit &c) { c.write(kSheetsFile, sheet, std::string(sheet, 'w')); },
         {},
         {},
         {}},
        {"a sheet added after a cut: as many as before",
         [&](FileCommit &c) {
             c.cut(kSheetsFile, 3 * sheet);
             c.write(kSheetsFile, 3 * sheet, std::string(sheet, 'w'));
         },
         {},
         {},
         {}},
    };
    for (const Case &c : cases) {
        const fs::path run = dir / "run";
        fs::remove_all(run);
        fs::create_directory(run);
        CopyStudy(run);
        FileCommit change(run);
        c.steps(change);
        CommitWithoutApplying(change);
        const CommitRecovery r = RecoverStudyFiles(run);
        EXPECT_EQ(r.kind, CommitRecovery::Kind::Finished) << c.what;
        EXPECT_EQ(r.emptied, c.emptied) << c.what;
        EXPECT_EQ(r.shortened, c.shortened) << c.what;
        const std::string text = CommitEmptiedText(r, {kSheetsFile, kLoopsFile});
        EXPECT_EQ(text.empty(), c.toldText.empty()) << c.what << ": " << text;
        for (const std::string &part : c.toldText)
            EXPECT_NE(text.find(part), std::string::npos) << c.what << ": " << text;
        // the emptied files are not told twice, as emptied and as shortened
        for (const std::string &file : c.emptied)
            EXPECT_EQ(text.find(file + " από"), std::string::npos) << c.what << ": " << text;
        // files the caller does not name are not told
        EXPECT_EQ(CommitEmptiedText(r, {"UNARFLOORS.TMP"}), "") << c.what;
    }
}
