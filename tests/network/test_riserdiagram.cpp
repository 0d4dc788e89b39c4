// The riser diagram's layout on small networks of each kind (end feed with
// the boiler below, intermediate feed, one level), its labels with and
// without results, and its DXF drawing read back by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "levels/levelfiles.h"
#include "levels/networkbuild.h"
#include "network/riserdiagram.h"
#include "network/riserdxf.h"
#include "network/riserprint.h"
#include "sheets/studyfiles.h"
#include "networkbuilder.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

FloorRecord Section(int level, const char *name, float length, bool body = false, const char *loops = "",
                    const char *size = "", float flow = 0, float drop = 0) {
    FloorRecord f;
    f.LevelNo = static_cast<std::int16_t>(level);
    f.SectionName = name;
    f.Length = length;
    f.LevelBody = body ? 1 : 0;
    f.LoopList = loops;
    f.NominalDiameter = size;
    f.Flow = flow;
    f.PressureDrop = drop;
    return f;
}

// Three levels fed from below: the supply up, the top level's branch, the
// return down, the lower levels' branches across.
RiserInput EndFeed(bool results) {
    RiserInput in;
    in.levelCount = 3;
    in.boilerLevel = -1;
    in.withResults = results;
    in.sections = {
        Section(1, "ANT/1  ", 3, false, "1", "DN25", 900, 120),
        Section(2, "  1/2  ", 3, false, "2", "DN20", 600, 80),
        Section(3, "  2/3  ", 6, true, "3,4", "DN15", 300, 900),
        Section(2, "  3/4  ", 3, false, "2", "DN20", 600, 85),
        Section(1, "  4/ANT", 3, false, "1", "DN25", 900, 125),
        Section(1, "  1/4  ", 0.01f, true, "1", "DN15", 300, 700),
        Section(2, "  2/3  ", 0.01f, true, "2", "DN15", 300, 650),
    };
    for (size_t i = 0; i < in.sections.size(); ++i)
        in.sections[i].SectionNo = static_cast<std::int16_t>(i + 1);
    in.indexPath = "  1-  2-  3-  4-  5-";
    in.loopLoads = {{1, 6000}, {2, 6000}, {3, 2500}, {4, 3500}};
    in.loopNames = {{3, {"ΔΙΑΜΕΡΙΣΜΑ Α3", "2"}}, {4, {"", "7"}}, {2, {"ΚΑΤΑΣΤΗΜΑ", ""}}};
    return in;
}

const RiserSection &Named(const RiserDiagram &d, const std::string &name, int level) {
    const auto it = std::find_if(d.sections.begin(), d.sections.end(),
                                 [&](const RiserSection &s) { return s.name == name && s.level == level; });
    EXPECT_NE(it, d.sections.end()) << name;
    return *it;
}

const RiserLine &LineOf(const RiserDiagram &d, int record) {
    const auto it = std::find_if(d.lines.begin(), d.lines.end(), [&](const RiserLine &l) {
        return l.section == record && l.layer != RiserLayer::Loops;
    });
    if (it == d.lines.end()) // a branch's own line is on the loops' layer, drawn first
        return *std::find_if(d.lines.begin(), d.lines.end(),
                             [&](const RiserLine &l) { return l.section == record; });
    return *it;
}

} // namespace

TEST(RiserDiagram, EndFeedKindsLevelsAndNodes) {
    const RiserDiagram d = BuildRiserDiagram(EndFeed(true));
    // the boiler room below level 1, then the three levels, bottom up
    ASSERT_EQ(d.levels.size(), 4u);
    EXPECT_EQ(d.levels[0].name, "ΛΕΒΗΤΟΣΤΑΣΙΟ");
    EXPECT_TRUE(d.levels[0].boiler);
    for (size_t k = 1; k < d.levels.size(); ++k) {
        EXPECT_EQ(d.levels[k].number, static_cast<int>(k));
        EXPECT_DOUBLE_EQ(d.levels[k].y - d.levels[k - 1].y, 3000);
    }
    const std::vector<std::pair<const char *, RiserSectionKind>> kinds = {
        {"ANT/1", RiserSectionKind::Supply}, {"1/2", RiserSectionKind::Supply},
        {"3/4", RiserSectionKind::Return},   {"4/ANT", RiserSectionKind::Return},
        {"1/4", RiserSectionKind::Branch},   {"2/3", RiserSectionKind::Branch}};
    for (const auto &[name, kind] : kinds)
        EXPECT_EQ(std::count_if(d.sections.begin(), d.sections.end(),
                                [&](const RiserSection &s) { return s.name == name && s.kind == kind; }) > 0,
                  true)
            << name;
    // the supply rises from the boiler's level to level 2, the return falls
    // from level 2 back to the boiler; the top branch climbs to level 3
    const RiserLine &supply = LineOf(d, 2);
    EXPECT_EQ(supply.layer, RiserLayer::Supply);
    EXPECT_DOUBLE_EQ(supply.points.front().y, 0);
    EXPECT_DOUBLE_EQ(supply.points.back().y, 3000);
    const RiserLine &back = LineOf(d, 5);
    EXPECT_EQ(back.layer, RiserLayer::Return);
    EXPECT_LT(back.points.back().y, 0 - 2000); // into the boiler on its own line
    // (its rise from level 2 is the supply pipe of level 3)
    const RiserLine &top = LineOf(d, 3);
    EXPECT_EQ(top.layer, RiserLayer::Supply);
    EXPECT_DOUBLE_EQ(top.points.front().y, 3000);
    EXPECT_GT(
        std::max_element(top.points.begin(), top.points.end(), [](auto &a, auto &b) { return a.y < b.y; })->y,
        6000);
    // the index circuit's sections marked, the others not
    for (const RiserSection &s : d.sections)
        EXPECT_EQ(s.index, s.record <= 5) << s.name;
    // the branches' loops with the owner and the loop's number typed on
    // their sheets (the sheet's number where no loop number was typed) and
    // their loads, one line above the other over the loop's body
    std::multiset<std::string> texts;
    for (const RiserText &t : d.texts)
        texts.insert(t.text);
    for (const char *t : {"ΔΙΑΜΕΡΙΣΜΑ Α3", "Κύκλωμα 2", "Κύκλωμα 7", "ΚΑΤΑΣΤΗΜΑ", "Φύλλο 2", "Φύλλο 1",
                          "2.500 kcal/h", "3.500 kcal/h", "ΛΕΒΗΤΑΣ", "ΑΝΤΛΙΑ"})
        EXPECT_EQ(texts.count(t), 1u) << t;
    EXPECT_EQ(texts.count("Κύκλωμα 3") + texts.count("Κύκλωμα 4") + texts.count("Φύλλο 3"), 0u);
    const auto textOf = [&](const std::string &text) {
        return *std::find_if(d.texts.begin(), d.texts.end(),
                             [&](const RiserText &t) { return t.text == text; });
    };
    const RiserText owner = textOf("ΔΙΑΜΕΡΙΣΜΑ Α3"), number = textOf("Κύκλωμα 2"),
                    load = textOf("2.500 kcal/h");
    EXPECT_TRUE(owner.at.x == number.at.x && number.at.x == load.at.x);
    EXPECT_TRUE(owner.at.y > number.at.y && number.at.y > load.at.y);
    // everything drawn lies in the extents
    for (const RiserLine &l : d.lines)
        for (const RiserPoint &p : l.points)
            EXPECT_TRUE(p.x >= d.extents.left && p.x <= d.extents.right && p.y >= d.extents.bottom &&
                        p.y <= d.extents.top);
}

TEST(RiserDiagram, LabelsWithAndWithoutResults) {
    struct Case {
        bool results;
        bool drop;
        const char *label; // of "ANT/1"
    };
    const Case cases[] = {
        {false, false, "(1) ANT/1  3,00 m"},
        {true, false, "(1) ANT/1  DN25  3,00 m  900,0 l/h"},
        {true, true, "(1) ANT/1  DN25  3,00 m  900,0 l/h  Δp 120,00 mm"},
    };
    for (const Case &c : cases) {
        RiserSettings settings;
        settings.withPressureDrop = c.drop;
        const RiserDiagram d = BuildRiserDiagram(EndFeed(c.results), settings);
        EXPECT_EQ(Named(d, "ANT/1", 1).label, c.label);
        // before a calculation nothing is marked
        if (!c.results) {
            for (const RiserSection &s : d.sections)
                EXPECT_FALSE(s.index);
        }
    }
    // the English separators where the user has them
    RiserSettings english;
    english.seps = kEnglishSeparators;
    EXPECT_EQ(Named(BuildRiserDiagram(EndFeed(true), english), "ANT/1", 1).label,
              "(1) ANT/1  DN25  3.00 m  900.0 l/h");
}

TEST(RiserDiagram, BoilerLevelAndPumpSide) {
    // the boiler on the middle level of three: the supply and return of the
    // boiler lie on its level, the branches reach up and down from there
    RiserInput in;
    in.levelCount = 3;
    in.boilerLevel = 2;
    in.pumpOnSupply = false;
    in.sections = {Section(2, "ANT/1  ", 3), Section(3, "  1/2  ", 6.2f, true, "2"), Section(0, "  2/ANT", 3),
                   Section(1, "  1/2  ", 2.9f, true, "3"), Section(2, "  1/2  ", 0.01f, true, "1")};
    const RiserDiagram d = BuildRiserDiagram(in);
    ASSERT_EQ(d.levels.size(), 3u);
    EXPECT_TRUE(d.levels[1].boiler);
    EXPECT_FALSE(d.levels[0].boiler || d.levels[2].boiler);
    EXPECT_NEAR(d.boiler.y, 3000, 500);
    EXPECT_EQ(d.sections[0].kind, RiserSectionKind::Supply);
    EXPECT_EQ(d.sections[2].kind, RiserSectionKind::Return);
    // the pump on the return: its circle on the return's layer, at the inlet
    ASSERT_EQ(d.circles.size(), 1u);
    EXPECT_EQ(d.circles[0].layer, RiserLayer::Return);
    EXPECT_FALSE(d.pumpOnSupply);
    const RiserLine &back = LineOf(d, 3);
    EXPECT_DOUBLE_EQ(back.points.back().y, d.pump.y);
    // the branch of level 1 goes down from the boiler's level
    const RiserLine &low = LineOf(d, 4);
    EXPECT_LT(
        std::min_element(low.points.begin(), low.points.end(), [](auto &a, auto &b) { return a.y < b.y; })->y,
        3000);

    // the pump on the supply sits on the outlet's line
    in.pumpOnSupply = true;
    const RiserDiagram s = BuildRiserDiagram(in);
    EXPECT_EQ(s.circles[0].layer, RiserLayer::Supply);
    EXPECT_GT(s.pump.y, d.pump.y);
}

TEST(RiserDiagram, StoreyHeightSetting) {
    RiserSettings settings;
    settings.storeyHeightM = 4.5;
    const RiserDiagram d = BuildRiserDiagram(EndFeed(false), settings);
    EXPECT_DOUBLE_EQ(d.levels.back().y, 9000);
    EXPECT_DOUBLE_EQ(d.levels.back().heightM, 9.0);
}

TEST(RiserDiagram, IndexPathRecords) {
    EXPECT_EQ(IndexPathRecords("  1-  2- 12-"), (std::vector<int>{1, 2, 12}));
    EXPECT_EQ(IndexPathRecords(""), std::vector<int>{});
    EXPECT_EQ(IndexPathRecords("999-"), std::vector<int>{999});
}

namespace {

// The texts of a diagram that overlap, as "a | b" lines (none: empty).
std::string Overlaps(const RiserDiagram &d) {
    std::string out;
    std::vector<RiserBox> boxes;
    for (const RiserText &t : d.texts)
        boxes.push_back(TextBox(t));
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const RiserBox &a = boxes[i], &b = boxes[j];
            if (a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
                out += d.texts[i].text + " | " + d.texts[j].text + "\n";
        }
    return out;
}

// A building of `n` levels as the levels build it: end feed from below,
// each level's loops on its branch, with the figures of a calculation.
RiserInput Tall(int n, bool results) {
    RiserInput in;
    in.levelCount = static_cast<std::int16_t>(n);
    in.boilerLevel = -1;
    in.withResults = results;
    in.sections = tervan::test::EndFeedBuilding(n);
    for (FloorRecord &f : in.sections) {
        f.NominalDiameter = f.LevelBody ? "1/2\"" : "1 1/4\"";
        f.Flow = f.LevelBody ? 600 : 600.0f * static_cast<float>(n);
        f.PressureDrop = 123.45f;
        in.loopLoads[static_cast<std::int16_t>(f.LevelNo)] = 12345;
    }
    in.indexPath = "  1-  2-";
    return in;
}

} // namespace

// No label overlaps another text: a tall building with and without
// results and pressure drops, at the usual and a low storey height, and
// the small networks of each kind.  Every section still has its label.
TEST(RiserDiagram, NoTextOverlapsAnother) {
    struct Case {
        const char *name;
        RiserInput in;
        bool drop;
        double storey;
    };
    RiserInput inter;
    inter.levelCount = 3;
    inter.boilerLevel = 2;
    inter.withResults = true;
    inter.sections = {
        Section(2, "ANT/1  ", 3, false, "", "DN20", 900), Section(3, "  1/2  ", 6.2f, true, "2", "DN15", 300),
        Section(0, "  2/ANT", 3, false, "", "DN20", 900), Section(1, "  1/2  ", 2.9f, true, "3", "DN15", 300),
        Section(2, "  1/2  ", 0.01f, true, "1", "DN15", 300)};
    const Case cases[] = {
        {"30 levels, layout", Tall(30, false), false, 3},
        {"30 levels, results", Tall(30, true), false, 3},
        {"30 levels, drops", Tall(30, true), true, 3},
        {"30 levels, 2,8 m", Tall(30, true), true, 2.8},
        {"end feed", EndFeed(true), true, 3},
        {"intermediate feed", inter, true, 3},
    };
    for (const Case &c : cases) {
        RiserSettings settings;
        settings.withPressureDrop = c.drop;
        settings.storeyHeightM = c.storey;
        const RiserDiagram d = BuildRiserDiagram(c.in, settings);
        EXPECT_EQ(Overlaps(d), "") << c.name;
        for (const RiserSection &s : d.sections)
            EXPECT_EQ(
                std::count_if(d.texts.begin(), d.texts.end(),
                              [&](const RiserText &t) { return t.section == s.record && t.text == s.label; }),
                1)
                << c.name << ": " << s.label;
    }
}

namespace {

namespace fs = std::filesystem;

// A study's sheets and its building's levels as the levels left them.
struct Study {
    StudySheets sheets;
    std::vector<FloorRecord> levels;
};

Study StudyOf(const fs::path &dir, const std::string &building) {
    const fs::path saved = fs::path(TERVAN_STUDIES_DIR) / building / "expected";
    fs::copy_file(saved / "Μελέτη.sht", dir / kSheetsFile, fs::copy_options::overwrite_existing);
    fs::copy_file(saved / "Μελέτη.lps", dir / kLoopsFile, fs::copy_options::overwrite_existing);
    fs::copy_file(saved / "levels" / "UNARFLOORS.TMP", dir / "UNARFLOORS.TMP",
                  fs::copy_options::overwrite_existing);
    return {StudySheets::Read(dir), ReadLevels(dir)};
}

// `n` levels over the sheets of a study, its first level's record for each.
std::vector<FloorRecord> LevelsOver(const Study &study, int n) {
    std::vector<FloorRecord> out;
    const int sheets = study.sheets.SheetCount();
    for (int l = 1; l <= n; ++l) {
        FloorRecord f = study.levels.front();
        f.LevelNo = f.RecNo = f.SectionNo = static_cast<std::int16_t>(l);
        f.SectionName = test::Section(test::Node(l - 1), test::Node(l));
        std::string list;
        for (int s = (l - 1) * sheets / n + 1; s <= l * sheets / n; ++s)
            list += (list.empty() ? "" : ",") + std::to_string(s);
        f.LoopList = list;
        out.push_back(f);
    }
    return out;
}

// The diagram of a building's network with the boiler on `boiler`, with a
// calculation's figures in every label (the pressure drops too).
RiserDiagram DiagramOf(const Study &study, const std::vector<FloorRecord> &levels, int boiler,
                       std::string &failure) {
    const int n = static_cast<int>(levels.size());
    const EdgeBuild edge = BuildEdgeNetwork(levels, study.sheets, "ΜΕΛΕΤΗ");
    if (edge.status != BuildStatus::Ok) {
        failure = "end feed: " + BuildStatusText(edge.status);
        return {};
    }
    RiserInput in;
    in.sections = edge.set.finalFloors;
    if (boiler > 1 && boiler < n) {
        const EdgeBuild inter =
            BuildInterNetwork(levels, edge.set, study.sheets, static_cast<std::int16_t>(boiler), "ΜΕΛΕΤΗ");
        if (inter.status != BuildStatus::Ok) {
            failure = "intermediate feed: " + BuildStatusText(inter.status);
            return {};
        }
        in.sections = inter.set.finalFloors;
    }
    in.levelCount = static_cast<std::int16_t>(n);
    in.boilerLevel = static_cast<std::int16_t>(boiler);
    in.withResults = true;
    for (FloorRecord &f : in.sections) {
        in.sizes.push_back("1 1/4\"");
        f.Flow = 12345.6f;
        f.PressureDrop = 1234.56f;
    }
    in.indexPath = "  1-  2-";
    in.loopLoads = LoopLoadsOf(in.sections, study.sheets);
    in.loopNames = LoopNamesOf(in.sections, study.sheets);
    RiserSettings settings;
    settings.withPressureDrop = true;
    return BuildRiserDiagram(in, settings);
}

// What is wrong with a diagram's risers and labels, one fault a line.
std::string Faults(const RiserDiagram &d, int levels) {
    std::ostringstream out;
    const double storey = 3000;
    const auto levelY = [&](int level) { return (level - 1) * storey; };
    for (const RiserSection &s : d.sections) {
        const auto label = std::find_if(d.texts.begin(), d.texts.end(), [&](const RiserText &t) {
            return t.section == s.record && t.text == s.label;
        });
        if (label == d.texts.end()) {
            out << s.label << ": no label\n";
            continue;
        }
        const RiserBox box = TextBox(*label);
        const double middle = (box.bottom + box.top) / 2;
        const RiserLine &line = LineOf(d, s.record);
        double low = line.points.front().y, high = low;
        for (const RiserPoint &p : line.points) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        if (s.kind == RiserSectionKind::Branch) {
            // the level's branch (its run across) and its label in its own storey
            double across = 0, branch = 0;
            for (const RiserLine &l : d.lines)
                for (size_t k = 1; l.section == s.record && k < l.points.size(); ++k)
                    if (std::abs(l.points[k].x - l.points[k - 1].x) > across) {
                        across = std::abs(l.points[k].x - l.points[k - 1].x);
                        branch = l.points[k].y;
                    }
            const double floor = levelY(s.level);
            if (s.level < 1 || s.level > levels || branch < floor || branch >= floor + storey)
                out << s.label << ": branch of level " << s.level << " at " << branch << "\n";
            if (middle < floor || middle >= floor + storey)
                out << s.label << ": label in another storey (" << middle << ")\n";
            continue;
        }
        // a riser between two nodes climbs or falls a storey at least and
        // is labelled beside it, within its height
        if (s.start != "ANT" && s.end != "ANT" && high - low < storey - 1)
            out << s.label << ": a riser of " << high - low << "\n";
        if (middle < low - 300 || middle > high + 300)
            out << s.label << ": label at " << middle << ", riser " << low << " - " << high << "\n";
    }
    out << Overlaps(d);
    return out.str();
}

class RiserBuildings : public test::TempFolderTest {};

} // namespace

// The buildings of the example studies and one of 30 levels, with the
// boiler below, on each level and above: every riser climbs or falls
// between its levels and is labelled beside it, every level's branch and
// label are in its storey, no text overlaps another, and every loop is
// named by the owner and number on its sheet.
TEST_F(RiserBuildings, EveryBoilerLevel) {
    for (const char *building : {"hundred-sheets", "three-sheets"}) {
        const Study study = StudyOf(dir, building);
        for (const int n : {0, 30}) {
            const std::vector<FloorRecord> levels = n == 0 ? study.levels : LevelsOver(study, n);
            const int count = static_cast<int>(levels.size());
            if (n == 30 && std::string(building) != "hundred-sheets")
                continue;
            for (int boiler = -1; boiler <= count + 1; ++boiler) {
                if (boiler == 0)
                    continue;
                std::string failure;
                const RiserDiagram d = DiagramOf(study, levels, boiler, failure);
                const std::string where = std::string(building) + ", " + std::to_string(count) +
                                          " levels, boiler " + std::to_string(boiler);
                ASSERT_EQ(failure, "") << where;
                EXPECT_EQ(Faults(d, count), "") << where;
                for (const std::int16_t sheet : {1, 2, 3}) {
                    const SheetRecord &r = study.sheets.sheets[study.sheets.RecordsOf(sheet).front()];
                    for (const std::string &name :
                         {TrimmedText(r.Ownership), "Κύκλωμα " + TrimmedText(r.LoopNo)})
                        EXPECT_TRUE(
                            std::any_of(d.texts.begin(), d.texts.end(),
                                        [&](const RiserText &t) { return t.text == name && t.section > 0; }))
                            << where << ": " << name;
                }
            }
        }
    }
}

// The buildings' diagrams cut into pages, on the papers the printouts
// take (A4 and A3 landscape at 1:50, the report's portrait area): every
// text, the loops' long owners and each section's whole label with its
// flow and «l/h» among them, lies whole on exactly one page, within the
// part that page draws, and that part lies within the page; a loop's lines
// stay together.
TEST_F(RiserBuildings, EveryTextWholeOnOnePage) {
    const Study study = StudyOf(dir, "hundred-sheets");
    for (const int n : {0, 30}) {
        const std::vector<FloorRecord> levels = n == 0 ? study.levels : LevelsOver(study, n);
        const int count = static_cast<int>(levels.size());
        for (const int boiler : {-1, 3, count + 1}) {
            std::string failure;
            const RiserDiagram d = DiagramOf(study, levels, boiler, failure);
            ASSERT_EQ(failure, "");
            const double report = kRiserTileScale; // the report's area of an A4 portrait page
            const std::pair<const char *, std::vector<RiserSheet>> papers[] = {
                {"A4", LayoutRiserPages(d, {RiserPaper::A4, RiserSheets::Tiles}).sheets},
                {"A3", LayoutRiserPages(d, {RiserPaper::A3, RiserSheets::Tiles}).sheets},
                {"report", TileRiserDiagram(d, 180 * report, 249.6 * report, 5 * report).sheets}};
            for (const auto &[paper, sheets] : papers) {
                const std::string where =
                    std::to_string(count) + " levels, boiler " + std::to_string(boiler) + ", " + paper;
                ASSERT_GT(sheets.size(), 1u) << where;
                std::vector<int> pages(d.texts.size(), 0);
                for (const RiserSheet &s : sheets) {
                    const RiserBox &w = s.part.within;
                    EXPECT_TRUE(w.left >= s.shows.left - 1e-6 && w.right <= s.shows.right + 1e-6 &&
                                w.bottom >= s.shows.bottom - 1e-6 && w.top <= s.shows.top + 1e-6)
                        << where;
                    for (size_t i = 0; i < d.texts.size(); ++i) {
                        if (!s.part.texts[i])
                            continue;
                        ++pages[i];
                        const RiserBox b = TextBox(d.texts[i]);
                        EXPECT_TRUE(b.left >= w.left && b.right <= w.right && b.bottom >= w.bottom &&
                                    b.top <= w.top)
                            << where << ": " << d.texts[i].text << " cut on page " << s.row + 1 << ", "
                            << s.column + 1;
                    }
                }
                for (size_t i = 0; i < d.texts.size(); ++i)
                    EXPECT_EQ(pages[i], 1) << where << ": " << d.texts[i].text;
                // a loop's name, number and load on the same page
                const auto pageOf = [&](size_t i) {
                    for (size_t p = 0; p < sheets.size(); ++p)
                        if (sheets[p].part.texts[i])
                            return p;
                    return sheets.size();
                };
                for (size_t i = 1; i < d.texts.size(); ++i) {
                    const RiserText &a = d.texts[i - 1], &b = d.texts[i];
                    if (a.section > 0 && a.section == b.section && a.align == RiserAlign::Centre &&
                        b.align == RiserAlign::Centre && a.at.x == b.at.x) {
                        EXPECT_EQ(pageOf(i - 1), pageOf(i)) << where << ": " << a.text << " / " << b.text;
                    }
                }
            }
        }
    }
}

// The tees the sections' fittings give, one at each node where flows part
// or join: the through tee of a supply section and the branch tee of the
// level's body meet at the node where the body leaves the riser; a
// junction tee where a body comes back.  Sections without tees give none.
TEST(RiserDiagram, TeesWhereTheFittingsGiveThem) {
    RiserInput in = EndFeed(true);
    in.sections[0].TeesThrough = 1;  // ANT/1: at node 1, where 1/2 and 1/4 part
    in.sections[5].TeesBranch = 1;   // 1/4: the same tee
    in.sections[3].TeesJunction = 1; // 3/4: at node 3, where 2/3 and 2/3 join
    in.sections[1].TeesThrough = 1;  // 1/2: at node 2
    const RiserDiagram d = BuildRiserDiagram(in);
    std::map<std::string, RiserTeeKind> nodes;
    for (const RiserTee &t : d.tees) {
        EXPECT_TRUE(nodes.emplace(t.node, t.kind).second) << t.node;
        // on its section's line, at one of its ends
        const RiserLine &l = LineOf(d, t.section);
        EXPECT_TRUE(t.at == l.points.front() || t.at == l.points.back()) << t.node;
        EXPECT_EQ(t.layer, l.layer) << t.node;
    }
    EXPECT_EQ(nodes,
              (std::map<std::string, RiserTeeKind>{
                  {"1", RiserTeeKind::Parting}, {"2", RiserTeeKind::Parting}, {"3", RiserTeeKind::Joining}}));
    // drawn: a closed square on its layer for each
    EXPECT_EQ(std::count_if(d.lines.begin(), d.lines.end(),
                            [](const RiserLine &l) {
                                return l.closed && l.points.size() == 4 && l.section > 0 &&
                                       l.layer != RiserLayer::Loops;
                            }),
              3);
    EXPECT_TRUE(BuildRiserDiagram(EndFeed(true)).tees.empty());
}

// --- the DXF drawing, read back ------------------------------------------------------

class RiserDxf : public tervan::test::TempFolderTest {};

// A drawing that cannot take its name (an existing folder that holds
// files) is refused, and nothing of the attempt is left beside it.
TEST_F(RiserDxf, AFailedRenameLeavesNothing) {
    const RiserDiagram d = BuildRiserDiagram(EndFeed(true));
    fs::create_directory(dir / "riser.dxf");
    std::ofstream(dir / "riser.dxf" / "inside") << "x";
    EXPECT_THROW(WriteRiserDxf(dir / "riser.dxf", d), std::exception);
    std::vector<std::string> left;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        left.push_back(fs::relative(e.path(), dir).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"riser.dxf", "riser.dxf/inside"}));
}

// The drawing file's layer table holds every layer's row, its name and
// colour, and nothing drawn is on a layer the table does not hold.
TEST_F(RiserDxf, LayerTableHoldsEveryRow) {
    const RiserDiagram d = BuildRiserDiagram(EndFeed(true));
    std::istringstream dxf(tervan::RiserDxf(d)); // the function, not this fixture
    std::vector<std::pair<int, std::string>> groups;
    for (std::string code, value; std::getline(dxf, code) && std::getline(dxf, value);)
        groups.emplace_back(std::stoi(code), value);
    std::map<std::string, std::string> table; // a layer record's name and colour
    std::set<std::string> used;               // the layers the entities name
    bool entities = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto &[code, value] = groups[i];
        if (code == 2 && (value == "ENTITIES" || value == "OBJECTS"))
            entities = value == "ENTITIES";
        if (entities && code == 8)
            used.insert(value);
        if (code == 0 && value == "LAYER") {
            std::string name, colour;
            for (size_t k = i + 1; k < groups.size() && groups[k].first != 0; ++k) {
                if (groups[k].first == 2)
                    name = groups[k].second;
                if (groups[k].first == 62)
                    colour = groups[k].second;
            }
            table[name] = colour;
        }
    }
    std::map<std::string, std::string> rows{{"0", "7"}};
    for (const RiserLayerRow &layer : kRiserLayers)
        rows[layer.name] = std::to_string(layer.colour);
    EXPECT_EQ(table, rows);
    EXPECT_EQ(rows.size(), kRiserLayers.size() + 1); // no two rows of one name
    for (const std::string &layer : used)
        EXPECT_TRUE(table.contains(layer)) << layer;
    // the supply, return, loops, levels and texts all drawn
    EXPECT_GE(used.size(), 5u);
}

TEST_F(RiserDxf, ReadBackByEzdxf) {
    const RiserDiagram d = BuildRiserDiagram(EndFeed(true));
    const auto file = dir / "riser.dxf";
    WriteRiserDxf(file, d);
    const auto out = dir / "read.txt";
    const std::string command = std::string("\"") + TERVAN_PYTHON3 + "\" \"" + TERVAN_RISER_READER + "\" \"" +
                                file.string() + "\" > \"" + out.string() + "\"";
    const int rc = std::system(command.c_str());
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77)
        GTEST_SKIP() << "ezdxf is not installed";
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << command;
    std::ifstream in(out);
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.insert(line);

    EXPECT_TRUE(lines.contains("version AC1021"));
    EXPECT_TRUE(lines.contains("units 4"));
    EXPECT_TRUE(lines.contains("audit 0"));
    EXPECT_TRUE(lines.contains(std::string("style ") + kRiserDxfStyle + " " + kRiserDxfFont));
    for (const RiserLayerRow &layer : kRiserLayers)
        EXPECT_TRUE(lines.contains(std::string("layer ") + layer.name));
    // the entities of each layer as the model has them
    std::map<std::string, int> expected;
    for (const RiserLine &l : d.lines)
        ++expected[std::string(l.layer->name) +
                   (l.points.size() == 2 && !l.closed ? " LINE" : " LWPOLYLINE")];
    for (const RiserCircle &c : d.circles)
        ++expected[std::string(c.layer->name) + " CIRCLE"];
    for (const RiserText &t : d.texts)
        ++expected[std::string(t.layer->name) + " TEXT"];
    for (const auto &[key, n] : expected)
        EXPECT_TRUE(lines.contains("count " + key + " " + std::to_string(n))) << key << " " << n;
    // every section's label, Greek included, and the loads
    for (const RiserSection &s : d.sections)
        EXPECT_TRUE(lines.contains("text " + s.label)) << s.label;
    EXPECT_TRUE(lines.contains("text ΛΕΒΗΤΟΣΤΑΣΙΟ"));
    // the geometry's extents lie within the model's (which count the texts)
    const auto ext =
        std::find_if(lines.begin(), lines.end(), [](auto &l) { return l.starts_with("extents "); });
    ASSERT_NE(ext, lines.end());
    std::istringstream nums(ext->substr(8));
    double x0, y0, x1, y1;
    nums >> x0 >> y0 >> x1 >> y1;
    EXPECT_GE(x0, d.extents.left - 1);
    EXPECT_GE(y0, d.extents.bottom - 1);
    EXPECT_LE(x1, d.extents.right + 1);
    EXPECT_LE(y1, d.extents.top + 1);
}
