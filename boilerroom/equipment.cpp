#include "boilerroom/equipment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/cnumbers.h"
#include "foundation/files.h"
#include "foundation/wholenumbers.h"
#include "network/networkrecords.h"
#include "network/statistfile.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

constexpr double kPi = 3.14159; // the value the sizing has always used

std::string Dots(int n, const char *caption) {
    return std::string(static_cast<size_t>(n), '.') + caption;
}

// A float as the decimal it prints as with 7 significant digits.
double SevenDigits(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    return ReadCNumber(CNumberG(static_cast<double>(value), 7));
}

} // namespace

const std::array<std::string, kEquipmentRows> &EquipmentCaptions() {
    static const std::array<std::string, kEquipmentRows> captions = {
        Dots(17, "ΣΥΝΟΛΙΚΗ ΑΠΑΙΤΟΥΜΕΝΗ ΑΠΟΔΟΣΗ, [Kcal/h] "),
        Dots(17, "ΕΠΙΛΕΓΕΤΑΙ ΛΕΒΗΤΑΣ, ΜΕ ΑΠΟΔΟΣΗ, [Kcal/h] "),
        Dots(29, "ΩΡΙΑΙΑ ΚΑΤΑΝΑΛΩΣΗ ΚΑΥΣΤΗΡΑ, [Kg/h] "),
        Dots(18, "ΠΑΡΟΧΗ ΚΥΚΛΟΦΟΡΗΤΗ (ΑΝΤΛΙΑΣ), σε [m³/h] "),
        Dots(10, "ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ ΚΥΚΛΟΦΟΡΗΤΗ, σε [m Υ.Σ.] "),
        Dots(11, "ΠΕΡΙΕΚΤΙΚΟΤΗΤΑ ΕΓΚΑΤΑΣΤΑΣΗΣ ΣΕ ΝΕΡΟ, [Lit] "),
        Dots(38, "ΜΕΣΗ ΘΕΡΜΟΚΡΑΣΙΑ ΝΕΡΟΥ, [°C] "),
        Dots(34, "ΣΥΝΤΕΛΕΣΤΗΣ ΚΥΒΙΚΗΣ ΔΙΑΣΤΟΛΗΣ "),
        Dots(1, "ΑΡΧΙΚΗ ΠΙΕΣΗ ΕΓΚΑΤΑΣΤΑΣΗΣ (ΣΤΑΤΙΚΟ ΥΨΟΣ), [BAR] "),
        Dots(32, "ΤΕΛΙΚΗ ΠΙΕΣΗ ΕΓΚΑΤΑΣΤΑΣΗΣ, [BAR] "),
        Dots(17, "ΣΥΝΟΛΙΚΟΣ ΟΓΚΟΣ ΔΟΧΕΙΟΥ ΔΙΑΣΤΟΛΗΣ, [Lit] "),
        Dots(16, "ΕΠΙΛΕΓΕΤΑΙ ΚΛΕΙΣΤΟ ΔΟΧΕΙΟ ΔΙΑΣΤΟΛΗΣ, [Lit] "),
        Dots(12, "ΠΡΑΓΜΑΤΙΚΗ ΤΕΛΙΚΗ ΠΙΕΣΗ ΛΕΙΤΟΥΡΓΙΑΣ, [BAR] "),
        Dots(65, "ΒΑΛΒΙΔΑ ΑΣΦΑΛΕΙΑΣ "),
        Dots(53, "ΔΙΑΣΤΑΣΕΙΣ ΚΑΠΝΟΔΟΧΟΥ "),
        Dots(37, "ΔΙΑΣΤΑΣΕΙΣ ΔΕΞΑΜΕΝΗΣ ΚΑΥΣΙΜΟΥ "),
    };
    return captions;
}

std::string ShowFigure(float value, int decimals, const Separators &seps) {
    return FormatPattern(SevenDigits(value), decimals, true, seps);
}

std::string ShowFixedFigure(float value, int decimals, const Separators &seps) {
    return FormatFixed(SevenDigits(value), decimals, seps);
}

std::string PlainNumber(float value) {
    std::string s = CNumberG(static_cast<double>(value), 7);
    if (s.find_first_of("eE") != std::string::npos) {
        // a plain form also for very large or small values
        s = CNumberF(SevenDigits(value), 7);
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
    }
    return s;
}

double SelectBoiler(float qr) {
    for (std::int32_t entry : kStandardBoilers)
        if (static_cast<float>(entry) >= qr)
            return entry;
    // "#,###" of qr read back: qr rounded to a whole number
    return std::round(SevenDigits(qr));
}

float InterpolateCubXpans(float meanWaterTemp) {
    const float tm = std::clamp(meanWaterTemp, 10.0f, 120.0f);
    const ExpansionRow *lower = &kWaterExpansion.front();
    for (const ExpansionRow &row : kWaterExpansion) {
        const float t = static_cast<float>(row.temperature);
        if (t == tm)
            return row.coefficient;
        if (t < tm) {
            lower = &row;
            continue;
        }
        const double e1 = lower->coefficient, e2 = row.coefficient;
        return static_cast<float>(e1 + (static_cast<double>(tm) - lower->temperature) * (e2 - e1) /
                                           (row.temperature - lower->temperature));
    }
    return kWaterExpansion.back().coefficient;
}

float GetStaticHeight(std::int16_t levelCount, std::int16_t boilerLevel) {
    if (boilerLevel == 1)
        return static_cast<float>(levelCount * 3.5);
    if (boilerLevel >= levelCount)
        return 1.5f;
    if (boilerLevel == -1)
        return static_cast<float>((levelCount + 1) * 3.5);
    return static_cast<float>((levelCount - boilerLevel) * 3.5);
}

float ChimneyHeight(std::int16_t levelCount, std::int16_t boilerLevel) {
    if (boilerLevel == 1)
        return static_cast<float>(levelCount * 3.5 + 2.0);
    if (boilerLevel == -1)
        return static_cast<float>(levelCount * 3.5 + 4.5 + 2.0);
    const float h = static_cast<float>((levelCount - boilerLevel) * 3.2 + 2.0);
    return h < 0 ? 2.0f : h;
}

int ChimneyCoefficient(float qr, float height) {
    static constexpr int table[7][7] = {
        {1300, 1200, 1100, 1100, 1100, 1100, 1100}, {1400, 1300, 1250, 1200, 1100, 1100, 1100},
        {1500, 1450, 1400, 1350, 1300, 1250, 1250}, {1550, 1500, 1450, 1400, 1400, 1350, 1300},
        {1600, 1600, 1550, 1500, 1450, 1400, 1350}, {1750, 1700, 1650, 1600, 1550, 1500, 1450},
        {1800, 1800, 1800, 1800, 1800, 1800, 1800}};
    static constexpr float rowBounds[6] = {60000, 100000, 190000, 250000, 400000, 550000};
    static constexpr float columnBounds[6] = {10, 12, 15, 20, 25, 30};
    int row = 0;
    while (row < 6 && qr >= rowBounds[row])
        ++row;
    int col = 0;
    while (col < 6 && height > columnBounds[col])
        ++col;
    return table[row][col];
}

namespace {

// The first entry of `list` strictly above x; beyond the list, the next
// whole multiple of `step`.  Empty when x is not a number or the multiple
// is beyond a 32-bit whole number.
template <typename List>
std::optional<std::int32_t> NextStandard(const List &list, double x, double step) {
    if (std::isnan(x))
        return std::nullopt;
    for (const auto entry : list)
        if (entry > x)
            return entry;
    return FloatToInt32((std::floor(x / step) + 1) * step);
}

} // namespace

std::optional<std::int32_t> ChooseVessel(float v, float p0) {
    std::optional<std::int32_t> vn = NextStandard(kStandardVessels, v, 1000);
    if (vn && p0 > 1.5f)
        vn = NextStandard(kStandardVessels, *vn + 5.0, 1000);
    return vn;
}

std::optional<std::int32_t> ChooseChimneyDiameter(float d) {
    return NextStandard(kStandardChimneys, d, 50);
}

std::string ValveSizeText(double b) {
    static constexpr struct {
        double upTo;
        const char *text;
    } bands[] = {{45000, "1/2 inch"},      {90000, "3/4 inch "},    {175000, "1 inch "},
                 {300000, "1 1/4 inch "},  {500000, "1 1/2 inch "}, {750000, "2 inch "},
                 {1000000, "2 1/2 inch "}, {1500000, "3 inch "},    {2500000, "4 inch "}};
    for (const auto &band : bands)
        if (b <= band.upTo)
            return band.text;
    return std::string();
}

std::string FuelTankText(float qr) {
    if (qr <= 100000)
        return "1,00 m x 2,00 m x 1,00 m";
    if (qr <= 250000)
        return "1,25 m x 2,50 m x 1,25 m";
    if (qr <= 600000)
        return "1,50 m x 3,00 m x 1,50 m";
    if (qr <= 1000000)
        return "2,50 m x 2,50 m x 1,25 m";
    return "3,00 m x 1,50 m x 3,00 m";
}

namespace {

bool Within(float value, float high) {
    return std::isfinite(value) && value >= 0 && value <= high;
}

// The loops' water of the stored sheets; false for a damaged file.
bool LoopsWaterOf(const std::vector<SheetRecord> &sheets, StudyWater &w) {
    w.sheetCount = static_cast<std::int32_t>(sheets.size());
    for (const SheetRecord &sheet : sheets) {
        if (!Within(sheet.Water, kMaxWater))
            return false;
        w.loops += sheet.Water;
    }
    return Within(w.loops, kMaxWater);
}

// The pipes' water of the network's statistics; empty for a damaged file.
std::optional<float> PipesWaterOf(const std::vector<StatistRecord> &records, StudyWater &w) {
    w.statistCount = static_cast<std::int32_t>(records.size());
    float sum = 0;
    for (const StatistRecord &s : records) {
        if (!Within(s.InDiameter, kMaxInnerDiameter) || !Within(s.TotalLength, kMaxPipeLength))
            return std::nullopt;
        const double d = s.InDiameter / 1000.0;
        sum = static_cast<float>(sum + d * d * kPi / 4 * 1000 * s.TotalLength);
        if (!Within(sum, kMaxWater))
            return std::nullopt;
    }
    return sum;
}

} // namespace

StudyWater ReadStudyWater(const std::filesystem::path &folder) {
    StudyWater w;
    try {
        if (!LoopsWaterOf(ReadStoredSheets(folder), w)) {
            w.loops = 0;
            w.unreadable = kSheetsFile;
            return w;
        }
    } catch (const RecordFileError &) {
        w.loops = 0;
        w.unreadable = kSheetsFile;
        return w;
    }
    const std::filesystem::path statist = folder / kStatistFile;
    std::error_code ec;
    if (!FileExists(statist) && !std::filesystem::exists(std::filesystem::symlink_status(statist, ec)))
        return w; // missing; a name that cannot be opened is an unreadable file

    try {
        w.pipes = PipesWaterOf(ReadStatistics(folder).value_or(std::vector<StatistRecord>{}), w);
    } catch (const RecordFileError &) {
        w.pipes.reset();
    }
    if (!w.pipes)
        w.unreadable = kStatistFile;
    return w;
}

StudyWater StudyWaterOf(const std::vector<SheetRecord> &sheets,
                        const std::optional<std::vector<StatistRecord>> &statistics) {
    StudyWater w;
    if (!LoopsWaterOf(sheets, w)) {
        w.loops = 0;
        w.unreadable = kSheetsFile;
        return w;
    }
    if (!statistics)
        return w;
    w.pipes = PipesWaterOf(*statistics, w);
    if (!w.pipes)
        w.unreadable = kStatistFile;
    return w;
}

std::optional<float> BoilerRoomWater(const StudyWater &water, double loadKcalPerHour) {
    if (!water.pipes)
        return std::nullopt;
    const float q = static_cast<float>(loadKcalPerHour);
    const float qr = static_cast<float>(q * 1.2);
    const double b = SelectBoiler(qr);
    const float wb = static_cast<float>(b * 2.11 / 1000);
    return water.loops + wb + *water.pipes;
}

ExpansionVesselSizing SizeExpansionVessel(float water, float meanWaterTemp, std::int16_t levelCount,
                                          std::int16_t boilerLevel) {
    ExpansionVesselSizing s;
    s.water = water;
    s.meanWaterTemp = meanWaterTemp;
    s.coefficient = InterpolateCubXpans(meanWaterTemp);
    s.expansion = water * s.coefficient;
    const float h = GetStaticHeight(levelCount, boilerLevel);
    const float p0 = h / 10;
    s.initialPressure = p0;
    const float pf = static_cast<float>(p0 + 0.7);
    s.finalPressure = pf;
    const float f = ((pf + 1) - (p0 + 1)) / (pf + 1);
    s.pressureFactor = f;
    s.totalVolume = s.expansion / f;
    s.vessel = ChooseVessel(s.totalVolume, p0);
    if (s.vessel)
        s.workingPressure =
            static_cast<float>((p0 + 1.0) * *s.vessel / (*s.vessel - static_cast<double>(s.expansion)) - 1);
    return s;
}

std::vector<EquipmentRow> EquipmentRowsOf(const EquipmentResult &eq) {
    std::vector<EquipmentRow> rows;
    for (int r = 1; r <= kEquipmentRows; ++r) {
        rows.push_back({eq.captions[static_cast<size_t>(r - 1)], eq.values[static_cast<size_t>(r - 1)], r});
    }
    if (!eq.dutyWithValves.empty()) {
        rows.push_back({kWithoutValvesCaption, std::string(), 0});
        rows.push_back({kWithValvesCaption, eq.dutyWithValves, 0});
    }
    return rows;
}

EquipmentResult SizeEquipment(const BoilerRoomInputs &in, const StudyWater &water) {
    const Separators &seps = in.separators;
    EquipmentResult out;
    out.captions = EquipmentCaptions();
    auto &v = out.values;

    // circulator
    v[3] = ShowFigure(static_cast<float>(in.CirculatorFlow * 1.1), 1, seps);
    v[4] = ShowFigure(static_cast<float>(in.CirculatorHead / 1000.0 * 1.1), 1, seps);
    if (in.Duty && in.Duty->withValves)
        out.dutyWithValves = DutyFigure(in.Duty->flowM3h, seps) + " × " + DutyFigure(in.Duty->headM, seps);

    // boiler and burner; everything after them is sized on the load
    const double load = ParseNumber(in.LoadText, seps);
    if (!std::isfinite(load) || load < 0 || load > kMaxLoad) {
        out.loadDamaged = true;
        return out;
    }
    const float q = static_cast<float>(load);
    out.BoilerRoomLoad = q;
    v[0] = ShowFigure(q, 0, seps);
    const float qr = static_cast<float>(q * 1.2);
    const double b = SelectBoiler(qr);
    out.BoilerOutput = b;
    v[1] = FormatPattern(b, 0, true, seps);
    out.BurnerConsumption = static_cast<float>(b / 9000);
    v[2] = ShowFigure(out.BurnerConsumption, 2, seps);

    // water content; without the pipes' water the sizing stops here
    const std::optional<float> w = BoilerRoomWater(water, load);
    if (!w)
        return out;
    v[5] = ShowFigure(*w, 2, seps);
    v[6] = ShowFigure(in.MeanWaterTemp, 1, seps);

    // expansion and pressures
    const ExpansionVesselSizing vs = SizeExpansionVessel(*w, in.MeanWaterTemp, in.LevelCount, in.BoilerLevel);
    v[7] = ShowFigure(vs.coefficient, 5, seps);
    out.ExpansionVolume = vs.expansion;
    const float p0 = vs.initialPressure;
    v[8] = ShowFigure(p0, 1, seps);
    v[9] = ShowFigure(vs.finalPressure, 1, seps);
    out.PressureFactor = vs.pressureFactor;
    v[10] = ShowFigure(vs.totalVolume, 1, seps);
    if (vs.vessel) {
        v[11] = FormatPattern(*vs.vessel, 0, true, seps);
        v[12] = ShowFigure(*vs.workingPressure, 2, seps);
    }

    // safety valve
    const float ps = static_cast<float>(p0 + 1.5);
    v[13] = ValveSizeText(b) + " - " + PlainNumber(ps) + " bar";

    // chimney
    const float k = static_cast<float>(qr * 3.2 / 1000);
    const float hc = ChimneyHeight(in.LevelCount, in.BoilerLevel);
    const int c = ChimneyCoefficient(qr, hc);
    const float area = std::max(0.0f, static_cast<float>(1.0 / c * k / std::sqrt(static_cast<double>(hc))));
    const std::optional<std::int32_t> side =
        FloatToInt32(std::floor(std::sqrt(static_cast<double>(area)) * 100.0 + 1));
    const float d = static_cast<float>(std::sqrt(area * 4 / kPi) * 1000);
    const std::optional<std::int32_t> dn = ChooseChimneyDiameter(d);
    if (side && dn) {
        const std::string a = std::to_string(std::max(14, *side));
        v[14] = a + " x " + a + " cm / Φ" + std::to_string(*dn) + " mm";
    }

    // fuel tank
    v[15] = FuelTankText(qr);
    out.complete = true;
    return out;
}

} // namespace tervan
