#include "heatload/roomsworkbook.h"

#include <cmath>
#include <functional>
#include <optional>

#include "heatload/roomsunits.h"

namespace tervan {

namespace {

using Style = WorkbookCell::Style;

constexpr std::size_t kMostRefusals = 50;

const char *const kShieldingWords[] = {"none", "moderate", "heavy"};
const char *const kShieldingCaptions[] = {"χωρίς", "μέτρια", "ισχυρή"};
const char *const kBridgeWords[] = {"std", "du", "psi"};
const char *const kBridgeCaptions[] = {"προκαθορισμένη", "ΔU", "ψ·l"};

// The place's figures, in their rows.
struct PlaceField {
    const char *key;
    const char *label;
    std::function<double &(Building &)> at; // none: a word field
};

const std::vector<PlaceField> &PlaceFields() {
    static const std::vector<PlaceField> fields = {
        {"outdoor", "Εξωτερική θερμοκρασία σχεδιασμού θ_e (°C)",
         [](Building &b) -> double & { return b.outdoor; }},
        {"meanoutdoor", "Μέση ετήσια εξωτερική θερμοκρασία θ_m,e (°C)",
         [](Building &b) -> double & { return b.meanOutdoor; }},
        {"n50", "Αεροστεγανότητα n50 (1/h)", [](Building &b) -> double & { return b.n50; }},
        {"shielding", "Προστασία από τον άνεμο (χωρίς, μέτρια, ισχυρή)", nullptr},
        {"groundarea", "Πλάκα στο έδαφος: εμβαδόν A_g (m²)",
         [](Building &b) -> double & { return b.groundArea; }},
        {"groundperimeter", "Πλάκα στο έδαφος: εκτεθειμένη περίμετρος P (m)",
         [](Building &b) -> double & { return b.groundPerimeter; }},
        {"groundwater", "Υπόγεια νερά έως 1 m κάτω από το δάπεδο (ναι, όχι)", nullptr},
        {"wall", "Πάχος εξωτερικών τοίχων w (m)", [](Building &b) -> double & { return b.wallThickness; }},
        {"neighbour", "Θερμοκρασία γειτονικής ιδιοκτησίας (°C)",
         [](Building &b) -> double & { return b.neighbourTemperature; }},
        {"setback", "Επαναθέρμανση: πτώση θερμοκρασίας (1 έως 3 K)", nullptr},
        {"hours", "Επαναθέρμανση: χρόνος επαναφοράς (1 έως 4 h)", nullptr},
    };
    return fields;
}

void Headings(Workbook &w, const std::string &title, const std::vector<std::string> &headings) {
    w.cells.push_back(TextCell(1, 1, title, Style::Title));
    for (std::size_t c = 0; c < headings.size(); ++c)
        w.cells.push_back(TextCell(2, static_cast<int>(c) + 1, headings[c], Style::Heading));
}

// an optional figure: a number, or an empty cell
void Optional(Workbook &w, int row, int col, const std::optional<double> &v) {
    if (v)
        w.cells.push_back(NumberCell(row, col, *v));
}

std::string YesNo(bool v) {
    return v ? "ναι" : "όχι";
}

// ---- reading ---------------------------------------------------------------

class Cells {
public:
    Cells(const SheetValues *sheet, std::string name, const Separators &seps,
          std::vector<std::string> &refusals)
        : sheet_(sheet), name_(std::move(name)), seps_(seps), refusals_(refusals) {}

    void refuse(int row, int col, const std::string &why) {
        if (refusals_.size() < kMostRefusals)
            refusals_.push_back("Φύλλο «" + name_ + "», κελί " + CellName(row, col) + ": " + why);
        else if (refusals_.size() == kMostRefusals)
            refusals_.push_back("... και άλλα κελιά.");
    }
    const CellValue &at(int row, int col) const { return sheet_->at(row, col); }
    bool empty(int row, int col) const { return at(row, col).empty(); }
    std::string text(int row, int col) const { return CellText(at(row, col)); }

    std::optional<double> optionalNumber(int row, int col) {
        const CellValue &v = at(row, col);
        if (v.empty())
            return std::nullopt;
        if (v.kind == CellValue::Kind::Number && std::isfinite(v.number))
            return v.number;
        if (v.kind == CellValue::Kind::Text) {
            const TypedNumber t = ReadTypedNumber(v.text, seps_);
            if (t.ok())
                return t.value;
        }
        refuse(row, col, "δεν περιέχει αριθμό («" + text(row, col) + "»).");
        return std::nullopt;
    }
    double number(int row, int col, double empty = 0) { return optionalNumber(row, col).value_or(empty); }
    int whole(int row, int col, int lo, int hi, int empty) {
        if (this->empty(row, col))
            return empty;
        const std::optional<double> v = optionalNumber(row, col);
        if (!v)
            return empty;
        if (*v != std::floor(*v) || *v < lo || *v > hi) {
            refuse(row, col,
                   "δεν είναι ακέραιος από " + std::to_string(lo) + " έως " + std::to_string(hi) + ".");
            return empty;
        }
        return static_cast<int>(*v);
    }
    bool yesNo(int row, int col, bool empty) {
        const std::string t = text(row, col);
        if (t.empty())
            return empty;
        if (t == "ναι" || t == "ΝΑΙ" || t == "Ναι" || t == "yes" || t == "1")
            return true;
        if (t == "όχι" || t == "ΟΧΙ" || t == "Όχι" || t == "no" || t == "0")
            return false;
        refuse(row, col, "γράψτε «ναι» ή «όχι» («" + t + "»).");
        return empty;
    }
    // a word of a list: its caption or its file word
    template <typename T, std::size_t N>
    std::optional<T> word(int row, int col, const std::array<T, N> &values, const char *const *words,
                          const char *const *captions, const std::string &what) {
        const std::string t = text(row, col);
        for (std::size_t i = 0; i < N; ++i)
            if (t == words[i] || t == captions[i])
                return values[i];
        refuse(row, col, "άγνωστη τιμή για " + what + " («" + t + "»).");
        return std::nullopt;
    }

private:
    const SheetValues *sheet_;
    std::string name_;
    Separators seps_;
    std::vector<std::string> &refusals_;
};

template <typename Info, std::size_t N, typename T>
std::optional<T> Listed(Cells &c, int row, int col, const std::array<Info, N> &list, T Info::*value,
                        const std::string &what) {
    const std::string t = c.text(row, col);
    for (const Info &i : list)
        if (t == i.word || t == i.caption)
            return i.*value;
    c.refuse(row, col, "άγνωστη τιμή για " + what + " («" + t + "»).");
    return std::nullopt;
}

} // namespace

std::vector<Workbook> RoomsWorkbook(const Building &b) {
    std::vector<Workbook> out(3);

    Workbook &w = out[0];
    w.sheetName = kRoomsBuildingSheet;
    w.columnWidths = {62, 14, 22};
    Headings(w, "Κτίριο: τόπος και τιμές της μεθόδου (EN 12831-1)", {"Μέγεθος", "Τιμή", "Κλειδί"});
    int row = kRoomsFirstRow;
    Building copy = b;
    for (const PlaceField &f : PlaceFields()) {
        w.cells.push_back(TextCell(row, 1, f.label, Style::Label));
        w.cells.push_back(TextCell(row, 3, f.key));
        if (f.at)
            w.cells.push_back(NumberCell(row, 2, f.at(copy)));
        else if (std::string(f.key) == "shielding")
            w.cells.push_back(TextCell(row, 2, kShieldingCaptions[static_cast<int>(b.shielding)]));
        else if (std::string(f.key) == "groundwater")
            w.cells.push_back(TextCell(row, 2, YesNo(b.groundwaterNear)));
        else if (std::string(f.key) == "setback")
            w.cells.push_back(NumberCell(row, 2, b.setback));
        else
            w.cells.push_back(NumberCell(row, 2, b.heatUpHours));
        ++row;
    }
    for (const DefaultField &f : DefaultFields()) {
        w.cells.push_back(TextCell(row, 1, f.caption, Style::Label));
        w.cells.push_back(NumberCell(row, 2, f.Of(b.defaults)));
        w.cells.push_back(TextCell(row, 3, f.key));
        ++row;
    }
    w.rows = row - 1;

    Workbook &rooms = out[1];
    rooms.sheetName = kRoomsRoomsSheet;
    rooms.columnWidths = {6, 18, 10, 24, 22, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    Headings(rooms, "Χώροι ανά επίπεδο",
             {"Α/Α", "Επίπεδο", "Στάθμη (m)", "Χώρος", "Χρήση", "θ_int (°C)", "Εμβαδόν (m²)", "Ύψος (m)",
              "n_min (1/h)", "Θερμαινόμενος", "Επαναθέρμανση", "Προσαγωγή (m³/h)", "θ_su (°C)",
              "Απαγωγή (m³/h)"});
    Workbook &surfaces = out[2];
    surfaces.sheetName = kRoomsSurfacesSheet;
    surfaces.columnWidths = {8, 34, 8, 10, 10, 10, 8, 20, 10, 10, 14, 10, 10, 34, 10, 10};
    Headings(surfaces, "Επιφάνειες των χώρων",
             {"Χώρος Α/Α", "Είδος", "Προσανατολισμός", "Πλάτος (m)", "Ύψος (m)", "Εμβαδόν (m²)", "Πλήθος",
              "Κατασκευή", "U (W/m²K)", "Στον τοίχο Α/Α", "Θερμογέφυρες", "ΔU ή ψ", "Μήκος l (m)",
              "Μη θερμαινόμενος χώρος", "θ πέραν (°C)", "Βάθος (m)"});
    int roomRow = kRoomsFirstRow, surfaceRow = kRoomsFirstRow, number = 0;
    for (const Level &level : b.levels) {
        if (level.rooms.empty()) {
            rooms.cells.push_back(TextCell(roomRow, 2, level.name));
            rooms.cells.push_back(NumberCell(roomRow, 3, level.elevation));
            ++roomRow;
        }
        for (const Room &r : level.rooms) {
            ++number;
            rooms.cells.push_back(NumberCell(roomRow, 1, number));
            rooms.cells.push_back(TextCell(roomRow, 2, level.name));
            rooms.cells.push_back(NumberCell(roomRow, 3, level.elevation));
            rooms.cells.push_back(TextCell(roomRow, 4, r.name));
            rooms.cells.push_back(TextCell(roomRow, 5, kRoomUses[static_cast<std::size_t>(r.use)].caption));
            Optional(rooms, roomRow, 6, r.temperature);
            rooms.cells.push_back(NumberCell(roomRow, 7, r.floorArea));
            rooms.cells.push_back(NumberCell(roomRow, 8, r.height));
            Optional(rooms, roomRow, 9, r.airChange);
            rooms.cells.push_back(TextCell(roomRow, 10, YesNo(r.heated)));
            rooms.cells.push_back(TextCell(roomRow, 11, YesNo(r.reheat)));
            rooms.cells.push_back(NumberCell(roomRow, 12, r.supply));
            rooms.cells.push_back(NumberCell(roomRow, 13, r.supplyTemperature));
            rooms.cells.push_back(NumberCell(roomRow, 14, r.extract));
            ++roomRow;
            for (const Surface &s : r.surfaces) {
                const int sr = surfaceRow++;
                surfaces.cells.push_back(NumberCell(sr, 1, number));
                surfaces.cells.push_back(TextCell(sr, 2, KindInfo(s.kind).caption));
                surfaces.cells.push_back(TextCell(sr, 3, OrientationCaption(s.orientation)));
                surfaces.cells.push_back(NumberCell(sr, 4, s.width));
                surfaces.cells.push_back(NumberCell(sr, 5, s.height));
                Optional(surfaces, sr, 6, s.area);
                surfaces.cells.push_back(NumberCell(sr, 7, s.count));
                surfaces.cells.push_back(TextCell(sr, 8, s.construction));
                surfaces.cells.push_back(NumberCell(sr, 9, s.u));
                if (s.inWall >= 0)
                    surfaces.cells.push_back(NumberCell(sr, 10, s.inWall + 1));
                surfaces.cells.push_back(TextCell(sr, 11, kBridgeCaptions[static_cast<int>(s.bridge)]));
                if (s.bridge == BridgeMode::Addition)
                    surfaces.cells.push_back(NumberCell(sr, 12, s.bridgeAddition));
                if (s.bridge == BridgeMode::Linear) {
                    surfaces.cells.push_back(NumberCell(sr, 12, s.psi));
                    surfaces.cells.push_back(NumberCell(sr, 13, s.psiLength));
                }
                surfaces.cells.push_back(
                    TextCell(sr, 14, kUnheatedSpaces[static_cast<std::size_t>(s.space)].caption));
                surfaces.cells.push_back(NumberCell(sr, 15, s.otherTemperature));
                surfaces.cells.push_back(NumberCell(sr, 16, s.depth));
            }
        }
    }
    rooms.rows = roomRow - 1;
    surfaces.rows = surfaceRow - 1;
    return out;
}

Workbook RoomsLoadsSheet(const Building &b, const BuildingLoad &loads, PowerUnits units) {
    Workbook w;
    w.sheetName = kRoomsLoadsSheet;
    w.columnWidths = {6, 18, 24, 12, 12, 12, 12, 14};
    const std::string unit = RoomsUnitName(units);
    Headings(
        w, "Θερμικές απώλειες των χώρων (EN 12831-1)",
        {"Α/Α", "Επίπεδο", "Χώρος", "Φ_T (W)", "Φ_V (W)", "Φ_RH (W)", "Φ_HL (W)", "Φ_HL (" + unit + ")"});
    const double inUnit = std::pow(10.0, RoomsUnitDecimals(units));
    int row = kRoomsFirstRow, number = 0;
    auto figures = [&](const LoadParts &l) {
        const double parts[] = {l.transmission, l.ventilation, l.reheat, l.total()};
        for (int i = 0; i < 4; ++i)
            w.cells.push_back(NumberCell(row, 4 + i, std::round(parts[i])));
        w.cells.push_back(NumberCell(row, 8, std::round(RoomsInUnit(l.total(), units) * inUnit) / inUnit));
        ++row;
    };
    for (std::size_t li = 0; li < b.levels.size(); ++li) {
        const Level &level = b.levels[li];
        const LevelLoad *levelLoad = li < loads.levels.size() ? &loads.levels[li] : nullptr;
        for (std::size_t ri = 0; ri < level.rooms.size(); ++ri) {
            ++number;
            w.cells.push_back(NumberCell(row, 1, number));
            w.cells.push_back(TextCell(row, 2, level.name));
            w.cells.push_back(TextCell(row, 3, level.rooms[ri].name));
            figures(levelLoad && ri < levelLoad->rooms.size() ? levelLoad->rooms[ri].load : LoadParts{});
        }
        w.cells.push_back(TextCell(row, 2, level.name, Style::Label));
        w.cells.push_back(TextCell(row, 3, "Σύνολο επιπέδου", Style::Label));
        figures(levelLoad ? levelLoad->load : LoadParts{});
    }
    w.cells.push_back(TextCell(row, 2, "Κτίριο", Style::Label));
    w.cells.push_back(TextCell(row, 3, "Σύνολο κτιρίου", Style::Label));
    figures(loads.load);
    w.rows = row - 1;
    return w;
}

RoomsImport ReadRoomsWorkbook(const WorkbookValues &book, const Separators &seps) {
    RoomsImport out;
    std::vector<std::string> &refusals = out.refusals;
    const SheetValues *sheets[3] = {book.sheet(kRoomsBuildingSheet), book.sheet(kRoomsRoomsSheet),
                                    book.sheet(kRoomsSurfacesSheet)};
    const char *names[3] = {kRoomsBuildingSheet, kRoomsRoomsSheet, kRoomsSurfacesSheet};
    for (int i = 0; i < 3; ++i)
        if (!sheets[i])
            refusals.push_back(std::string("Το βιβλίο δεν έχει φύλλο «") + names[i] + "».");
    if (!refusals.empty())
        return out;

    Building b;
    // the building: by the key in column C, so that rows may be in any order
    // or left out (left out: as a new building has it)
    {
        Cells c(sheets[0], kRoomsBuildingSheet, seps, refusals);
        const int last = sheets[0]->lastRow();
        for (int row = kRoomsFirstRow; row <= last; ++row) {
            const std::string key = c.text(row, 3);
            if (key.empty())
                continue;
            const PlaceField *place = nullptr;
            for (const PlaceField &f : PlaceFields())
                if (key == f.key)
                    place = &f;
            if (place && place->at) {
                place->at(b) = c.number(row, 2, place->at(b));
            } else if (place && key == "shielding") {
                static const std::array<Shielding, 3> kValues{Shielding::None, Shielding::Moderate,
                                                              Shielding::Heavy};
                if (const auto v =
                        c.word(row, 2, kValues, kShieldingWords, kShieldingCaptions, "την προστασία"))
                    b.shielding = *v;
            } else if (place && key == "groundwater") {
                b.groundwaterNear = c.yesNo(row, 2, b.groundwaterNear);
            } else if (place && key == "setback") {
                b.setback = c.whole(row, 2, 1, 3, b.setback);
            } else if (place && key == "hours") {
                b.heatUpHours = c.whole(row, 2, 1, 4, b.heatUpHours);
            } else if (const DefaultField *f = FindDefaultField(key)) {
                const std::optional<double> v = c.optionalNumber(row, 2);
                if (v && (*v < f->low || *v > f->high))
                    c.refuse(row, 2,
                             "εκτός ορίων (" + FormatNumberText(f->low, seps) + " έως " +
                                 FormatNumberText(f->high, seps) + ").");
                else if (v)
                    f->at(b.defaults) = *v;
            } else {
                c.refuse(row, 3, "άγνωστο κλειδί («" + key + "»).");
            }
        }
    }

    // the rooms: each row's level by its name, in the order first met
    std::vector<std::pair<std::size_t, std::size_t>> byNumber; // a room's number → level, room
    std::vector<int> numbers;
    {
        Cells c(sheets[1], kRoomsRoomsSheet, seps, refusals);
        const int last = sheets[1]->lastRow();
        for (int row = kRoomsFirstRow; row <= last; ++row) {
            const std::string levelName = c.text(row, 2);
            const std::string name = c.text(row, 4);
            if (levelName.empty() && name.empty() && c.empty(row, 1))
                continue;
            // refused, but read on, so that its surfaces are not refused too
            if (levelName.empty())
                c.refuse(row, 2, "ο χώρος δεν έχει επίπεδο.");
            const double elevation = c.number(row, 3);
            std::size_t li = 0;
            while (li < b.levels.size() && b.levels[li].name != levelName)
                ++li;
            if (li == b.levels.size())
                b.levels.push_back(Level{levelName, elevation, {}});
            else if (b.levels[li].elevation != elevation && !c.empty(row, 3))
                c.refuse(row, 3, "η στάθμη διαφέρει από την πρώτη γραμμή του επιπέδου «" + levelName + "».");
            if (name.empty())
                continue;
            Room r;
            r.name = name;
            if (const auto use = Listed(c, row, 5, kRoomUses, &RoomUseInfo::use, "τη χρήση"))
                r.use = *use;
            r.temperature = c.optionalNumber(row, 6);
            r.floorArea = c.number(row, 7);
            r.height = c.number(row, 8);
            r.airChange = c.optionalNumber(row, 9);
            r.heated = c.yesNo(row, 10, true);
            r.reheat = c.yesNo(row, 11, false);
            r.supply = c.number(row, 12);
            r.supplyTemperature = c.number(row, 13, r.supplyTemperature);
            r.extract = c.number(row, 14);
            const int number = c.whole(row, 1, 1, 1 << 30, 0);
            if (number == 0 && c.empty(row, 1))
                c.refuse(row, 1, "ο χώρος δεν έχει αριθμό (Α/Α).");
            for (int n : numbers)
                if (n == number && number != 0)
                    c.refuse(row, 1, "ο αριθμός " + std::to_string(number) + " δίνεται σε δύο χώρους.");
            numbers.push_back(number);
            b.levels[li].rooms.push_back(std::move(r));
            byNumber.emplace_back(li, b.levels[li].rooms.size() - 1);
        }
    }

    // the surfaces, to their rooms by number, in their order
    {
        Cells c(sheets[2], kRoomsSurfacesSheet, seps, refusals);
        const int last = sheets[2]->lastRow();
        for (int row = kRoomsFirstRow; row <= last; ++row) {
            bool any = false;
            for (int col = 1; col <= 16 && !any; ++col)
                any = !c.empty(row, col);
            if (!any)
                continue;
            const int number = c.whole(row, 1, 1, 1 << 30, 0);
            std::size_t at = numbers.size();
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (numbers[i] == number && number != 0)
                    at = i;
            if (at == numbers.size()) {
                c.refuse(row, 1,
                         "δεν υπάρχει χώρος με αυτόν τον αριθμό στο φύλλο «" + std::string(kRoomsRoomsSheet) +
                             "».");
                continue;
            }
            Room &r = b.levels[byNumber[at].first].rooms[byNumber[at].second];
            Surface s;
            if (const auto kind = Listed(c, row, 2, kSurfaceKinds, &SurfaceKindInfo::kind, "το είδος"))
                s.kind = *kind;
            const std::string o = c.text(row, 3);
            bool known = false;
            for (std::size_t i = 0; i < kOrientationCount; ++i) {
                const Orientation candidate = static_cast<Orientation>(i);
                if (o == OrientationWord(candidate) || o == OrientationCaption(candidate)) {
                    s.orientation = candidate;
                    known = true;
                }
            }
            if (!known)
                c.refuse(row, 3, "άγνωστος προσανατολισμός («" + o + "»).");
            s.width = c.number(row, 4);
            s.height = c.number(row, 5);
            s.area = c.optionalNumber(row, 6);
            s.count = c.whole(row, 7, 1, 1000, 1);
            s.construction = c.text(row, 8);
            s.u = c.number(row, 9);
            const int wall = c.whole(row, 10, 1, 1 << 30, 0);
            s.inWall = wall - 1;
            const std::string bridge = c.text(row, 11);
            if (!bridge.empty()) {
                static const std::array<BridgeMode, 3> kModes{BridgeMode::Default, BridgeMode::Addition,
                                                              BridgeMode::Linear};
                if (const auto v = c.word(row, 11, kModes, kBridgeWords, kBridgeCaptions, "τις θερμογέφυρες"))
                    s.bridge = *v;
            }
            if (s.bridge == BridgeMode::Addition)
                s.bridgeAddition = c.number(row, 12);
            if (s.bridge == BridgeMode::Linear) {
                s.psi = c.number(row, 12);
                s.psiLength = c.number(row, 13);
            }
            if (!c.empty(row, 14))
                if (const auto space = Listed(c, row, 14, kUnheatedSpaces, &UnheatedSpaceInfo::space,
                                              "τον μη θερμαινόμενο χώρο"))
                    s.space = *space;
            s.otherTemperature = c.number(row, 15);
            s.depth = c.number(row, 16);
            r.surfaces.push_back(std::move(s));
        }
    }
    if (refusals.empty())
        if (const std::optional<std::string> fault = BuildingFault(b))
            refusals.push_back(*fault);
    if (refusals.empty())
        out.building = std::move(b);
    return out;
}

} // namespace tervan
