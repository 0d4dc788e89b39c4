// The bodies of the loop sheets and the rooms they heat: each body row may
// name a room of the study's building (heatload/building.h), and then its
// load is its share of the room's design heat load and its room
// temperature the room's.  The links are kept in a versioned side file of
// the study: "ROOMLINKS.TMP" in the program folder while the study is open,
// "<name>.rml" beside the saved set.  A study whose bodies name no room has
// no such file, so that its files are those of a program without rooms.
//
// The file, lines of tab-separated fields, numbers in the file form of
// foundation/cnumbers.h:
//
//   TERVAN ROOMLINKS 1
//   body  sheet  row  level  room  share
//
// one line per body that names a room, in sheet and row order; "share" is
// the body's share of the room's load in per cent, empty for an equal
// share with the room's other bodies that have none typed.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/numbers.h"
#include "heatload/building.h"
#include "heatload/roomloads.h"
#include "heatload/roomsdocument.h"
#include "sheets/sheetstore.h"

namespace tervan {

inline constexpr const char *kRoomLinksFile = "ROOMLINKS.TMP";
inline constexpr const char *kRoomLinksExtension = ".rml";
inline constexpr int kRoomLinksVersion = 1;
// The most bytes a links' file may hold: a line of a few dozen bytes (two
// names of up to a hundred) for each of the largest study's 32.760 bodies,
// with room to spare; a larger one is damaged and refused before it is read.
inline constexpr std::uint64_t kMostRoomLinksFileBytes = std::uint64_t{16} << 20;

// A room of the building, by its level's name and its own.
struct RoomRef {
    std::string level, room;
    auto operator<=>(const RoomRef &) const = default;
};

// A body row of the study: its sheet number and row (1..8).
struct BodyKey {
    std::int16_t sheet = 0;
    int row = 0;
    auto operator<=>(const BodyKey &) const = default;
};

struct RoomLink {
    RoomRef room;
    std::optional<double> share; // per cent of the room's load; none: equal
    bool operator==(const RoomLink &) const = default;
};

struct RoomLinks {
    std::map<BodyKey, RoomLink> bodies;

    const RoomLink *of(std::int16_t sheet, int row) const;
    // The rows of sheet `sheet` moved as the sheet's rows do.
    void rowsSwapped(std::int16_t sheet, int a, int b);
    void rowDeleted(std::int16_t sheet, int row); // the rows below move up
    void sheetCleared(std::int16_t sheet);
    // Sheet `sheet` deleted: the links of the sheets after it move down one
    // number, as the sheets do.
    void sheetDeleted(std::int16_t sheet);
    // Rooms renamed in the rooms' window: a link naming a room by the name
    // it had names it by the name it has now; the renames are taken at once
    // (two rooms may swap their names).
    void roomsRenamed(const std::vector<RoomRename> &renames);
    bool operator==(const RoomLinks &) const = default;
};

// ---- the side file ------------------------------------------------------------

// The file's text; empty when no body names a room.
std::string RoomLinksBytes(const RoomLinks &links);

// A file read: empty links when there is none; `refused` when it is there
// but damaged, too large or of a later version, and then `message` tells so
// (Greek, naming `file`) and no link of it is taken.
struct RoomLinksRead {
    RoomLinks links;
    bool refused = false;
    bool laterVersion = false;
    bool tooLarge = false;
    std::string message;
};
RoomLinksRead ParseRoomLinks(std::string_view bytes, const std::string &file = kRoomLinksFile);
RoomLinksRead ReadRoomLinksFile(const std::filesystem::path &file);
// The open study's, in the program folder.
RoomLinksRead ReadRoomLinks(const std::filesystem::path &programFolder);
// Writes the open study's links through the folder's one all-or-nothing
// change (removes the file when no body names a room).  A file of a later
// version is never written over.  Throws RecordFileError when it cannot be
// written; the file is then as it was.
void WriteRoomLinks(const std::filesystem::path &programFolder, const RoomLinks &links);
// The stored links of the bodies whose rooms were renamed, named anew in
// `change`, the rooms' store (RoomsStoreBeside): the rooms' file and the
// links' file change together or not at all.  A links' file refused as
// damaged is left as it is (its bodies keep their loads, as the rooms'
// check tells); one of a later version stops the store (RecordFileError),
// so that no body is left naming a room by a name it no longer has.
void AddRenamedLinks(FileCommit &change, const std::filesystem::path &programFolder,
                     const std::vector<RoomRename> &renames);
// Whether `bytes` may go into the open study as its links (the open of a
// saved set).
bool RoomLinksSideFileAccepted(std::string_view bytes);

// ---- the loads ------------------------------------------------------------------

// The rooms of a building in level order, as a list and the grid name them:
// «Ισόγειο / Σαλόνι».
std::string RoomText(const RoomRef &room);
std::vector<RoomRef> RoomsOf(const Building &building);
// The room a text of RoomText names (none for a text that names none).
std::optional<RoomRef> RoomOfText(const Building &building, std::string_view text);

// What a body that names a room takes from it.
struct BodyLoad {
    float load = 0;     // kcal/h, as its cell shows it (two decimals)
    float roomTemp = 0; // °C, the room's internal temperature
    double watts = 0;   // its share of the room's load, W
};
// Every linked body's load: the room's total load shared among the bodies
// that name it, each with a typed share taking that per cent, those without
// sharing equally what the typed shares leave (none below nothing).  A body
// naming a room the building does not have takes nothing and is left out.
std::map<BodyKey, BodyLoad> BodyLoadsFromRooms(const Building &building, const BuildingLoad &loads,
                                               const RoomLinks &links);

// ---- the rooms against the bodies ------------------------------------------

struct RoomCover {
    RoomRef room;
    double roomLoad = 0;   // kcal/h
    double bodiesLoad = 0; // kcal/h, the loads of its bodies as stored
    int bodies = 0;
};
struct RoomsCheck {
    std::vector<RoomRef> withoutBody;  // heated rooms with a load and no body
    std::vector<RoomCover> notCovered; // rooms whose bodies do not add up to their load
    std::vector<BodyKey> unknownRoom;  // bodies naming a room the building does not have
    bool empty() const { return withoutBody.empty() && notCovered.empty() && unknownRoom.empty(); }
};
// The rooms against the bodies' loads `bodyLoads` (kcal/h, as stored, for
// the linked bodies): a room whose bodies' loads differ from its own by more
// than their cells' rounding is listed.
RoomsCheck CheckRooms(const Building &building, const BuildingLoad &loads, const RoomLinks &links,
                      const std::map<BodyKey, float> &bodyLoads);
// What the user is told (Greek), the loads with `seps`; empty for nothing.
std::string RoomsCheckText(const RoomsCheck &check, const Separators &seps);

// ---- the rooms followed ------------------------------------------------------

// The rooms whose load or internal temperature differs between `before`
// and `after` (a room gone included), in the order of `before` then the new
// ones of `after`.
std::vector<RoomRef> ChangedRooms(const Building &before, const Building &after);

// Every linked body of the stored sheets given its room's share (load and
// room temperature) and, in the same change, the links written: a sheet
// whose stored figures change has its calculated marker cleared.  Returns
// the sheets marked (calculated before, now to be calculated again) and
// those whose loads changed.  Throws RecordFileError when it cannot; then
// nothing has changed.
struct RoomLoadsApplied {
    std::vector<std::int16_t> changed; // sheets whose stored loads changed
    std::vector<std::int16_t> marked;  // of them, those that were calculated
    std::vector<RoomRef> rooms;        // the rooms of the bodies whose loads changed
};
RoomLoadsApplied ApplyRoomLoads(const std::filesystem::path &programFolder, const Building &building,
                                const RoomLinks &links);

// The links written with the store of a sheet, in the store's one change
// (StoreSheetAndWater's `beside`): every linked body of the study, the
// sheet stored among them, given its share and room temperature, a sheet
// whose stored loads change given its total again and its calculated
// marker cleared, and the links' file written (without a building, the
// links' file alone).  It is kept while the store runs; applied() then
// tells the sheets it changed.
class RoomLoadsStore {
public:
    RoomLoadsStore(std::filesystem::path programFolder, const Building *building, const RoomLinks &links);
    ~RoomLoadsStore();
    RoomLoadsStore(const RoomLoadsStore &) = delete;
    RoomLoadsStore &operator=(const RoomLoadsStore &) = delete;
    StoreBeside beside();
    // The same with the deletion of stored sheet `deleted`
    // (DeleteSheetAndShares), the links given as they stay (numbered anew):
    // the stored bodies are read first.
    StoreBeside besideDeletion(std::int16_t deleted);
    RoomLoadsApplied applied() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What the user is told (Greek) when the links stored with sheet `sheet`
// gave the bodies of other sheets new shares (`applied`, of a
// RoomLoadsStore): the rooms and the sheets, to be calculated again; empty
// when no other sheet changed.
std::string ResharedText(std::int16_t sheet, const RoomLoadsApplied &applied);

// The same after sheet `deleted` was deleted: its bodies' rooms shared among
// the bodies left (`applied` numbers the sheets as they are after it); empty
// when no sheet changed.
std::string ResharedAfterDeletionText(std::int16_t deleted, const RoomLoadsApplied &applied);

// A change of the rooms followed (the rooms' window after a save): the
// bodies of the changed rooms take their new shares, their sheets are
// marked for a new calculation, and the user is told which (Greek, empty
// for nothing).  Throws RecordFileError when the sheets cannot be written.
struct RoomsFollowed {
    std::vector<RoomRef> rooms;       // the rooms changed
    std::vector<std::int16_t> marked; // the sheets whose loads changed
    std::string message;
};
RoomsFollowed FollowRooms(const std::filesystem::path &programFolder, const Building &before,
                          const Building &after);

// The building's load for the heat pump (kcal/h, ventilation counted once);
// none when the study has no rooms.
std::optional<double> RoomsBuildingLoad(const std::filesystem::path &programFolder);

} // namespace tervan
