// The rooms' side file of the study and the constructions' catalogue of the
// program folder: their text byte for byte, their refusals and their writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "foundation/cnumbers.h"
#include "heatload/constructions.h"
#include "heatload/roomsfile.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "sheets/sheetrecords.h"
#include "tests/heatload/benchrooms.h"
#include "tests/heatload/roomfixtures.h"
#include "tests/support/tempfolder.h"
#include "tools/seedconstructions.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A building that uses every field: typed and default figures, an edited
// table, each way of counting bridges, a Greek name, a figure that is no
// short decimal.
Building Sample() {
    Building b;
    b.outdoor = -3.5;
    b.meanOutdoor = 17.2;
    b.n50 = 6;
    b.shielding = Shielding::Heavy;
    b.groundArea = 96;
    b.groundPerimeter = 40;
    b.groundwaterNear = true;
    b.setback = 3;
    b.heatUpHours = 1;
    b.defaults.temperature[static_cast<std::size_t>(RoomUse::Bath)] = 22;
    b.defaults.bridge[static_cast<std::size_t>(SurfaceKind::OuterWall)] = 0.05;
    Room r;
    r.name = "Σαλόνι «Α»";
    r.use = RoomUse::Living;
    r.floorArea = 1.0 / 3;
    r.height = 2.9;
    r.temperature = 21;
    r.reheat = true;
    Surface wall = test::SizedSurface(SurfaceKind::OuterWall, 4.2, 2.9, 0.45, Orientation::SW);
    wall.construction = "Τοίχος 25 cm";
    Surface window = test::AreaSurface(SurfaceKind::Opening, 2.52, 2.8);
    window.count = 2;
    window.inWall = 0;
    window.bridge = BridgeMode::Linear;
    window.psi = 0.06;
    window.psiLength = 13.2;
    Surface stair = test::SizedSurface(SurfaceKind::UnheatedWall, 3, 2.9, 1.2);
    stair.space = UnheatedSpace::GivenTemperature;
    stair.otherTemperature = 8;
    stair.bridge = BridgeMode::Addition;
    stair.bridgeAddition = 0.15;
    Surface floor = test::AreaSurface(SurfaceKind::GroundFloor, 18, 0.9);
    floor.depth = 1.2;
    r.surfaces = {wall, window, stair, floor};
    Room bath;
    bath.name = "Λουτρό";
    bath.use = RoomUse::Bath;
    bath.floorArea = 5;
    bath.height = 2.9;
    bath.airChange = 2;
    bath.extract = 60;
    bath.heated = false;
    b.levels.push_back(Level{"Ισόγειο", 0, {r, bath}});
    b.levels.push_back(Level{"Α' όροφος", 3.2, {}});
    return b;
}

} // namespace

// The text of a building, field by field, as the program writes it; it
// reads back as the same building and is written again byte for byte.
TEST(RoomsFile, TextRoundTripsByteForByte) {
    const Building b = Sample();
    const std::string bytes = RoomsBytes(b);
    EXPECT_EQ(bytes, "TERVAN ROOMS 1\n"
                     "building\t-3.5\t17.2\t6\theavy\t96\t40\tnear\t0.3\t15\t3\t1\n"
                     "default\ttemp.bath\t22\n"
                     "default\tdu.outerwall\t0.05\n"
                     "level\tΙσόγειο\t0\n"
                     "room\tΣαλόνι «Α»\tliving\t21\t0.3333333333333333\t2.9\t\tyes\tyes\t0\t20\t0\n"
                     "surface\touterwall\tSW\t4.2\t2.9\t\t1\tΤοίχος 25 cm\t0.45\t\tstd\t\t\tonewall\t0\t0\n"
                     "surface\topening\t\t0\t0\t2.52\t2\t\t2.8\t0\tpsi\t0.06\t13.2\tonewall\t0\t0\n"
                     "surface\tunheatedwall\t\t3\t2.9\t\t1\t\t1.2\t\tdu\t0.15\t\tgiven\t8\t0\n"
                     "surface\tgroundfloor\t\t0\t0\t18\t1\t\t0.9\t\tstd\t\t\tonewall\t0\t1.2\n"
                     "room\tΛουτρό\tbath\t\t5\t2.9\t2\tno\tno\t0\t20\t60\n"
                     "level\tΑ' όροφος\t3.2\n");
    const RoomsRead read = ParseRooms(bytes);
    ASSERT_FALSE(read.refused) << read.message;
    ASSERT_TRUE(read.building);
    EXPECT_EQ(*read.building, b);
    EXPECT_EQ(RoomsBytes(*read.building), bytes);
    // a building of defaults only has no file
    EXPECT_EQ(RoomsBytes(Building{}), "");
}

// A damaged or later file is refused whole, with a Greek message naming it.
TEST(RoomsFile, RefusesWhatTheProgramDidNotWrite) {
    const std::string good = RoomsBytes(Sample());
    const auto replaced = [&good](const std::string &from, const std::string &to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char *what;
        std::string bytes;
        bool later;
    };
    const Case cases[] = {
        {"a later version", replaced("TERVAN ROOMS 1", "TERVAN ROOMS 2"), true},
        {"another header", replaced("TERVAN ROOMS 1", "TERVAN ROOMZ 1"), false},
        {"a torn last line", good.substr(0, good.size() - 1), false},
        {"no building line", "TERVAN ROOMS 1\n", false},
        {"a room before any level", replaced("level\tΙσόγειο\t0\n", ""), false},
        {"a surface before any room",
         replaced("room\tΣαλόνι «Α»\tliving\t21\t0.3333333333333333\t2.9\t\tyes\tyes\t0\t20\t0\n", ""),
         false},
        {"a default after a level", good + "default\tfg1\t1.5\n", false},
        {"a default twice",
         replaced("default\ttemp.bath\t22\n", "default\ttemp.bath\t22\ndefault\ttemp.bath\t21\n"), false},
        {"an unknown default", replaced("default\ttemp.bath\t22\n", "default\ttemp.attic\t22\n"), false},
        {"a temperature out of bounds", replaced("living\t21\t", "living\t90\t"), false},
        {"no number", replaced("\t4.2\t", "\t4,2\t"), false},
        {"an unknown use", replaced("\tliving\t", "\tattic\t"), false},
        {"an opening in no wall", replaced("\t2.8\t0\tpsi", "\t2.8\t3\tpsi"), false},
        {"an opening in itself", replaced("\t2.8\t0\tpsi", "\t2.8\t1\tpsi"), false},
        {"a field too many", replaced("\tno\tno\t0\t20\t60\n", "\tno\tno\t0\t20\t60\t1\n"), false},
        {"a count of none", replaced("\t2.52\t2\t", "\t2.52\t0\t"), false},
        {"an empty room name", replaced("room\tΛουτρό\t", "room\t\t"), false},
        {"a bridge value beside std", replaced("\tstd\t\t\tonewall\t0\t1.2", "\tstd\t0.1\t\tonewall\t0\t1.2"),
         false},
        // the words and fields of a line, read in place
        {"a word cut short", replaced("surface\touterwall\t", "surface\touterwal\t"), false},
        {"a word run on", replaced("surface\touterwall\t", "surface\touterwalls\t"), false},
        {"an orientation run on", replaced("\tSW\t", "\tSWW\t"), false},
        {"an orientation with a NUL after it", replaced("\tSW\t", std::string("\tSW\0\t", 5)), false},
        {"a shielding run on", replaced("\theavy\t", "\theavyy\t"), false},
        {"a surface a field short", replaced("\tgiven\t8\t0\n", "\tgiven\t8\n"), false},
        {"a surface a field too many", replaced("\tgiven\t8\t0\n", "\tgiven\t8\t0\t0\n"), false},
        {"a surface of many fields",
         replaced("\tgiven\t8\t0\n", "\tgiven\t8\t0" + std::string(40, '\t') + "\n"), false},
        {"a level of many fields",
         replaced("level\tΙσόγειο\t0\n", "level\tΙσόγειο\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"), false},
        {"a number with a blank before it", replaced("\t4.2\t", "\t 4.2\t"), false},
        {"a number with a blank after it", replaced("\t4.2\t", "\t4.2 \t"), false},
        {"a number beyond a double", replaced("\t4.2\t", "\t4e400\t"), false},
    };
    for (const Case &c : cases) {
        const RoomsRead r = ParseRooms(c.bytes, "Μελέτη.rms");
        EXPECT_TRUE(r.refused) << c.what;
        EXPECT_FALSE(r.building) << c.what;
        EXPECT_EQ(r.laterVersion, c.later) << c.what;
        EXPECT_NE(r.message.find("«Μελέτη.rms»"), std::string::npos) << c.what;
    }
}

class RoomsFolder : public test::TempFolderTest {};

// Written through the folder's one change, read back; a building of
// defaults removes the file; the recovery of the program folder knows it.
TEST_F(RoomsFolder, WrittenAndReadBack) {
    EXPECT_FALSE(ReadRooms(dir).building);
    EXPECT_FALSE(ReadRooms(dir).refused);
    ASSERT_FALSE(WriteRooms(dir, Sample()));
    EXPECT_EQ(Slurp(dir / kRoomsFile), RoomsBytes(Sample()));
    EXPECT_FALSE(fs::exists(dir / ("~" + std::string(kRoomsFile))));
    const RoomsRead read = ReadRooms(dir);
    ASSERT_TRUE(read.building);
    EXPECT_EQ(*read.building, Sample());
    EXPECT_EQ(ProgramFolderRecordLength(kRoomsFile), 1u);

    ASSERT_FALSE(WriteRooms(dir, Building{}));
    EXPECT_FALSE(fs::exists(dir / kRoomsFile));

    // a building that cannot be kept is told and nothing is written
    Building bad = Sample();
    bad.levels[0].rooms[0].temperature = 90;
    const std::optional<std::string> fault = WriteRooms(dir, bad);
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find("«Σαλόνι «Α»»"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / kRoomsFile));
}

// A later program's file is never written over; a file beyond the rooms'
// bound is refused as too large, before any of it is read.
TEST_F(RoomsFolder, LaterAndTooLargeFiles) {
    const std::string later = "TERVAN ROOMS 2\nwhatever comes\n";
    Put(dir / kRoomsFile, later);
    EXPECT_TRUE(ReadRooms(dir).laterVersion);
    EXPECT_THROW(WriteRooms(dir, Sample()), RecordFileError);
    EXPECT_EQ(Slurp(dir / kRoomsFile), later);

    Put(dir / kRoomsFile, RoomsBytes(Sample()));
    fs::resize_file(dir / kRoomsFile, kMostRoomsFileBytes + 1);
    const RoomsRead huge = ReadRooms(dir);
    EXPECT_TRUE(huge.refused);
    EXPECT_TRUE(huge.tooLarge);
    EXPECT_NE(huge.message.find("μεγαλύτερο"), std::string::npos);
    // a larger rooms' file than any other side file may be is still read
    EXPECT_GT(kMostRoomsFileBytes, kMostSideFileBytes);
}

// The largest study's rooms pass the bound of the other side files: they
// are read through the rooms' own.
TEST_F(RoomsFolder, ALargeStudyIsRead) {
    Building b = Sample();
    Level &level = b.levels[1];
    for (int i = 0; i < 12000; ++i) {
        Room r = Sample().levels[0].rooms[0];
        r.name = "Χώρος " + std::to_string(i + 1);
        level.rooms.push_back(r);
    }
    ASSERT_FALSE(WriteRooms(dir, b));
    EXPECT_GT(fs::file_size(dir / kRoomsFile), kMostSideFileBytes);
    const RoomsRead read = ReadRooms(dir);
    ASSERT_TRUE(read.building) << read.message;
    EXPECT_EQ(*read.building, b);
}

// Every number of the largest study's rooms (a room for each of its
// bodies, their figures varied room by room so that every length of
// number the program writes is met) reads as from_chars reads it, to the
// bit, and the whole file reads back as the building it was written from.
TEST(RoomsFile, EveryNumberOfTheLargestFileReadsToTheBit) {
    const Building b = bench::BenchVariedRooms(bench::kLargestStudyRooms);
    const std::string bytes = RoomsBytes(b);
    std::size_t numbers = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find_first_of("\t\n", at);
        const std::string_view field(bytes.data() + at, end - at);
        at = end + 1;
        const bool negative = field.starts_with('-');
        double expected = 0;
        const auto [ptr, ec] =
            std::from_chars(field.data() + negative, field.data() + field.size(), expected);
        if (field.empty() || ec != std::errc() || ptr != field.data() + field.size())
            continue; // a word or a name
        if (negative)
            expected = -expected;
        std::size_t used = 0;
        const double got = ReadCNumber(field, &used);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << field;
        ASSERT_EQ(used, field.size()) << field;
        ++numbers;
    }
    EXPECT_GT(numbers, 1'000'000u);
    const RoomsRead read = ParseRooms(bytes);
    ASSERT_TRUE(read.building) << read.message;
    EXPECT_TRUE(*read.building == b);
}

namespace {

Constructions SampleConstructions() {
    return Constructions{{
        {"Τοίχος 25 cm", ConstructionKind::Wall, 0.45, "παράδειγμα"},
        {"Δίδυμο τζάμι", ConstructionKind::Opening, 1.0 / 0.35, ""},
        {"Πλάκα οροφής", ConstructionKind::Roof, 0.4, "με 8 cm θερμομόνωση"},
    }};
}

} // namespace

TEST(ConstructionsFile, TextRoundTripsByteForByte) {
    const std::string bytes = ConstructionsBytes(SampleConstructions());
    EXPECT_EQ(bytes, "TERVAN CONSTRUCTIONS 1\n"
                     "construction\tΤοίχος 25 cm\twall\t0.45\tπαράδειγμα\n"
                     "construction\tΔίδυμο τζάμι\topening\t2.857142857142857\t\n"
                     "construction\tΠλάκα οροφής\troof\t0.4\tμε 8 cm θερμομόνωση\n");
    const ConstructionsRead read = ParseConstructions(bytes);
    EXPECT_FALSE(read.refused);
    EXPECT_TRUE(read.messages.empty());
    EXPECT_EQ(ConstructionsBytes(read.catalogue), bytes);
}

// A line that does not read refuses the file; in a sound file a figure out
// of bounds leaves its construction out and a repeated name keeps the
// first, each told.
TEST(ConstructionsFile, RefusalsAndWhatIsLeftOut) {
    const std::string head = "TERVAN CONSTRUCTIONS 1\n";
    struct Case {
        const char *what;
        std::string bytes;
        bool refused, later;
        std::size_t kept, told;
    };
    const Case cases[] = {
        {"later", "TERVAN CONSTRUCTIONS 2\n", true, true, 0, 1},
        {"torn", head + "construction\tA\twall\t0.5\t", true, false, 0, 1},
        {"unknown kind", head + "construction\tA\tdoor\t0.5\t\n", true, false, 0, 1},
        {"no number", head + "construction\tA\twall\tμισό\t\n", true, false, 0, 1},
        {"fields missing", head + "construction\tA\twall\t0.5\n", true, false, 0, 1},
        {"U of none", head + "construction\tA\twall\t0\t\nconstruction\tB\twall\t0.5\t\n", false, false, 1,
         1},
        {"twice", head + "construction\tA\twall\t0.5\t\nconstruction\tA\troof\t0.3\t\n", false, false, 1, 1},
        {"an empty file of the right version", head, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        const ConstructionsRead r = ParseConstructions(c.bytes);
        EXPECT_EQ(r.refused, c.refused) << c.what;
        EXPECT_EQ(r.laterVersion, c.later) << c.what;
        EXPECT_EQ(r.catalogue.entries.size(), c.kept) << c.what;
        EXPECT_EQ(r.messages.size(), c.told) << c.what;
        if (c.refused) {
            EXPECT_NE(r.messages.front().find(kConstructionsFile), std::string::npos) << c.what;
        }
    }
    const ConstructionsRead twice = ParseConstructions(cases[6].bytes);
    EXPECT_EQ(twice.catalogue.entries.front().kind, ConstructionKind::Wall);
}

class ConstructionsFolder : public test::TempFolderTest {};

TEST_F(ConstructionsFolder, WrittenReadAndNeverOverALaterOne) {
    EXPECT_TRUE(ReadConstructions(dir).catalogue.entries.empty());
    ASSERT_FALSE(WriteConstructions(dir, SampleConstructions()));
    EXPECT_EQ(ReadConstructions(dir).catalogue, SampleConstructions());
    EXPECT_EQ(ProgramFolderRecordLength(kConstructionsFile), 1u);

    Constructions twice = SampleConstructions();
    twice.entries.push_back(twice.entries.front());
    EXPECT_TRUE(WriteConstructions(dir, twice));
    Constructions bad = SampleConstructions();
    bad.entries[1].u = 11;
    EXPECT_TRUE(WriteConstructions(dir, bad));
    EXPECT_EQ(ReadConstructions(dir).catalogue, SampleConstructions());

    const std::string later = "TERVAN CONSTRUCTIONS 7\n";
    Put(dir / kConstructionsFile, later);
    EXPECT_THROW(WriteConstructions(dir, SampleConstructions()), RecordFileError);
    EXPECT_EQ(Slurp(dir / kConstructionsFile), later);

    Put(dir / kConstructionsFile, ConstructionsBytes(SampleConstructions()));
    fs::resize_file(dir / kConstructionsFile, kMostSideFileBytes + 1);
    EXPECT_TRUE(ReadConstructions(dir).refused);
}

// The surfaces take the U of the construction they name; the others keep
// theirs.
TEST(ConstructionsFile, SurfacesTakeTheirConstructionsU) {
    Building b = Sample();
    Constructions c = SampleConstructions();
    c.entries[0].u = 0.35; // "Τοίχος 25 cm", named by the first surface
    EXPECT_EQ(ApplyConstructions(b, c), 1);
    EXPECT_EQ(b.levels[0].rooms[0].surfaces[0].u, 0.35);
    EXPECT_EQ(b.levels[0].rooms[0].surfaces[1].u, 2.8);
    EXPECT_EQ(ApplyConstructions(b, c), 0);
}

// The catalogue the program ships: the generator's output, read as it is
// (nothing left out, nothing told) and written back by the program byte for
// byte, every name marked «παράδειγμα».  Each U is worked here by hand from
// the construction's layers, EN ISO 6946: R = R_si + Σ d/λ + R_se, U = 1/R
// to two decimals; R_si 0,13 sideways, 0,10 upwards, 0,17 downwards, R_se
// 0,04 (a room on both sides of an inner wall: 0,13 twice); λ of plaster
// 0,57, render 0,50, brick masonry 0,62, expanded polystyrene 0,035,
// reinforced concrete 2,30, screed 1,35, glass 1,0, hardwood 0,18 (their
// sources in data/README.md).
TEST(ShippedConstructions, EachUWorkedFromItsLayers) {
    const std::string bytes = Slurp(fs::path(TERVAN_SEED_DIR) / kConstructionsFile);
    EXPECT_EQ(bytes, seed::SeedConstructionsText()) << "rewrite with the target seed_constructions";
    const ConstructionsRead read = ParseConstructions(bytes);
    ASSERT_FALSE(read.refused);
    EXPECT_TRUE(read.messages.empty());
    EXPECT_EQ(ConstructionsBytes(read.catalogue), bytes);

    struct Hand {
        const char *name;
        ConstructionKind kind;
        double r; // m²·K/W
        double u; // as shipped
    };
    const Hand hand[] = {
        {"Τοίχος τούβλου 20 cm (παράδειγμα)", ConstructionKind::Wall,
         0.13 + 0.02 / 0.57 + 0.20 / 0.62 + 0.02 / 0.50 + 0.04, 1.76},
        {"Τοίχος τούβλου 20 + μόνωση 5 cm (παράδειγμα)", ConstructionKind::Wall,
         0.13 + 0.02 / 0.57 + 0.20 / 0.62 + 0.05 / 0.035 + 0.02 / 0.50 + 0.04, 0.50},
        {"Δώμα 15 cm + μόνωση 5 cm (παράδειγμα)", ConstructionKind::Roof,
         0.10 + 0.02 / 0.57 + 0.15 / 2.30 + 0.05 / 0.035 + 0.05 / 1.35 + 0.04, 0.59},
        {"Δάπεδο εδάφους + μόνωση 5 cm (παράδειγμα)", ConstructionKind::Floor,
         0.17 + 0.05 / 1.35 + 0.05 / 0.035 + 0.15 / 2.30 + 0.04, 0.57},
        {"Μονό τζάμι 4 mm (παράδειγμα)", ConstructionKind::Opening, 0.13 + 0.004 / 1.0 + 0.04, 5.75},
        {"Ξύλινη πόρτα 4 cm (παράδειγμα)", ConstructionKind::Opening, 0.13 + 0.04 / 0.18 + 0.04, 2.55},
        {"Εσωτερικός τοίχος τούβλου 10 cm (παράδειγμα)", ConstructionKind::Inner,
         0.13 + 0.02 / 0.57 + 0.10 / 0.62 + 0.02 / 0.57 + 0.13, 2.03},
    };
    ASSERT_EQ(read.catalogue.entries.size(), std::size(hand));
    for (std::size_t i = 0; i < std::size(hand); ++i) {
        const Hand &h = hand[i];
        SCOPED_TRACE(h.name);
        const Construction &c = read.catalogue.entries[i];
        EXPECT_EQ(c.name, h.name);
        EXPECT_EQ(c.kind, h.kind);
        EXPECT_NEAR(1 / h.r, h.u, 0.005);
        EXPECT_DOUBLE_EQ(c.u, h.u);
        EXPECT_EQ(c.note.rfind("παράδειγμα", 0), 0u) << c.note;
    }
}
