#include <gtest/gtest.h>

#include "network/sectionresults.h"

using namespace tervan;

namespace {

using Cells = std::vector<std::string>;

// Two sections: the first calculated and on the index circuit, the second
// without results.
SectionResultsTable TwoSections(double pumpFlow) {
    SectionResultsTable t;
    SectionResultRow a;
    a.ordinal = 1;
    a.start = "ANT";
    a.end = "1";
    a.length = 3.5;
    a.size = "3/4\"";
    a.calculated = true;
    a.flow = 1200;
    a.velocity = 0.456;
    a.specificResistance = 12.34;
    a.drop = 100;
    a.remaining = 900;
    a.index = true;
    SectionResultRow b;
    b.ordinal = 2;
    b.start = "1";
    b.end = "2";
    b.length = 4;
    t.rows = {a, b};
    t.pumpFlow = pumpFlow;
    t.pumpHead = 100;
    t.totalDrop = 100;
    t.indexDrop = 100;
    t.indexSections = 1;
    return t;
}

// The results window and the report draw one table: a section without
// results shows its length and nothing else (not zeros), the index
// circuit's rows are marked, and the two totals rows close it.
TEST(SectionResultsTable, SectionsThenTwoTotalRows) {
    const TextTable t = SectionResultsTextTable(TwoSections(1200), kGreekSeparators);
    EXPECT_EQ(t.title, "ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ ΤΟΥ ΔΙΚΤΥΟΥ");
    ASSERT_EQ(t.columns.size(), static_cast<size_t>(ResultsColCount));
    EXPECT_EQ(t.columns[ResultsColLength].heading, "ΜΗΚΟΣ\n[m]");
    EXPECT_EQ(t.columns[ResultsColRemaining].heading, "ΔΙΑΘ. ΠΙΕΣΗ ΣΤΟ\nΤΕΛΟΣ [mm Υ.Σ.]");
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.totalRows, 2);
    EXPECT_EQ(t.rows[0].cells,
              (Cells{"*", "1", "ANT / 1", "3,50", "3/4\"", "1.200,00", "0,46", "12,34", "100,00", "900,00"}));
    EXPECT_TRUE(t.rows[0].marked);
    EXPECT_EQ(t.rows[1].cells, (Cells{"", "2", "1 / 2", "4,00", "", "", "", "", "", ""}));
    EXPECT_FALSE(t.rows[1].marked);
    EXPECT_EQ(t.rows[2].cells, (Cells{"", "", "ΣΥΝΟΛΟ ΤΜΗΜΑΤΩΝ", "", "", "1.200,00", "", "", "100,00", ""}));
    EXPECT_EQ(t.rows[3].cells,
              (Cells{"", "", "ΚΥΚΛΩΜΑ ΔΕΙΚΤΗΣ (*)", "", "", "", "", "", "100,00", "ΑΝΤΛΙΑ: 100,00"}));
    EXPECT_FALSE(t.isTotal(1));
    EXPECT_TRUE(t.isTotal(2) && t.isTotal(3));
    EXPECT_EQ(t.note, "( * ) : τμήμα του δυσμενέστερου κυκλώματος (κύκλωμα δείκτης)");

    // no pump flow: its cell stays empty; English separators
    const TextTable english = SectionResultsTextTable(TwoSections(0), kEnglishSeparators);
    EXPECT_EQ(english.rows[0].cells[ResultsColFlow], "1,200.00");
    EXPECT_EQ(english.rows[2].cells[ResultsColFlow], "");
}

// The rows' length and size are those of the final section file the
// calculation wrote (the sizes it chose, a single level's merged length),
// not those of the table read before it; a row beyond the file keeps the
// table's.
TEST(SectionResultsTable, LengthAndSizeAsTheCalculationLeftThem) {
    NetworkTable table;
    SectionRow s;
    s.ordinal = 1;
    s.start = "ANT";
    s.end = "1";
    s.figures[0] = 6.25; // as read before the calculation: no size yet
    SectionRow t = s;
    t.ordinal = 2;
    t.size = "1/2\"";
    table.rows = {s, t};
    FloorRecord f;
    f.ResultMark = -1.0f;
    f.Flow = 800;
    f.Length = 7.5f;
    f.NominalDiameter = "1\"";
    const SectionResultsTable r = SectionResultsOf(table, {f}, NetworkResults{}, false);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].length, 7.5);
    EXPECT_EQ(r.rows[0].size, "1\"");
    EXPECT_TRUE(r.rows[0].calculated);
    EXPECT_EQ(r.rows[0].flow, 800);
    EXPECT_EQ(r.rows[1].length, 6.25);
    EXPECT_EQ(r.rows[1].size, "1/2\"");
    EXPECT_FALSE(r.rows[1].calculated);
}

} // namespace
