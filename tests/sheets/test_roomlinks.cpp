// The bodies that name their rooms: the rooms' loads shared onto them, the
// links' side file, the rooms followed after a change, and the lists of
// rooms the bodies do not cover.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "heatload/roomloads.h"
#include "heatload/roomsfile.h"
#include "levels/floorrecord.h"
#include "levels/leveltotals.h"
#include "platform/recordcommit.h"
#include "platform/sidefile.h"
#include "sheets/loopcalc.h"
#include "sheets/loopsheet.h"
#include "sheets/roomlinks.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"
#include "sheets/studysizing.h"
#include "tests/sheets/bodyrows.h"
#include "tests/sheets/handroom.h"
#include "tests/support/killedeverywhere.h"
#include "tests/support/killsteps.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using tervan::test::Body;
using tervan::test::HandBuilding;

namespace {

const RoomRef kLiving = tervan::test::kHandLiving;
const RoomRef kKitchen = tervan::test::kHandKitchen;

RoomLinks TwoBodies(std::optional<double> first, std::optional<double> second) {
    RoomLinks links;
    links.bodies[{1, 1}] = RoomLink{kLiving, first};
    links.bodies[{1, 2}] = RoomLink{kLiving, second};
    return links;
}

std::string Slurp(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RoomLinks, TheHandRoomIsWhatTheRoomMethodGives) {
    const BuildingLoad loads = RoomLoads(HandBuilding());
    ASSERT_TRUE(loads.messages.empty());
    const LoadParts living = loads.levels[0].rooms[0].load;
    EXPECT_NEAR(living.transmission, 1168.194, 1e-9);
    EXPECT_NEAR(living.ventilation, 170.0, 1e-9);
    EXPECT_NEAR(living.total(), 1338.194, 1e-9);
    EXPECT_EQ(ShownFigure(living.InKcalPerHour().total(), 2), 1150.64f);
}

// The room's 1.150,64 kcal/h onto its bodies: equally, by typed shares, and
// with a typed share leaving the rest to the bodies without one.
TEST(RoomLinks, ARoomsLoadIsSharedAmongItsBodies) {
    const Building b = HandBuilding();
    const BuildingLoad loads = RoomLoads(b);
    struct Case {
        const char *what;
        std::optional<double> first, second;
        float load1, load2; // worked by hand, to the hundredth
    } cases[] = {
        {"equal", {}, {}, 575.32f, 575.32f},             // 1.150,64 / 2
        {"60/40", 60.0, 40.0, 690.38f, 460.26f},         // 1.150,6397 · 0,6 and · 0,4
        {"60 and the rest", 60.0, {}, 690.38f, 460.26f}, // the rest is the 40 %
        {"shares over 100", 80.0, 50.0, 920.51f, 575.32f},
        {"typed 120: nothing left", 120.0, {}, 1380.77f, 0.0f},
    };
    for (const Case &c : cases) {
        const auto out = BodyLoadsFromRooms(b, loads, TwoBodies(c.first, c.second));
        ASSERT_EQ(out.size(), 2u) << c.what;
        EXPECT_EQ(out.at({1, 1}).load, c.load1) << c.what;
        EXPECT_EQ(out.at({1, 2}).load, c.load2) << c.what;
        EXPECT_EQ(out.at({1, 1}).roomTemp, 20.0f) << c.what;
    }
    // the room temperature is the room's, typed or by its use
    Building byUse = b;
    byUse.levels[0].rooms[0].temperature.reset();
    byUse.levels[0].rooms[0].use = RoomUse::Bath;
    const auto bath = BodyLoadsFromRooms(byUse, RoomLoads(byUse), TwoBodies({}, {}));
    EXPECT_EQ(bath.at({1, 1}).roomTemp, static_cast<float>(RoomTemperature(byUse, byUse.levels[0].rooms[0])));
    EXPECT_NE(bath.at({1, 1}).roomTemp, 20.0f);
    // a body naming a room the building lacks takes nothing
    RoomLinks stray = TwoBodies({}, {});
    stray.bodies[{2, 1}] = RoomLink{RoomRef{"Ισόγειο", "Αποθήκη"}, {}};
    EXPECT_EQ(BodyLoadsFromRooms(b, loads, stray).count({2, 1}), 0u);
}

// The links move with the rows and the sheets.
TEST(RoomLinks, LinksFollowTheRowsAndSheets) {
    RoomLinks l;
    l.bodies[{1, 1}] = RoomLink{kLiving, {}};
    l.bodies[{1, 3}] = RoomLink{kKitchen, 30.0};
    l.bodies[{2, 2}] = RoomLink{kLiving, {}};
    l.bodies[{3, 1}] = RoomLink{kKitchen, {}};
    RoomLinks swapped = l;
    swapped.rowsSwapped(1, 3, 2);
    EXPECT_EQ(swapped.of(1, 2)->room, kKitchen);
    EXPECT_EQ(swapped.of(1, 3), nullptr);
    RoomLinks deleted = l;
    deleted.rowDeleted(1, 1);
    EXPECT_EQ(deleted.of(1, 1), nullptr);
    ASSERT_NE(deleted.of(1, 2), nullptr);
    EXPECT_EQ(deleted.of(1, 2)->share, 30.0);
    RoomLinks gone = l;
    gone.sheetDeleted(2);
    EXPECT_EQ(gone.bodies.size(), 3u);
    EXPECT_EQ(gone.of(2, 1)->room, kKitchen); // sheet 3 is sheet 2 now
    gone.sheetCleared(1);
    EXPECT_EQ(gone.bodies.size(), 1u);
}

TEST(RoomLinksFile, TextRoundTripsAndRefusesWhatTheProgramDidNotWrite) {
    RoomLinks l;
    l.bodies[{1, 1}] = RoomLink{kLiving, {}};
    l.bodies[{12, 8}] = RoomLink{kKitchen, 37.5};
    const std::string text = RoomLinksBytes(l);
    EXPECT_EQ(text, "TERVAN ROOMLINKS 1\n"
                    "body\t1\t1\tΙσόγειο\tΣαλόνι\t\n"
                    "body\t12\t8\tΙσόγειο\tΚουζίνα\t37.5\n");
    const RoomLinksRead back = ParseRoomLinks(text);
    ASSERT_FALSE(back.refused);
    EXPECT_EQ(back.links, l);
    EXPECT_EQ(RoomLinksBytes(back.links), text);
    EXPECT_EQ(RoomLinksBytes(RoomLinks{}), "");

    const std::string head = "TERVAN ROOMLINKS 1\n";
    struct Bad {
        const char *what;
        std::string bytes;
    } bad[] = {
        {"torn last line", head + "body\t1\t1\tΙσόγειο\tΣαλόνι\t"},
        {"row 9", head + "body\t1\t9\tΙσόγειο\tΣαλόνι\t\n"},
        {"sheet 0", head + "body\t0\t1\tΙσόγειο\tΣαλόνι\t\n"},
        {"a share over 100", head + "body\t1\t1\tΙσόγειο\tΣαλόνι\t100.5\n"},
        {"a share in the screen's form", head + "body\t1\t1\tΙσόγειο\tΣαλόνι\t37,5\n"},
        {"a body twice", head + "body\t1\t1\tΙσόγειο\tΣαλόνι\t\nbody\t1\t1\tΙσόγειο\tΚουζίνα\t\n"},
        {"no room", head + "body\t1\t1\tΙσόγειο\t\t\n"},
        {"a field short", head + "body\t1\t1\tΙσόγειο\tΣαλόνι\n"},
        {"another header", "TERVAN ROOMS 1\nbody\t1\t1\tΙσόγειο\tΣαλόνι\t\n"},
        {"no line", head},
    };
    for (const Bad &b : bad) {
        const RoomLinksRead r = ParseRoomLinks(b.bytes);
        EXPECT_TRUE(r.refused) << b.what;
        EXPECT_TRUE(r.links.bodies.empty()) << b.what;
        EXPECT_FALSE(r.laterVersion) << b.what;
        EXPECT_NE(r.message.find("είναι κατεστραμμένο"), std::string::npos) << b.what;
        EXPECT_FALSE(RoomLinksSideFileAccepted(b.bytes)) << b.what;
    }
    const RoomLinksRead later = ParseRoomLinks("TERVAN ROOMLINKS 2\nwhatever\n");
    EXPECT_TRUE(later.refused);
    EXPECT_TRUE(later.laterVersion);
    EXPECT_NE(later.message.find("νεότερης έκδοσης"), std::string::npos);
    EXPECT_NE(later.message.find("«ROOMLINKS.TMP»"), std::string::npos);
}

class RoomLinksFolder : public tervan::test::TempFolderTest {
protected:
    // The stored sheets of `sheets`, as the store writes them.
    void Store(const std::vector<LoopSheet> &sheets) { StoreIn(dir, sheets); }
    static void StoreIn(const std::filesystem::path &folder, const std::vector<LoopSheet> &sheets) {
        std::ofstream s(folder / kSheetsFile, std::ios::binary), l(folder / kLoopsFile, std::ios::binary);
        for (const LoopSheet &sheet : sheets) {
            const SheetRecords r = ToRecords(sheet);
            s << r.sheet.ToRecord().bytes();
            for (const LoopRecord &rec : r.loops)
                l << rec.ToRecord().bytes();
        }
    }
    static LoopSheet Sheet(std::int16_t no, float load1, float load2, bool calculated) {
        LoopSheet s;
        s.header.sheetNo = no;
        s.header.subject = "ΘΕΜΑ";
        s.header.tempDrop = 17;
        s.header.inletTemp = 83;
        s.header.pipe = "Φ16x1";
        s.header.loopLength = 20;
        s.rows[0] = Body("Α1", load1, 18, "II/905");
        s.rows[1] = Body("Α2", load2, 18, "II/905");
        // the loop's load as its calculation leaves it
        s.rows[0].runningSum = load1;
        s.rows[1].runningSum = load1 + load2;
        s.calculated = calculated;
        return s;
    }
    std::map<BodyKey, float> StoredLoads() const {
        std::map<BodyKey, float> out;
        for (const LoopRecord &l : ReadStoredLoops(dir))
            out[{l.SheetNo, l.Row}] = l.Load;
        return out;
    }
};

TEST_F(RoomLinksFolder, WrittenReadBackAndRefused) {
    const RoomLinks l = TwoBodies(60.0, {});
    WriteRoomLinks(dir, l);
    EXPECT_EQ(Slurp(dir / kRoomLinksFile), RoomLinksBytes(l));
    EXPECT_FALSE(std::filesystem::exists(dir / ("~" + std::string(kRoomLinksFile))));
    EXPECT_EQ(ProgramFolderRecordLength(kRoomLinksFile), 1u);
    EXPECT_EQ(ReadRoomLinks(dir).links, l);
    // no link: no file, so that the study's files are those of one without rooms
    WriteRoomLinks(dir, RoomLinks{});
    EXPECT_FALSE(std::filesystem::exists(dir / kRoomLinksFile));
    EXPECT_FALSE(ReadRoomLinks(dir).refused);

    // a later version is told and never written over
    const std::string later = "TERVAN ROOMLINKS 2\nbody\t1\t1\ta\tb\t\n";
    std::ofstream(dir / kRoomLinksFile, std::ios::binary) << later;
    EXPECT_TRUE(ReadRoomLinks(dir).laterVersion);
    EXPECT_THROW(WriteRoomLinks(dir, l), RecordFileError);
    EXPECT_EQ(Slurp(dir / kRoomLinksFile), later);

    // beyond its bound: refused as too large before it is read; a file above
    // the other side files' bound but within its own is read
    RoomLinks many;
    for (std::int16_t s = 1; s <= 4095; ++s)
        for (int r = 1; r <= kBodyRows; ++r)
            many.bodies[{s, r}] =
                RoomLink{RoomRef{"Όροφος " + std::to_string(s), "Δωμάτιο " + std::to_string(r)}, {}};
    std::filesystem::remove(dir / kRoomLinksFile);
    WriteRoomLinks(dir, many);
    EXPECT_GT(std::filesystem::file_size(dir / kRoomLinksFile), kMostSideFileBytes);
    EXPECT_EQ(ReadRoomLinks(dir).links.bodies.size(), many.bodies.size());
    std::filesystem::resize_file(dir / kRoomLinksFile, kMostRoomLinksFileBytes + 1);
    const RoomLinksRead big = ReadRoomLinks(dir);
    EXPECT_TRUE(big.refused);
    EXPECT_TRUE(big.tooLarge);
    EXPECT_NE(big.message.find("πολύ μεγάλο"), std::string::npos) << big.message;
}

// The hand room onto two bodies of sheet 1, 60/40: the stored loads, the
// sheet's load, the marker, the loop calculation from those loads and the
// level's total.
TEST_F(RoomLinksFolder, TheRoomsLoadsGoOntoTheStoredBodiesAndThroughTheStages) {
    Store({Sheet(1, 100, 200, true), Sheet(2, 300, 400, true)});
    const Building b = HandBuilding();
    const RoomLinks links = TwoBodies(60.0, 40.0);
    const RoomLoadsApplied applied = ApplyRoomLoads(dir, b, links);
    EXPECT_EQ(applied.changed, std::vector<std::int16_t>{1});
    EXPECT_EQ(applied.marked, std::vector<std::int16_t>{1});
    EXPECT_EQ(ReadRoomLinks(dir).links, links); // in the same change

    const std::vector<SheetRecord> sheets = ReadStoredSheets(dir);
    const std::vector<LoopRecord> loops = ReadStoredLoops(dir);
    EXPECT_EQ(loops[0].Load, 690.38f);
    EXPECT_EQ(loops[1].Load, 460.26f);
    EXPECT_EQ(loops[0].RoomTemp, 20.0f);
    EXPECT_EQ(loops[8].Load, 300.0f); // sheet 2 keeps its typed loads
    EXPECT_EQ(sheets[0].Load, 1150.64f);
    EXPECT_EQ(sheets[0].Calculated, 0.0f);
    EXPECT_NE(sheets[1].Calculated, 0.0f);

    // the loop calculation from those loads, worked by hand: flow
    // 1.150,64 / 17 = 67,7 l/h; body 1 out 83 − 690,38 / 67,7 = 72,80, mean
    // 77,90, factor 60 / 57,90 = 1,0362, 80/20 load 715,41; body 2 out
    // 72,80 − 460,26 / 67,7 = 66,00, mean 69,40, factor 1,2145, 558,99
    LoopSheet sheet = FromRecords(sheets[0], {loops.begin(), loops.begin() + 8});
    const LoopResult r = CalculateLoop(sheet, 2, {}, kGreekSeparators);
    EXPECT_NEAR(r.totalLoad, 1150.64, 0.005);
    EXPECT_NEAR(r.flow, 67.7, 0.05);
    ASSERT_EQ(r.rows.size(), 2u);
    const double expected[2][4] = {{72.80, 77.90, 1.0362, 715.41}, {66.00, 69.40, 1.2145, 558.99}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(r.rows[i].temps.tempOut, expected[i][0], 0.006) << i;
        EXPECT_NEAR(r.rows[i].temps.tempMean, expected[i][1], 0.006) << i;
        EXPECT_NEAR(r.rows[i].temps.factor, expected[i][2], 0.0001) << i;
        EXPECT_NEAR(r.rows[i].temps.equivalentLoad, expected[i][3], 0.01) << i;
    }

    // the level of both sheets totals the room and sheet 2's typed loads
    FloorRecord level;
    level.RecNo = 1;
    level.LevelNo = 1;
    level.LoopList = "1,2";
    const LevelTotals t = TotalsPerLevel({level}, StudySheets::Read(dir));
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_NEAR(t.levels[0].load, 1150.64 + 700, 0.001);
    EXPECT_NEAR(t.building.load, 1150.64 + 700, 0.001);

    // the same again changes nothing and marks nothing
    const std::string before = Slurp(dir / kLoopsFile) + Slurp(dir / kSheetsFile);
    EXPECT_TRUE(ApplyRoomLoads(dir, b, links).changed.empty());
    EXPECT_EQ(Slurp(dir / kLoopsFile) + Slurp(dir / kSheetsFile), before);
}

// A changed wall marks the sheets whose bodies name the room, and says
// which; a change of another room, or none, marks nothing.
TEST_F(RoomLinksFolder, AChangedRoomMarksTheSheetsOfItsBodies) {
    Store({Sheet(1, 1, 1, true), Sheet(2, 1, 1, true), Sheet(3, 1, 1, true)});
    RoomLinks links;
    links.bodies[{1, 1}] = RoomLink{kLiving, {}};
    links.bodies[{3, 2}] = RoomLink{kLiving, {}};
    links.bodies[{2, 1}] = RoomLink{kKitchen, {}};
    const Building before = HandBuilding();
    ASSERT_EQ(ApplyRoomLoads(dir, before, links).changed, std::vector<std::int16_t>({1, 2, 3}));
    // calculated again since, at the loads the rooms gave
    RewriteStudyFiles(
        dir,
        [](std::int32_t, Record &r) {
            SheetRecord::Set(r, &SheetRecord::Calculated, -1.0f);
            return true;
        },
        [](std::int32_t, Record &) { return true; });
    const std::string kept = Slurp(dir / kLoopsFile);

    // the same building again: nothing marked, nothing said
    RoomsFollowed same = FollowRooms(dir, before, before);
    EXPECT_TRUE(same.rooms.empty());
    EXPECT_TRUE(same.marked.empty());
    EXPECT_EQ(same.message, "");
    EXPECT_EQ(Slurp(dir / kLoopsFile), kept);

    // a wider wall of the living room: sheets 1 and 3, not 2
    const Building after = HandBuilding(50.0);
    const RoomsFollowed f = FollowRooms(dir, before, after);
    EXPECT_EQ(f.rooms, std::vector<RoomRef>{kLiving});
    EXPECT_EQ(f.marked, std::vector<std::int16_t>({1, 3}));
    EXPECT_NE(f.message.find("«Ισόγειο / Σαλόνι»"), std::string::npos) << f.message;
    EXPECT_NE(f.message.find("φύλλα 1, 3 "), std::string::npos) << f.message;
    const std::vector<SheetRecord> s = ReadStoredSheets(dir);
    EXPECT_EQ(s[0].Calculated, 0.0f);
    EXPECT_NE(s[1].Calculated, 0.0f);
    EXPECT_EQ(s[2].Calculated, 0.0f);
    // (50 · 25 + 170) W = 1.420 W = 1.220,98 kcal/h, halved
    const std::map<BodyKey, float> loads = StoredLoads();
    EXPECT_EQ(loads.at({1, 1}), 610.49f);
    EXPECT_EQ(loads.at({3, 2}), 610.49f);

    // a room's temperature changed: its body takes it
    Building warmer = after;
    warmer.levels[0].rooms[1].temperature = 22;
    const RoomsFollowed k = FollowRooms(dir, after, warmer);
    EXPECT_EQ(k.rooms, std::vector<RoomRef>{kKitchen});
    EXPECT_EQ(k.marked, std::vector<std::int16_t>{2});
    EXPECT_EQ(ReadStoredLoops(dir)[8].RoomTemp, 22.0f);
}

// The rooms no body names, and those whose bodies do not add up to them.
TEST_F(RoomLinksFolder, RoomsWithoutBodiesAndRoomsNotCoveredAreListed) {
    const Building b = HandBuilding();
    const BuildingLoad loads = RoomLoads(b);
    struct Case {
        const char *what;
        RoomLinks links;
        std::map<BodyKey, float> stored;
        bool kitchenListed;
        bool livingNotCovered;
        std::size_t unknown;
    };
    RoomLinks stray = TwoBodies({}, {});
    stray.bodies[{2, 1}] = RoomLink{RoomRef{"Υπόγειο", "Λεβητοστάσιο"}, {}};
    const Case cases[] = {
        {"shared as the rooms give",
         TwoBodies({}, {}),
         {{{1, 1}, 575.32f}, {{1, 2}, 575.32f}},
         true,
         false,
         0},
        {"60 and 30 per cent", TwoBodies(60.0, 30.0), {{{1, 1}, 690.38f}, {{1, 2}, 345.19f}}, true, true, 0},
        {"a load typed since", TwoBodies({}, {}), {{{1, 1}, 575.32f}, {{1, 2}, 500.0f}}, true, true, 0},
        {"a room gone", stray, {{{1, 1}, 575.32f}, {{1, 2}, 575.32f}, {{2, 1}, 10.0f}}, true, false, 1},
    };
    for (const Case &c : cases) {
        const RoomsCheck check = CheckRooms(b, loads, c.links, c.stored);
        EXPECT_EQ(!check.withoutBody.empty() && check.withoutBody.front() == kKitchen, c.kitchenListed)
            << c.what;
        EXPECT_EQ(check.notCovered.size() == 1, c.livingNotCovered) << c.what;
        EXPECT_EQ(check.unknownRoom.size(), c.unknown) << c.what;
    }
    const RoomsCheck short60 =
        CheckRooms(b, loads, TwoBodies(60.0, 30.0), {{{1, 1}, 690.38f}, {{1, 2}, 345.19f}});
    const std::string text = RoomsCheckText(short60, kGreekSeparators);
    EXPECT_NE(text.find("Χώροι χωρίς θερμαντικό σώμα: «Ισόγειο / Κουζίνα»."), std::string::npos) << text;
    EXPECT_NE(text.find("«Ισόγειο / Σαλόνι» έχει απώλειες 1150,64 Kcal/h και τα σώματά του (2) καλύπτουν "
                        "1035,57 Kcal/h"),
              std::string::npos)
        << text;
    // an unheated room needs no body
    Building cold = b;
    cold.levels[0].rooms[1].heated = false;
    EXPECT_TRUE(
        CheckRooms(cold, RoomLoads(cold), TwoBodies({}, {}), {{{1, 1}, 575.32f}, {{1, 2}, 575.32f}}).empty());
}

// Sheet 1 stored and calculated, its first body the whole living room
// (1.150,64 kcal/h) and its second a typed 200; sheet 2 about to be stored
// with a body naming the living room too, as the main window has it
// (its half share at the room's 20 °C) beside a typed 300.
class RoomsStoredWithASheet : public RoomLinksFolder {
protected:
    void SetUp() override {
        RoomLinksFolder::SetUp();
        Study(dir);
    }
    // The study before the store, in `folder`.
    void Study(const std::filesystem::path &folder) const {
        std::filesystem::create_directories(folder);
        StoreIn(folder, {Sheet(1, 100, 200, true)});
        RoomLinks first;
        first.bodies[{1, 1}] = RoomLink{kLiving, {}};
        ApplyRoomLoads(folder, building, first);
        RewriteStudyFiles(
            folder,
            [](std::int32_t, Record &r) {
                SheetRecord::Set(r, &SheetRecord::Calculated, -1.0f);
                return true;
            },
            [](std::int32_t, Record &) { return true; });
    }
    static SheetRecords SecondSheet() {
        LoopSheet s = Sheet(2, 575.32f, 300, false);
        s.rows[0].roomTemp = 20;
        return ToRecords(s);
    }
    static RoomLinks BothSheets() {
        RoomLinks links;
        links.bodies[{1, 1}] = RoomLink{kLiving, {}};
        links.bodies[{2, 1}] = RoomLink{kLiving, {}};
        return links;
    }
    // The three files the store changes.
    static std::string Files(const std::filesystem::path &folder) {
        return Slurp(folder / kSheetsFile) + "|" + Slurp(folder / kLoopsFile) + "|" +
               Slurp(folder / kRoomLinksFile);
    }
    // The store of sheet 2 with the links, as the main window makes it.
    RoomLoadsApplied StoreSecond(const std::filesystem::path &folder) const {
        StudyCache cache;
        RoomLoadsStore rooms(folder, &building, BothSheets());
        const SheetRecords second = SecondSheet();
        StoreSheetAndWater(folder, second.sheet, second.loops, {}, cache, rooms.beside());
        return rooms.applied();
    }
    const Building building = HandBuilding();
};

// The room is shared with the new body in the store's own change: the
// stored body of sheet 1 halves (1.150,64 / 2 = 575,32), sheet 1 loses its
// calculated marker and gets its load again (575,32 + 200), and the files
// are byte for byte those of the store followed by the links' own write.
TEST_F(RoomsStoredWithASheet, TheLinksGoWithTheStoreInOneChange) {
    int changes = 0;
    SetCommitHookForTest([&](const char *step) { changes += std::string(step) == "committed"; });
    const RoomLoadsApplied applied = StoreSecond(dir);
    SetCommitHookForTest({});
    EXPECT_EQ(changes, 1);

    // sheet 2 came with its share already: only sheet 1 changed
    EXPECT_EQ(applied.changed, std::vector<std::int16_t>{1});
    EXPECT_EQ(applied.marked, std::vector<std::int16_t>{1});
    EXPECT_EQ(applied.rooms, std::vector<RoomRef>{kLiving});
    const std::vector<LoopRecord> loops = ReadStoredLoops(dir);
    ASSERT_EQ(loops.size(), 16u);
    EXPECT_EQ(loops[0].Load, 575.32f);
    EXPECT_EQ(loops[1].Load, 200.0f);
    EXPECT_EQ(loops[8].Load, 575.32f);
    EXPECT_EQ(loops[8].RoomTemp, 20.0f);
    const std::vector<SheetRecord> sheets = ReadStoredSheets(dir);
    EXPECT_EQ(sheets[0].Load, 775.32f);
    EXPECT_EQ(sheets[0].Calculated, 0.0f);
    EXPECT_EQ(ReadRoomLinks(dir).links, BothSheets());

    const std::string told = ResharedText(2, applied);
    EXPECT_NE(told.find("φύλλου 2 "), std::string::npos) << told;
    EXPECT_NE(told.find("«Ισόγειο / Σαλόνι»"), std::string::npos) << told;
    EXPECT_NE(told.find("φύλλα 1 "), std::string::npos) << told;
    EXPECT_EQ(ResharedText(1, RoomLoadsApplied{{1}, {1}, {kLiving}}), ""); // its own sheet only

    // the same by two changes, as it was made before
    const std::filesystem::path two = dir / "two";
    Study(two);
    StudyCache cache;
    const SheetRecords second = SecondSheet();
    StoreSheetAndWater(two, second.sheet, second.loops, {}, cache);
    ApplyRoomLoads(two, building, BothSheets());
    EXPECT_EQ(Files(dir), Files(two));

    // stored again with the same links: nothing more changes
    const std::string now = Files(dir);
    EXPECT_TRUE(StoreSecond(dir).changed.empty());
    EXPECT_EQ(Files(dir), now);
}

// A store that fails on either side leaves the sheets, the bodies of the
// other sheets and the links as they were.
TEST_F(RoomsStoredWithASheet, AFailedStoreLeavesBothAsTheyWere) {
    struct Case {
        const char *what;
        std::function<void(const std::filesystem::path &)> plant;
    };
    const Case cases[] = {
        {"the links' file of a later version",
         [](const std::filesystem::path &f) {
             std::ofstream(f / kRoomLinksFile, std::ios::binary)
                 << "TERVAN ROOMLINKS 2\nbody\t1\t1\ta\tb\t\n";
         }},
        {"the links' scratch file cannot be written",
         [](const std::filesystem::path &f) {
             // a folder, not empty, where the scratch file goes
             const std::filesystem::path scratch = f / ("~" + std::string(kRoomLinksFile));
             std::filesystem::create_directory(scratch);
             std::ofstream(scratch / "x") << "x";
         }},
        {"the change's marker cannot be written",
         [](const std::filesystem::path &f) {
             std::filesystem::create_directory(f / "~COMMIT.NEW");
             std::ofstream(f / "~COMMIT.NEW" / "x") << "x";
         }},
        {"the change stopped before its commit point",
         [](const std::filesystem::path &) {
             SetCommitHookForTest([](const char *step) {
                 if (std::string(step) == "marker written")
                     throw RecordFileError("stopped");
             });
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::filesystem::path folder = dir / std::to_string(++n);
        Study(folder);
        c.plant(folder);
        const std::string before = Files(folder);
        EXPECT_THROW(StoreSecond(folder), std::exception) << c.what;
        SetCommitHookForTest({});
        EXPECT_EQ(Files(folder), before) << c.what;
        EXPECT_EQ(ReadStoredSheets(folder).size(), 1u) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder / kCommitMarker)) << c.what;
    }
}

// Killed at any step of the change, the study recovered is the one before
// the store or the one after it, never a sheet stored beside the old links.
TEST_F(RoomsStoredWithASheet, KilledAnywhereTheStudyIsBeforeOrAfter) {
    test::ExpectKilledAnywhereBeforeOrAfter(
        dir, [&](const std::filesystem::path &folder) { Study(folder); },
        [&](const std::filesystem::path &folder) { StoreSecond(folder); },
        [&](const std::filesystem::path &folder) { return Files(folder); });
}

// A deleted sheet's share of the living room goes back to the body left,
// renumbered or not, in the deletion's own change: the files are those of
// the deletion followed by the links' own write; a deletion that cannot
// write the links deletes nothing.
TEST_F(RoomsStoredWithASheet, ADeletedSheetsShareGoesBackInTheDeletionsChange) {
    for (const std::int16_t deleted : {std::int16_t{1}, std::int16_t{2}}) {
        const std::string what = "sheet " + std::to_string(deleted) + " deleted";
        const auto both = [&](const std::filesystem::path &folder) {
            Study(folder);
            StoreSecond(folder);
        };
        RoomLinks left = BothSheets();
        left.sheetDeleted(deleted);
        ASSERT_EQ(left.bodies.size(), 1u);

        const std::filesystem::path one = dir / ("one" + std::to_string(deleted));
        both(one);
        int changes = 0;
        SetCommitHookForTest([&](const char *step) { changes += std::string(step) == "committed"; });
        {
            RoomLoadsStore rooms(one, &building, left);
            DeleteSheetAndShares(one, deleted, StudySizing{}, rooms.besideDeletion(deleted));
            EXPECT_EQ(rooms.applied().changed, std::vector<std::int16_t>{1}) << what;
        }
        SetCommitHookForTest({});
        EXPECT_EQ(changes, 1) << what;
        const std::vector<LoopRecord> loops = ReadStoredLoops(one);
        ASSERT_EQ(loops.size(), 8u) << what;
        EXPECT_EQ(loops[0].SheetNo, 1) << what;
        EXPECT_EQ(loops[0].Load, 1150.64f) << what; // the whole room again
        EXPECT_EQ(ReadStoredSheets(one)[0].Load, deleted == 1 ? 1450.64f : 1350.64f) << what;
        EXPECT_EQ(ReadRoomLinks(one).links, left) << what;

        const std::filesystem::path two = dir / ("two" + std::to_string(deleted));
        both(two);
        DeleteSheetAndShares(two, deleted, StudySizing{});
        ApplyRoomLoads(two, building, left);
        EXPECT_EQ(Files(one), Files(two)) << what;

        // the links' file of a later version: nothing deleted
        const std::filesystem::path later = dir / ("later" + std::to_string(deleted));
        both(later);
        std::ofstream(later / kRoomLinksFile, std::ios::binary) << "TERVAN ROOMLINKS 2\n";
        const std::string before = Files(later);
        RoomLoadsStore rooms(later, &building, left);
        EXPECT_THROW(DeleteSheetAndShares(later, deleted, StudySizing{}, rooms.besideDeletion(deleted)),
                     RecordFileError)
            << what;
        EXPECT_EQ(Files(later), before) << what;
    }
}

TEST_F(RoomLinksFolder, TheBuildingsLoadComesFromTheRoomsWhenThereAreRooms) {
    EXPECT_FALSE(RoomsBuildingLoad(dir));
    ASSERT_FALSE(WriteRooms(dir, HandBuilding()));
    // 1.338,194 W + 42,5 W = 1.380,694 W = 1.187,18 kcal/h
    ASSERT_TRUE(RoomsBuildingLoad(dir));
    EXPECT_NEAR(*RoomsBuildingLoad(dir), 1187.18, 0.005);
}

} // namespace
