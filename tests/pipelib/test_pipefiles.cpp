#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/text.h"
#include "tests/support/filebytes.h"
#include "pipelib/pipefiles.h"
#include "pipelib/tubeentry.h"
#include "tests/support/tempfolder.h"
#include "tools/seedpipes.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

void WriteBytes(const fs::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TubeRecord Entry(const std::string &title, int n, const std::string &material = "ΧΑΛΚΟΣ") {
    TubeRecord t;
    t.Titlos = title;
    t.RecordNumber = static_cast<std::int16_t>(n);
    t.Material = material;
    t.NomiDiameter = "D" + std::to_string(n);
    t.OutDiameter = 10.0f + float(n);
    t.InDiameter = 8.0f + float(n);
    t.PipeArea = 50.0f + float(n);
    t.Weight = 0.25f * float(n);
    t.Roughness = 0.0015f;
    t.SpecGrav = 8890;
    return t;
}

void WriteSystem(const fs::path &p, const std::string &title, int entries) {
    std::string image;
    for (int i = 1; i <= entries; ++i)
        image += Entry(title, i).ToRecord().bytes();
    WriteBytes(p, image);
}

class PipeFiles : public test::TempFolderTest {};

} // namespace

TEST(TubeRecordGolden, WrittenAtItsOffsetsAndReadBack) {
    TubeRecord t;
    t.Titlos = "ΧΑΛΚΟΣΩΛΗΝΕΣ";
    t.RecordNumber = 7;
    t.Material = "ΧΑΛΚΟΣ";
    t.NomiDiameter = "15x1";
    t.OutDiameter = 15;
    t.InDiameter = 13;
    t.PipeArea = 132.73f;
    t.Weight = 0.391f;
    t.Roughness = 0.0015f;
    t.SpecGrav = 8890;
    const Record r = t.ToRecord();
    // the golden image, built byte by byte
    std::string golden;
    golden += "\xD7\xC1\xCB\xCA\xCF\xD3\xD9\xCB\xC7\xCD\xC5\xD3" + std::string(66, ' '); // code page 1253
    golden += std::string("\x07\x00", 2);
    golden += "\xD7\xC1\xCB\xCA\xCF\xD3" + std::string(6, ' ');
    golden += "15x1" + std::string(8, ' ');
    auto f32 = [&](float v) {
        char b[4];
        std::memcpy(b, &v, 4);
        golden += std::string(b, 4);
    };
    for (float v : {15.0f, 13.0f, 132.73f, 0.391f, 0.0015f, 8890.0f})
        f32(v);
    ASSERT_EQ(golden.size(), 128u);
    EXPECT_EQ(r.bytes(), golden);

    const TubeRecord back = TubeRecord::FromRecord(r);
    EXPECT_EQ(TrimBlanks(back.Titlos), "ΧΑΛΚΟΣΩΛΗΝΕΣ");
    EXPECT_EQ(back.RecordNumber, 7);
    EXPECT_FLOAT_EQ(back.PipeArea, 132.73f);
    EXPECT_FLOAT_EQ(back.SpecGrav, 8890);
}

TEST_F(PipeFiles, ListsByNameCountsEntriesAndTellsDamagedFiles) {
    WriteSystem(dir / "0002.fvt", "  ΔΕΥΤΕΡΟ  ", 3); // 384 bytes
    WriteSystem(dir / "0001.FVT", "ΠΡΩΤΟ", 1);
    WriteBytes(dir / "0003.fvt", std::string(385, 'x'));
    WriteBytes(dir / "0004.fvt", "");
    WriteBytes(dir / "notes.txt", "x");

    const auto list = ListPipeSystems(dir);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].fileName, "0001.FVT"); // the extension in any case
    EXPECT_EQ(list[1].fileName, "0002.fvt");
    EXPECT_EQ(list[1].title, "ΔΕΥΤΕΡΟ");
    EXPECT_EQ(list[1].entries, 3);
    EXPECT_FALSE(list[1].damaged());
    EXPECT_TRUE(list[2].damaged());
    EXPECT_TRUE(list[3].damaged()); // empty
    EXPECT_EQ(PipeEntryCount(dir / "0003.fvt"), std::nullopt);
    EXPECT_EQ(ReadPipeEntry(dir / "0003.fvt", 1), std::nullopt);
    // damaged files are never deleted nor changed
    EXPECT_EQ(Bytes(dir / "0003.fvt").size(), 385u);
    EXPECT_TRUE(fs::exists(dir / "0004.fvt"));

    // the network's library list: sound systems only, in the same order
    const auto libraries = ListPipeLibraries(dir);
    ASSERT_EQ(libraries.entries.size(), 2u);
    EXPECT_EQ(libraries.entries[1].text, " 0002. ΔΕΥΤΕΡΟ ");
    EXPECT_TRUE(libraries.unsuitable); // 0003 told, the empty 0004 not
    EXPECT_TRUE(fs::exists(dir / "0004.fvt"));
}

// The one name rule: a number's file in whatever case the folder holds it,
// and the number of a file's name.
TEST_F(PipeFiles, ANumbersFileInAnyCaseAndTheNumberOfAName) {
    WriteSystem(dir / "0001.FVT", "A", 2);
    WriteSystem(dir / "0002.fvt", "B", 3);
    EXPECT_EQ(PipeFilePath(dir, 1), dir / "0001.FVT");
    EXPECT_EQ(PipeFilePath(dir, 2), dir / "0002.fvt");
    EXPECT_EQ(ReadPipeEntries(PipeFilePath(dir, 1)).size(), 2u);
    // none: the name it would have, never created
    EXPECT_EQ(PipeFilePath(dir, 3), dir / "0003.fvt");
    EXPECT_TRUE(ReadPipeEntries(PipeFilePath(dir, 3)).empty());
    EXPECT_FALSE(fs::exists(dir / "0003.fvt"));
    const struct {
        const char *name;
        int number;
    } names[] = {{"0004.fvt", 4},  {"0012.FVT", 12}, {"9999.fvt", 9999}, {"12.fvt", 12},
                 {"00012.fvt", 0}, {"A001.fvt", 0},  {".fvt", 0},        {"0000.fvt", 0}};
    for (const auto &n : names)
        EXPECT_EQ(PipeFileNumber(n.name), n.number) << n.name;
}

TEST_F(PipeFiles, NewSystemTakesTheFirstFreeNumberAndTouchesNoOtherFile) {
    WriteSystem(dir / "0001.fvt", "A", 2);
    WriteSystem(dir / "0002.fvt", "B", 2);
    WriteSystem(dir / "0004.fvt", "D", 5);
    const std::string before = Bytes(dir / "0004.fvt");

    EXPECT_EQ(FirstFreePipeNumber(dir), 3);
    EXPECT_EQ(CreatePipeFile(dir), "0003.fvt");
    EXPECT_EQ(fs::file_size(dir / "0003.fvt"), 0u);
    EXPECT_EQ(Bytes(dir / "0004.fvt"), before);
    // the next one skips the taken 0003 and 0004
    EXPECT_EQ(CreatePipeFile(dir), "0005.fvt");
    WriteBytes(dir / "0006.FVT", "");
    EXPECT_EQ(FirstFreePipeNumber(dir), 7); // names in any case count
}

TEST_F(PipeFiles, InsertionRenumbersAndItsUndoCopyRestoresEveryByte) {
    const fs::path p = dir / "0001.fvt";
    WriteSystem(p, "S", 5);
    const std::string before = Bytes(p);
    TubeRecord blank = Entry("S", 9);
    const std::string undo = InsertPipeEntry(p, 1, blank);
    EXPECT_EQ(undo, before);
    const auto entries = ReadPipeEntries(p);
    ASSERT_EQ(entries.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(entries[size_t(i)].RecordNumber, i + 1);
    EXPECT_EQ(entries[1].NomiDiameter.substr(0, 2), "D1"); // the old entry 1, now 2
    RestorePipeFile(p, undo);
    EXPECT_EQ(Bytes(p), before);
    // no scratch file is left behind
    int files = 0;
    for (const auto &e : fs::directory_iterator(dir))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(PipeFiles, DeletionRenumbersTheRest) {
    const fs::path p = dir / "0001.fvt";
    WriteSystem(p, "S", 5);
    EXPECT_EQ(DeletePipeEntry(p, 3), 4);
    const auto entries = ReadPipeEntries(p);
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::string> nominal = {"D1", "D2", "D4", "D5"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].RecordNumber, int(i) + 1);
        EXPECT_EQ(entries[i].NomiDiameter.substr(0, 2), nominal[i]);
    }
}

TEST_F(PipeFiles, FigureToAllAndTitleChangeOnlyTheirOwnBytes) {
    const fs::path p = dir / "0001.fvt";
    WriteSystem(p, "S", 10);
    const std::string before = Bytes(p);
    WritePipeFigureToAll(p, &TubeRecord::Roughness, 0.2f);
    const std::string after = Bytes(p);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const size_t offset = i % 128;
        if (offset < 120 || offset >= 124) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    for (const TubeRecord &t : ReadPipeEntries(p))
        EXPECT_FLOAT_EQ(t.Roughness, 0.2f);

    WritePipeTitle(p, "  ΝΕΟ ΟΝΟΜΑ ");
    const std::string renamed = Bytes(p);
    for (size_t i = 0; i < after.size(); ++i)
        if (i % 128 >= 78) {
            ASSERT_EQ(renamed[i], after[i]) << "byte " << i;
        }
    for (const TubeRecord &t : ReadPipeEntries(p))
        EXPECT_EQ(t.Titlos, "ΝΕΟ ΟΝΟΜΑ" + std::string(69, ' '));
}

TEST_F(PipeFiles, ConverterTurnsOldCopperRecordsIntoCurrentOnes) {
    const fs::path p = dir / "0001.fvt";
    std::string old;
    for (int i = 1; i <= 5; ++i)
        old += Entry("ΧΑΛΚΟΣΩΛΗΝΕΣ", i, "ΧΑΛΚΟΣ").ToRecord().bytes().substr(0, 124);
    WriteBytes(p, old);
    EXPECT_EQ(ConvertOldPipeFile(p), ConvertResult::Converted);
    const std::string now = Bytes(p);
    ASSERT_EQ(now.size(), 5u * 128);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(now.substr(size_t(i) * 128, 124), old.substr(size_t(i) * 124, 124));
    for (const TubeRecord &t : ReadPipeEntries(p))
        EXPECT_FLOAT_EQ(t.SpecGrav, 8890);

    // a valid 3968-byte file (31 x 128, also 32 x 124) is left alone
    const fs::path valid = dir / "0002.fvt";
    WriteSystem(valid, "S", 31);
    const std::string before = Bytes(valid);
    ASSERT_EQ(before.size(), 3968u);
    EXPECT_EQ(ConvertOldPipeFile(valid), ConvertResult::AlreadyCurrent);
    EXPECT_EQ(Bytes(valid), before);

    // a length of 124 multiples whose numbers do not run 1..n is no old file
    const fs::path odd = dir / "0003.fvt";
    WriteBytes(odd, std::string(124 * 3, 'x'));
    EXPECT_EQ(ConvertOldPipeFile(odd), ConvertResult::NotOldLayout);
    EXPECT_EQ(Bytes(odd), std::string(124 * 3, 'x'));
    EXPECT_EQ(ConvertOldPipeFile(dir / "none.fvt"), ConvertResult::Missing);
}

TEST(PipeMaterials, SpecificWeightFollowsTheMaterial) {
    struct Case {
        const char *material;
        float specGrav;
    } cases[] = {{"ΧΑΛΥΒΑΣ ΓΑΛΒ", 8000}, {"ΣΙΔΗΡΟΣ", 8000}, {"ΧΑΛΚΟΣ", 8890}, {"PE-X", 0}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(SpecGravOfMaterial(c.material), c.specGrav) << c.material;
}

TEST_F(PipeFiles, MaterialListIsReadAndAppendedOnce) {
    WriteBytes(dir / kMaterialFile, MaterialFileText({"ΧΑΛΚΟΣ", "ΣΙΔΗΡΟΣ"}));
    EXPECT_EQ(Bytes(dir / kMaterialFile),
              "\"\xD7\xC1\xCB\xCA\xCF\xD3\"\r\n\"\xD3\xC9\xC4\xC7\xD1\xCF\xD3\"\r\n");
    EXPECT_TRUE(AddMaterial(dir, " PVC "));
    EXPECT_FALSE(AddMaterial(dir, "PVC"));
    EXPECT_FALSE(AddMaterial(dir, "ΧΑΛΚΟΣ"));
    EXPECT_EQ(ReadMaterials(dir), (std::vector<std::string>{"ΧΑΛΚΟΣ", "ΣΙΔΗΡΟΣ", "PVC"}));
}

TEST(TubeEntry, ChangesAreFoundAtTheTypedPrecisionAndAllAreKept) {
    const Separators seps = kGreekSeparators;
    TubeRecord e = Entry("S", 1);
    e.OutDiameter = 21.3f;
    e.PipeArea = 254.47f;
    e.Roughness = 0.045f;
    e.SpecGrav = 7850;
    const TubeTexts shown = ShownTexts(e, TubeVariant::Canalis, seps);
    EXPECT_EQ(shown[1], "21,30");
    EXPECT_EQ(shown[3], "254,47");
    EXPECT_EQ(shown[6], "7.850,0");

    TubeTexts boxes = shown;
    EXPECT_TRUE(TakeEntry(e, shown, boxes, TubeVariant::Canalis, seps).changed.empty());
    boxes[1] = "21,3"; // the same value in other words
    boxes[6] = "7850";
    EXPECT_TRUE(TakeEntry(e, shown, boxes, TubeVariant::Canalis, seps).changed.empty());

    boxes[1] = "21,301"; // finer than the mask: still a change
    boxes[5] = "0,05";
    boxes[6] = "7800";
    const TakenEntry t = TakeEntry(e, shown, boxes, TubeVariant::Canalis, seps);
    EXPECT_EQ(t.changed, (std::vector<TubeField>{TubeField::Out, TubeField::Roughness, TubeField::SpecGrav}));
    EXPECT_EQ(ChangeCodeOf(t.changed), -7);
    EXPECT_FLOAT_EQ(t.entry.OutDiameter, 21.301f);
    EXPECT_FLOAT_EQ(t.entry.Roughness, 0.05f);
    EXPECT_FLOAT_EQ(t.entry.PipeArea, 254.47f); // unchanged fields keep their stored value

    boxes = shown;
    boxes[0] = "d1"; // letter case counts (the entry reads "D1")
    boxes[3] = "254,5";
    const TakenEntry t2 = TakeEntry(e, shown, boxes, TubeVariant::Canalis, seps);
    EXPECT_EQ(t2.changed, (std::vector<TubeField>{TubeField::Nominal, TubeField::Area}));
    EXPECT_FLOAT_EQ(t2.entry.PipeArea, 254.5f);
    EXPECT_EQ(ChangeLine(TubeField::Area, shown, t2.entry, seps),
              "ΔΙΑΤΟΜΗ ΣΩΛΗΝΟΣ -> Από [ 254,47 ], έγινε [ 254,5 ]");
}

TEST(TubeEntry, CrossSectionIsWholeSquareMillimetresAndChecksStopAtTheFirstBadBox) {
    EXPECT_EQ(AreaOfInnerDiameter(20), 314);
    EXPECT_EQ(AreaOfInnerDiameter(21.6), 366);
    EXPECT_FLOAT_EQ(StoredArea(254.466), 254.47f);

    const Separators seps = kGreekSeparators;
    const TubeTexts good = {"DN20", "26,9", "21,7", "370", "1,56", "0,045", "7850"};
    const std::string previous = "DN15";
    EXPECT_EQ(CheckEntry(good, &previous, TubeVariant::Canalis, seps), EntryCheck::Passed);
    struct Case {
        size_t box;
        const char *text;
        EntryCheck result;
    } cases[] = {
        {0, "", EntryCheck::Nominal},   {0, " DN15 ", EntryCheck::Nominal}, {1, "0", EntryCheck::Out},
        {1, "2,6,9", EntryCheck::Out},  {2, "abc", EntryCheck::In},         {3, "", EntryCheck::Area},
        {4, "0,0", EntryCheck::Weight},
    };
    for (const Case &c : cases) {
        TubeTexts t = good;
        t[c.box] = c.text;
        EXPECT_EQ(CheckEntry(t, &previous, TubeVariant::Canalis, seps), c.result) << c.text;
    }
    // the main program checks weight and roughness, not the computed area
    TubeTexts main = good;
    main[3] = "";
    EXPECT_EQ(CheckEntry(main, &previous, TubeVariant::Main, seps), EntryCheck::Passed);
    main[5] = "0";
    EXPECT_EQ(CheckEntry(main, &previous, TubeVariant::Main, seps), EntryCheck::Roughness);
    EXPECT_EQ(ParsePipeNumber("----", seps), 0);
    EXPECT_EQ(ParsePipeNumber("12ab", seps), 12);
}

TEST_F(PipeFiles, ShippedLibraryIsWhatTheGeneratorWrites) {
    const fs::path seedDir = TERVAN_SEED_DIR;
    const auto written = seed::WriteSeedPipes(dir);
    ASSERT_EQ(written.size(), 5u);
    for (const fs::path &p : written)
        EXPECT_EQ(Bytes(seedDir / p.filename()), Bytes(p)) << p.filename() << " differs from data/seed";
    const auto list = ListPipeSystems(seedDir);
    ASSERT_EQ(list.size(), 4u);
    for (const PipeSystemFile &f : list) {
        EXPECT_FALSE(f.damaged()) << f.fileName;
        // every entry numbered by its place, one title a file
        const auto entries = ReadPipeEntries(seedDir / f.fileName);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].RecordNumber, int(i) + 1);
            EXPECT_GT(entries[i].OutDiameter, entries[i].InDiameter);
            EXPECT_NEAR(entries[i].PipeArea, AreaOfInnerDiameter(entries[i].InDiameter), 1.0);
        }
    }
}
