/*
 * Turns a building into the text of the rooms' file and back. RoomsBytes writes a header, one
 * building line, the defaults that differ from the standard ones, then level, room and surface
 * lines of tab-separated fields. ParseRooms checks the version and header, walks the lines with
 * Lines, and splits each one in place with LineFields. It takes records only in the order
 * defaults, level, room, surface, and runs BuildingFault before it hands the building back. The
 * readers load the file under a size limit; the writers pass the same text to the side-file steps.
 */
#include "heatload/roomsfile.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// SideVersion looks for the version number after kPrefix; kHeader is the only whole header line
// this reader accepts.
constexpr std::string_view kPrefix = "TERVAN ROOMS ";
constexpr std::string_view kHeader = "TERVAN ROOMS 1";
// Indexed by Shielding's value in both directions: the writer uses the enum as an index and the
// reader casts the found index back, so the order must match the enum.
constexpr const char *kShieldingWords[] = {"none", "moderate", "heavy"};

std::string Num(double v) {
    return SideNumberText(v);
}
// An absent value is written as an empty field, and ReadOpt reads an empty field back as absent.
std::string Opt(const std::optional<double> &v) {
    return v ? SideNumberText(*v) : std::string();
}
const char *YesNo(bool v) {
    return v ? "yes" : "no";
}

// Whether the field is the word `word`, compared without measuring the
// word first.
bool IsWord(std::string_view field, const char *word) {
    // Steps through `word` while walking `field`. Example: the field "mod" against "moderate" ends
    // the loop with 'e' still left, so it is false; "moderates" fails when `word` runs out first.
    for (const char c : field) {
        if (*word == '\0' || *word != c)
            return false;
        ++word;
    }
    return *word == '\0';
}

template <class Table>
std::optional<std::size_t> WordIndex(const Table &table, std::string_view word) {
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (IsWord(word, table[i].word))
            return i;
    return std::nullopt;
}

// The fields of one line between its tabs, in place: no record has more
// than kMostFields, and a line with more keeps its first ones and a size
// that no record has.
constexpr std::size_t kMostFields = 16;
// Example: "a\tb" gives the two fields "a" and "b", and an empty line gives one empty field. The
// views point into `line`, so that text must outlive this object. Field 0 is always set, because
// at least one field is added.
class LineFields {
public:
    explicit LineFields(std::string_view line) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '\t')
                continue;
            if (!add(line.substr(start, i - start)))
                return;
            start = i + 1;
        }
        add(line.substr(start));
    }
    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t i) const { return {at_[i].start, at_[i].length}; }

private:
    // false when the line has more fields than any record
    bool add(std::string_view field) {
        // The 17th field raises the size to 17 and the constructor then stops, so no record's
        // exact size check can pass.
        if (size_ == kMostFields) {
            ++size_;
            return false;
        }
        at_[size_++] = {field.data(), field.size()};
        return true;
    }

    // left as they are until set: a line sets only the fields it has
    struct Field {
        const char *start;
        std::size_t length;
    };
    Field at_[kMostFields];
    std::size_t size_ = 0;
};

// The readers of one field each; false when it does not read.
bool ReadNum(std::string_view f, double &out) {
    // On failure `out` is left as it was.
    const std::optional<double> v = SideNumber(f);
    if (!v)
        return false;
    out = *v;
    return true;
}
bool ReadOpt(std::string_view f, std::optional<double> &out) {
    if (f.empty()) {
        out.reset();
        return true;
    }
    double v = 0;
    if (!ReadNum(f, v))
        return false;
    out = v;
    return true;
}
bool ReadInt(std::string_view f, int low, int high, int &out) {
    double v = 0;
    // Example: "2.5" is refused as not whole, "3" is taken for a setback of 1 to 3, and "4" is
    // refused.
    if (!ReadNum(f, v) || v != std::floor(v) || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}
bool ReadYesNo(std::string_view f, bool &out) {
    if (f != "yes" && f != "no")
        return false;
    out = f == "yes";
    return true;
}

bool ReadBuilding(const LineFields &f, Building &b) {
    // A building line has the word and eleven values. A failing value can leave `b` partly set,
    // but the whole file is then refused.
    if (f.size() != 12 || f[0] != "building")
        return false;
    std::optional<std::size_t> shielding;
    // The loop does not stop at a match; the three words differ, so at most one index is found.
    for (std::size_t i = 0; i < std::size(kShieldingWords); ++i)
        if (IsWord(f[4], kShieldingWords[i]))
            shielding = i;
    if (!shielding || (f[7] != "near" && f[7] != "far"))
        return false;
    b.shielding = static_cast<Shielding>(*shielding);
    b.groundwaterNear = f[7] == "near";
    return ReadNum(f[1], b.outdoor) && ReadNum(f[2], b.meanOutdoor) && ReadNum(f[3], b.n50) &&
           ReadNum(f[5], b.groundArea) && ReadNum(f[6], b.groundPerimeter) &&
           ReadNum(f[8], b.wallThickness) && ReadNum(f[9], b.neighbourTemperature) &&
           ReadInt(f[10], 1, 3, b.setback) && ReadInt(f[11], 1, 4, b.heatUpHours);
}

bool ReadRoom(const LineFields &f, Room &r) {
    if (f.size() != 12)
        return false;
    // The name is taken as it stands; only BuildingFault later judges it.
    r.name = f[1];
    const std::optional<std::size_t> use = WordIndex(kRoomUses, f[2]);
    if (!use)
        return false;
    r.use = static_cast<RoomUse>(*use);
    // The temperature and air change may be empty (absent); the other values must be numbers, and
    // the two flags must be exactly "yes" or "no".
    return ReadOpt(f[3], r.temperature) && ReadNum(f[4], r.floorArea) && ReadNum(f[5], r.height) &&
           ReadOpt(f[6], r.airChange) && ReadYesNo(f[7], r.heated) && ReadYesNo(f[8], r.reheat) &&
           ReadNum(f[9], r.supply) && ReadNum(f[10], r.supplyTemperature) && ReadNum(f[11], r.extract);
}

bool ReadSurface(const LineFields &f, Surface &s) {
    if (f.size() != 16)
        return false;
    const std::optional<std::size_t> kind = WordIndex(kSurfaceKinds, f[1]);
    const std::optional<std::size_t> space = WordIndex(kUnheatedSpaces, f[13]);
    if (!kind || !space)
        return false;
    s.kind = static_cast<SurfaceKind>(*kind);
    s.space = static_cast<UnheatedSpace>(*space);
    bool orientation = false;
    // Orientations are tried in enum order until one word matches.
    for (std::size_t i = 0; i < kOrientationCount && !orientation; ++i)
        if (IsWord(f[2], OrientationWord(static_cast<Orientation>(i)))) {
            s.orientation = static_cast<Orientation>(i);
            orientation = true;
        }
    if (!orientation)
        return false;
    if (!ReadNum(f[3], s.width) || !ReadNum(f[4], s.height) || !ReadOpt(f[5], s.area) ||
        !ReadInt(f[6], 1, 999, s.count) || !ReadNum(f[8], s.u) || !ReadNum(f[14], s.otherTemperature) ||
        !ReadNum(f[15], s.depth))
        return false;
    s.construction = f[7];
    // An empty wall field stores -1, an opening in no wall; otherwise it is a whole row index from
    // 0 to 2^20.
    if (f[9].empty())
        s.inWall = -1;
    else if (!ReadInt(f[9], 0, 1 << 20, s.inWall))
        return false;
    // Field 10 names the bridge mode, and fields 11 and 12 must fit it: "std" has both empty, "du"
    // has one value and then an empty field, and "psi" has two values. Any other word refuses the
    // line.
    if (f[10] == "std") {
        s.bridge = BridgeMode::Default;
        return f[11].empty() && f[12].empty();
    }
    if (f[10] == "du") {
        s.bridge = BridgeMode::Addition;
        return ReadNum(f[11], s.bridgeAddition) && f[12].empty();
    }
    if (f[10] == "psi") {
        s.bridge = BridgeMode::Linear;
        return ReadNum(f[11], s.psi) && ReadNum(f[12], s.psiLength);
    }
    return false;
}

RoomsRead Refused(const std::string &file, bool later, bool tooLarge) {
    RoomsRead out;
    out.refused = true;
    out.laterVersion = later;
    out.tooLarge = tooLarge;
    out.file = file;
    // A later version takes precedence over too large, and too large over damaged.
    out.message = "Το αρχείο «" + file + "» με τους χώρους και τις θερμικές απώλειες " +
                  (later ? "είναι νεότερης έκδοσης του προγράμματος"
                   : tooLarge ? "είναι μεγαλύτερο από κάθε αρχείο χώρων (κατεστραμμένο)"
                              : "είναι κατεστραμμένο") +
                  " και δεν διαβάστηκε· η μελέτη συνεχίζει χωρίς αυτό.";
    return out;
}

// The lines of a text whose last line is whole, one by one.
class Lines {
public:
    // next() needs the remaining text to end with '\n'; ParseRooms checks this before it makes a
    // Lines.
    explicit Lines(std::string_view text) : rest_(text) {}
    bool done() const { return rest_.empty(); }
    std::string_view next() {
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return line;
    }
    // How many of the lines to come begin with `start`, one after another.
    std::size_t aheadStarting(std::string_view start) const {
        // Example: if the next lines are "surface…", "surface…", "room…", this gives 2.
        std::size_t n = 0;
        for (std::string_view rest = rest_; rest.starts_with(start); ++n)
            rest.remove_prefix(rest.find('\n') + 1);
        return n;
    }

private:
    std::string_view rest_;
};

} // namespace

std::string RoomsBytes(const Building &b) {
    // An empty building writes no text at all; WriteRooms then writes nothing when there is no
    // file either.
    if (b == Building{})
        return {};
    std::string out(kHeader);
    out += '\n';
    out += "building\t" + Num(b.outdoor) + '\t' + Num(b.meanOutdoor) + '\t' + Num(b.n50) + '\t' +
           kShieldingWords[static_cast<std::size_t>(b.shielding)] + '\t' + Num(b.groundArea) + '\t' +
           Num(b.groundPerimeter) + '\t' + (b.groundwaterNear ? "near" : "far") + '\t' +
           Num(b.wallThickness) + '\t' + Num(b.neighbourTemperature) + '\t' + std::to_string(b.setback) +
           '\t' + std::to_string(b.heatUpHours) + '\n';
    // Only the keys whose value differs from StandardDefaults() are written, so a building that
    // keeps every standard default has no default lines.
    for (const DefaultField &f : DefaultFields())
        if (f.Of(b.defaults) != f.Of(StandardDefaults()))
            out += "default\t" + f.key + '\t' + Num(f.Of(b.defaults)) + '\n';
    for (const Level &level : b.levels) {
        out += "level\t" + level.name + '\t' + Num(level.elevation) + '\n';
        for (const Room &r : level.rooms) {
            out += "room\t" + r.name + '\t' + kRoomUses[static_cast<std::size_t>(r.use)].word + '\t' +
                   Opt(r.temperature) + '\t' + Num(r.floorArea) + '\t' + Num(r.height) + '\t' +
                   Opt(r.airChange) + '\t' + YesNo(r.heated) + '\t' + YesNo(r.reheat) + '\t' + Num(r.supply) +
                   '\t' + Num(r.supplyTemperature) + '\t' + Num(r.extract) + '\n';
            for (const Surface &s : r.surfaces) {
                std::string bridge;
                // Each bridge text carries its own tabs, so with the tab that follows it every
                // mode fills exactly the fields 10 to 12 that ReadSurface expects.
                switch (s.bridge) {
                case BridgeMode::Default:
                    bridge = "std\t\t";
                    break;
                case BridgeMode::Addition:
                    bridge = "du\t" + Num(s.bridgeAddition) + '\t';
                    break;
                case BridgeMode::Linear:
                    bridge = "psi\t" + Num(s.psi) + '\t' + Num(s.psiLength);
                    break;
                }
                // The field order matches ReadSurface's indices: kind 1, orientation 2, width 3,
                // height 4, area 5, count 6, construction 7, U 8, wall 9, bridge 10–12, space 13,
                // other temperature 14, depth 15.
                out += std::string("surface\t") + KindInfo(s.kind).word + '\t' +
                       OrientationWord(s.orientation) + '\t' + Num(s.width) + '\t' + Num(s.height) + '\t' +
                       Opt(s.area) + '\t' + std::to_string(s.count) + '\t' + s.construction + '\t' +
                       Num(s.u) + '\t' + (s.inWall >= 0 ? std::to_string(s.inWall) : std::string()) + '\t' +
                       bridge + '\t' + kUnheatedSpaces[static_cast<std::size_t>(s.space)].word + '\t' +
                       Num(s.otherTemperature) + '\t' + Num(s.depth) + '\n';
            }
        }
    }
    return out;
}

RoomsRead ParseRooms(std::string_view bytes, const std::string &file) {
    // The version is checked first, so a file from a later version is told apart from a damaged
    // one.
    if (SideVersion(bytes, kPrefix) > kRoomsVersion)
        return Refused(file, true, false);
    // the header, then the building's line and the others, the last one whole
    const std::size_t first = bytes.find('\n');
    if (first == std::string_view::npos || bytes.substr(0, first) != kHeader)
        return Refused(file, false, false);
    const std::string_view body = bytes.substr(first + 1);
    // The text must end with a newline, so the last line is whole and Lines can step through it.
    if (body.empty() || body.back() != '\n')
        return Refused(file, false, false);
    Lines lines(body);
    Building b;
    if (!ReadBuilding(LineFields(lines.next()), b))
        return Refused(file, false, false);
    // Default lines count only before the first level, a room needs a level, and a surface needs a
    // room before it. A default after a level, or a surface right after a level, falls to the last
    // branch and refuses the file.
    enum class Stage { Defaults, Level, Room } stage = Stage::Defaults;
    std::vector<bool> seen(DefaultFields().size(), false);
    while (!lines.done()) {
        const LineFields f(lines.next());
        if (f[0] == "default" && stage == Stage::Defaults && f.size() == 3) {
            const DefaultField *field = FindDefaultField(f[1]);
            double v = 0;
            if (!field || !ReadNum(f[2], v))
                return Refused(file, false, false);
            // The key's place in DefaultFields(), the list `seen` is sized to; a key given twice
            // refuses the file.
            const std::size_t at = static_cast<std::size_t>(field - DefaultFields().data());
            if (seen[at])
                return Refused(file, false, false);
            seen[at] = true;
            field->at(b.defaults) = v;
        } else if (f[0] == "level" && f.size() == 3) {
            Level &level = b.levels.emplace_back();
            level.name = f[1];
            if (!ReadNum(f[2], level.elevation))
                return Refused(file, false, false);
            stage = Stage::Level;
        } else if (f[0] == "room" && stage != Stage::Defaults) {
            // A level has been read, because the stage is past Defaults.
            Room &r = b.levels.back().rooms.emplace_back();
            if (!ReadRoom(f, r))
                return Refused(file, false, false);
            r.surfaces.reserve(lines.aheadStarting("surface\t")); // its surfaces follow
            stage = Stage::Room;
        } else if (f[0] == "surface" && stage == Stage::Room) {
            if (!ReadSurface(f, b.levels.back().rooms.back().surfaces.emplace_back()))
                return Refused(file, false, false);
        } else {
            return Refused(file, false, false);
        }
    }
    // a figure out of bounds, a name that cannot stand, an opening in no wall
    if (BuildingFault(b))
        return Refused(file, false, false);
    RoomsRead out;
    out.building = std::move(b);
    return out;
}

RoomsRead ReadRoomsFile(const fs::path &file) {
    const std::string named = file.filename().string();
    std::optional<std::string> bytes;
    try {
        // The read is capped at kMostRoomsFileBytes. When it throws, the file's size shows whether
        // the file was refused as too large or as unreadable.
        bytes = ReadSideFile(file, kMostRoomsFileBytes);
    } catch (const std::exception &) { // unreadable, too large, no memory
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        return Refused(named, false, !ec && size > kMostRoomsFileBytes);
    }
    // When no bytes come back, the result is a default RoomsRead: not refused, with no message.
    if (!bytes)
        return {};
    return ParseRooms(*bytes, named);
}

RoomsRead ReadRooms(const fs::path &programFolder) {
    return ReadRoomsFile(programFolder / kRoomsFile);
}

std::optional<std::string> WriteRooms(const fs::path &programFolder, const Building &building) {
    // A building that cannot be kept is refused before the file is looked at.
    if (std::optional<std::string> fault = BuildingFault(building))
        return fault;
    const std::optional<std::string> old =
        SideFileToReplace(programFolder, kRoomsFile, kPrefix, kRoomsVersion, kMostRoomsFileBytes);
    const std::string bytes = RoomsBytes(building);
    // Nothing is written when the new text equals the old one, or when there is no old file and
    // the text is empty because the building is empty.
    if (old ? *old == bytes : bytes.empty())
        return std::nullopt;
    CommitSideFile(programFolder, kRoomsFile, bytes);
    return std::nullopt;
}

void AddRoomsStep(FileCommit &change, const fs::path &programFolder, const Building &building) {
    // The same text as WriteRooms, added as one step of a larger change.
    AddSideFileStep(change, programFolder, kRoomsFile, kPrefix, kRoomsVersion, kMostRoomsFileBytes,
                    RoomsBytes(building));
}

bool RoomsSideFileAccepted(std::string_view bytes) {
    // Accepted only within the size limit and when it parses, judged by the same ParseRooms a read
    // uses.
    return bytes.size() <= kMostRoomsFileBytes && !ParseRooms(bytes).refused;
}

} // namespace tervan
