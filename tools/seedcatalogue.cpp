// Figures of the shipped categories.  Everything here is derived from public,
// maker-neutral engineering data; data/README.md lists the sources.
//
// Classic cast-iron column sections (category 1).  Output and heating
// surface per section are those of the built-in table of sectional types
// (the body sizing of the main window uses that table, not the file); the
// type name gives the number of columns (II, III, IV) and the overall height
// in mm.  Every section adds 40 mm to the body's length.
//   Width (depth): typical cast-iron column sections, about 100 mm for two,
//     140 mm for three and 180 mm for four columns.
//   Water per section: the two hub channels hold about 0.35 l, every column
//     about 0.35 l per metre of height: 0.35 + 0.35 x columns x height[m],
//     rounded to 0.05 l (0.60 l for II/355 up to 1.60 l for IV/905).
//   Weight: cast-iron wall of about 4 mm at 7.2 kg/dm³ with the bosses comes
//     to about 30 kg per m² of heating surface, so a section weighs
//     30 x surface kg; 25 sections make one metre (1000 / 40 mm).
//
// Steel panel radiators (category 2), types 11, 21, 22 and 33 at heights
// 300, 450, 600 and 900 mm, one step = 100 mm of length, 400 to 3000 mm.
//   Output: typical heat output per metre at ΔT 50 K (75/65/20 °C) as
//     measured by the EN 442-2 method, rounded to 10 W/m and in the middle of
//     the published ranges; it agrees within about 4 % with the estimate
//     P = 41 kp L (1 + 8 h) W (kp 4.1 for panel + convector, 5.8 for panel +
//     convector + panel, 7.0 for two panels with two convectors; Engineering
//     ToolBox, "Heat emission from radiators"), and type 33 gives about 1.43
//     times type 22.  Converted to the program's 80/20
//     conditions (ΔT 60 K) with the EN 442 exponent n = 1.3:
//     Φ60 = Φ50 x (60/50)^1.3 = 1.2675 x Φ50, and watts to kcal/h by the
//     program's one factor (foundation/powerunits.h, 1 W = 0.859845 kcal/h); stored
//     per 100 mm, rounded to whole kcal/h.
//   Heating surface: the face area of the water panels (both sides of each
//     panel, convector fins not counted): panels x 2 x height per metre.
//   Water: about 0.5 l per metre for the headers of each panel plus 4.4 l
//     per m² of panel face: panels x (0.5 + 4.4 x height[m]) l/m.
//   Width (depth): typical 63 mm (11), 77 mm (21), 100 mm (22), 155 mm (33).
//   Weight: 1.25 mm steel sheet (9.8 kg/m²) on both faces of each panel,
//     10 % for seams and headers, and about 3 kg per m² of panel face for
//     each convector layer.
#include "tools/seedcatalogue.h"

#include <cmath>

#include "catalogue/categories.h"
#include "catalogue/sectiontypes.h"
#include "foundation/powerunits.h"

namespace fs = std::filesystem;

namespace tervan::seed {

namespace {

const double kDeltaT60Factor = std::pow(60.0 / 50.0, 1.3);

double RoundTo(double value, double unit) {
    return std::round(value / unit) * unit;
}

struct ClassicType {
    const char *name;
    int columns;
    float height; // mm
};

constexpr ClassicType kClassicTypes[] = {
    {"II/905", 2, 905},  {"II/655", 2, 655},  {"II/505", 2, 505},  {"II/355", 2, 355},
    {"III/905", 3, 905}, {"III/655", 3, 655}, {"III/505", 3, 505}, {"III/355", 3, 355},
    {"IV/905", 4, 905},  {"IV/655", 4, 655},  {"IV/505", 4, 505},  {"IV/355", 4, 355},
};

struct PanelType {
    const char *name;
    int panels;
    int convectors;
    float depth;    // mm
    int watts50[4]; // W/m at ΔT 50 K for the heights below
};

constexpr int kPanelHeights[4] = {300, 450, 600, 900};

constexpr PanelType kPanelTypes[] = {
    {"11", 1, 1, 63, {560, 790, 1010, 1400}},
    {"21", 2, 1, 77, {780, 1090, 1380, 1920}},
    {"22", 2, 2, 100, {990, 1370, 1730, 2400}},
    {"33", 3, 3, 155, {1410, 1960, 2480, 3440}},
};

} // namespace

SeedFile ClassicMaster() {
    SeedFile f{std::string(kBasicMaster), {}};
    std::int16_t row = 0;
    for (const ClassicType &t : kClassicTypes) {
        const SectionType *table = FindSectionType(t.name);
        SomaTypeRecord r;
        r.CategoryNumber = 1;
        r.RowNumber = ++row;
        r.Category = std::string(kClassicCategoryName);
        r.SomaType = t.name;
        r.MeanActiveTemp = 60;
        r.Step = 1;
        r.StepUnits = "Στοιχεία";
        r.FirstSoma = "40";
        r.MinSteps = 1;
        r.MaxSteps = 30;
        r.UnitOutput = static_cast<float>(table->output);
        r.UnitSurface = table->surface;
        r.Height = t.height;
        r.Width = static_cast<float>(20 + 40 * t.columns); // 100, 140, 180 mm
        r.UnitWater = static_cast<float>(RoundTo(0.35 + 0.35 * t.columns * t.height / 1000.0, 0.05));
        const double sectionKg = 30.0 * static_cast<double>(table->surface);
        r.Weight = static_cast<float>(RoundTo(sectionKg * 1000.0 / 40.0, 0.5));
        f.records.push_back(r);
    }
    return f;
}

SeedFile PanelCategory() {
    SeedFile f{"Πάνελ Χάλυβα.ths", {}};
    std::int16_t row = 0;
    for (const PanelType &t : kPanelTypes) {
        for (int h = 0; h < 4; ++h) {
            const double height = kPanelHeights[h] / 1000.0; // m
            SomaTypeRecord r;
            r.CategoryNumber = 2;
            r.RowNumber = ++row;
            r.Category = "Θερμαντικά Σώματα Πάνελ Χάλυβα (τύποι 11, 21, 22, 33)";
            r.SomaType = std::string(t.name) + "/" + std::to_string(kPanelHeights[h]);
            r.MeanActiveTemp = 60;
            r.Step = 100;
            r.StepUnits = "mm";
            r.FirstSoma = "100";
            r.MinSteps = 4;
            r.MaxSteps = 30;
            r.UnitOutput =
                static_cast<float>(std::round(WattsToKcalPerHour(t.watts50[h] * kDeltaT60Factor) / 10.0));
            r.UnitSurface = static_cast<float>(t.panels * 2 * height / 10.0);
            r.Height = static_cast<float>(kPanelHeights[h]);
            r.Width = t.depth;
            r.UnitWater = static_cast<float>(RoundTo(t.panels * (0.5 + 4.4 * height) / 10.0, 0.01));
            r.Weight = static_cast<float>(
                RoundTo(t.panels * 2 * height * 9.8 * 1.1 + t.convectors * height * 3.0, 0.1));
            f.records.push_back(r);
        }
    }
    return f;
}

std::vector<SeedFile> SeedCatalogue() {
    return {ClassicMaster(), PanelCategory()};
}

std::vector<fs::path> WriteSeedCatalogue(const fs::path &folder) {
    std::vector<fs::path> written;
    fs::create_directories(folder);
    for (const SeedFile &f : SeedCatalogue()) {
        written.push_back(folder / f.name);
        WriteSomaFile(written.back(), f.records);
    }
    return written;
}

} // namespace tervan::seed
