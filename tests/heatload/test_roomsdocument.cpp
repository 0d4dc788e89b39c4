// The rooms' document: texts typed into the tables read the one way, kept
// within the building's bounds or refused whole, rows made by typing past
// the last, copies named apart and openings kept in their walls.
#include <gtest/gtest.h>

#include <functional>

#include "heatload/roomsdocument.h"
#include "heatload/roomsfile.h"
#include "tests/support/tempfolder.h"

using namespace tervan;

namespace {

const Separators kGr = kGreekSeparators;

// A level with one room whose wall (0) holds a window (1), and a second
// wall (2) with a door (3).
RoomsDocument TwoWalls() {
    RoomsDocument d;
    EXPECT_TRUE(d.setLevel(0, LevelCol::Name, "Ισόγειο", kGr).ok);
    EXPECT_TRUE(d.setRoom(0, 0, RoomCol::Area, "20", kGr).ok);
    EXPECT_TRUE(d.setSurface(0, 0, 0, SurfaceCol::Kind, "Εξωτερικός τοίχος", kGr).ok);
    EXPECT_TRUE(d.setSurface(0, 0, 1, SurfaceCol::Wall, "1", kGr).ok);
    EXPECT_TRUE(d.setSurface(0, 0, 2, SurfaceCol::Kind, "Εξωτερικός τοίχος", kGr).ok);
    EXPECT_TRUE(d.setSurface(0, 0, 3, SurfaceCol::Wall, "3", kGr).ok);
    return d;
}

} // namespace

TEST(RoomsDocument, TypingPastTheLastRowMakesOne) {
    RoomsDocument d;
    EXPECT_FALSE(d.changed());
    // a room needs its level: nothing happens before there is one
    EXPECT_TRUE(d.setRoom(0, 0, RoomCol::Area, "20", kGr).ok);
    EXPECT_TRUE(d.building().levels.empty());
    EXPECT_FALSE(d.changed());

    ASSERT_TRUE(d.setLevel(0, LevelCol::Elevation, "3,2", kGr).ok);
    ASSERT_EQ(d.building().levels.size(), 1u);
    EXPECT_EQ(d.building().levels[0].name, "Επίπεδο 1"); // a name the file can keep
    EXPECT_DOUBLE_EQ(d.building().levels[0].elevation, 3.2);
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::Height, "2.7", kGr).ok); // the other keyboard's point
    EXPECT_EQ(d.building().levels[0].rooms.at(0).name, "Χώρος 1");
    EXPECT_DOUBLE_EQ(d.building().levels[0].rooms[0].height, 2.7);
    EXPECT_TRUE(d.changed());
    // a row two past the last is not made
    EXPECT_TRUE(d.setRoom(0, 5, RoomCol::Area, "1", kGr).ok);
    EXPECT_EQ(d.building().levels[0].rooms.size(), 1u);
}

TEST(RoomsDocument, RefusedTextsLeaveTheBuildingAsItWas) {
    RoomsDocument d = TwoWalls();
    const Building before = d.building();
    struct Case {
        const char *what;
        RoomsEdit edit;
        const char *words;
    };
    const Case cases[] = {
        {"θint above 40 °C", d.setRoom(0, 0, RoomCol::Temperature, "41", kGr), "εκτός ορίων"},
        {"a mixed number", d.setRoom(0, 0, RoomCol::Area, "1.2,3,4", kGr), "δεν είναι αριθμός"},
        {"a use not listed", d.setRoom(0, 0, RoomCol::Use, "Αποθήκη", kGr), "επιλογές"},
        {"an empty name", d.setRoom(0, 0, RoomCol::Name, "  ", kGr), "χωρίς όνομα"},
        {"half a surface", d.setSurface(0, 0, 0, SurfaceCol::Count, "1,5", kGr), "ακέραιος"},
        {"an opening in an opening", d.setSurface(0, 0, 3, SurfaceCol::Wall, "2", kGr), "τοίχο"},
        {"θe at −60 °C", d.setBuilding(BuildingField::Outdoor, "-60", kGr), "εκτός ορίων"},
        {"a whole field", d.setBuilding(BuildingField::Setback, "2,5", kGr), "ακέραιος"},
        {"a default out of bounds", d.setDefault(*FindDefaultField("fg1"), "9", kGr), "f_g1"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.edit.ok) << c.what;
        EXPECT_NE(c.edit.message.find(c.words), std::string::npos) << c.what << ": " << c.edit.message;
    }
    EXPECT_TRUE(d.building() == before);
}

// A text typed again as the table shows it changes nothing and leaves the
// document unchanged, whichever kind of row or box it is typed into;
// another figure is a change.
TEST(RoomsDocument, ATextTypedAgainIsNoChange) {
    struct Case {
        const char *what;
        std::function<std::string(const RoomsDocument &)> shown;
        std::function<RoomsEdit(RoomsDocument &, const std::string &)> type;
    };
    const Case cases[] = {
        {"a building box", [](const RoomsDocument &d) { return d.buildingText(BuildingField::N50, kGr); },
         [](RoomsDocument &d, const std::string &t) { return d.setBuilding(BuildingField::N50, t, kGr); }},
        {"a default", [](const RoomsDocument &d) { return d.defaultText(*FindDefaultField("fg1"), kGr); },
         [](RoomsDocument &d, const std::string &t) {
             return d.setDefault(*FindDefaultField("fg1"), t, kGr);
         }},
        {"a level", [](const RoomsDocument &d) { return d.levelText(0, LevelCol::Elevation, kGr); },
         [](RoomsDocument &d, const std::string &t) { return d.setLevel(0, LevelCol::Elevation, t, kGr); }},
        {"a room", [](const RoomsDocument &d) { return d.roomText(0, 0, RoomCol::Height, kGr); },
         [](RoomsDocument &d, const std::string &t) { return d.setRoom(0, 0, RoomCol::Height, t, kGr); }},
        {"a room's list", [](const RoomsDocument &d) { return d.roomText(0, 0, RoomCol::Use, kGr); },
         [](RoomsDocument &d, const std::string &t) { return d.setRoom(0, 0, RoomCol::Use, t, kGr); }},
        {"a surface", [](const RoomsDocument &d) { return d.surfaceText(0, 0, 0, SurfaceCol::U, kGr); },
         [](RoomsDocument &d, const std::string &t) { return d.setSurface(0, 0, 0, SurfaceCol::U, t, kGr); }},
        {"a surface's list",
         [](const RoomsDocument &d) { return d.surfaceText(0, 0, 1, SurfaceCol::Kind, kGr); },
         [](RoomsDocument &d, const std::string &t) {
             return d.setSurface(0, 0, 1, SurfaceCol::Kind, t, kGr);
         }},
    };
    for (const Case &c : cases) {
        RoomsDocument d(TwoWalls().building());
        ASSERT_FALSE(d.changed()) << c.what;
        const Building before = d.building();
        EXPECT_TRUE(c.type(d, c.shown(d)).ok) << c.what;
        EXPECT_FALSE(d.changed()) << c.what;
        EXPECT_TRUE(d.building() == before) << c.what;
    }
    // and a figure of its own is one, its load worked out again
    RoomsDocument d(TwoWalls().building());
    const double load = d.loads().load.total();
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::Height, "3,5", kGr).ok);
    EXPECT_TRUE(d.changed());
    EXPECT_NE(d.loads().load.total(), load);
}

// A room's own temperature and air change stand beside its use's: typed as
// the use's, or emptied, the room follows its use again.
TEST(RoomsDocument, RoomFiguresByUseUnlessTyped) {
    RoomsDocument d = TwoWalls();
    EXPECT_EQ(d.roomText(0, 0, RoomCol::Temperature, kGr), "20,0");
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::Temperature, "22", kGr).ok);
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::Use, "Λουτρό", kGr).ok);
    EXPECT_EQ(d.roomText(0, 0, RoomCol::Temperature, kGr), "22,0"); // typed: kept
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::Temperature, "", kGr).ok);
    EXPECT_FALSE(d.building().levels[0].rooms[0].temperature);
    EXPECT_EQ(
        d.roomText(0, 0, RoomCol::Temperature, kGr),
        FormatPattern(StandardDefaults().temperature[static_cast<size_t>(RoomUse::Bath)], 1, true, kGr));
    ASSERT_TRUE(d.setRoom(0, 0, RoomCol::AirChange, d.roomText(0, 0, RoomCol::AirChange, kGr), kGr).ok);
    EXPECT_FALSE(d.building().levels[0].rooms[0].airChange);
}

TEST(RoomsDocument, CopiesAreNamedApartAndRemovalsKeepOpeningsInTheirWalls) {
    RoomsDocument d = TwoWalls();
    EXPECT_EQ(d.copyRoom(0, 0), 1u);
    EXPECT_EQ(d.copyRoom(0, 0), 1u);
    const auto &rooms = d.building().levels[0].rooms;
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[1].name, "Χώρος 1 3");
    EXPECT_EQ(rooms[2].name, "Χώρος 1 2");
    EXPECT_EQ(rooms[1].surfaces, rooms[0].surfaces);
    EXPECT_EQ(d.copyLevel(0), 1u);
    EXPECT_EQ(d.building().levels[1].name, "Ισόγειο 2");
    EXPECT_EQ(d.building().levels[1].rooms, d.building().levels[0].rooms);

    // the first wall goes: its window is set in none, the door's wall moves up
    d.removeSurface(0, 0, 0);
    const auto &s = d.building().levels[0].rooms[0].surfaces;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].inWall, -1);
    EXPECT_EQ(s[2].inWall, 1);
    EXPECT_FALSE(BuildingFault(d.building()));
}

class RoomsDocumentFile : public test::TempFolderTest {};

TEST_F(RoomsDocumentFile, SavedRoomsReadBackAndTheMarkClears) {
    RoomsDocument d = TwoWalls();
    ASSERT_TRUE(d.changed());
    ASSERT_FALSE(d.save(dir));
    EXPECT_FALSE(d.changed());
    const RoomsRead read = ReadRooms(dir);
    ASSERT_TRUE(read.building);
    EXPECT_TRUE(*read.building == d.building());
}
