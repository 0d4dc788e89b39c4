#include "heatload/roomsprintof.h"

#include <cmath>

#include "heatload/roomsunits.h"

namespace tervan {

namespace {

struct Figures {
    Separators seps;
    PowerUnits units;

    std::string fixed(double v, int decimals) const { return FormatPattern(v, decimals, true, seps); }
    std::string watts(double w) const { return fixed(w, 0); }
    // a load in the study's unit
    std::string inUnit(double w) const { return RoomsUnitText(RoomsInUnit(w, units), units, seps); }
    std::string unitName() const { return RoomsUnitName(units); }
    // a figure as typed: as many decimals as it has, up to four
    std::string plain(double v) const {
        for (int d = 0; d < 4; ++d)
            if (std::fabs(v * std::pow(10.0, d) - std::round(v * std::pow(10.0, d))) < 1e-9)
                return fixed(v, d);
        return fixed(v, 4);
    }
};

const char *ShieldingCaption(Shielding s) {
    switch (s) {
    case Shielding::None:
        return "χωρίς προστασία από τον άνεμο";
    case Shielding::Moderate:
        return "μέτρια προστασία από τον άνεμο";
    case Shielding::Heavy:
        return "ισχυρή προστασία από τον άνεμο";
    }
    return "";
}

std::string Dimensions(const Surface &s, const Figures &f) {
    std::string out =
        s.area ? f.fixed(*s.area, 2) + " m²" : f.fixed(s.width, 2) + " × " + f.fixed(s.height, 2);
    if (s.count > 1)
        out += " (×" + std::to_string(s.count) + ")";
    return out;
}

std::string KindText(const Room &r, const Surface &s) {
    std::string out = KindInfo(s.kind).caption;
    if (s.kind == SurfaceKind::Opening && s.inWall >= 0)
        out += " (στην " + std::to_string(s.inWall + 1) + ")";
    if (KindInfo(s.kind).boundary == Boundary::Unheated)
        out += ": " + std::string(kUnheatedSpaces[static_cast<std::size_t>(s.space)].caption);
    if (!s.construction.empty())
        out += " [" + s.construction + "]";
    (void)r;
    return out;
}

std::string BridgeText(const Surface &s, const Figures &f) {
    switch (s.bridge) {
    case BridgeMode::Default:
        return std::string();
    case BridgeMode::Addition:
        return "ΔU " + f.fixed(s.bridgeAddition, 3);
    case BridgeMode::Linear:
        return "ψ " + f.fixed(s.psi, 3) + " · l " + f.fixed(s.psiLength, 2);
    }
    return std::string();
}

RoomsPrintBlock RoomBlock(const Building &b, const Level &level, const Room &r, const RoomLoad &l,
                          const Figures &f) {
    RoomsPrintBlock block;
    block.keepTogether = true;
    block.title = level.name + " — " + r.name;
    block.intro.push_back(std::string("Χρήση: ") + kRoomUses[static_cast<std::size_t>(r.use)].caption +
                          " · θ_int = " + f.plain(l.temperature) + " °C · θ_int − θ_e = " +
                          f.plain(l.difference) + " K · Εμβαδόν " + f.fixed(r.floorArea, 2) + " m² · Ύψος " +
                          f.fixed(r.height, 2) + " m · Όγκος " + f.fixed(l.volume, 2) + " m³");
    if (!r.heated) {
        block.lines.push_back("Μη θερμαινόμενος χώρος: δεν έχει θερμικό φορτίο.");
        return block;
    }
    block.headings = {"Α/Α",       "Επιφάνεια", "Προσ.",  "Διαστάσεις (m)", "A (m²)",
                      "U (W/m²K)", "f",         "Δθ (K)", "H (W/K)",        "Φ (W)"};
    block.widths = {3, 26, 4, 10, 6, 6, 5, 5, 6, 7};
    block.numeric = {true, false, false, false, true, true, true, true, true, true};
    for (std::size_t i = 0; i < r.surfaces.size(); ++i) {
        const Surface &s = r.surfaces[i];
        const SurfaceLoad &sl = l.surfaces[i];
        std::string kind = KindText(r, s);
        const std::string bridge = BridgeText(s, f);
        if (!bridge.empty())
            kind += ", " + bridge;
        block.rows.push_back({std::to_string(i + 1), kind, OrientationCaption(s.orientation),
                              Dimensions(s, f), f.fixed(sl.area, 2), f.fixed(sl.u, 3), f.fixed(sl.factor, 2),
                              f.fixed(sl.difference, 1), f.fixed(sl.h, 2), f.watts(sl.load)});
        block.emphasised.push_back(false);
    }
    block.rows.push_back({"", "Μετάδοση θερμότητας Φ_T", "", "", "", "", "", "", f.fixed(l.hTransmission, 2),
                          f.watts(l.load.transmission)});
    block.emphasised.push_back(true);

    std::string air = "Αερισμός: V_min = " + f.fixed(l.minimum, 1) + " m³/h (n_min " +
                      f.plain(RoomAirChange(b, r)) + " 1/h), V_inf = " + f.fixed(l.infiltration, 1) + " m³/h";
    if (r.supply > 0 || r.extract > 0)
        air += ", μηχανική προσαγωγή " + f.fixed(r.supply, 1) + " m³/h στους " +
               f.plain(r.supplyTemperature) + " °C, απαγωγή " + f.fixed(r.extract, 1) + " m³/h";
    air += " · καθορίζει: " + GoverningAir(r, l) + " · q_v = " + f.fixed(l.airFlow, 1) +
           " m³/h · H_V = " + f.fixed(l.hVentilation, 2) + " W/K · Φ_V = " + f.watts(l.load.ventilation) +
           " W";
    block.lines.push_back(air);
    if (r.reheat) {
        const double factor = l.load.reheat / (r.floorArea > 0 ? r.floorArea : 1);
        block.lines.push_back("Επαναθέρμανση: " + f.fixed(r.floorArea, 2) + " m² × f_RH " + f.plain(factor) +
                              " W/m² (πτώση " + std::to_string(b.setback) + " K, επαναφορά σε " +
                              std::to_string(b.heatUpHours) + " h) · Φ_RH = " + f.watts(l.load.reheat) +
                              " W");
    }
    block.lines.push_back("Σύνολο χώρου: Φ_HL = " + f.watts(l.load.transmission) + " + " +
                          f.watts(l.load.ventilation) + " + " + f.watts(l.load.reheat) + " = " +
                          f.watts(l.load.total()) + " W = " + f.inUnit(l.load.total()) + " " + f.unitName());
    return block;
}

std::vector<std::string> LoadCells(const std::string &a, const std::string &c, const std::string &t,
                                   const LoadParts &p, const Figures &f) {
    return {a,
            c,
            t,
            f.watts(p.transmission),
            f.watts(p.ventilation),
            f.watts(p.reheat),
            f.watts(p.total()),
            f.inUnit(p.total())};
}

RoomsPrintBlock SummaryBlock(const Building &b, const BuildingLoad &loads, const Figures &f) {
    RoomsPrintBlock block;
    block.newPage = true;
    block.title = "Σύνοψη ανά επίπεδο και για το κτίριο";
    block.headings = {"Επίπεδο", "Χώρος",    "θ_int (°C)", "Φ_T (W)",
                      "Φ_V (W)", "Φ_RH (W)", "Φ_HL (W)",   "Φ_HL (" + f.unitName() + ")"};
    block.widths = {14, 20, 7, 8, 8, 8, 8, 9};
    block.numeric = {false, false, true, true, true, true, true, true};
    for (std::size_t li = 0; li < b.levels.size() && li < loads.levels.size(); ++li) {
        const Level &level = b.levels[li];
        const LevelLoad &ll = loads.levels[li];
        for (std::size_t ri = 0; ri < level.rooms.size() && ri < ll.rooms.size(); ++ri) {
            const RoomLoad &rl = ll.rooms[ri];
            block.rows.push_back(LoadCells(level.name, level.rooms[ri].name,
                                           rl.heated ? f.plain(rl.temperature) : "μη θερμ.", rl.load, f));
            block.emphasised.push_back(false);
        }
        block.rows.push_back(LoadCells(level.name, "Σύνολο επιπέδου", "", ll.load, f));
        block.emphasised.push_back(true);
    }
    block.rows.push_back(LoadCells("Κτίριο", "Σύνολο κτιρίου", "", loads.load, f));
    block.emphasised.push_back(true);
    block.lines.push_back(
        "Ο αερισμός επιπέδου και κτιρίου μετράται μία φορά: η μεγαλύτερη από τη μισή διείσδυση και τον "
        "ελάχιστο αερισμό των χώρων του, και ο μηχανικός αερισμός (ο άνεμος πνέει από μία πλευρά κάθε φορά). "
        "Το απλό άθροισμα των χώρων: Φ_V = " +
        f.watts(loads.roomsSum.ventilation) + " W, Φ_HL = " + f.watts(loads.roomsSum.total()) +
        " W = " + f.inUnit(loads.roomsSum.total()) + " " + f.unitName() + ".");
    for (const std::string &m : loads.messages)
        block.lines.push_back("Δεν μετρήθηκε: " + m);
    return block;
}

RoomsPrintBlock MethodBlock(const Building &b, const Figures &f) {
    RoomsPrintBlock block;
    block.newPage = true;
    block.title = "Μέθοδος υπολογισμού και τιμές";
    block.intro = {"Πρότυπο: EN 12831-1, υπολογισμός του θερμικού φορτίου σχεδιασμού ανά χώρο (room method). "
                   "Φ_HL = Φ_T + Φ_V + Φ_RH. Μετάδοση: (A·(U + ΔU_TB) + ψ·l)·f·(θ_int − θ_e); προς το έδαφος "
                   "f_g1·G_w·A·U_equiv·(θ_int − θ_m,e), U_equiv κατά EN ISO 13370 από B′ = A_g / (0,5·P). "
                   "Αερισμός: ρ·c_p·q_v·(θ_int − θ_e), q_v η μεγαλύτερη από n_min·V και 2·V·n50·e·ε, με τον "
                   "μηχανικό αερισμό όπου δίνεται. Επαναθέρμανση: εμβαδόν × f_RH.",
                   "Οι τιμές σημειωμένες «τιμή μελέτης» διαφέρουν από τις προκαθορισμένες του προγράμματος."};
    block.headings = {"Μέγεθος", "Τιμή", "Σημείωση"};
    block.widths = {60, 14, 14};
    block.numeric = {false, true, false};
    const auto add = [&](const std::string &what, const std::string &value, const std::string &note = {}) {
        block.rows.push_back({what, value, note});
        block.emphasised.push_back(false);
    };
    add("Εξωτερική θερμοκρασία σχεδιασμού θ_e (°C)", f.plain(b.outdoor));
    add("Μέση ετήσια εξωτερική θερμοκρασία θ_m,e (°C)", f.plain(b.meanOutdoor));
    add("Αεροστεγανότητα n50 (1/h)", f.plain(b.n50));
    add("Προστασία από τον άνεμο", ShieldingCaption(b.shielding));
    add("Πλάκα στο έδαφος: εμβαδόν A_g (m²)", f.plain(b.groundArea));
    add("Πλάκα στο έδαφος: εκτεθειμένη περίμετρος P (m)", f.plain(b.groundPerimeter));
    if (b.groundArea > 0 && b.groundPerimeter > 0)
        add("Χαρακτηριστική διάσταση B′ (m)", f.fixed(b.groundArea / (0.5 * b.groundPerimeter), 2));
    add("Υπόγεια νερά έως 1 m κάτω από το δάπεδο", b.groundwaterNear ? "ναι" : "όχι");
    add("Πάχος εξωτερικών τοίχων w (m)", f.plain(b.wallThickness));
    add("Θερμοκρασία γειτονικής ιδιοκτησίας (°C)", f.plain(b.neighbourTemperature));
    add("Επαναθέρμανση: πτώση θερμοκρασίας (K)", std::to_string(b.setback));
    add("Επαναθέρμανση: χρόνος επαναφοράς (h)", std::to_string(b.heatUpHours));
    const HeatLoadDefaults &standard = StandardDefaults();
    for (const DefaultField &field : DefaultFields()) {
        const double v = field.Of(b.defaults);
        add(field.caption, f.plain(v), v == field.Of(standard) ? std::string() : "τιμή μελέτης");
    }
    return block;
}

} // namespace

bool HasRooms(const Building &b) {
    for (const Level &l : b.levels)
        if (!l.rooms.empty())
            return true;
    return false;
}

std::string GoverningAir(const Room &r, const RoomLoad &l) {
    const std::string natural = l.infiltration > l.minimum ? "διείσδυση" : "ελάχιστος αερισμός";
    if (r.supply > 0 || r.extract > 0)
        return "μηχανικός αερισμός και " + natural;
    return natural;
}

RoomsPrint RoomsPrintOf(const Building &b, const BuildingLoad &loads, PowerUnits units,
                        const Separators &seps) {
    const Figures f{seps, units};
    RoomsPrint out;
    out.title = kRoomsPrintTitle;
    for (std::size_t li = 0; li < b.levels.size() && li < loads.levels.size(); ++li)
        for (std::size_t ri = 0; ri < b.levels[li].rooms.size() && ri < loads.levels[li].rooms.size(); ++ri)
            out.blocks.push_back(
                RoomBlock(b, b.levels[li], b.levels[li].rooms[ri], loads.levels[li].rooms[ri], f));
    out.blocks.push_back(SummaryBlock(b, loads, f));
    out.blocks.push_back(MethodBlock(b, f));
    return out;
}

} // namespace tervan
