#include <gtest/gtest.h>

#include "network/networkrecords.h"

using namespace tervan;

TEST(DataResRecord, FieldsLieAtTheirOffsets) {
    DataResRecord d;
    d.RecordNo = 3;
    d.SectionOrdinal = 7;
    d.StudyTitle = "Κατοικία";
    d.PipeMaterial = "STEEL";
    d.MeanWaterTemp = 80;
    d.PumpSideCode = 2;
    d.RunFlagB = -1;
    d.PipeLibraryNumber = 4;
    d.SectionTotal = 9;
    d.MeanVelocity = 0.8f;
    d.LevelOrBodyCount = 3;
    d.PumpFlow = 1.2f;
    d.PumpHead = 2214.34f;
    d.UnitFactor = 1;
    d.SectionName = "  1/2  ";
    d.Flow = 1000;
    d.Length = 10;
    d.Elbows = 1.5f;
    d.Bends90 = 2;
    d.Valves = 1;
    d.StraightRegValves = 2;
    d.AngleRegValves = 3;
    d.TeesBranching = 4;
    d.TeesPassage = 5;
    d.TeesCounterflow = 6;
    d.TeesConfluence = 7;
    d.NonReturnValves = 8;
    d.OtherDrop = 50;
    d.OtherDropLength = 2.5f;
    d.PipeSize = "3/4\"";
    d.Velocity = 0.76f;
    d.CrossSection = 0.000366f;
    d.InnerDiameter = 21.6f;
    d.Reynolds = 44367;
    d.Lambda = 0.027f;
    d.SpecificResistance = 36.798f;
    d.SectionDrop = 404.78f;
    d.ExtraFittings = 1;
    d.RemainingHead = 1809.56f;
    d.BodyDrop = 1000;
    const Record r = d.ToRecord();
    ASSERT_EQ(r.size(), 355u);
    EXPECT_EQ(r.i16(0), 3);
    EXPECT_EQ(r.i16(2), 7);
    EXPECT_EQ(r.bytes().substr(4, 51), std::string(51, '\0'));
    EXPECT_EQ(r.text(55, 78), "Κατοικία" + std::string(70, ' '));
    EXPECT_EQ(r.bytes().substr(133, 8), std::string(8, '\0'));
    EXPECT_EQ(r.text(141, 78), "STEEL" + std::string(73, ' '));
    EXPECT_FLOAT_EQ(r.f32(219), 80);
    EXPECT_EQ(r.i16(223), 2);
    EXPECT_EQ(r.i16(225), 0);
    EXPECT_EQ(r.i16(227), -1);
    EXPECT_EQ(r.i16(229), 4);
    EXPECT_EQ(r.i16(231), 9);
    EXPECT_FLOAT_EQ(r.f32(233), 0.8f);
    EXPECT_EQ(r.i16(237), 3);
    EXPECT_FLOAT_EQ(r.f32(239), 1.2f);
    EXPECT_FLOAT_EQ(r.f32(243), 2214.34f);
    EXPECT_FLOAT_EQ(r.f32(247), 1);
    EXPECT_EQ(r.text(251, 7), "  1/2  ");
    EXPECT_FLOAT_EQ(r.f32(258), 1000);
    EXPECT_FLOAT_EQ(r.f32(262), 10);
    EXPECT_FLOAT_EQ(r.f32(266), 1.5f);
    EXPECT_FLOAT_EQ(r.f32(270), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.i16(274 + 2 * static_cast<size_t>(i)), i + 1) << "fitting " << i;
    EXPECT_FLOAT_EQ(r.f32(290), 50);
    EXPECT_FLOAT_EQ(r.f32(294), 2.5f);
    EXPECT_EQ(r.bytes().substr(298, 15), std::string("3/4\"") + std::string(11, '\0'));
    EXPECT_FLOAT_EQ(r.f32(313), 0.76f);
    EXPECT_FLOAT_EQ(r.f32(317), 0.000366f);
    EXPECT_FLOAT_EQ(r.f32(321), 21.6f);
    EXPECT_FLOAT_EQ(r.f32(325), 44367);
    EXPECT_FLOAT_EQ(r.f32(329), 0.027f);
    EXPECT_FLOAT_EQ(r.f32(333), 36.798f);
    EXPECT_FLOAT_EQ(r.f32(337), 404.78f);
    EXPECT_EQ(r.i16(341), 1);
    EXPECT_FLOAT_EQ(r.f32(343), 1809.56f);
    EXPECT_FLOAT_EQ(r.f32(347), 1000);
    EXPECT_EQ(r.bytes().substr(351), std::string(4, '\0'));

    Record damaged = r;
    damaged.bytes()[10] = 'x'; // a reserved byte someone set: kept on the way through
    EXPECT_EQ(DataResRecord::FromRecord(damaged).ToRecord().bytes(), damaged.bytes());
    EXPECT_EQ(DataResRecord::FromRecord(r).ToRecord().bytes(), r.bytes());
}

TEST(StatistRecord, FieldsLieAtTheirOffsets) {
    StatistRecord s;
    s.EntryNo = 2;
    s.Material = "STEEL       ";
    s.NomiDiameter = "3/4\"";
    s.InDiameter = 21.6f;
    s.TotalLength = 30;
    s.WaterVolume = 0.011f;
    s.Elbows = 1.5f;
    s.Bends90 = 2;
    s.Valves = 3;
    s.StraightRegValves = 4;
    s.AngleRegValves = 5;
    s.NonReturnValves = 6;
    const Record r = s.ToRecord();
    ASSERT_EQ(r.size(), 265u);
    EXPECT_EQ(r.i16(0), 2);
    EXPECT_EQ(r.bytes().substr(2, 137), std::string(137, '\0'));
    EXPECT_EQ(r.text(139, 78), "STEEL" + std::string(73, ' '));
    EXPECT_EQ(r.text(217, 12), "3/4\"" + std::string(8, ' '));
    const float values[] = {21.6f, 30, 0.011f, 1.5f, 2, 3, 4, 5, 6};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(r.f32(229 + 4 * i), values[i]) << "offset " << 229 + 4 * i;
    EXPECT_EQ(StatistRecord::FromRecord(r).ToRecord().bytes(), r.bytes());
}
