// Rooms renamed in the rooms' window: the bodies that named them keep
// naming them, the links' file renamed in the rooms' own change, whatever
// else the user did to the rooms before storing them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "heatload/roomloads.h"
#include "heatload/roomsdocument.h"
#include "heatload/roomsfile.h"
#include "platform/recordcommit.h"
#include "sheets/roomlinks.h"
#include "sheets/sheetrecords.h"
#include "tests/sheets/handroom.h"
#include "tests/support/killedeverywhere.h"
#include "tests/support/killsteps.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

const Separators &kSeps = kGreekSeparators;
const std::string kGround = "Ισόγειο", kUpper = "Όροφος";

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using LinkRows = std::vector<std::tuple<std::int16_t, int, std::string, std::string>>;

RoomLinks LinksOf(const LinkRows &rows) {
    RoomLinks out;
    for (const auto &[sheet, row, level, room] : rows)
        out.bodies[BodyKey{sheet, row}] = RoomLink{RoomRef{level, room}, std::nullopt};
    return out;
}

// The links as stored before any rename: a body of sheet 1 in each room of
// the ground floor, one of sheet 2 in the living room upstairs.
const LinkRows kLinked = {
    {1, 1, kGround, "Σαλόνι"},
    {1, 2, kGround, "Κουζίνα"},
    {2, 1, kUpper, "Σαλόνι"},
};

void Rename(RoomsDocument &d, std::size_t level, std::size_t room, const std::string &name) {
    ASSERT_TRUE(d.setRoom(level, room, RoomCol::Name, name, kSeps).ok) << name;
}
void RenameLevel(RoomsDocument &d, std::size_t level, const std::string &name) {
    ASSERT_TRUE(d.setLevel(level, LevelCol::Name, name, kSeps).ok) << name;
}

} // namespace

// The hand building (tests/sheets/handroom.h) with a floor above whose one
// room is named as the ground floor's living room.
class RoomRenames : public test::TempFolderTest {
protected:
    static Building Before() {
        Building b = test::HandBuilding();
        Level upper = b.levels[0];
        upper.name = kUpper;
        upper.rooms.resize(1);
        upper.rooms[0].floorArea = 20; // a load of its own
        b.levels.push_back(upper);
        return b;
    }
    static void Study(const fs::path &folder) {
        fs::create_directories(folder);
        ASSERT_FALSE(WriteRooms(folder, Before()));
        WriteRoomLinks(folder, LinksOf(kLinked));
    }
    // The rooms' store as the main window gives it: the links renamed in it.
    static RoomsStoreBeside Beside(const fs::path &folder, std::vector<RoomRename> *told = nullptr) {
        RoomsStoreBeside b;
        b.more = [folder](FileCommit &change, const std::vector<RoomRename> &renames) {
            AddRenamedLinks(change, folder, renames);
        };
        b.stored = [told](const std::vector<RoomRename> &renames) {
            if (told)
                *told = renames;
        };
        return b;
    }
    static RoomsDocument Opened(const fs::path &folder) {
        return RoomsDocument(ReadRooms(folder).building.value_or(Building{}));
    }
    static std::string Files(const fs::path &folder) {
        return Slurp(folder / kRoomsFile) + "|" + Slurp(folder / kRoomLinksFile);
    }
};

// What the user did before storing, and the links stored after it.  With
// `keepLoads`, every body takes the load it took before; with `onlyNames`,
// the building is the one before with the renames told to the window taken
// into it (what the main window compares the rooms with afterwards).
TEST_F(RoomRenames, TheLinksFollowTheRoomsRenamedInTheRoomsOwnChange) {
    struct Case {
        const char *what;
        std::function<void(RoomsDocument &, const std::function<void()> &save)> edit;
        LinkRows expected;
        bool keepLoads = true;
        bool onlyNames = true;
    };
    const Case cases[] = {
        {"a room renamed",
         [](RoomsDocument &d, auto) { Rename(d, 0, 0, "Καθιστικό"); },
         {{1, 1, kGround, "Καθιστικό"}, {1, 2, kGround, "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}}},
        {"renamed, then a new room given the old name",
         [](RoomsDocument &d, auto) {
             Rename(d, 0, 0, "Καθιστικό");
             Rename(d, 0, 2, "Σαλόνι"); // typed into the row past the last
         },
         {{1, 1, kGround, "Καθιστικό"}, {1, 2, kGround, "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}},
         true,
         false},
        {"renamed, then another room given the old name",
         [](RoomsDocument &d, auto) {
             Rename(d, 0, 0, "Καθιστικό");
             Rename(d, 0, 1, "Σαλόνι");
         },
         {{1, 1, kGround, "Καθιστικό"}, {1, 2, kGround, "Σαλόνι"}, {2, 1, kUpper, "Σαλόνι"}}},
        {"two rooms swap their names",
         [](RoomsDocument &d, auto) {
             Rename(d, 0, 0, "Κουζίνα");
             Rename(d, 0, 1, "Σαλόνι");
         },
         {{1, 1, kGround, "Κουζίνα"}, {1, 2, kGround, "Σαλόνι"}, {2, 1, kUpper, "Σαλόνι"}}},
        {"a level renamed",
         [](RoomsDocument &d, auto) { RenameLevel(d, 0, "Ισόγειο Α"); },
         {{1, 1, "Ισόγειο Α", "Σαλόνι"}, {1, 2, "Ισόγειο Α", "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}}},
        {"two levels swap their names",
         [](RoomsDocument &d, auto) {
             RenameLevel(d, 0, kUpper);
             RenameLevel(d, 1, kGround);
         },
         {{1, 1, kUpper, "Σαλόνι"}, {1, 2, kUpper, "Κουζίνα"}, {2, 1, kGround, "Σαλόνι"}}},
        {"a rename undone before the store",
         [](RoomsDocument &d, auto) {
             Rename(d, 0, 0, "Καθιστικό");
             Rename(d, 0, 0, "Σαλόνι");
         },
         kLinked},
        {"renamed, stored, renamed again",
         [](RoomsDocument &d, const std::function<void()> &save) {
             Rename(d, 0, 0, "Καθιστικό");
             save();
             Rename(d, 0, 0, "Σάλα");
         },
         {{1, 1, kGround, "Σάλα"}, {1, 2, kGround, "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}}},
        {"a room copied: the copy renamed has no bodies",
         [](RoomsDocument &d, auto) {
             ASSERT_EQ(d.copyRoom(0, 0), 1u);
             Rename(d, 0, 1, "Γραφείο");
         },
         kLinked, true, false},
        {"a room copied, the original renamed",
         [](RoomsDocument &d, auto) {
             d.copyRoom(0, 0);
             Rename(d, 0, 0, "Καθιστικό");
         },
         {{1, 1, kGround, "Καθιστικό"}, {1, 2, kGround, "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}},
         true,
         false},
        {"a level copied, the copy given the original's name",
         [](RoomsDocument &d, auto) {
             d.copyLevel(0);
             RenameLevel(d, 0, "Παλιό");
             RenameLevel(d, 1, kGround);
         },
         // the bodies named the rooms of the level renamed
         {{1, 1, "Παλιό", "Σαλόνι"}, {1, 2, "Παλιό", "Κουζίνα"}, {2, 1, kUpper, "Σαλόνι"}},
         true,
         false},
        {"the second of two rooms of one name renamed: the bodies named the first",
         [](RoomsDocument &d, const std::function<void()> &save) {
             d.copyRoom(0, 0);
             Rename(d, 0, 1, "Σαλόνι");
             save(); // two rooms «Σαλόνι», the first the one named
             Rename(d, 0, 1, "Γραφείο");
         },
         kLinked, true, false},
        {"a room removed: its bodies name a room gone, as they did",
         [](RoomsDocument &d, auto) {
             d.removeRoom(0, 0);
             Rename(d, 0, 0, "Μαγειρείο");
         },
         {{1, 1, kGround, "Σαλόνι"}, {1, 2, kGround, "Μαγειρείο"}, {2, 1, kUpper, "Σαλόνι"}},
         false,
         false},
        {"a building brought in whole is found by its names",
         [](RoomsDocument &d, auto) {
             Building b = d.building();
             b.levels[0].rooms[0].name = "Καθιστικό";
             d.takeBuilding(b);
         },
         kLinked, false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const fs::path folder = dir / std::to_string(++n);
        Study(folder);
        const std::string before = Files(folder);
        RoomsDocument d = Opened(folder);
        std::vector<RoomRename> told;
        c.edit(d, [&] { ASSERT_FALSE(d.save(folder, Beside(folder, &told))) << c.what; });
        const Building saved = ReadRooms(folder).building.value_or(Building{});
        int commits = 0;
        told.clear();
        SetCommitHookForTest([&](const char *step) { commits += std::string(step) == "committed"; });
        ASSERT_FALSE(d.save(folder, Beside(folder, &told))) << c.what;
        SetCommitHookForTest({});

        const RoomLinks links = ReadRoomLinks(folder).links;
        EXPECT_EQ(links, LinksOf(c.expected)) << c.what;
        EXPECT_EQ(ReadRooms(folder).building, d.building()) << c.what;
        EXPECT_TRUE(d.renames().empty()) << c.what;
        EXPECT_FALSE(d.changed()) << c.what;
        if (!told.empty()) { // the rooms and the links in one change
            EXPECT_EQ(commits, 1) << c.what;
        }
        if (LinksOf(c.expected) == LinksOf(kLinked) && d.building() == Before()) {
            EXPECT_EQ(Files(folder), before) << c.what;
        }
        if (c.keepLoads) {
            const BuildingLoad after = RoomLoads(d.building());
            EXPECT_EQ(BodyLoadsFromRooms(d.building(), after, links).size(), 3u) << c.what;
            const auto loads = [](const std::map<BodyKey, BodyLoad> &m) {
                std::map<BodyKey, std::pair<float, float>> out;
                for (const auto &[k, b] : m)
                    out[k] = {b.load, b.roomTemp};
                return out;
            };
            EXPECT_EQ(loads(BodyLoadsFromRooms(d.building(), after, links)),
                      loads(BodyLoadsFromRooms(Before(), RoomLoads(Before()), LinksOf(kLinked))))
                << c.what;
            EXPECT_TRUE(CheckRooms(d.building(), after, links, {}).unknownRoom.empty()) << c.what;
        }
        if (c.onlyNames) {
            Building renamed = saved;
            RenameRooms(renamed, told);
            EXPECT_EQ(renamed, d.building()) << c.what;
        }
    }
}

// A store that cannot be made leaves the rooms' file and the links' file
// as they were, and the window's rooms still to be stored: once the fault
// is gone, the store carries the links.
TEST_F(RoomRenames, AFailedStoreLeavesBothAsTheyWere) {
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> plant;
        std::function<void(const fs::path &)> clear;
    };
    const auto scratchFolder = [](const std::string &file) {
        return [file](const fs::path &f) {
            fs::create_directory(f / ("~" + file));
            std::ofstream(f / ("~" + file) / "x") << "x";
        };
    };
    const auto removeScratch = [](const std::string &file) {
        return [file](const fs::path &f) { fs::remove_all(f / ("~" + file)); };
    };
    const std::string later = "TERVAN ROOMLINKS 2\nbody\t1\t1\tΙσόγειο\tΣαλόνι\t\n";
    const Case cases[] = {
        {"the links' file of a later version",
         [&](const fs::path &f) { std::ofstream(f / kRoomLinksFile, std::ios::binary) << later; },
         [](const fs::path &f) {
             fs::remove(f / kRoomLinksFile);
             WriteRoomLinks(f, LinksOf(kLinked));
         }},
        {"the links' scratch file cannot be written", scratchFolder(kRoomLinksFile),
         removeScratch(kRoomLinksFile)},
        {"the rooms' scratch file cannot be written", scratchFolder(kRoomsFile), removeScratch(kRoomsFile)},
        {"the change's marker cannot be written", scratchFolder("COMMIT.NEW"), removeScratch("COMMIT.NEW")},
        {"the change stopped before its commit point",
         [](const fs::path &) {
             SetCommitHookForTest([](const char *step) {
                 if (std::string(step) == "marker written")
                     throw RecordFileError("stopped");
             });
         },
         [](const fs::path &) { SetCommitHookForTest({}); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        const fs::path folder = dir / std::to_string(++n);
        Study(folder);
        RoomsDocument d = Opened(folder);
        Rename(d, 0, 0, "Καθιστικό");
        c.plant(folder);
        const std::string before = Files(folder);
        std::vector<RoomRename> told;
        try {
            d.save(folder, Beside(folder, &told));
            ADD_FAILURE() << c.what << ": stored";
        } catch (const std::exception &e) {
            if (n == 1) { // the user is told why, in words of their own
                EXPECT_NE(std::string(e.what()).find("νεότερης έκδοσης"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(Files(folder), before) << c.what;
        EXPECT_FALSE(fs::exists(folder / kCommitMarker)) << c.what;
        EXPECT_TRUE(told.empty()) << c.what;
        EXPECT_TRUE(d.changed()) << c.what;
        c.clear(folder);

        ASSERT_FALSE(d.save(folder, Beside(folder, &told))) << c.what;
        EXPECT_EQ(told, (std::vector<RoomRename>{{kGround, "Σαλόνι", kGround, "Καθιστικό"}})) << c.what;
        EXPECT_EQ(ReadRoomLinks(folder).links.of(1, 1)->room, (RoomRef{kGround, "Καθιστικό"})) << c.what;
        for (const auto &e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string()[0], '~') << c.what << ": " << e.path();
    }

    // a damaged links' file is no link to carry: the rooms are stored, the
    // file left as it is for the rooms' check to tell
    const fs::path damaged = dir / "damaged";
    Study(damaged);
    const std::string bad = "TERVAN ROOMLINKS 1\nbody\tx\n";
    std::ofstream(damaged / kRoomLinksFile, std::ios::binary) << bad;
    RoomsDocument d = Opened(damaged);
    Rename(d, 0, 0, "Καθιστικό");
    ASSERT_FALSE(d.save(damaged, Beside(damaged)));
    EXPECT_EQ(ReadRooms(damaged).building, d.building());
    EXPECT_EQ(Slurp(damaged / kRoomLinksFile), bad);
}

// Killed at any step of the store, the study recovered holds the rooms and
// the links both as they were or both renamed, never a room renamed whose
// bodies name it by its old name.
TEST_F(RoomRenames, KilledAnywhereBothAreBeforeOrAfter) {
    const auto store = [](const fs::path &folder) {
        RoomsDocument d = Opened(folder);
        Rename(d, 0, 0, "Κουζίνα");
        Rename(d, 0, 1, "Σαλόνι");
        if (d.save(folder, Beside(folder)))
            throw RecordFileError("refused");
    };
    Study(dir);
    test::ExpectKilledAnywhereBeforeOrAfter(
        dir, [&](const fs::path &folder) { Study(folder); }, [&](const fs::path &folder) { store(folder); },
        [&](const fs::path &folder) { return Files(folder); });
}
