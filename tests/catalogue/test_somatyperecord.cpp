#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "catalogue/somatyperecord.h"

using namespace tervan;
namespace fs = std::filesystem;

TEST(SomaTypeRecord, FieldsLieAtTheirOffsets) {
    SomaTypeRecord s;
    s.CategoryNumber = 3;
    s.RowNumber = 2;
    s.Category = "Πάνελ Χάλυβα (τύπος 22)";
    s.SomaType = "22/600";
    s.MeanActiveTemp = 60;
    s.Step = 100;
    s.StepUnits = "mm";
    s.FirstSoma = "100";
    s.MinSteps = 4;
    s.MaxSteps = 30;
    s.UnitOutput = 150.5f;
    s.UnitSurface = 0.5f;
    s.UnitWater = 0.55f;
    s.Discon = "7,8,";
    const Record r = s.ToRecord();
    ASSERT_EQ(r.size(), 331u);
    EXPECT_EQ(r.i16(0), 3);
    EXPECT_EQ(r.i16(2), 2);
    EXPECT_EQ(r.bytes().substr(4, 4), "\xD0\xDC\xED\xE5"); // Πάνε in code page 1253
    EXPECT_EQ(r.bytes()[123], ' ');
    EXPECT_EQ(r.text(124, 25), "22/600" + std::string(19, ' '));
    EXPECT_EQ(r.f32(153), 100.0f);
    EXPECT_EQ(r.text(173, 10), "100       ");
    EXPECT_EQ(r.i16(183), 4);
    EXPECT_EQ(r.i16(185), 30);
    EXPECT_EQ(r.f32(187), 150.5f);
    EXPECT_EQ(r.f32(203), 0.55f);
    EXPECT_EQ(r.text(211, 4), "7,8,");
    EXPECT_EQ(r.bytes().substr(311), std::string(20, '\0'));

    const SomaTypeRecord back = SomaTypeRecord::FromRecord(r);
    EXPECT_EQ(TrimBlanks(back.Category), s.Category);
    EXPECT_EQ(TrimBlanks(back.SomaType), "22/600");
    EXPECT_EQ(back.MaxSteps, 30);
    EXPECT_EQ(CategoryListName(back.Category), "Πάνελ Χάλυβα");
}

TEST(SomaTypeRecord, FileRoundTripAndLookUp) {
    const fs::path p = fs::temp_directory_path() / ("tervan-cat-" + std::to_string(::getpid()) + ".ths");
    std::vector<SomaTypeRecord> recs(2);
    recs[0].SomaType = "  A  ";
    recs[1].SomaType = "B";
    recs[1].UnitOutput = 7;
    WriteSomaFile(p, recs);
    EXPECT_EQ(fs::file_size(p), 662u);
    const auto back = ReadSomaFile(p);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_NE(FindSomaType(back, "A"), nullptr);
    EXPECT_EQ(FindSomaType(back, "B")->UnitOutput, 7.0f);
    EXPECT_EQ(FindSomaType(back, "b"), nullptr); // case counts
    fs::remove(p);
    EXPECT_TRUE(ReadSomaFile(p).empty());
}
