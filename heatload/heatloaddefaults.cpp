#include "heatload/heatloaddefaults.h"

namespace tervan {

const std::array<SurfaceKindInfo, kSurfaceKindCount> kSurfaceKinds{{
    {SurfaceKind::OuterWall, "outerwall", "Εξωτερικός τοίχος", Boundary::Outside, true},
    {SurfaceKind::Opening, "opening", "Παράθυρο ή πόρτα", Boundary::Outside, false},
    {SurfaceKind::Roof, "roof", "Οροφή προς το ύπαιθρο", Boundary::Outside, false},
    {SurfaceKind::ExposedFloor, "exposedfloor", "Δάπεδο πάνω από ύπαιθρο", Boundary::Outside, false},
    {SurfaceKind::GroundFloor, "groundfloor", "Δάπεδο στο έδαφος", Boundary::Ground, false},
    {SurfaceKind::UnheatedWall, "unheatedwall", "Τοίχος προς μη θερμαινόμενο χώρο", Boundary::Unheated, true},
    {SurfaceKind::UnheatedFloor, "unheatedfloor", "Δάπεδο πάνω από μη θερμαινόμενο χώρο", Boundary::Unheated,
     false},
    {SurfaceKind::UnheatedCeiling, "unheatedceiling", "Οροφή κάτω από μη θερμαινόμενο χώρο",
     Boundary::Unheated, false},
    {SurfaceKind::HeatedWall, "heatedwall", "Τοίχος προς χώρο άλλης θερμοκρασίας", Boundary::Heated, true},
    {SurfaceKind::HeatedFloor, "heatedfloor", "Δάπεδο πάνω από χώρο άλλης θερμοκρασίας", Boundary::Heated,
     false},
    {SurfaceKind::HeatedCeiling, "heatedceiling", "Οροφή κάτω από χώρο άλλης θερμοκρασίας", Boundary::Heated,
     false},
    {SurfaceKind::NeighbourWall, "neighbourwall", "Τοίχος προς γειτονική ιδιοκτησία", Boundary::Neighbour,
     true},
    {SurfaceKind::NeighbourFloor, "neighbourfloor", "Δάπεδο πάνω από γειτονική ιδιοκτησία",
     Boundary::Neighbour, false},
    {SurfaceKind::NeighbourCeiling, "neighbourceiling", "Οροφή κάτω από γειτονική ιδιοκτησία",
     Boundary::Neighbour, false},
}};

const SurfaceKindInfo &KindInfo(SurfaceKind kind) {
    return kSurfaceKinds[static_cast<std::size_t>(kind)];
}

const std::array<RoomUseInfo, kRoomUseCount> kRoomUses{{
    {RoomUse::Living, "living", "Καθιστικό"},
    {RoomUse::Bedroom, "bedroom", "Υπνοδωμάτιο"},
    {RoomUse::Kitchen, "kitchen", "Κουζίνα"},
    {RoomUse::Bath, "bath", "Λουτρό"},
    {RoomUse::Wc, "wc", "WC"},
    {RoomUse::Office, "office", "Γραφείο"},
    {RoomUse::Classroom, "classroom", "Αίθουσα διδασκαλίας ή συσκέψεων"},
    {RoomUse::Other, "other", "Άλλος κύριος χώρος"},
}};

const std::array<UnheatedSpaceInfo, kUnheatedFactorCount + 1> kUnheatedSpaces{{
    {UnheatedSpace::OneOuterWall, "onewall", "Χώρος με έναν εξωτερικό τοίχο"},
    {UnheatedSpace::TwoOuterWalls, "twowalls",
     "Χώρος με δύο ή περισσότερους εξωτερικούς τοίχους, χωρίς εξώθυρα"},
    {UnheatedSpace::TwoOuterWallsDoor, "twowallsdoor",
     "Χώρος με δύο ή περισσότερους εξωτερικούς τοίχους και εξώθυρες (χολ, γκαράζ)"},
    {UnheatedSpace::ThreeOuterWalls, "threewalls",
     "Χώρος με τρεις εξωτερικούς τοίχους (εξωτερικό κλιμακοστάσιο)"},
    {UnheatedSpace::CellarNoWindows, "cellar", "Υπόγειο χωρίς παράθυρα ή εξώθυρες"},
    {UnheatedSpace::CellarWindows, "cellarwindows", "Υπόγειο με παράθυρα ή εξώθυρες"},
    {UnheatedSpace::RoofHighVentilation, "roofventilated", "Στέγη με κεραμίδια χωρίς επικάλυψη ή σανίδωμα"},
    {UnheatedSpace::RoofUninsulated, "roofbare", "Στέγη χωρίς θερμομόνωση"},
    {UnheatedSpace::RoofInsulated, "roofinsulated", "Στέγη με θερμομόνωση"},
    {UnheatedSpace::InnerCirculation, "innercirculation",
     "Εσωτερικός χώρος κυκλοφορίας χωρίς εξωτερικούς τοίχους"},
    {UnheatedSpace::OpenCirculation, "opencirculation", "Χώρος κυκλοφορίας ανοικτός προς το ύπαιθρο"},
    {UnheatedSpace::CrawlSpace, "crawlspace", "Κενό κάτω από υπερυψωμένο δάπεδο"},
    {UnheatedSpace::GivenTemperature, "given", "Χώρος με δοσμένη θερμοκρασία"},
}};

namespace {

HeatLoadDefaults MakeStandard() {
    HeatLoadDefaults d;
    //                 living bedroom kitchen bath  wc   office class other
    d.temperature = {{20, 20, 20, 24, 20, 20, 20, 20}};
    d.airChange = {{0.5, 0.5, 1.5, 1.5, 1.5, 1.0, 2.0, 0.5}};
    d.adjustment = {{0.4, 0.5, 0.6, 0.8, 0.5, 0.8, 1.0, 0.9, 0.7, 0.0, 1.0, 0.8}};
    // outer wall, opening, roof, exposed floor, ground floor, the three to
    // unheated spaces, the three to heated spaces, the three to neighbours
    d.bridge = {{0.10, 0, 0.10, 0.10, 0, 0.10, 0.10, 0.10, 0, 0, 0, 0, 0, 0}};
    d.groundSwing = 1.45;
    d.groundwaterNear = 1.15;
    d.groundwaterFar = 1.00;
    d.groundLambda = 2.0;
    d.shielding = {{{{0.03, 0.02, 0.01}}, {{0.05, 0.03, 0.02}}}};
    d.height = {{1.0, 1.2, 1.5}};
    d.reheat = {{{{11, 6, 4, 2}}, {{22, 11, 9, 7}}, {{45, 22, 16, 13}}}};
    d.airHeat = 0.34;
    return d;
}

std::vector<DefaultField> MakeFields() {
    std::vector<DefaultField> out;
    for (std::size_t i = 0; i < kRoomUseCount; ++i)
        out.push_back({std::string("temp.") + kRoomUses[i].word,
                       std::string("Θερμοκρασία χώρου: ") + kRoomUses[i].caption + " (°C)", 5, 40,
                       [i](HeatLoadDefaults &d) -> double & { return d.temperature[i]; }});
    for (std::size_t i = 0; i < kRoomUseCount; ++i)
        out.push_back({std::string("nmin.") + kRoomUses[i].word,
                       std::string("Ελάχιστες αλλαγές αέρα: ") + kRoomUses[i].caption + " (1/h)", 0, 50,
                       [i](HeatLoadDefaults &d) -> double & { return d.airChange[i]; }});
    for (std::size_t i = 0; i < kUnheatedFactorCount; ++i)
        out.push_back({std::string("b.") + kUnheatedSpaces[i].word,
                       std::string("Συντελεστής μείωσης θερμοκρασίας: ") + kUnheatedSpaces[i].caption, 0, 1,
                       [i](HeatLoadDefaults &d) -> double & { return d.adjustment[i]; }});
    for (std::size_t i = 0; i < kSurfaceKindCount; ++i)
        out.push_back({std::string("du.") + kSurfaceKinds[i].word,
                       std::string("Προσαύξηση U για θερμογέφυρες: ") + kSurfaceKinds[i].caption + " (W/m²K)",
                       0, 5, [i](HeatLoadDefaults &d) -> double & { return d.bridge[i]; }});
    out.push_back({"fg1", "Συντελεστής ετήσιας διακύμανσης της εξωτερικής θερμοκρασίας f_g1", 0, 5,
                   [](HeatLoadDefaults &d) -> double & { return d.groundSwing; }});
    out.push_back({"gw.near", "Συντελεστής υπόγειων νερών G_w (έως 1 m κάτω από το δάπεδο)", 0, 5,
                   [](HeatLoadDefaults &d) -> double & { return d.groundwaterNear; }});
    out.push_back({"gw.far", "Συντελεστής υπόγειων νερών G_w (βαθύτερα από 1 m)", 0, 5,
                   [](HeatLoadDefaults &d) -> double & { return d.groundwaterFar; }});
    out.push_back({"lambda", "Θερμική αγωγιμότητα του εδάφους λ (W/mK)", 0.1, 10,
                   [](HeatLoadDefaults &d) -> double & { return d.groundLambda; }});
    static const char *const kSides[] = {"one", "more"};
    static const char *const kSidesText[] = {"ανοίγματα σε μία πλευρά", "ανοίγματα σε περισσότερες πλευρές"};
    static const char *const kShelter[] = {"none", "moderate", "heavy"};
    static const char *const kShelterText[] = {"χωρίς προστασία", "μέτρια προστασία", "ισχυρή προστασία"};
    for (std::size_t s = 0; s < 2; ++s)
        for (std::size_t h = 0; h < 3; ++h)
            out.push_back({std::string("e.") + kSides[s] + '.' + kShelter[h],
                           std::string("Συντελεστής προστασίας e: ") + kSidesText[s] + ", " + kShelterText[h],
                           0, 1, [s, h](HeatLoadDefaults &d) -> double & { return d.shielding[s][h]; }});
    static const char *const kBands[] = {"10", "30", "above"};
    static const char *const kBandsText[] = {"έως 10 m", "από 10 έως 30 m", "πάνω από 30 m"};
    for (std::size_t b = 0; b < 3; ++b)
        out.push_back({std::string("eps.") + kBands[b],
                       std::string("Συντελεστής ύψους ε: κέντρο του χώρου ") + kBandsText[b], 0, 5,
                       [b](HeatLoadDefaults &d) -> double & { return d.height[b]; }});
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t h = 0; h < 4; ++h)
            out.push_back({"rh." + std::to_string(k + 1) + '.' + std::to_string(h + 1),
                           "Συντελεστής επαναθέρμανσης f_RH: πτώση " + std::to_string(k + 1) +
                               " K, επαναφορά σε " + std::to_string(h + 1) + " h (W/m²)",
                           0, 500, [k, h](HeatLoadDefaults &d) -> double & { return d.reheat[k][h]; }});
    out.push_back({"rhocp", "Θερμοχωρητικότητα του αέρα ρ·c_p (Wh/m³K)", 0.2, 0.5,
                   [](HeatLoadDefaults &d) -> double & { return d.airHeat; }});
    return out;
}

} // namespace

const HeatLoadDefaults &StandardDefaults() {
    static const HeatLoadDefaults d = MakeStandard();
    return d;
}

const std::vector<DefaultField> &DefaultFields() {
    static const std::vector<DefaultField> fields = MakeFields();
    return fields;
}

const DefaultField *FindDefaultField(std::string_view key) {
    for (const DefaultField &f : DefaultFields())
        if (f.key == key)
            return &f;
    return nullptr;
}

} // namespace tervan
