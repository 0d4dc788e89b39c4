/*
 * Pins the byte layout of the 558-byte level record and the 26-byte sheet-node record. Fields set
 * on FloorRecord or SheetNodeRecord are looked up at fixed offsets in what ToRecord produces, and
 * a Record filled byte by byte through its setters is read back field by field by FromRecord. Each
 * layout test ends with FromRecord followed by ToRecord, which must give back the same bytes.
 * Further tests separate a default record, whose texts are blank-padded, from a never-written one
 * of zero bytes, and cover the seven-character section labels.
 */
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
    // LoopList is a 200-byte text padded with blanks, so "1,2,5" is followed by a blank.
    EXPECT_EQ(r.text(4, 200).substr(0, 6), "1,2,5 ");
    EXPECT_FLOAT_EQ(r.f32(204), 4500);
    EXPECT_EQ(r.i16(216), 5);
    EXPECT_EQ(r.text(296, 30), std::string(30, ' ')); // reserved, blank
    // The section name is stored as given, five characters padded with two blanks to its seven
    // bytes.
    EXPECT_EQ(r.text(328, 7), "  1/2  ");
    EXPECT_EQ(r.i16(343), 3);
    // TeesJunction is the seventh of the eight 16-bit counts that start at 343: 343 + 2 × 6 = 355.
    EXPECT_EQ(r.i16(355), 1);
    EXPECT_EQ(r.text(447, 15), "DN20" + std::string(11, ' '));
    EXPECT_FLOAT_EQ(r.f32(474), 3.2f);
    EXPECT_EQ(r.i16(518), 1);
    // The 38 bytes from 520 to the end (558 − 520) stay zero, unlike the reserved text at 296,
    // which is filled with blanks.
    EXPECT_EQ(r.bytes().substr(520), std::string(38, '\0')); // reserved, zero
    const FloorRecord back = FloorRecord::FromRecord(r);
    EXPECT_EQ(back.ToRecord().bytes(), r.bytes());
}

// RecNo and SheetNo are both set to 7, so the 7 at offset 2 matches either field.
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
    // Nothing here sets the field at offset 12, yet it comes out as -1.
    EXPECT_EQ(r.i16(12), -1);
    EXPECT_FLOAT_EQ(r.f32(22), 310.5f);
    EXPECT_EQ(SheetNodeRecord::FromRecord(r).ToRecord().bytes(), r.bytes());
}

// Every field read back from the bytes of a record composed by hand.
TEST(FloorRecord, EveryOffsetReadsBackFromTheBytes) {
    // The record starts as 558 zero bytes, so any field left unset reads as zero.
    Record r(558);
    r.setI16(0, 7);
    r.setI16(2, 6);
    r.setText(4, 200, "3,7,12");
    r.setF32(204, 1.5f);
    r.setF32(208, 2.5f);
    r.setF32(212, 3.5f);
    r.setI16(216, 12);
    r.setText(218, 78, "ΜΕΛΕΤΗ ΠΟΛΥΚΑΤΟΙΚΙΑΣ");
    r.setText(296, 30, "");
    r.setI16(326, 5);
    r.setText(328, 7, " 12/13");
    // Elbows and Bends90 are floats at odd offsets, so the layout has no alignment padding.
    const float floats[] = {4.f, 5.f};
    r.setF32(335, floats[0]);
    r.setF32(339, floats[1]);
    // The counts from Valves to CheckValves carry 10 to 17, so a swapped pair of fields would show
    // up as a wrong number below.
    for (int i = 0; i < 8; ++i)
        r.setI16(343 + 2 * static_cast<size_t>(i), static_cast<std::int16_t>(10 + i));
    r.setF32(359, 6.25f);
    r.setF32(363, 7.75f);
    r.setI16(367, 3);
    r.setText(369, 78, "STEEL");
    r.setText(447, 15, "3/4\"");
    r.setF32(462, 21.6f);
    // The ten floats from Flow (470) to ResultMark (506) each hold their own offset, which makes a
    // field read from the wrong place easy to spot.
    for (size_t off = 470; off <= 506; off += 4)
        r.setF32(off, static_cast<float>(off));
    r.setF32(510, 1.75f);  // circulator flow, m³/h
    r.setF32(514, 4200.f); // circulator head, mm water column
    r.setI16(518, 1);
    const FloorRecord f = FloorRecord::FromRecord(r);
    EXPECT_EQ(f.RecNo, 7);
    EXPECT_EQ(f.LevelNo, 6);
    EXPECT_EQ(TrimmedText(f.LoopList), "3,7,12");
    EXPECT_EQ(f.LevelLoad, 1.5f);
    EXPECT_EQ(f.LevelOutput, 2.5f);
    EXPECT_EQ(f.MaxLoopDrop, 3.5f);
    EXPECT_EQ(f.MaxDropSheet, 12);
    EXPECT_EQ(TrimmedText(f.Subject), "ΜΕΛΕΤΗ ΠΟΛΥΚΑΤΟΙΚΙΑΣ");
    EXPECT_EQ(f.SectionNo, 5);
    EXPECT_EQ(f.SectionName, " 12/13 ");
    EXPECT_EQ(StartNode(f.SectionName), "12");
    EXPECT_EQ(EndNode(f.SectionName), "13");
    EXPECT_EQ(f.Elbows, 4.f);
    EXPECT_EQ(f.Bends90, 5.f);
    EXPECT_EQ(f.Valves, 10);
    EXPECT_EQ(f.StraightRegValves, 11);
    EXPECT_EQ(f.AngleRegValves, 12);
    EXPECT_EQ(f.TeesBranch, 13);
    EXPECT_EQ(f.TeesThrough, 14);
    EXPECT_EQ(f.TeesCounterflow, 15);
    EXPECT_EQ(f.TeesJunction, 16);
    EXPECT_EQ(f.CheckValves, 17);
    EXPECT_EQ(f.OtherDrop, 6.25f);
    EXPECT_EQ(f.OtherEqLength, 7.75f);
    EXPECT_EQ(f.PipeLibraryNo, 3);
    EXPECT_EQ(TrimmedText(f.PipeMaterial), "STEEL");
    EXPECT_EQ(TrimmedText(f.NominalDiameter), "3/4\"");
    EXPECT_EQ(f.InnerDiameter, 21.6f);
    EXPECT_EQ(f.Flow, 470.f);
    EXPECT_EQ(f.Length, 474.f);
    EXPECT_EQ(f.Velocity, 478.f);
    EXPECT_EQ(f.Reynolds, 482.f);
    EXPECT_EQ(f.FrictionFactor, 486.f);
    EXPECT_EQ(f.SpecificResistance, 490.f);
    EXPECT_EQ(f.PressureDrop, 494.f);
    EXPECT_EQ(f.EndNodePressure, 498.f);
    EXPECT_EQ(f.MeanTemp, 502.f);
    EXPECT_EQ(f.ResultMark, 506.f);
    EXPECT_EQ(f.PumpFlow, 1.75f);
    EXPECT_EQ(f.PumpHead, 4200.f);
    EXPECT_EQ(f.LevelBody, 1);
    EXPECT_EQ(f.ToRecord().bytes(), r.bytes()); // the Greek subject in code page 1253 included
    EXPECT_EQ(static_cast<unsigned char>(r.bytes()[218]), 0xCCu); // Μ in code page 1253
}

// A default FloorRecord writes blanks into its text fields and zeros into its numbers and the
// reserved tail.
TEST(FloorRecord, ClearedAndNeverWrittenRecordsDiffer) {
    const Record cleared = FloorRecord{}.ToRecord();
    EXPECT_EQ(cleared.bytes().substr(4, 200), std::string(200, ' '));
    EXPECT_EQ(cleared.bytes().substr(296, 30), std::string(30, ' '));
    EXPECT_EQ(cleared.bytes().substr(369, 78), std::string(78, ' '));
    EXPECT_EQ(cleared.bytes().substr(447, 15), std::string(15, ' '));
    EXPECT_EQ(cleared.bytes().substr(520), std::string(38, '\0'));
    EXPECT_EQ(cleared.bytes().substr(0, 4), std::string(4, '\0'));

    // IsEmptyText accepts both a zero-filled list and a blank-padded one.
    const Record never(558); // zero bytes
    const FloorRecord f = FloorRecord::FromRecord(never);
    EXPECT_TRUE(IsEmptyText(f.LoopList));
    EXPECT_TRUE(IsEmptyText(FloorRecord{}.LoopList));
    EXPECT_EQ(TrimmedText(f.SectionName), "");
    EXPECT_EQ(f.RecNo, 0);
    EXPECT_FALSE(IsEmptyText("1,2"));
}

TEST(FloorRecord, NodeLabels) {
    // A label is three columns, a slash and three columns: the start node is right-aligned and the
    // end node left-aligned, so "12" and "13" give " 12/13 ".
    EXPECT_EQ(SectionNameOf("ANT", "1"), "ANT/1  ");
    EXPECT_EQ(SectionNameOf("12", "13"), " 12/13 ");
    EXPECT_EQ(SectionNameOf("2", "ANT"), "  2/ANT");
    EXPECT_EQ(SectionNameOf("", ""), "   /   ");
    // A node with no digits, like "ANT", and an empty node both count as 0.
    EXPECT_EQ(NodeValue("ANT"), 0);
    EXPECT_EQ(NodeValue(" 12"), 12);
    EXPECT_EQ(NodeValue(""), 0);
}
