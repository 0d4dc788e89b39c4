// The network table of the boiler room read from the section files, the
// picture rule and the texts of the printed pages.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>

#include "boilerroom/boilerpages.h"
#include "boilerroom/picturename.h"
#include "boilerroom/sectionrows.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/support/tempfolder.h"

namespace tervan {
namespace {

TEST(BoilerPicture, NameRule) {
    struct Case {
        std::int16_t levels, boiler;
        const char *side;
        const char *name; // "" for none
    } cases[] = {
        {4, -1, "Go", "Unar4_Under1G"},
        {4, 2, "Go", "Unar4_2G"},
        {2, 3, "Return", "Unar2_2OverR"},
        {6, 5, "Return", "Unar6_5R"},
        {1, 1, "Go", "Unar1_1G"},
        {1, 1, "Return", "Unar1_1R"},
        {4, 4, "Go", "Unar4_4G"},
        {4, 9, "Go", "Unar4_4OverG"},
        {3, 3, "Return", "Unar3_3R"},
        {7, 1, "Go", ""},
        {0, 1, "Go", ""},
        {4, 0, "Go", ""},
        {4, -2, "Go", ""},
        {4, 1, "", ""},
        {4, 1, "go", ""},
        {4, 1, "RETURN", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << "/" << c.boiler << "/" << c.side);
        EXPECT_EQ(ProperImageName(c.levels, c.boiler, c.side).value_or(""), c.name);
    }
    const auto all = AllImageNames();
    EXPECT_EQ(all.size(), 66u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 66u);
}

class BoilerFolder : public test::TempFolderTest {};

TEST_F(BoilerFolder, PictureFileJpgOrUnr) {
    std::filesystem::create_directories(dir / "GFX");
    EXPECT_FALSE(ProperImagePath(dir, 2, 1, "Go"));
    std::ofstream(dir / "GFX" / "Unar2_1G.unr") << "x";
    EXPECT_EQ(ProperImagePath(dir, 2, 1, "Go").value_or(""), dir / "GFX" / "Unar2_1G.unr");
    std::ofstream(dir / "GFX" / "Unar2_1G.jpg") << "x";
    EXPECT_EQ(ProperImagePath(dir, 2, 1, "Go").value_or(""), dir / "GFX" / "Unar2_1G.jpg");
}

TEST(BoilerSections, FileByBoilerPosition) {
    const auto file = [](std::int16_t levels, std::int16_t boiler) {
        return std::string(FinalSectionFile(BoilerSectionSet(levels, boiler)));
    };
    EXPECT_EQ(file(3, 1), "EDGE_FINALFLOORS.TMP");
    EXPECT_EQ(file(3, 3), "EDGE_FINALFLOORS.TMP");
    EXPECT_EQ(file(3, -1), "EDGE_FINALFLOORS.TMP");
    EXPECT_EQ(file(3, 4), "EDGE_FINALFLOORS.TMP");
    EXPECT_EQ(file(3, 2), "INTER_FINALFLOORS.TMP");
    EXPECT_EQ(file(1, 1), "EDGE_FINALFLOORS.TMP");
}

TEST_F(BoilerFolder, SectionRows) {
    std::vector<FloorRecord> s;
    s.push_back(test::Section(1, "ANT/1  ", 3.5f, 1234.5f, 0.456f, "DN 20 (3/4\")   ", 12.345f, 987.654f));
    FloorRecord body = test::Section(2, "  1/2  ", 0.01f, 600, 0.31f, "DN 15", 1.0f, -25.5f);
    body.LevelBody = 1;
    body.LevelLoad = 12345.678f;
    s.push_back(body);
    FloorRecord plain = test::Section(3, " 12/ANT", 4.0f, 50, 0.1f, "DN 15", 2.0f, 0);
    plain.ResultMark = 0; // written but never calculated
    plain.LevelBody = 7;  // neither 0 nor 1: its columns stay as they were
    plain.LevelLoad = 99;
    s.push_back(plain);
    for (int n = 4; n <= 12; ++n)
        s.push_back(test::Section(n, "  3/4  ", 1));
    test::WriteSections(dir / kEdgeFinalFile, s);
    { // a partial record is ignored
        std::ofstream more(dir / kEdgeFinalFile, std::ios::app | std::ios::binary);
        more << std::string(300, ' ');
    }

    const auto rows = ReadSectionTable(dir, 3, 1, kGreekSeparators).rows;
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0], (Spread2Row{"1", "ANT", "/", "1", "3,50", "", "", "1234,50", "0,46",
                                   "DN 20 (3/4\")   ", "12,35", "987,65"}));
    EXPECT_EQ(rows[1], (Spread2Row{"2", "1", "/", "2", "0,01", "12345,68", "ΝΑΙ", "600,00", "0,31",
                                   "DN 15          ", "1,00", "-25,50"}));
    EXPECT_EQ(rows[2], (Spread2Row{"3", "12", "/", "ANT", "4,00", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[11][0], "12");
    for (size_t r = 12; r < 20; ++r)
        EXPECT_EQ(rows[r], Spread2Row{}) << "row " << r + 1;

    // English separators
    EXPECT_EQ(ReadSectionTable(dir, 3, 1, kEnglishSeparators).rows[1][5], "12345.68");
    // the intermediate file for a boiler on level 2 of 3: missing, only "ANT" stays
    const auto inter = ReadSectionTable(dir, 3, 2, kGreekSeparators).rows;
    ASSERT_EQ(inter.size(), 20u);
    Spread2Row first{};
    first[1] = "ANT";
    EXPECT_EQ(inter[0], first);
    EXPECT_FALSE(std::filesystem::exists(dir / kInterFinalFile));
}

TEST_F(BoilerFolder, MoreSectionsThanRowsLaidOut) {
    std::vector<FloorRecord> s;
    for (int n = 1; n <= 25; ++n)
        s.push_back(test::Section(n, "  1/2  ", 1));
    test::WriteSections(dir / kInterFinalFile, s);
    const auto rows = ReadSectionTable(dir, 4, 3, kGreekSeparators).rows;
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24][0], "25");
}

// A section file that cannot be read, or holds a number no network has, is
// named and leaves only "ANT".
TEST_F(BoilerFolder, UnreadableOrDamagedSectionFileIsNamed) {
    Spread2Row first{};
    first[1] = "ANT";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        const char *what;
        float length, endPressure; // of the second section
    } cases[] = {
        {"unreadable", 1, 0},
        {"nan length", nan, 0},
        {"absurd length", 3e30f, 0},
        {"absurd negative length", -3e30f, 0},
        {"nan available pressure", 1, nan}, // column 12
    };
    for (const auto &[what, length, endPressure] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(dir / kEdgeFinalFile);
        test::WriteSections(dir / kEdgeFinalFile,
                            {test::Section(1, "ANT/1  ", 2),
                             test::Section(2, "  1/2  ", length, 50, 0.3f, "DN 15", 1, endPressure)});
        if (std::string(what) == "unreadable") {
            std::filesystem::remove(dir / kEdgeFinalFile);
            std::filesystem::create_symlink(kEdgeFinalFile, dir / kEdgeFinalFile);
        }
        const SectionTable t = ReadSectionTable(dir, 3, 1, kGreekSeparators);
        ASSERT_TRUE(t.unreadable);
        EXPECT_EQ(*t.unreadable, kEdgeFinalFile);
        ASSERT_EQ(t.rows.size(), 20u);
        EXPECT_EQ(t.rows[0], first);
        EXPECT_EQ(t.rows[1], Spread2Row{});
    }
    std::filesystem::remove(dir / kEdgeFinalFile);
    EXPECT_FALSE(ReadSectionTable(dir, 3, 1, kGreekSeparators).unreadable); // missing: nothing to tell
}

TEST(BoilerPages, EquipmentLines) {
    std::array<std::string, kEquipmentRows> captions, values;
    for (int r = 0; r < kEquipmentRows; ++r) {
        captions[size_t(r)] = "C" + std::to_string(r + 1);
        values[size_t(r)] = "V" + std::to_string(r + 1);
    }
    auto lines = EquipmentPageLines(captions, values, 59.2f, 0.2028986f, kGreekSeparators);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "C1 : V1");
    EXPECT_EQ(lines[7], "C8 : V8");
    EXPECT_EQ(lines[8], "...............ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : 59,2");
    EXPECT_EQ(lines[9], "C9 : V9");
    EXPECT_EQ(lines[10], "C10 : V10");
    EXPECT_EQ(lines[11], "...............ΣΥΝΤΕΛΕΣΤΗΣ ΠΙΕΣΗΣ (ΚΑΘΑΡΟΣ ΑΡΙΘΜΟΣ) : 0,2028986");
    EXPECT_EQ(lines[12], "C11 : V11");
    EXPECT_EQ(lines[17], "C16 : V16");
    // not reached: the two lines carry no value
    lines = EquipmentPageLines(captions, values, std::nullopt, std::nullopt, kGreekSeparators);
    EXPECT_EQ(lines[8], "...............ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : ");
    EXPECT_EQ(lines[11], "...............ΣΥΝΤΕΛΕΣΤΗΣ ΠΙΕΣΗΣ (ΚΑΘΑΡΟΣ ΑΡΙΘΜΟΣ) : ");
}

TEST(BoilerPages, NetworkHeaderBlanksCountCharacters) {
    const std::string designer(20, 'A'); // "Μελετητής : " + 20 = 32 characters
    std::string subject;
    for (int i = 0; i < 78; ++i)
        subject += "Θ"; // 78 characters, 156 bytes
    const auto lines = NetworkHeaderLines(designer, "  " + subject + "  ");
    EXPECT_EQ(lines[0], std::string(68, ' ') + "Μελετητής : " + designer);
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], std::string(41, ' ') + subject);
    EXPECT_EQ(lines[3], " ");
    // longer than the line: no blanks
    EXPECT_EQ(NetworkHeaderLines(std::string(200, 'x'), "")[0], "Μελετητής : " + std::string(200, 'x'));
    EXPECT_EQ(DesignerLine("  ΠΑΠΑΣ  "), "ΜΕΛΕΤΗΤΗΣ : ΠΑΠΑΣ");
    EXPECT_EQ(DesignerLine(""), "ΜΕΛΕΤΗΤΗΣ : ");
}

} // namespace
} // namespace tervan
