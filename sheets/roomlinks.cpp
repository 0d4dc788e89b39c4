#include "sheets/roomlinks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>

#include "foundation/powerunits.h"
#include "heatload/roomsfile.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "TERVAN ROOMLINKS ";
constexpr std::string_view kHeader = "TERVAN ROOMLINKS 1";
constexpr std::string_view kRoomSeparator = " / ";

RoomLinksRead Refused(const std::string &file, bool later, bool tooLarge) {
    RoomLinksRead out;
    out.refused = true;
    out.laterVersion = later;
    out.tooLarge = tooLarge;
    out.message = "Το αρχείο «" + file + "» με τους χώρους των θερμαντικών σωμάτων " +
                  SideRefusalWords(later      ? SideRefusal::LaterVersion
                                   : tooLarge ? SideRefusal::TooLarge
                                              : SideRefusal::Damaged) +
                  " και δεν διαβάστηκε· τα σώματα κρατούν τα φορτία που έχουν.";
    return out;
}

std::optional<int> WholeNumber(std::string_view f, int low, int high) {
    const std::optional<double> v = SideNumber(f);
    if (!v || *v != std::floor(*v) || *v < low || *v > high)
        return std::nullopt;
    return static_cast<int>(*v);
}

// The room `ref` names in the building and its load, or nothing.
struct FoundRoom {
    const Room *room = nullptr;
    const RoomLoad *load = nullptr;
};
using RoomIndex = std::map<RoomRef, FoundRoom>;
RoomIndex IndexRooms(const Building &b, const BuildingLoad &loads) {
    RoomIndex out;
    for (std::size_t l = 0; l < b.levels.size(); ++l)
        for (std::size_t r = 0; r < b.levels[l].rooms.size(); ++r) {
            const RoomLoad *load = l < loads.levels.size() && r < loads.levels[l].rooms.size()
                                       ? &loads.levels[l].rooms[r]
                                       : nullptr;
            // the first of two rooms of one name in a level is the one named
            out.try_emplace(RoomRef{b.levels[l].name, b.levels[l].rooms[r].name},
                            FoundRoom{&b.levels[l].rooms[r], load});
        }
    return out;
}

double RoomKcal(const FoundRoom &f) {
    return f.load && f.load->heated ? WattsToKcalPerHour(f.load->load.total()) : 0.0;
}

std::string SheetNumbers(const std::vector<std::int16_t> &sheets) {
    std::string out;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0)
            out += ", ";
        if (i == 12 && sheets.size() > 13) {
            out += "… (" + std::to_string(sheets.size()) + " φύλλα)";
            break;
        }
        out += std::to_string(sheets[i]);
    }
    return out;
}

std::string RoomNames(const std::vector<RoomRef> &rooms) {
    std::string out;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (i > 0)
            out += ", ";
        if (i == 12 && rooms.size() > 13) {
            out += "… (" + std::to_string(rooms.size()) + " χώροι)";
            break;
        }
        out += "«" + RoomText(rooms[i]) + "»";
    }
    return out;
}

} // namespace

// ---- the links ---------------------------------------------------------------------

const RoomLink *RoomLinks::of(std::int16_t sheet, int row) const {
    const auto it = bodies.find(BodyKey{sheet, row});
    return it == bodies.end() ? nullptr : &it->second;
}

void RoomLinks::rowsSwapped(std::int16_t sheet, int a, int b) {
    auto na = bodies.extract(BodyKey{sheet, a});
    auto nb = bodies.extract(BodyKey{sheet, b});
    if (!na.empty()) {
        na.key().row = b;
        bodies.insert(std::move(na));
    }
    if (!nb.empty()) {
        nb.key().row = a;
        bodies.insert(std::move(nb));
    }
}

void RoomLinks::rowDeleted(std::int16_t sheet, int row) {
    std::map<BodyKey, RoomLink> next;
    for (auto &[key, link] : bodies) {
        if (key.sheet == sheet && key.row == row)
            continue;
        BodyKey k = key;
        if (k.sheet == sheet && k.row > row)
            --k.row;
        next.emplace(k, std::move(link));
    }
    bodies = std::move(next);
}

void RoomLinks::sheetCleared(std::int16_t sheet) {
    std::erase_if(bodies, [sheet](const auto &e) { return e.first.sheet == sheet; });
}

void RoomLinks::sheetDeleted(std::int16_t sheet) {
    std::map<BodyKey, RoomLink> next;
    for (auto &[key, link] : bodies) {
        if (key.sheet == sheet)
            continue;
        BodyKey k = key;
        if (k.sheet > sheet)
            --k.sheet;
        next.emplace(k, std::move(link));
    }
    bodies = std::move(next);
}

void RoomLinks::roomsRenamed(const std::vector<RoomRename> &renames) {
    std::map<RoomRef, RoomRef> to;
    for (const RoomRename &r : renames)
        to.try_emplace(RoomRef{r.fromLevel, r.fromRoom}, RoomRef{r.toLevel, r.toRoom});
    for (auto &[key, link] : bodies)
        if (const auto it = to.find(link.room); it != to.end())
            link.room = it->second;
}

// ---- the side file ------------------------------------------------------------

std::string RoomLinksBytes(const RoomLinks &links) {
    if (links.bodies.empty())
        return {};
    std::string out(kHeader);
    out += '\n';
    for (const auto &[key, link] : links.bodies)
        out += "body\t" + std::to_string(key.sheet) + '\t' + std::to_string(key.row) + '\t' +
               link.room.level + '\t' + link.room.room + '\t' +
               (link.share ? SideNumberText(*link.share) : std::string()) + '\n';
    return out;
}

RoomLinksRead ParseRoomLinks(std::string_view bytes, const std::string &file) {
    if (SideVersion(bytes, kPrefix) > kRoomLinksVersion)
        return Refused(file, true, false);
    const std::optional<SideLines> body = SideBody(bytes, kHeader);
    if (!body || body->lines.empty())
        return Refused(file, false, false);
    RoomLinksRead out;
    for (std::string_view line : body->lines) {
        const std::vector<std::string_view> f = SideFields(line);
        if (f.size() != 6 || f[0] != "body")
            return Refused(file, false, false);
        const std::optional<int> sheet = WholeNumber(f[1], 1, 32767);
        const std::optional<int> row = WholeNumber(f[2], 1, kBodyRows);
        if (!sheet || !row || !SideNameAccepted(f[3]) || !SideNameAccepted(f[4]))
            return Refused(file, false, false);
        RoomLink link{RoomRef{std::string(f[3]), std::string(f[4])}, std::nullopt};
        if (!f[5].empty()) {
            link.share = SideNumber(f[5]);
            if (!link.share || *link.share < 0 || *link.share > 100)
                return Refused(file, false, false);
        }
        if (!out.links.bodies.emplace(BodyKey{static_cast<std::int16_t>(*sheet), *row}, std::move(link))
                 .second)
            return Refused(file, false, false); // a body named twice
    }
    return out;
}

RoomLinksRead ReadRoomLinksFile(const fs::path &file) {
    const std::string named = file.filename().string();
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(file, kMostRoomLinksFileBytes);
    } catch (const std::exception &) { // unreadable, too large, no memory
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        return Refused(named, false, !ec && size > kMostRoomLinksFileBytes);
    }
    if (!bytes)
        return {};
    return ParseRoomLinks(*bytes, named);
}

RoomLinksRead ReadRoomLinks(const fs::path &programFolder) {
    return ReadRoomLinksFile(programFolder / kRoomLinksFile);
}

namespace {

// The step of the links' file in `change`, when it changes; throws for a
// file of a later version.
void AddLinksStep(FileCommit &change, const fs::path &programFolder, const RoomLinks &links) {
    AddSideFileStep(change, programFolder, kRoomLinksFile, kPrefix, kRoomLinksVersion,
                    kMostRoomLinksFileBytes, RoomLinksBytes(links));
}

} // namespace

void WriteRoomLinks(const fs::path &programFolder, const RoomLinks &links) {
    FileCommit change(programFolder);
    AddLinksStep(change, programFolder, links);
    if (!change.empty())
        change.commit();
}

void AddRenamedLinks(FileCommit &change, const fs::path &programFolder,
                     const std::vector<RoomRename> &renames) {
    RoomLinksRead read = ReadRoomLinks(programFolder);
    if (read.laterVersion)
        throw RecordFileError("Το αρχείο «" + std::string(kRoomLinksFile) +
                              "» με τους χώρους των θερμαντικών σωμάτων " +
                              SideRefusalWords(SideRefusal::LaterVersion) +
                              "· τα σώματα θα έμεναν με τα ονόματα που είχαν οι χώροι πριν τη μετονομασία.");
    if (read.refused || read.links.bodies.empty())
        return;
    read.links.roomsRenamed(renames);
    AddLinksStep(change, programFolder, read.links);
}

bool RoomLinksSideFileAccepted(std::string_view bytes) {
    return bytes.size() <= kMostRoomLinksFileBytes && !ParseRoomLinks(bytes).refused;
}

// ---- the loads ------------------------------------------------------------------

std::string RoomText(const RoomRef &room) {
    return room.level + std::string(kRoomSeparator) + room.room;
}

std::vector<RoomRef> RoomsOf(const Building &building) {
    std::vector<RoomRef> out;
    for (const Level &level : building.levels)
        for (const Room &room : level.rooms)
            out.push_back(RoomRef{level.name, room.name});
    return out;
}

std::optional<RoomRef> RoomOfText(const Building &building, std::string_view text) {
    for (const RoomRef &r : RoomsOf(building))
        if (RoomText(r) == text)
            return r;
    return std::nullopt;
}

std::map<BodyKey, BodyLoad> BodyLoadsFromRooms(const Building &building, const BuildingLoad &loads,
                                               const RoomLinks &links) {
    const RoomIndex rooms = IndexRooms(building, loads);
    // the bodies of each room
    std::map<RoomRef, std::vector<std::pair<BodyKey, const RoomLink *>>> byRoom;
    for (const auto &[key, link] : links.bodies)
        if (rooms.count(link.room))
            byRoom[link.room].emplace_back(key, &link);
    std::map<BodyKey, BodyLoad> out;
    for (const auto &[ref, bodies] : byRoom) {
        const FoundRoom &found = rooms.at(ref);
        const double watts = found.load && found.load->heated ? found.load->load.total() : 0.0;
        const double temperature = RoomTemperature(building, *found.room);
        double typed = 0;
        int equal = 0;
        for (const auto &[key, link] : bodies) {
            if (link->share)
                typed += *link->share;
            else
                ++equal;
        }
        const double left = std::max(0.0, 100.0 - typed);
        for (const auto &[key, link] : bodies) {
            const double percent = link->share ? *link->share : left / equal;
            BodyLoad b;
            b.watts = watts * percent / 100.0;
            b.load = ShownFigure(WattsToKcalPerHour(b.watts), 2);
            b.roomTemp = static_cast<float>(temperature);
            out.emplace(key, b);
        }
    }
    return out;
}

// ---- the rooms against the bodies ------------------------------------------

RoomsCheck CheckRooms(const Building &building, const BuildingLoad &loads, const RoomLinks &links,
                      const std::map<BodyKey, float> &bodyLoads) {
    const RoomIndex rooms = IndexRooms(building, loads);
    std::map<RoomRef, RoomCover> covers;
    RoomsCheck out;
    for (const auto &[key, link] : links.bodies) {
        if (!rooms.count(link.room)) {
            out.unknownRoom.push_back(key);
            continue;
        }
        RoomCover &c = covers[link.room];
        ++c.bodies;
        if (const auto it = bodyLoads.find(key); it != bodyLoads.end())
            c.bodiesLoad += it->second;
    }
    for (const RoomRef &ref : RoomsOf(building)) {
        const FoundRoom &found = rooms.at(ref);
        const double load = RoomKcal(found);
        const auto it = covers.find(ref);
        if (it == covers.end()) {
            if (load > 0)
                out.withoutBody.push_back(ref);
            continue;
        }
        RoomCover c = it->second;
        c.room = ref;
        c.roomLoad = load;
        // each body's cell rounds its share to the hundredth
        if (std::fabs(c.bodiesLoad - c.roomLoad) > 0.005 * c.bodies + 0.005)
            out.notCovered.push_back(c);
        covers.erase(it); // a room named twice in a level is counted once
    }
    return out;
}

std::string RoomsCheckText(const RoomsCheck &check, const Separators &seps) {
    std::string out;
    const auto line = [&](const std::string &text) {
        if (!out.empty())
            out += '\r';
        out += text;
    };
    if (!check.withoutBody.empty())
        line("Χώροι χωρίς θερμαντικό σώμα: " + RoomNames(check.withoutBody) + ".");
    for (const RoomCover &c : check.notCovered)
        line("Ο χώρος «" + RoomText(c.room) + "» έχει απώλειες " + FormatFixed(c.roomLoad, 2, seps) +
             " Kcal/h και τα σώματά του (" + std::to_string(c.bodies) + ") καλύπτουν " +
             FormatFixed(c.bodiesLoad, 2, seps) + " Kcal/h.");
    if (!check.unknownRoom.empty()) {
        std::string bodies;
        for (std::size_t i = 0; i < check.unknownRoom.size() && i < 12; ++i)
            bodies += (i ? ", " : "") + std::string("φύλλο ") + std::to_string(check.unknownRoom[i].sheet) +
                      " σειρά " + std::to_string(check.unknownRoom[i].row);
        if (check.unknownRoom.size() > 12)
            bodies += ", …";
        line("Σώματα με χώρο που δεν υπάρχει πια στο κτίριο (κρατούν το φορτίο τους): " + bodies + ".");
    }
    return out;
}

// ---- the rooms followed ------------------------------------------------------

std::vector<RoomRef> ChangedRooms(const Building &before, const Building &after) {
    const BuildingLoad lb = RoomLoads(before), la = RoomLoads(after);
    const RoomIndex ib = IndexRooms(before, lb), ia = IndexRooms(after, la);
    std::vector<RoomRef> out;
    for (const RoomRef &ref : RoomsOf(before)) {
        if (std::find(out.begin(), out.end(), ref) != out.end())
            continue;
        const auto it = ia.find(ref);
        const FoundRoom &b = ib.at(ref);
        if (it == ia.end() || ShownFigure(RoomKcal(b), 2) != ShownFigure(RoomKcal(it->second), 2) ||
            RoomTemperature(before, *b.room) != RoomTemperature(after, *it->second.room))
            out.push_back(ref);
    }
    for (const RoomRef &ref : RoomsOf(after))
        if (!ib.count(ref) && std::find(out.begin(), out.end(), ref) == out.end())
            out.push_back(ref);
    return out;
}

namespace {

// The linked bodies of the study files given their shares: every loop
// record is noted (its body's load as it stays, and whether its share
// differs from what it holds) and then edited; a sheet whose bodies' loads
// changed then gets its total again, summed in row order, and loses its
// calculated marker.
class RoomShareEdits {
public:
    RoomShareEdits(const Building &building, const RoomLinks &links)
        : links_(&links), shares_(BodyLoadsFromRooms(building, RoomLoads(building), links)) {}

    void note(const LoopRecord &l) { note(l.SheetNo, l.Row, l.Load, l.RoomTemp); }
    void note(const Record &r) {
        note(LoopRecord::Get(r, &LoopRecord::SheetNo), LoopRecord::Get(r, &LoopRecord::Row),
             LoopRecord::Get(r, &LoopRecord::Load), LoopRecord::Get(r, &LoopRecord::RoomTemp));
    }
    // Body `row` of sheet `sheet` as stored.
    void note(std::int16_t sheet, int row, float stored, float roomTemp) {
        if (row < 1 || row > kBodyRows)
            return;
        float load = stored;
        if (const auto it = shares_.find(BodyKey{sheet, row}); it != shares_.end()) {
            if (it->second.load != stored || it->second.roomTemp != roomTemp) {
                changed_.insert(sheet);
                if (const RoomLink *link = links_->of(sheet, row))
                    rooms_.insert(link->room);
            }
            load = it->second.load;
        }
        rowLoads_[sheet][static_cast<std::size_t>(row - 1)] = load;
    }
    // A loop record: its body takes its share.
    void share(Record &r) const {
        const BodyKey key{LoopRecord::Get(r, &LoopRecord::SheetNo), LoopRecord::Get(r, &LoopRecord::Row)};
        if (const auto it = shares_.find(key); it != shares_.end()) {
            LoopRecord::Set(r, &LoopRecord::Load, it->second.load);
            LoopRecord::Set(r, &LoopRecord::RoomTemp, it->second.roomTemp);
        }
    }
    // A sheet record: a sheet whose loads changed gets its total again.
    void sheet(Record &r) {
        const std::int16_t no = SheetRecord::Get(r, &SheetRecord::SheetNo);
        if (!changed_.count(no))
            return;
        float total = 0;
        for (float load : rowLoads_[no])
            total = static_cast<float>(static_cast<double>(total) + load);
        SheetRecord::Set(r, &SheetRecord::Load, ShownFigure(total, 2));
        if (SheetRecord::Get(r, &SheetRecord::Calculated) != 0) {
            SheetRecord::Set(r, &SheetRecord::Calculated, 0.0f);
            marked_.insert(no);
        }
    }

    bool anyChanged() const { return !changed_.empty(); }
    RoomLoadsApplied applied() const {
        return RoomLoadsApplied{{changed_.begin(), changed_.end()},
                                {marked_.begin(), marked_.end()},
                                {rooms_.begin(), rooms_.end()}};
    }

private:
    const RoomLinks *links_;
    std::set<RoomRef> rooms_;
    std::map<BodyKey, BodyLoad> shares_;
    std::map<std::int16_t, std::array<float, kBodyRows>> rowLoads_;
    std::set<std::int16_t> changed_, marked_;
};

} // namespace

RoomLoadsApplied ApplyRoomLoads(const fs::path &programFolder, const Building &building,
                                const RoomLinks &links) {
    RoomShareEdits edits(building, links);
    // what changes, read first: the sheets come first in the change
    std::error_code ec;
    if (fs::exists(programFolder / kLoopsFile, ec))
        for (const LoopRecord &l : ReadStoredLoops(programFolder))
            edits.note(l);
    if (!edits.anyChanged()) {
        WriteRoomLinks(programFolder, links);
        return {};
    }
    RewriteStudyFiles(
        programFolder,
        [&](std::int32_t, Record &r) {
            edits.sheet(r);
            return true;
        },
        [&](std::int32_t, Record &r) {
            edits.share(r);
            return true;
        },
        [&](FileCommit &change) { AddLinksStep(change, programFolder, links); });
    return edits.applied();
}

struct RoomLoadsStore::Impl {
    fs::path folder;
    RoomLinks links;
    std::optional<RoomShareEdits> edits;
};

RoomLoadsStore::RoomLoadsStore(fs::path programFolder, const Building *building, const RoomLinks &links)
    : impl_(std::make_unique<Impl>(Impl{std::move(programFolder), links, std::nullopt})) {
    if (building) // the links kept here: the edits look their rooms up while the change is made
        impl_->edits.emplace(*building, impl_->links);
}

RoomLoadsStore::~RoomLoadsStore() = default;

StoreBeside RoomLoadsStore::beside() {
    StoreBeside out;
    Impl &d = *impl_;
    if (d.edits) {
        out.loop = [&d](Record &r) {
            d.edits->note(r);
            d.edits->share(r);
        };
        out.sheet = [&d](Record &r) { d.edits->sheet(r); };
    }
    out.more = [&d](FileCommit &change) { AddLinksStep(change, d.folder, d.links); };
    return out;
}

StoreBeside RoomLoadsStore::besideDeletion(std::int16_t deleted) {
    StoreBeside out;
    Impl &d = *impl_;
    if (d.edits) {
        // the sheets come first in the change: the bodies are read before
        std::error_code ec;
        if (fs::exists(d.folder / kLoopsFile, ec))
            for (const LoopRecord &l : ReadStoredLoops(d.folder))
                if (l.SheetNo != deleted)
                    d.edits->note(static_cast<std::int16_t>(l.SheetNo > deleted ? l.SheetNo - 1 : l.SheetNo),
                                  l.Row, l.Load, l.RoomTemp);
        out.sheet = [&d](Record &r) { d.edits->sheet(r); };
        out.loop = [&d](Record &r) { d.edits->share(r); };
    }
    out.more = [&d](FileCommit &change) { AddLinksStep(change, d.folder, d.links); };
    return out;
}

RoomLoadsApplied RoomLoadsStore::applied() const {
    return impl_->edits ? impl_->edits->applied() : RoomLoadsApplied{};
}

std::string ResharedText(std::int16_t sheet, const RoomLoadsApplied &applied) {
    std::vector<std::int16_t> others;
    std::copy_if(applied.changed.begin(), applied.changed.end(), std::back_inserter(others),
                 [sheet](std::int16_t s) { return s != sheet; });
    if (others.empty())
        return {};
    return "... Με τα σώματα του φύλλου " + std::to_string(sheet) + " οι απώλειες των χώρων " +
           RoomNames(applied.rooms) + " μοιράζονται αλλιώς: τα φορτία των σωμάτων τους στα φύλλα " +
           SheetNumbers(others) + " άλλαξαν και τα φύλλα θα υπολογιστούν ξανά (F10) ...";
}

std::string ResharedAfterDeletionText(std::int16_t deleted, const RoomLoadsApplied &applied) {
    if (applied.changed.empty())
        return {};
    return "... Με τη διαγραφή του φύλλου " + std::to_string(deleted) + " οι απώλειες των χώρων " +
           RoomNames(applied.rooms) + " μοιράζονται αλλιώς: τα φορτία των σωμάτων τους στα φύλλα " +
           SheetNumbers(applied.changed) + " άλλαξαν και τα φύλλα θα υπολογιστούν ξανά (F10) ...";
}

RoomsFollowed FollowRooms(const fs::path &programFolder, const Building &before, const Building &after) {
    RoomsFollowed out;
    out.rooms = ChangedRooms(before, after);
    const RoomLinksRead read = ReadRoomLinks(programFolder);
    if (read.refused) {
        out.message = read.message;
        return out;
    }
    if (read.links.bodies.empty())
        return out;
    const RoomLoadsApplied applied = ApplyRoomLoads(programFolder, after, read.links);
    out.marked = applied.changed;
    if (!applied.changed.empty())
        out.message = "... Οι απώλειες των χώρων " + RoomNames(out.rooms) +
                      " άλλαξαν: τα φορτία των σωμάτων τους στα φύλλα " + SheetNumbers(applied.changed) +
                      " άλλαξαν και τα φύλλα θα υπολογιστούν ξανά (F10) ...";
    return out;
}

std::optional<double> RoomsBuildingLoad(const fs::path &programFolder) {
    const RoomsRead read = ReadRooms(programFolder);
    if (!read.building || RoomsOf(*read.building).empty())
        return std::nullopt;
    return WattsToKcalPerHour(RoomLoads(*read.building).load.total());
}

} // namespace tervan
