#include "heatload/roomsdocument.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "foundation/powerunits.h"
#include "heatload/roomsfile.h"
#include "heatload/roomsunits.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace {

constexpr ColumnInfo kLevelColumns[kLevelColCount] = {
    {"ΕΠΙΠΕΔΟ", true, false, false, 0},
    {"Στάθμη [m]", true, false, true, 2},
    {"ΦHL [W]", false, false, true, 0},
    {"ΦHL [kcal/h]", false, false, true, 0},
};

constexpr ColumnInfo kRoomColumns[kRoomColCount] = {
    {"ΧΩΡΟΣ", true, false, false, 0},        {"ΧΡΗΣΗ", true, true, false, 0},
    {"θint [°C]", true, false, true, 1},     {"Εμβ. [m²]", true, false, true, 2},
    {"Ύψος [m]", true, false, true, 2},      {"Όγκος [m³]", false, false, true, 1},
    {"nmin [1/h]", true, false, true, 2},    {"Θερ- μαίν.", true, true, false, 0},
    {"Ανα- θέρμ.", true, true, false, 0},    {"Προσ. [m³/h]", true, false, true, 1},
    {"θ προσ. [°C]", true, false, true, 1},  {"Απαγ. [m³/h]", true, false, true, 1},
    {"ΦT [W]", false, false, true, 0},       {"ΦV [W]", false, false, true, 0},
    {"ΦRH [W]", false, false, true, 0},      {"ΦHL [W]", false, false, true, 0},
    {"ΦHL [kcal/h]", false, false, true, 0},
};

constexpr ColumnInfo kSurfaceColumns[kSurfaceColCount] = {
    {"ΕΙΔΟΣ", true, true, false, 0},
    {"Προσ.", true, true, false, 0},
    {"Σε σειρά", true, false, true, 0},
    {"Πλάτος [m]", true, false, true, 2},
    {"Ύψος [m]", true, false, true, 2},
    {"Εμβ. [m²]", true, false, true, 2},
    {"Πλή- θος", true, false, true, 0},
    {"Κατα- σκευή", true, true, false, 0},
    {"U [W/m²K]", true, false, true, 3},
    {"Θερμο- γέφυρες", true, true, false, 0},
    {"ΔU ή ψ", true, false, true, 3},
    {"Μήκος l [m]", true, false, true, 2},
    {"Μη θερμαιν. χώρος", true, true, false, 0},
    {"θ άλλου [°C]", true, false, true, 1},
    {"Βάθος [m]", true, false, true, 2},
    {"A καθ. [m²]", false, false, true, 2},
    {"H [W/K]", false, false, true, 2},
    {"Φ [W]", false, false, true, 0},
};

// The short captions the tables show of the kinds of surface and of the
// unheated spaces (their full captions in heatload/heatloaddefaults.cpp);
// a text typed may be either.
constexpr const char *kKindShort[kSurfaceKindCount] = {
    "Εξωτ. τοίχος", "Κούφωμα",      "Στέγη - δώμα", "Δάπ./ύπαιθρο", "Δάπ./έδαφος",
    "Τοίχος/μ.θ.",  "Δάπ./μ.θ.",    "Οροφή/μ.θ.",   "Τοίχος/θ.χ.",  "Δάπ./θ.χ.",
    "Οροφή/θ.χ.",   "Τοίχος/γείτ.", "Δάπ./γείτ.",   "Οροφή/γείτ.",
};
constexpr const char *kSpaceShort[kUnheatedFactorCount + 1] = {
    "1 εξωτ. τοίχος",  "2+ εξωτ. τοίχοι", "2+ τοίχ., εξώθ.", "3 εξωτ. τοίχοι", "Υπόγ. χ. παράθ.",
    "Υπόγ. μ. παράθ.", "Στέγη αεριζ.",    "Στέγη χ. μόν.",   "Στέγη μ. μόν.",  "Εσωτ. κυκλοφ.",
    "Ανοικτή κυκλοφ.", "Κενό υπό δάπ.",   "Δοσμένη θ",
};

constexpr const char *kYesNo[2] = {"ΟΧΙ", "ΝΑΙ"};
constexpr const char *kBridgeCaptions[3] = {"Πρότυπο", "ΔU", "ψ·l"};
constexpr const char *kShieldingCaptions[3] = {"ΧΩΡΙΣ", "ΜΕΤΡΙΑ", "ΙΣΧΥΡΗ"};

std::string Number(double v, int decimals, const Separators &seps) {
    return FormatPattern(v, decimals, true, seps);
}

// A typed number; an empty text is `empty` (nothing: the field's own
// default).
struct Typed {
    bool ok = false;
    bool empty = false;
    double value = 0;
};
Typed Read(std::string_view text, const Separators &seps, bool whole) {
    const TypedNumber n = ReadTypedNumber(text, seps, whole);
    if (n.reading == TypedReading::Empty)
        return {true, true, 0};
    if (!n.ok())
        return {};
    return {true, false, n.value};
}

std::string NotANumber(std::string_view text, bool whole) {
    return "Το «" + std::string(text) + "» δεν είναι " + (whole ? "ακέραιος αριθμός." : "αριθμός.");
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The index of `text` among `captions`, or -1.
template <typename Captions>
int ChoiceOf(const Captions &captions, std::string_view text) {
    const std::string t = Trimmed(text);
    int i = 0;
    for (const auto &c : captions) {
        if (t == std::string_view(c))
            return i;
        ++i;
    }
    return -1;
}

std::string NotInList(std::string_view text) {
    return "Το «" + std::string(text) + "» δεν είναι μία από τις επιλογές του καταλόγου.";
}

// The name of a copy, apart from every name `taken` holds: "<name> 2",
// "<name> 3", ...
template <typename Taken>
std::string CopyName(const std::string &name, const Taken &taken) {
    for (int n = 2;; ++n) {
        const std::string candidate = name + " " + std::to_string(n);
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const auto &item) { return item.name == candidate; }))
            return candidate;
    }
}

} // namespace

const ColumnInfo &LevelColumn(LevelCol c) {
    return kLevelColumns[static_cast<std::size_t>(c)];
}
const ColumnInfo &RoomColumn(RoomCol c) {
    return kRoomColumns[static_cast<std::size_t>(c)];
}
const ColumnInfo &SurfaceColumn(SurfaceCol c) {
    return kSurfaceColumns[static_cast<std::size_t>(c)];
}

std::vector<std::string> RoomChoices(RoomCol c) {
    std::vector<std::string> out;
    if (c == RoomCol::Use)
        for (const RoomUseInfo &u : kRoomUses)
            out.emplace_back(u.caption);
    if (c == RoomCol::Heated || c == RoomCol::Reheat)
        out.assign(std::begin(kYesNo), std::end(kYesNo));
    return out;
}

std::vector<std::string> SurfaceChoices(SurfaceCol c, const Constructions &catalogue) {
    std::vector<std::string> out;
    switch (c) {
    case SurfaceCol::Kind:
        out.assign(std::begin(kKindShort), std::end(kKindShort));
        break;
    case SurfaceCol::Orientation:
        for (std::size_t o = 0; o < kOrientationCount; ++o)
            out.emplace_back(OrientationCaption(static_cast<Orientation>(o)));
        break;
    case SurfaceCol::Construction:
        out.emplace_back();
        for (const Construction &k : catalogue.entries)
            out.push_back(k.name);
        break;
    case SurfaceCol::Bridge:
        out.assign(std::begin(kBridgeCaptions), std::end(kBridgeCaptions));
        break;
    case SurfaceCol::Space:
        out.assign(std::begin(kSpaceShort), std::end(kSpaceShort));
        break;
    default:
        break;
    }
    return out;
}

const char *ShieldingCaption(Shielding s) {
    return kShieldingCaptions[static_cast<std::size_t>(s)];
}

RoomsDocument::RoomsDocument(Building building, Constructions catalogue)
    : building_(std::move(building)), catalogue_(std::move(catalogue)) {
    freshIds();
    nameStored();
    recalculate();
}

RoomsDocument::RoomsDocument(Building building, Constructions catalogue, BuildingChecked checked)
    : building_(std::move(building)), catalogue_(std::move(catalogue)),
      loads_(RoomLoads(building_, checked)) {
    freshIds();
    nameStored();
}

void RoomsDocument::freshIds() {
    ids_.assign(building_.levels.size(), {});
    idsFollowRows();
}

void RoomsDocument::idsFollowRows() {
    // an edit makes rows only past the last
    ids_.resize(building_.levels.size());
    for (std::size_t l = 0; l < ids_.size(); ++l)
        while (ids_[l].size() < building_.levels[l].rooms.size())
            ids_[l].push_back(newId());
}

void RoomsDocument::nameStored() {
    named_.clear();
    std::set<std::pair<std::string, std::string>> taken;
    for (std::size_t l = 0; l < building_.levels.size(); ++l)
        for (std::size_t r = 0; r < building_.levels[l].rooms.size(); ++r) {
            std::pair<std::string, std::string> names{building_.levels[l].name,
                                                      building_.levels[l].rooms[r].name};
            // the first room of a name in its level is the one the name stands for
            if (taken.insert(names).second)
                named_.emplace(ids_[l][r], std::move(names));
        }
}

std::vector<RoomRename> RoomsDocument::renames() const {
    std::vector<RoomRename> out;
    for (std::size_t l = 0; l < building_.levels.size(); ++l)
        for (std::size_t r = 0; r < building_.levels[l].rooms.size(); ++r) {
            const auto it = named_.find(ids_[l][r]);
            if (it == named_.end())
                continue;
            const std::string &level = building_.levels[l].name, &room = building_.levels[l].rooms[r].name;
            if (it->second.first != level || it->second.second != room)
                out.push_back(RoomRename{it->second.first, it->second.second, level, room});
        }
    return out;
}

void RenameRooms(Building &building, const std::vector<RoomRename> &renames) {
    // every room found by its names before any is renamed
    struct Found {
        Level *level;
        Room *room;
        const RoomRename *rename;
    };
    std::vector<Found> found;
    for (const RoomRename &rename : renames)
        for (Level &level : building.levels) {
            if (level.name != rename.fromLevel)
                continue;
            const auto room = std::find_if(level.rooms.begin(), level.rooms.end(),
                                           [&](const Room &r) { return r.name == rename.fromRoom; });
            if (room != level.rooms.end()) {
                found.push_back(Found{&level, &*room, &rename});
                break;
            }
        }
    for (const Found &f : found) {
        f.level->name = f.rename->toLevel;
        f.room->name = f.rename->toRoom;
    }
}

void RoomsDocument::recalculate() {
    loads_ = RoomLoads(building_);
}

RoomsEdit RoomsDocument::changedBy(bool edited) {
    if (edited) {
        changed_ = true;
        recalculate();
    }
    return {};
}

Room *RoomsDocument::room(std::size_t level, std::size_t r) {
    if (level >= building_.levels.size() || r >= building_.levels[level].rooms.size())
        return nullptr;
    return &building_.levels[level].rooms[r];
}

// ---- the building ----------------------------------------------------------------

namespace {

struct BuildingFieldPlace {
    double Building::*number = nullptr;
    int Building::*whole = nullptr;
    int decimals = 1;
};
BuildingFieldPlace PlaceOf(BuildingField f) {
    switch (f) {
    case BuildingField::Outdoor:
        return {&Building::outdoor, nullptr, 1};
    case BuildingField::MeanOutdoor:
        return {&Building::meanOutdoor, nullptr, 1};
    case BuildingField::N50:
        return {&Building::n50, nullptr, 2};
    case BuildingField::GroundArea:
        return {&Building::groundArea, nullptr, 2};
    case BuildingField::GroundPerimeter:
        return {&Building::groundPerimeter, nullptr, 2};
    case BuildingField::WallThickness:
        return {&Building::wallThickness, nullptr, 2};
    case BuildingField::NeighbourTemperature:
        return {&Building::neighbourTemperature, nullptr, 1};
    case BuildingField::Setback:
        return {nullptr, &Building::setback, 0};
    case BuildingField::HeatUpHours:
        return {nullptr, &Building::heatUpHours, 0};
    }
    return {};
}

// Takes `edited` in place of `into` when it can be kept.
RoomsEdit Keep(Building &into, Building &&edited) {
    if (const auto fault = BuildingFault(edited))
        return RoomsEdit::Refused(*fault);
    into = std::move(edited);
    return {};
}

// Row `i` of `rows`; the one past the last is made by `fresh` first.
template <typename Row, typename Fresh>
Row &RowOrNew(std::vector<Row> &rows, std::size_t i, Fresh fresh) {
    if (i == rows.size())
        rows.push_back(fresh());
    return rows[i];
}

} // namespace

template <typename Change>
RoomsEdit RoomsDocument::edit(Change &&change) {
    Building b = building_;
    if (std::optional<std::string> refused = change(b))
        return RoomsEdit::Refused(std::move(*refused));
    if (b == building_)
        return {};
    RoomsEdit e = Keep(building_, std::move(b));
    if (!e.ok)
        return e;
    idsFollowRows();
    changed_ = true;
    loads_ = RoomLoads(building_, BuildingChecked{}); // Keep has checked it
    return e;
}

std::string RoomsDocument::buildingText(BuildingField f, const Separators &seps) const {
    const BuildingFieldPlace p = PlaceOf(f);
    return p.number ? Number(building_.*p.number, p.decimals, seps) : Number(building_.*p.whole, 0, seps);
}

RoomsEdit RoomsDocument::setBuilding(BuildingField f, std::string_view text, const Separators &seps) {
    const BuildingFieldPlace p = PlaceOf(f);
    return edit([&](Building &b) -> std::optional<std::string> {
        const Typed t = Read(text, seps, p.whole != nullptr);
        if (!t.ok || t.empty)
            return NotANumber(text, p.whole != nullptr);
        if (p.number)
            b.*p.number = t.value;
        else
            b.*p.whole = static_cast<int>(t.value);
        return std::nullopt;
    });
}

void RoomsDocument::takeBuilding(Building building) {
    const bool differs = !(building == building_);
    building_ = std::move(building);
    if (differs) // rooms brought in whole are new rooms, found by their names
        freshIds();
    changedBy(differs);
    if (!differs)
        recalculate();
}

void RoomsDocument::setShielding(Shielding s) {
    changedBy(std::exchange(building_.shielding, s) != s);
}

void RoomsDocument::takePlace(const Place &place) {
    const bool edited = building_.outdoor != place.outdoor || building_.meanOutdoor != place.meanOutdoor;
    building_.outdoor = place.outdoor;
    building_.meanOutdoor = place.meanOutdoor;
    changedBy(edited);
}

void RoomsDocument::setGroundwaterNear(bool near) {
    changedBy(std::exchange(building_.groundwaterNear, near) != near);
}

std::string RoomsDocument::defaultText(const DefaultField &field, const Separators &seps) const {
    return Number(field.Of(building_.defaults), 3, seps);
}

RoomsEdit RoomsDocument::setDefault(const DefaultField &field, std::string_view text,
                                    const Separators &seps) {
    return edit([&](Building &b) -> std::optional<std::string> {
        const Typed t = Read(text, seps, false);
        if (!t.ok)
            return NotANumber(text, false);
        // an empty figure is the standard's again
        field.at(b.defaults) = t.empty ? field.Of(StandardDefaults()) : t.value;
        return std::nullopt;
    });
}

void RoomsDocument::restoreDefaults() {
    changedBy(std::exchange(building_.defaults, StandardDefaults()) != StandardDefaults());
}

// ---- levels --------------------------------------------------------------------------

std::string RoomsDocument::levelText(std::size_t level, LevelCol c, const Separators &seps) const {
    if (level >= building_.levels.size())
        return {};
    const Level &l = building_.levels[level];
    const LoadParts *load = level < loads_.levels.size() ? &loads_.levels[level].load : nullptr;
    switch (c) {
    case LevelCol::Name:
        return l.name;
    case LevelCol::Elevation:
        return Number(l.elevation, 2, seps);
    case LevelCol::Load:
        return load ? loadText(*load, false, seps) : std::string();
    case LevelCol::LoadKcal:
        return load ? loadText(*load, true, seps) : std::string();
    }
    return {};
}

RoomsEdit RoomsDocument::setLevel(std::size_t level, LevelCol c, std::string_view text,
                                  const Separators &seps) {
    if (level > building_.levels.size() || !LevelColumn(c).typed)
        return {};
    return edit([&](Building &b) -> std::optional<std::string> {
        Level &l = RowOrNew(b.levels, level, [&] {
            return Level{"Επίπεδο " + std::to_string(level + 1), 0, {}};
        });
        if (c == LevelCol::Name) {
            l.name = Trimmed(text);
            return std::nullopt;
        }
        const Typed t = Read(text, seps, false);
        if (!t.ok)
            return NotANumber(text, false);
        l.elevation = t.value;
        return std::nullopt;
    });
}

std::size_t RoomsDocument::copyLevel(std::size_t level) {
    if (level >= building_.levels.size())
        return level;
    Level copy = building_.levels[level];
    copy.name = CopyName(copy.name, building_.levels);
    std::vector<RoomId> ids;
    for (std::size_t r = 0; r < copy.rooms.size(); ++r)
        ids.push_back(newId());
    building_.levels.insert(building_.levels.begin() + static_cast<std::ptrdiff_t>(level) + 1,
                            std::move(copy));
    ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(level) + 1, std::move(ids));
    changedBy(true);
    return level + 1;
}

void RoomsDocument::removeLevel(std::size_t level) {
    if (level >= building_.levels.size())
        return;
    building_.levels.erase(building_.levels.begin() + static_cast<std::ptrdiff_t>(level));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(level));
    changedBy(true);
}

// ---- rooms ----------------------------------------------------------------------------

std::string RoomsDocument::roomText(std::size_t level, std::size_t r, RoomCol c,
                                    const Separators &seps) const {
    if (level >= building_.levels.size() || r >= building_.levels[level].rooms.size())
        return {};
    const Room &room = building_.levels[level].rooms[r];
    const RoomLoad *load = level < loads_.levels.size() && r < loads_.levels[level].rooms.size()
                               ? &loads_.levels[level].rooms[r]
                               : nullptr;
    switch (c) {
    case RoomCol::Name:
        return room.name;
    case RoomCol::Use:
        return kRoomUses[static_cast<std::size_t>(room.use)].caption;
    case RoomCol::Temperature:
        return Number(RoomTemperature(building_, room), 1, seps);
    case RoomCol::Area:
        return Number(room.floorArea, 2, seps);
    case RoomCol::Height:
        return Number(room.height, 2, seps);
    case RoomCol::Volume:
        return Number(room.floorArea * room.height, 1, seps);
    case RoomCol::AirChange:
        return Number(RoomAirChange(building_, room), 2, seps);
    case RoomCol::Heated:
        return kYesNo[room.heated ? 1 : 0];
    case RoomCol::Reheat:
        return kYesNo[room.reheat ? 1 : 0];
    case RoomCol::Supply:
        return Number(room.supply, 1, seps);
    case RoomCol::SupplyTemperature:
        return Number(room.supplyTemperature, 1, seps);
    case RoomCol::Extract:
        return Number(room.extract, 1, seps);
    case RoomCol::Transmission:
        return load ? Number(load->load.transmission, 0, seps) : std::string();
    case RoomCol::Ventilation:
        return load ? Number(load->load.ventilation, 0, seps) : std::string();
    case RoomCol::Reheating:
        return load ? Number(load->load.reheat, 0, seps) : std::string();
    case RoomCol::Load:
        return load ? loadText(load->load, false, seps) : std::string();
    case RoomCol::LoadKcal:
        return load ? loadText(load->load, true, seps) : std::string();
    }
    return {};
}

RoomsEdit RoomsDocument::setRoom(std::size_t level, std::size_t r, RoomCol c, std::string_view text,
                                 const Separators &seps) {
    if (level >= building_.levels.size() || r > building_.levels[level].rooms.size() || !RoomColumn(c).typed)
        return {};
    return edit([&](Building &b) -> std::optional<std::string> {
        Room &room = RowOrNew(b.levels[level].rooms, r, [&] {
            Room fresh;
            fresh.name = "Χώρος " + std::to_string(r + 1);
            return fresh;
        });
        if (RoomColumn(c).list) {
            const int i = ChoiceOf(RoomChoices(c), text);
            if (i < 0)
                return NotInList(text);
            if (c == RoomCol::Use)
                room.use = kRoomUses[static_cast<std::size_t>(i)].use;
            else if (c == RoomCol::Heated)
                room.heated = i == 1;
            else
                room.reheat = i == 1;
            return std::nullopt;
        }
        if (c == RoomCol::Name) {
            room.name = Trimmed(text);
            return std::nullopt;
        }
        const Typed t = Read(text, seps, false);
        if (!t.ok)
            return NotANumber(text, false);
        switch (c) {
        case RoomCol::Temperature: // empty: by the room's use
            room.temperature = t.empty ? std::nullopt : std::optional<double>(t.value);
            if (room.temperature &&
                *room.temperature == b.defaults.temperature[static_cast<size_t>(room.use)])
                room.temperature.reset();
            break;
        case RoomCol::AirChange:
            room.airChange = t.empty ? std::nullopt : std::optional<double>(t.value);
            if (room.airChange && *room.airChange == b.defaults.airChange[static_cast<size_t>(room.use)])
                room.airChange.reset();
            break;
        case RoomCol::Area:
            room.floorArea = t.value;
            break;
        case RoomCol::Height:
            room.height = t.value;
            break;
        case RoomCol::Supply:
            room.supply = t.value;
            break;
        case RoomCol::SupplyTemperature:
            room.supplyTemperature = t.empty ? 20 : t.value;
            break;
        case RoomCol::Extract:
            room.extract = t.value;
            break;
        default:
            break;
        }
        return std::nullopt;
    });
}

std::size_t RoomsDocument::copyRoom(std::size_t level, std::size_t r) {
    if (!room(level, r))
        return r;
    std::vector<Room> &rooms = building_.levels[level].rooms;
    Room copy = rooms[r];
    copy.name = CopyName(copy.name, rooms);
    rooms.insert(rooms.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(copy));
    ids_[level].insert(ids_[level].begin() + static_cast<std::ptrdiff_t>(r) + 1, newId());
    changedBy(true);
    return r + 1;
}

void RoomsDocument::removeRoom(std::size_t level, std::size_t r) {
    if (!room(level, r))
        return;
    std::vector<Room> &rooms = building_.levels[level].rooms;
    rooms.erase(rooms.begin() + static_cast<std::ptrdiff_t>(r));
    ids_[level].erase(ids_[level].begin() + static_cast<std::ptrdiff_t>(r));
    changedBy(true);
}

// ---- surfaces ----------------------------------------------------------------------------

std::string RoomsDocument::surfaceText(std::size_t level, std::size_t r, std::size_t s, SurfaceCol c,
                                       const Separators &seps) const {
    if (level >= building_.levels.size() || r >= building_.levels[level].rooms.size() ||
        s >= building_.levels[level].rooms[r].surfaces.size())
        return {};
    const Surface &f = building_.levels[level].rooms[r].surfaces[s];
    const RoomLoad *room = level < loads_.levels.size() && r < loads_.levels[level].rooms.size()
                               ? &loads_.levels[level].rooms[r]
                               : nullptr;
    const SurfaceLoad *load = room && s < room->surfaces.size() ? &room->surfaces[s] : nullptr;
    const Boundary boundary = KindInfo(f.kind).boundary;
    switch (c) {
    case SurfaceCol::Kind:
        return kKindShort[static_cast<std::size_t>(f.kind)];
    case SurfaceCol::Orientation:
        return OrientationCaption(f.orientation);
    case SurfaceCol::Wall:
        return f.inWall >= 0 ? std::to_string(f.inWall + 1) : std::string();
    case SurfaceCol::Width:
        return f.area ? std::string() : Number(f.width, 2, seps);
    case SurfaceCol::Height:
        return f.area ? std::string() : Number(f.height, 2, seps);
    case SurfaceCol::Area:
        return f.area ? Number(*f.area, 2, seps) : std::string();
    case SurfaceCol::Count:
        return std::to_string(f.count);
    case SurfaceCol::Construction:
        return f.construction;
    case SurfaceCol::U:
        return Number(f.u, 3, seps);
    case SurfaceCol::Bridge:
        return kBridgeCaptions[static_cast<std::size_t>(f.bridge)];
    case SurfaceCol::BridgeValue:
        if (f.bridge == BridgeMode::Addition)
            return Number(f.bridgeAddition, 3, seps);
        if (f.bridge == BridgeMode::Linear)
            return Number(f.psi, 3, seps);
        return Number(building_.defaults.bridge[static_cast<std::size_t>(f.kind)], 3, seps);
    case SurfaceCol::BridgeLength:
        return f.bridge == BridgeMode::Linear ? Number(f.psiLength, 2, seps) : std::string();
    case SurfaceCol::Space:
        return boundary == Boundary::Unheated ? kSpaceShort[static_cast<std::size_t>(f.space)] : "";
    case SurfaceCol::OtherTemperature:
        return boundary == Boundary::Heated ||
                       (boundary == Boundary::Unheated && f.space == UnheatedSpace::GivenTemperature)
                   ? Number(f.otherTemperature, 1, seps)
                   : std::string();
    case SurfaceCol::Depth:
        return boundary == Boundary::Ground ? Number(f.depth, 2, seps) : std::string();
    case SurfaceCol::NetArea:
        return load ? Number(load->area, 2, seps) : std::string();
    case SurfaceCol::H:
        return load ? Number(load->h, 2, seps) : std::string();
    case SurfaceCol::Load:
        return load ? Number(load->load, 0, seps) : std::string();
    }
    return {};
}

RoomsEdit RoomsDocument::setSurface(std::size_t level, std::size_t r, std::size_t s, SurfaceCol c,
                                    std::string_view text, const Separators &seps) {
    if (!room(level, r) || s > room(level, r)->surfaces.size() || !SurfaceColumn(c).typed)
        return {};
    return edit([&](Building &b) -> std::optional<std::string> {
        Surface &f = RowOrNew(b.levels[level].rooms[r].surfaces, s, [] { return Surface{}; });
        const ColumnInfo &info = SurfaceColumn(c);
        if (info.list) {
            const std::vector<std::string> choices = SurfaceChoices(c, catalogue_);
            int i = ChoiceOf(choices, text);
            if (i < 0 && c == SurfaceCol::Kind) // the full caption typed
                for (std::size_t k = 0; k < kSurfaceKindCount; ++k)
                    if (Trimmed(text) == kSurfaceKinds[k].caption)
                        i = static_cast<int>(k);
            if (i < 0 && c == SurfaceCol::Space)
                for (std::size_t k = 0; k < kUnheatedSpaces.size(); ++k)
                    if (Trimmed(text) == kUnheatedSpaces[k].caption)
                        i = static_cast<int>(k);
            if (c == SurfaceCol::Construction && i < 0 && catalogue_.Find(Trimmed(text)) == nullptr) {
                // a name of no construction of the catalogue: kept with the U typed
                f.construction = Trimmed(text);
            } else if (i < 0) {
                return NotInList(text);
            } else {
                const auto at = static_cast<std::size_t>(i);
                switch (c) {
                case SurfaceCol::Kind:
                    f.kind = kSurfaceKinds[at].kind;
                    if (f.kind != SurfaceKind::Opening)
                        f.inWall = -1;
                    break;
                case SurfaceCol::Orientation:
                    f.orientation = static_cast<Orientation>(at);
                    break;
                case SurfaceCol::Construction:
                    f.construction = choices[at];
                    if (const Construction *k = catalogue_.Find(f.construction))
                        f.u = k->u;
                    break;
                case SurfaceCol::Bridge:
                    f.bridge = static_cast<BridgeMode>(at);
                    break;
                case SurfaceCol::Space:
                    f.space = kUnheatedSpaces[at].space;
                    break;
                default:
                    break;
                }
            }
        } else {
            const bool whole = c == SurfaceCol::Count || c == SurfaceCol::Wall;
            const Typed t = Read(text, seps, whole);
            if (!t.ok)
                return NotANumber(text, whole);
            switch (c) {
            case SurfaceCol::Wall:
                f.inWall = t.empty ? -1 : static_cast<int>(t.value) - 1;
                if (!t.empty)
                    f.kind = SurfaceKind::Opening;
                break;
            case SurfaceCol::Width:
                f.width = t.value;
                f.area.reset();
                break;
            case SurfaceCol::Height:
                f.height = t.value;
                f.area.reset();
                break;
            case SurfaceCol::Area:
                f.area = t.empty ? std::nullopt : std::optional<double>(t.value);
                break;
            case SurfaceCol::Count:
                f.count = t.empty ? 1 : static_cast<int>(t.value);
                break;
            case SurfaceCol::U:
                f.u = t.value;
                break;
            case SurfaceCol::BridgeValue:
                if (f.bridge == BridgeMode::Default)
                    f.bridge = BridgeMode::Addition;
                (f.bridge == BridgeMode::Linear ? f.psi : f.bridgeAddition) = t.value;
                break;
            case SurfaceCol::BridgeLength:
                f.bridge = BridgeMode::Linear;
                f.psiLength = t.value;
                break;
            case SurfaceCol::OtherTemperature:
                f.otherTemperature = t.value;
                break;
            case SurfaceCol::Depth:
                f.depth = t.value;
                break;
            default:
                break;
            }
        }
        return std::nullopt;
    });
}

void RoomsDocument::removeSurface(std::size_t level, std::size_t r, std::size_t s) {
    Room *at = room(level, r);
    if (!at || s >= at->surfaces.size())
        return;
    at->surfaces.erase(at->surfaces.begin() + static_cast<std::ptrdiff_t>(s));
    const int gone = static_cast<int>(s);
    for (Surface &f : at->surfaces) {
        if (f.inWall == gone)
            f.inWall = -1;
        else if (f.inWall > gone)
            --f.inWall;
    }
    changedBy(true);
}

std::string RoomsDocument::loadText(const LoadParts &parts, bool inUnit, const Separators &seps) const {
    return inUnit ? RoomsUnitText(RoomsTotalInUnit(parts, units_), units_, seps)
                  : Number(parts.total(), 0, seps);
}

std::optional<std::string> RoomsDocument::save(const std::filesystem::path &programFolder,
                                               const RoomsStoreBeside &beside) {
    const std::vector<RoomRename> renamed = renames();
    if (renamed.empty() || !beside.more) {
        if (auto fault = WriteRooms(programFolder, building_))
            return fault;
    } else {
        if (auto fault = BuildingFault(building_))
            return fault;
        FileCommit change(programFolder);
        try {
            AddRoomsStep(change, programFolder, building_);
            beside.more(change, renamed);
        } catch (...) {
            std::error_code ec; // the scratch file written for nothing
            std::filesystem::remove(programFolder / (std::string("~") + kRoomsFile), ec);
            throw;
        }
        if (!change.empty())
            change.commit();
    }
    nameStored();
    changed_ = false;
    if (!renamed.empty() && beside.stored)
        beside.stored(renamed);
    return std::nullopt;
}

} // namespace tervan
