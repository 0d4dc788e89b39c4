#include "tools/seedpipes.h"

#include <cmath>
#include <fstream>

#include "pipelib/pipefiles.h"
#include "pipelib/tubeentry.h"
#include "platform/recordfile.h"

namespace tervan::seed {

namespace {

constexpr double kPi = 3.141592653589793;

struct Size {
    const char *nominal;
    double outer; // mm
    double wall;  // mm
    double mass;  // kg/m; 0: from the wall and the density
};

// Mass per metre of a plain tube wall [kg/m].
double WallMass(double outer, double wall, double density) {
    return kPi * wall * (outer - wall) * density * 1e-6;
}

// Rounds to the given decimals (the figures as a table gives them).
float Round(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return static_cast<float>(std::floor(v * f + 0.5) / f);
}

PipeSeedFile System(const char *name, const std::string &title, const std::string &material,
                    const std::vector<Size> &sizes, double roughness, double density,
                    double (*mass)(const Size &)) {
    PipeSeedFile f{name, {}};
    std::int16_t n = 0;
    for (const Size &s : sizes) {
        TubeRecord t;
        t.Titlos = title;
        t.RecordNumber = ++n;
        t.Material = material;
        t.NomiDiameter = s.nominal;
        t.OutDiameter = Round(s.outer, 2);
        t.InDiameter = Round(s.outer - 2 * s.wall, 3);
        // the cross-section as the editor computes it: whole mm²
        t.PipeArea = static_cast<float>(AreaOfInnerDiameter(s.outer - 2 * s.wall));
        t.Weight = Round(mass(s), 3);
        t.Roughness = static_cast<float>(roughness);
        t.SpecGrav = static_cast<float>(density);
        f.entries.push_back(t);
    }
    return f;
}

// EN 10255 (ISO 65) medium series M: outside diameter, wall thickness and
// the mass of the plain-end tube as the standard tabulates them.
const std::vector<Size> kSteelMedium = {
    {"DN6 1/8\"", 10.2, 2.0, 0.407},   {"DN8 1/4\"", 13.5, 2.3, 0.650},   {"DN10 3/8\"", 17.2, 2.3, 0.852},
    {"DN15 1/2\"", 21.3, 2.6, 1.21},   {"DN20 3/4\"", 26.9, 2.6, 1.56},   {"DN25 1\"", 33.7, 3.2, 2.41},
    {"DN32 1 1/4\"", 42.4, 3.2, 3.10}, {"DN40 1 1/2\"", 48.3, 3.2, 3.57}, {"DN50 2\"", 60.3, 3.6, 5.03},
    {"DN65 2 1/2\"", 76.1, 3.6, 6.43}, {"DN80 3\"", 88.9, 4.0, 8.36},     {"DN100 4\"", 114.3, 4.5, 12.2},
    {"DN125 5\"", 139.7, 5.0, 16.6},   {"DN150 6\"", 165.1, 5.0, 19.8},
};

// EN 1057 copper tubes for water and heating, the usual outside diameter x
// wall thickness pairs.
const std::vector<Size> kCopper = {
    {"Cu 10x1,0", 10, 1.0, 0},   {"Cu 12x1,0", 12, 1.0, 0},     {"Cu 15x1,0", 15, 1.0, 0},
    {"Cu 18x1,0", 18, 1.0, 0},   {"Cu 22x1,0", 22, 1.0, 0},     {"Cu 28x1,0", 28, 1.0, 0},
    {"Cu 35x1,2", 35, 1.2, 0},   {"Cu 42x1,2", 42, 1.2, 0},     {"Cu 54x1,5", 54, 1.5, 0},
    {"Cu 64x2,0", 64, 2.0, 0},   {"Cu 76,1x2,0", 76.1, 2.0, 0}, {"Cu 88,9x2,0", 88.9, 2.0, 0},
    {"Cu 108x2,5", 108, 2.5, 0},
};

// EN ISO 15875 PE-X tubes, the common heating sizes (SDR 11 from 25 mm).
const std::vector<Size> kPex = {
    {"14x2,0", 14, 2.0, 0}, {"16x2,0", 16, 2.0, 0}, {"17x2,0", 17, 2.0, 0}, {"18x2,0", 18, 2.0, 0},
    {"20x2,0", 20, 2.0, 0}, {"25x2,3", 25, 2.3, 0}, {"32x2,9", 32, 2.9, 0}, {"40x3,7", 40, 3.7, 0},
    {"50x4,6", 50, 4.6, 0}, {"63x5,8", 63, 5.8, 0},
};

// EN ISO 21003 multilayer PE-X/Al/PE-X tubes, the common sizes.
const std::vector<Size> kMultilayer = {
    {"14x2,0", 14, 2.0, 0}, {"16x2,0", 16, 2.0, 0}, {"18x2,0", 18, 2.0, 0},
    {"20x2,0", 20, 2.0, 0}, {"26x3,0", 26, 3.0, 0}, {"32x3,0", 32, 3.0, 0},
    {"40x3,5", 40, 3.5, 0}, {"50x4,0", 50, 4.0, 0}, {"63x4,5", 63, 4.5, 0},
};

constexpr double kSteelDensity = 7850;
constexpr double kCopperDensity = 8890;
constexpr double kPexDensity = 940;
constexpr double kAluminiumDensity = 2700;

// The aluminium layer of a multilayer tube: 0.2 mm up to 20 mm, then 0.3,
// 0.4, 0.5, 0.6 and 0.7 mm for 26, 32, 40, 50 and 63 mm (typical figures).
double AluminiumLayer(double outer) {
    if (outer <= 20)
        return 0.2;
    if (outer <= 26)
        return 0.3;
    if (outer <= 32)
        return 0.4;
    if (outer <= 40)
        return 0.5;
    if (outer <= 50)
        return 0.6;
    return 0.7;
}

double MultilayerMass(const Size &s) {
    // the aluminium in the middle of the wall, PE-X inside and outside
    const double al = AluminiumLayer(s.outer);
    const double middle = s.outer - s.wall; // diameter at the wall's middle
    const double alMass = kPi * middle * al * kAluminiumDensity * 1e-6;
    const double pexMass = (WallMass(s.outer, s.wall, 1) - kPi * middle * al * 1e-6) * kPexDensity;
    return alMass + pexMass;
}

} // namespace

std::vector<PipeSeedFile> SeedPipeSystems() {
    std::vector<PipeSeedFile> out;
    out.push_back(System("0001.fvt", "EN 10255-M ΧΑΛΥΒΔΟΣΩΛΗΝΕΣ ΜΕ ΣΠΕΙΡΩΜΑ", "ΧΑΛΥΒΑΣ", kSteelMedium, 0.045,
                         kSteelDensity, [](const Size &s) { return s.mass; }));
    out.push_back(System("0002.fvt", "EN 1057 ΧΑΛΚΟΣΩΛΗΝΕΣ", "ΧΑΛΚΟΣ", kCopper, 0.0015, kCopperDensity,
                         [](const Size &s) { return WallMass(s.outer, s.wall, kCopperDensity); }));
    out.push_back(System("0003.fvt", "EN ISO 15875 ΣΩΛΗΝΕΣ PE-X", "PE-X", kPex, 0.007, kPexDensity,
                         [](const Size &s) { return WallMass(s.outer, s.wall, kPexDensity); }));
    // the multilayer tube's specific weight: its mean over the wall
    PipeSeedFile ml = System("0004.fvt", "EN ISO 21003 ΣΩΛΗΝΕΣ PE-X/AL/PE-X", "PEX-AL-PEX", kMultilayer,
                             0.007, 0, MultilayerMass);
    for (size_t i = 0; i < ml.entries.size(); ++i) {
        const Size &s = kMultilayer[i];
        ml.entries[i].SpecGrav = Round(MultilayerMass(s) / WallMass(s.outer, s.wall, 1), 0);
    }
    out.push_back(ml);
    return out;
}

std::vector<std::string> SeedMaterials() {
    return {"ΧΑΛΚΟΣ", "ΣΙΔΗΡΟΣ", "ΧΑΛΥΒΑΣ", "PE-X", "PEX-AL-PEX"};
}

std::vector<std::filesystem::path> WriteSeedPipes(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> written;
    for (const PipeSeedFile &f : SeedPipeSystems()) {
        const auto path = folder / f.name;
        std::string image;
        for (const TubeRecord &t : f.entries)
            image += t.ToRecord().bytes();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << image;
        if (!out)
            throw RecordFileError("cannot write " + path.string());
        written.push_back(path);
    }
    const auto mtr = folder / kMaterialFile;
    std::ofstream out(mtr, std::ios::binary | std::ios::trunc);
    out << MaterialFileText(SeedMaterials());
    if (!out)
        throw RecordFileError("cannot write " + mtr.string());
    written.push_back(mtr);
    return written;
}

} // namespace tervan::seed
