#include <gtest/gtest.h>

#include "levels/floorrecord.h"

using namespace tervan;

TEST(FloorRecord, FieldsLieAtTheirOffsets) {
    FloorRecord f;
    f.RecNo = 2;
    f.LevelNo = 2;
    f.LoopList = "1,2,5";
    f.LevelLoad = 4500;
    f.MaxDropSheet = 5;
    f.SectionNo = 2;
    f.SectionName = "  1/2";
    f.Valves = 3;
    f.TeesJunction = 1;
    f.NominalDiameter = "DN20";
    f.Length = 3.2f;
    f.LevelBody = 1;
    const Record r = f.ToRecord();
    ASSERT_EQ(r.size(), 558u);
    EXPECT_EQ(r.i16(0), 2);
    EXPECT_EQ(r.text(4, 200).substr(0, 6), "1,2,5 ");
    EXPECT_FLOAT_EQ(r.f32(204), 4500);
    EXPECT_EQ(r.i16(216), 5);
    EXPECT_EQ(r.text(296, 30), std::string(30, ' ')); // reserved, blank
    EXPECT_EQ(r.text(328, 7), "  1/2  ");
    EXPECT_EQ(r.i16(343), 3);
    EXPECT_EQ(r.i16(355), 1);
    EXPECT_EQ(r.text(447, 15), "DN20" + std::string(11, ' '));
    EXPECT_FLOAT_EQ(r.f32(474), 3.2f);
    EXPECT_EQ(r.i16(518), 1);
    EXPECT_EQ(r.bytes().substr(520), std::string(38, '\0')); // reserved, zero
    const FloorRecord back = FloorRecord::FromRecord(r);
    EXPECT_EQ(back.ToRecord().bytes(), r.bytes());
}

TEST(SheetNodeRecord, FieldsLieAtTheirOffsets) {
    SheetNodeRecord n;
    n.RecNo = n.SheetNo = 7;
    n.LevelNo = 2;
    n.SupplyNode = 3;
    n.ReturnNode = 4;
    n.LoopLoad = 1500;
    n.LoopFlow = 75;
    n.LoopDrop = 310.5f;
    const Record r = n.ToRecord();
    ASSERT_EQ(r.size(), 26u);
    EXPECT_EQ(r.i16(2), 7);
    EXPECT_EQ(r.i16(12), -1);
    EXPECT_FLOAT_EQ(r.f32(22), 310.5f);
    EXPECT_EQ(SheetNodeRecord::FromRecord(r).ToRecord().bytes(), r.bytes());
}
