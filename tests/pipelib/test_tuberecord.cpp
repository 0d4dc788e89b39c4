#include <gtest/gtest.h>

#include "pipelib/tuberecord.h"

using namespace tervan;

TEST(TubeRecord, FieldsLieAtTheirOffsetsAndTextsAreCut) {
    TubeRecord t;
    t.Titlos = std::string(80, 'T'); // cut to 78
    t.RecordNumber = 3;
    t.Material = "ΧΑΛΥΒΑΣ ΑΝΟΞΕΙΔΩΤΟΣ"; // cut to 12
    t.NomiDiameter = "DN25";
    t.OutDiameter = 33.7f;
    t.InDiameter = 27.3f;
    t.PipeArea = 585.35f;
    t.Weight = 2.41f;
    t.Roughness = 0.045f;
    t.SpecGrav = 7850;
    const Record r = t.ToRecord();
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(r.text(0, 78), std::string(78, 'T'));
    EXPECT_EQ(r.i16(78), 3);
    EXPECT_EQ(r.text(80, 12), "ΧΑΛΥΒΑΣ ΑΝΟΞ");
    EXPECT_EQ(r.text(92, 12), "DN25" + std::string(8, ' '));
    EXPECT_FLOAT_EQ(r.f32(108), 27.3f);
    EXPECT_FLOAT_EQ(r.f32(124), 7850);

    // the older record: the first 124 bytes, no specific weight
    Record old(TubeRecord::kOldLength);
    old.bytes() = r.bytes().substr(0, TubeRecord::kOldLength);
    const TubeRecord o = TubeRecord::FromOldRecord(old);
    EXPECT_EQ(o.RecordNumber, 3);
    EXPECT_FLOAT_EQ(o.Roughness, 0.045f);
    EXPECT_FLOAT_EQ(o.SpecGrav, 0);
}
