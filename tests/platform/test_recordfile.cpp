#include <gtest/gtest.h>

#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "platform/recordlayout.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

class RecordFileTest : public tervan::test::TempFolderTest {
protected:
    std::string bytes(const fs::path &p) { return tervan::test::Bytes(p); }
};

Record Sample(std::int16_t n) {
    Record r(16);
    r.setI16(0, n);
    r.setF32(2, -1.0f);
    r.setText(6, 6, "Φ16x1");
    r.setI32(12, 0x01020304);
    return r;
}

} // namespace

TEST_F(RecordFileTest, WritesPackedLittleEndianCp1253AndReadsBack) {
    {
        RecordFile f(dir / "A.TMP", 16);
        EXPECT_EQ(f.count(), 0); // created empty
        f.write(1, Sample(1));
        f.write(2, Sample(-2));
    }
    const std::string b = bytes(dir / "A.TMP");
    ASSERT_EQ(b.size(), 32u);
    const std::string expected1("\x01\x00\x00\x00\x80\xBF\xD6"
                                "16x1 \x04\x03\x02\x01",
                                16);
    EXPECT_EQ(b.substr(0, 16), expected1);
    EXPECT_EQ(b.substr(16, 2), std::string("\xFE\xFF", 2));

    RecordFile f(dir / "A.TMP", 16);
    Record r = f.read(2);
    EXPECT_EQ(r.i16(0), -2);
    EXPECT_EQ(r.f32(2), -1.0f);
    EXPECT_EQ(r.text(6, 6), "Φ16x1 ");
    EXPECT_EQ(r.i32(12), 0x01020304);
}

TEST_F(RecordFileTest, TextIsCutOrPaddedToItsField) {
    Record r(8);
    EXPECT_TRUE(r.setText(0, 4, "ΑΒΓΔΕΖ"));
    EXPECT_EQ(r.text(0, 4), "ΑΒΓΔ");
    EXPECT_TRUE(r.setText(4, 4, "α"));
    EXPECT_EQ(r.bytes().substr(4), std::string("\xE1   "));
    EXPECT_FALSE(r.setText(0, 4, "Ж")); // not in the code page: marked, stored as "?"
    EXPECT_EQ(r.text(0, 4), "?   ");
}

TEST_F(RecordFileTest, PartialTailIgnoredAndNoGapsWritten) {
    { std::ofstream(dir / "B.TMP", std::ios::binary) << std::string(16 + 5, 'z'); }
    RecordFile f(dir / "B.TMP", 16);
    EXPECT_EQ(f.count(), 1);
    Record keep = Sample(9);
    EXPECT_FALSE(f.read(2, keep));                        // the partial record is never half-read
    EXPECT_EQ(keep.i16(0), 9);                            // and the buffer keeps what it held
    EXPECT_THROW(f.write(3, Sample(3)), RecordFileError); // would leave a gap
    f.write(2, Sample(2));
    EXPECT_EQ(f.count(), 2);
}

// Read a few records at a time, a file gives its whole records in order,
// whatever the run's size (one, some, more than the file holds, none
// asked), and never its partial tail; a missing file gives none.
TEST_F(RecordFileTest, RunsGiveTheWholeRecordsInOrder) {
    std::string stored;
    for (std::int16_t n = 1; n <= 7; ++n)
        stored += Sample(n).bytes();
    { std::ofstream(dir / "R.TMP", std::ios::binary) << stored << std::string(5, 'z'); }
    for (const size_t records : {size_t{0}, size_t{1}, size_t{3}, size_t{7}, size_t{100}}) {
        RecordFile f(dir / "R.TMP", 16, RecordFile::Access::ReadOnly);
        std::string got;
        size_t runs = 0;
        f.eachRun(records, [&](std::string_view run) {
            EXPECT_EQ(run.size() % 16, 0u) << records;
            EXPECT_LE(run.size(), std::max<size_t>(records, 1) * 16) << records;
            got += run;
            ++runs;
        });
        EXPECT_EQ(got, stored) << records;
        EXPECT_EQ(runs, (7 + std::max<size_t>(records, 1) - 1) / std::max<size_t>(records, 1)) << records;
    }
    RecordFile none(dir / "NONE.TMP", 16, RecordFile::Access::ReadOnly);
    none.eachRun(4, [](std::string_view) { ADD_FAILURE() << "a missing file holds no records"; });
}

TEST_F(RecordFileTest, RewriteGoesThroughATemporaryFile) {
    {
        RecordFile f(dir / "C.TMP", 16);
        for (std::int16_t i = 1; i <= 4; ++i)
            f.write(i, Sample(i));
    }
    const auto kept = RewriteRecordFile(dir / "C.TMP", 16, "~C.TMP", [](std::int32_t n, Record &r) {
        if (n == 2)
            return false;
        r.setI16(0, static_cast<std::int16_t>(r.i16(0) * 10));
        return true;
    });
    EXPECT_EQ(kept, 3);
    EXPECT_FALSE(fs::exists(dir / "~C.TMP"));
    RecordFile f(dir / "C.TMP", 16);
    ASSERT_EQ(f.count(), 3);
    EXPECT_EQ(f.read(1).i16(0), 10);
    EXPECT_EQ(f.read(2).i16(0), 30);
    EXPECT_EQ(f.read(3).i16(0), 40);
    // a missing file stays missing
    EXPECT_EQ(RewriteRecordFile(dir / "NONE.TMP", 16, "~N.TMP", [](std::int32_t, Record &) { return true; }),
              0);
    EXPECT_FALSE(fs::exists(dir / "NONE.TMP"));
}

// A file opened as new is made there and then: a file, a link (to a file or
// to nowhere) already at its name is an error, and what it points to is
// never touched.  A scratch file is written only as a new one, whatever was
// planted under its name.
TEST_F(RecordFileTest, ANewFileIsNeverOneThatIsThere) {
    std::ofstream(dir / "victim", std::ios::binary) << "kept";
    std::ofstream(dir / "~planted", std::ios::binary) << "planted";
    fs::create_symlink(dir / "victim", dir / "~linked");
    fs::create_symlink(dir / "nowhere", dir / "~dangling");
    for (const char *name : {"~planted", "~linked", "~dangling"}) {
        EXPECT_THROW(RecordFile(dir / name, 16, RecordFile::Access::New), RecordFileError) << name;
        WriteFlushedFile(dir / name, 16, [](RecordFile &out) { out.write(1, Sample(7)); });
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(RecordFile(dir / name, 16, RecordFile::Access::ReadOnly).read(1).i16(0), 7) << name;
    }
    EXPECT_EQ(bytes(dir / "victim"), "kept");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    RecordFile made(dir / "NEW.TMP", 16, RecordFile::Access::New);
    made.write(1, Sample(3));
    EXPECT_EQ(made.read(1).i16(0), 3);
}

TEST_F(RecordFileTest, ReadingNeverCreatesNorWrites) {
    RecordFile missing(dir / "NONE.TMP", 16, RecordFile::Access::ReadOnly);
    EXPECT_EQ(missing.count(), 0);
    Record r = Sample(5);
    EXPECT_FALSE(missing.read(1, r));
    EXPECT_EQ(r.i16(0), 5);
    EXPECT_THROW(missing.write(1, Sample(1)), RecordFileError);
    EXPECT_FALSE(fs::exists(dir / "NONE.TMP"));

    {
        RecordFile f(dir / "D.TMP", 16);
        f.write(1, Sample(1));
    }
    const std::string before = bytes(dir / "D.TMP");
    RecordFile reader(dir / "D.TMP", 16, RecordFile::Access::ReadOnly);
    EXPECT_EQ(reader.read(1).i16(0), 1);
    EXPECT_EQ(reader.readAll(), before);
    EXPECT_THROW(reader.write(2, Sample(2)), RecordFileError);
    EXPECT_THROW(reader.truncate(0), RecordFileError);
    EXPECT_EQ(bytes(dir / "D.TMP"), before);
}

TEST_F(RecordFileTest, AFileWithoutWritePermissionIsRead) {
    {
        RecordFile f(dir / "E.TMP", 16);
        f.write(1, Sample(7));
    }
    fs::permissions(dir / "E.TMP", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RecordFile reader(dir / "E.TMP", 16, RecordFile::Access::ReadOnly);
    EXPECT_EQ(reader.read(1).i16(0), 7);
    if (::geteuid() == 0)
        GTEST_SKIP() << "the permission does not bind the superuser";
    EXPECT_THROW(RecordFile(dir / "E.TMP", 16), RecordFileError);
    EXPECT_THROW(RewriteRecordFile(dir / "E.TMP", 16, "~E.TMP", [](std::int32_t, Record &) { return true; }),
                 RecordFileError);
}

namespace {

struct Sampled {
    std::int16_t No = 0;
    float Load = 0;
    std::string Name;
    std::int32_t Code = 0;
};

const RecordLayout<Sampled> &SampledLayout() {
    static const RecordLayout<Sampled> layout =
        RecordLayout<Sampled>(16).i16(&Sampled::No, 0).f32(&Sampled::Load, 2).text(&Sampled::Name, 6, 6);
    return layout;
}

} // namespace

// A part of a layout decodes its fields as the whole layout does and leaves
// the others as a new structure holds them; a field the layout never
// declared is refused.
TEST(RecordLayoutPart, DecodesItsFieldsAloneAndRefusesAnUndeclaredOne) {
    const Record r = Sample(9);
    const Sampled whole = SampledLayout().read(r);
    const Sampled part = SampledLayout().part({&Sampled::Name, &Sampled::No}).read(r);
    EXPECT_EQ(part.No, whole.No);
    EXPECT_EQ(part.Name, whole.Name);
    EXPECT_EQ(part.Name, "Φ16x1 "); // blank-padded as stored
    EXPECT_EQ(part.Load, 0.0f);
    EXPECT_EQ(whole.Load, -1.0f);
    EXPECT_THROW(SampledLayout().part({&Sampled::Code}), RecordFileError);
}

// A field found once reads from a record's bytes what the layout reads of
// the record, each record of a run at its own place; one beyond the bytes
// given is refused, and so is a field the layout never declared.
TEST(RecordLayoutAt, ReadsEachRecordOfARunAsTheLayoutDoes) {
    const RecordLayout<Sampled> l = RecordLayout<Sampled>(16)
                                        .i16(&Sampled::No, 0)
                                        .f32(&Sampled::Load, 2)
                                        .text(&Sampled::Name, 6, 6)
                                        .i32(&Sampled::Code, 12);
    const FieldAt<std::int16_t> no = l.at(&Sampled::No);
    const FieldAt<float> load = l.at(&Sampled::Load);
    const FieldAt<std::string> name = l.at(&Sampled::Name);
    const FieldAt<std::int32_t> code = l.at(&Sampled::Code);
    Record second = Sample(-300);
    second.setF32(2, 1234.5f);
    second.setText(6, 6, "ΣΩΜΑ");
    second.setI32(12, -7);
    const Record records[] = {Sample(9), second};
    const std::string run = records[0].bytes() + records[1].bytes();
    for (size_t i = 0; i < 2; ++i) {
        const std::string_view bytes = std::string_view(run).substr(16 * i, 16); // as a run hands it
        const Record &r = records[i];
        EXPECT_EQ(no.of(bytes), l.get(r, &Sampled::No)) << i;
        EXPECT_EQ(load.of(bytes), l.get(r, &Sampled::Load)) << i;
        EXPECT_EQ(code.of(bytes), l.get(r, &Sampled::Code)) << i;
        EXPECT_EQ(name.of(bytes), l.raw(r, &Sampled::Name)) << i;
    }
    EXPECT_EQ(no.of(std::string_view(run).substr(16)), -300);
    EXPECT_EQ(load.of(std::string_view(run).substr(16)), 1234.5f);
    EXPECT_THROW(code.of(std::string_view(run).substr(0, 15)), RecordFileError);
    EXPECT_THROW(SampledLayout().at(&Sampled::Code), RecordFileError);
}

// A change that replaces or removes every file of a copy whose flush was
// deferred (a copy made anew) does not flush the copy it replaces, and the
// flush goes with the change once it is made; a change that fails before
// its commit point leaves the flush pending, and a change that writes into
// a file of the copy flushes it first all the same.
TEST_F(RecordFileTest, AChangeThatReplacesAnUnflushedCopyDropsItsFlush) {
    const auto scratch = [&](const char *name) {
        WriteUnflushedFile(dir / name, 1, [](RecordFile &f) { f.writeRun(1, "NEW"); });
    };
    const struct {
        const char *what;
        std::function<void(FileCommit &)> steps;
        bool supersedes;
        bool fails;
        int settledByCommit; // the flush run by the commit (0 or 1)
    } cases[] = {
        {"replaced and removed",
         [&](FileCommit &c) {
             scratch("~A.TMP");
             c.replace("A.TMP", "~A.TMP");
             c.remove("B.TMP");
         },
         true, false, 0},
        {"the same, not said to replace the copy",
         [&](FileCommit &c) {
             scratch("~A.TMP");
             c.replace("A.TMP", "~A.TMP");
             c.remove("B.TMP");
         },
         false, false, 1},
        {"written into",
         [&](FileCommit &c) {
             scratch("~A.TMP");
             c.replace("A.TMP", "~A.TMP");
             c.write("B.TMP", 0, "W");
         },
         true, false, 1},
        {"failing before its commit point",
         [&](FileCommit &c) {
             scratch("~A.TMP");
             c.replace("A.TMP", "~A.TMP");
             c.replace("sub/B.TMP", "~B.TMP");
         },
         true, true, 0},
    };
    for (const auto &c : cases) {
        for (const char *name : {"A.TMP", "B.TMP"})
            std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << "OLD";
        int settled = 0;
        DeferFlush(dir, {"A.TMP", "B.TMP"}, [&settled] { ++settled; });
        FileCommit change(dir);
        c.steps(change);
        if (c.supersedes)
            change.supersedeDeferredFlush();
        if (c.fails) {
            EXPECT_THROW(change.commit(), RecordFileError) << c.what;
        } else {
            change.commit();
        }
        EXPECT_EQ(settled, c.settledByCommit) << c.what;
        EXPECT_EQ(bytes(dir / "A.TMP"), c.fails ? "OLD" : "NEW") << c.what;
        // a later change of a file of the copy: only a flush still pending runs
        RecordFile(dir / "A.TMP", 1).writeRun(1, "L");
        EXPECT_EQ(settled, c.fails ? 1 : c.settledByCommit) << c.what;
    }
}

// A deferred flush is dropped only for its own folder.
TEST_F(RecordFileTest, AFlushDeferredElsewhereIsNotDropped) {
    fs::create_directories(dir / "other");
    int settled = 0;
    DeferFlush(dir / "other", {"A.TMP"}, [&settled] { ++settled; });
    DropDeferredFlushFor(dir);
    EXPECT_EQ(settled, 0);
    SettleDeferredFlushFor(dir / "other" / ".", "A.TMP");
    EXPECT_EQ(settled, 1);
}

// A file replaced by a scratch file written unflushed is removed just
// before the rename (a rename over it would have the file system write the
// scratch file out at once); a change interrupted between the two is
// finished by the recovery, the scratch file in the file's place.
TEST_F(RecordFileTest, AFileReplacedUnflushedGoesJustBeforeTheRename) {
    struct Interrupted {};
    for (const bool interrupt : {false, true}) {
        std::ofstream(dir / "A.TMP", std::ios::binary | std::ios::trunc) << "OLD";
        WriteUnflushedFile(dir / "~A.TMP", 1, [](RecordFile &f) { f.writeRun(1, "NEW"); });
        FileCommit change(dir);
        change.replaceUnflushed("A.TMP", "~A.TMP");
        std::vector<std::string> seen;
        SetCommitHookForTest([&](const char *step) {
            if (std::string(step) != "removed for the rename")
                return;
            seen.push_back(fs::exists(dir / "A.TMP") ? "A.TMP there" : "A.TMP gone");
            seen.push_back(fs::exists(dir / "~A.TMP") ? "~A.TMP there" : "~A.TMP gone");
            if (interrupt)
                throw Interrupted{};
        });
        if (interrupt) {
            EXPECT_THROW(change.commit(), Interrupted);
            SetCommitHookForTest({});
            EXPECT_TRUE(CommitPending(dir));
            const CommitRecovery r = RecoverCommit(dir, {"~A.TMP"}, [](const std::string &) { return 1u; });
            EXPECT_EQ(r.kind, CommitRecovery::Kind::Finished);
            EXPECT_TRUE(r.emptied.empty());
        } else {
            change.commit();
            SetCommitHookForTest({});
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"A.TMP gone", "~A.TMP there"})) << interrupt;
        EXPECT_EQ(bytes(dir / "A.TMP"), "NEW") << interrupt;
        EXPECT_FALSE(fs::exists(dir / "~A.TMP")) << interrupt;
        EXPECT_FALSE(CommitPending(dir)) << interrupt;
    }
}
