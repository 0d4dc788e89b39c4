#include "network/sizing.h"

#include <algorithm>
#include <cmath>

#include "foundation/text.h"
#include "platform/cp1253.h"

namespace tervan {

namespace {

constexpr float kPi = 3.141593f;

// The largest bore (mm) of the pipes left to the loops.
constexpr float kLoopBore = 14.0f;

// ν × 10^6 at 0, 10, ... 100 °C.
constexpr float kWaterViscosity[11] = {1.79e-6f, 1.31e-6f, 1.01e-6f, 0.81e-6f, 0.66e-6f, 0.56e-6f,
                                       0.48e-6f, 0.42e-6f, 0.37e-6f, 0.33e-6f, 0.29e-6f};

float TableViscosity(double celsius) {
    for (int i = 0; i <= 10; ++i)
        if (celsius == 10.0 * i)
            return kWaterViscosity[i];
    return 0;
}

struct Factors {
    float elbow, bend, valve, straightReg, angleReg;
};

Factors FittingFactors(bool steel, float d) {
    if (steel) {
        if (d < 19)
            return {2.0f, 1.5f, 1.0f, 12, 9};
        if (d < 30)
            return {1.5f, 1.0f, 0.5f, 9, 7};
        if (d < 43)
            return {1.0f, 0.5f, 0.5f, 7, 5};
        if (d < 100)
            return {1.0f, 0.5f, 0.5f, 3, 1};
        return {0.5f, 0.5f, 0.5f, 1, 0.5f};
    }
    if (d < 15)
        return {2.0f, 1.5f, 1.0f, 12, 9};
    if (d < 22)
        return {1.5f, 1.0f, 0.5f, 9, 7};
    if (d < 35)
        return {1.0f, 0.5f, 0.5f, 7, 5};
    if (d < 54)
        return {1.0f, 0.5f, 0.5f, 7, 5}; // repeats the class before, as the tables give it
    return {0.5f, 0.5f, 0.5f, 1, 0.5f};
}

std::string BlankPadded(const std::string &utf8, size_t width) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    std::string bytes = ascii ? utf8 : cp1253::Encode(utf8);
    bytes.resize(width, ' ');
    return bytes;
}

void AddSection(StatistRecord &entry, const TubeRecord &pipe, const DataResRecord &s) {
    entry.NomiDiameter = TrimBlanks(pipe.NomiDiameter);
    entry.InDiameter = pipe.InDiameter;
    entry.TotalLength += s.Length;
    entry.WaterVolume += static_cast<float>(pipe.PipeArea / 1e6) * s.Length;
    entry.Elbows += s.Elbows;
    entry.Bends90 += s.Bends90;
    entry.Valves += s.Valves;
    entry.StraightRegValves += s.StraightRegValves;
    entry.AngleRegValves += s.AngleRegValves;
    entry.NonReturnValves += s.NonReturnValves;
}

DataResRecord ResultsOf(const DataResRecord &s) {
    DataResRecord r;
    r.PipeSize = s.PipeSize;
    r.CrossSection = s.CrossSection;
    r.InnerDiameter = s.InnerDiameter;
    r.Velocity = s.Velocity;
    r.Reynolds = s.Reynolds;
    r.Lambda = s.Lambda;
    r.SpecificResistance = s.SpecificResistance;
    r.SectionDrop = s.SectionDrop;
    return r;
}
void RestoreResults(DataResRecord &s, const DataResRecord &r) {
    s.PipeSize = r.PipeSize;
    s.CrossSection = r.CrossSection;
    s.InnerDiameter = r.InnerDiameter;
    s.Velocity = r.Velocity;
    s.Reynolds = r.Reynolds;
    s.Lambda = r.Lambda;
    s.SpecificResistance = r.SpecificResistance;
    s.SectionDrop = r.SectionDrop;
}

// The pipe a section is installed with when `fitting` is the library's
// pipe it fits: a bore of at most kLoopBore is a loop's pipe, never a
// section's, and such a section takes the library's first pipe wider than
// that instead (the pipe itself when the library has none).  Every figure
// of the section is then worked out for the pipe installed.
size_t InstalledPipe(const std::vector<TubeRecord> &library, size_t fitting) {
    if (library[fitting].InDiameter > kLoopBore)
        return fitting;
    for (size_t i = 0; i < library.size(); ++i)
        if (library[i].InDiameter > kLoopBore)
            return i;
    return fitting;
}

// One section; the failure kind, or None.
SizingFailure SizeOne(DataResRecord &s, const std::vector<TubeRecord> &library, float roughness,
                      const SizingInput &input, SectionSizingResult &result) {
    const float q = s.Flow;
    float &meanVelocity = result.meanVelocity;
    if (meanVelocity == 0)
        return q == 0 ? SizingFailure::NoFlow : SizingFailure::Severe;
    const float required = static_cast<float>(q / 3600.0 / meanVelocity / 1000.0);
    if (!std::isfinite(required))
        return SizingFailure::Severe;
    size_t chosen = library.size();
    for (size_t i = 0; i < library.size(); ++i)
        if (!(static_cast<float>(library[i].PipeArea / 1e6) < required)) {
            chosen = i;
            break;
        }
    const bool fits = chosen != library.size();
    chosen = InstalledPipe(library, fits ? chosen : library.size() - 1);
    if (!fits) {
        const double area = library[chosen].PipeArea / 1e6;
        if (area == 0)
            return SizingFailure::Severe;
        const float needed = static_cast<float>(q / (3600.0 * 1000.0 * area));
        if (needed > meanVelocity)
            meanVelocity = needed;
    }
    const TubeRecord &pipe = library[chosen];
    InstallPipe(s, pipe);
    AddSection(result.statistics[chosen], pipe, s);
    return SectionFigures(s, pipe, roughness, input, &result.pipeMaterial);
}

} // namespace

void InstallPipe(DataResRecord &s, const TubeRecord &pipe) {
    s.PipeSize = BlankPadded(TrimBlanks(pipe.NomiDiameter), 15);
    s.CrossSection = static_cast<float>(pipe.PipeArea / 1e6);
    s.InnerDiameter = pipe.InDiameter;
}

SizingFailure SectionFigures(DataResRecord &s, const TubeRecord &pipe, float roughness,
                             const SizingInput &input, std::string *pipeMaterial) {
    const float q = s.Flow;
    const double d = std::fabs(s.InnerDiameter);
    if (d == 0)
        return SizingFailure::Severe;
    s.Velocity = static_cast<float>((4.0 / (3.6 * kPi)) * q / (d * d));
    s.Velocity = RoundHalfUp(s.Velocity, 2);
    const double v = s.Velocity;
    if (input.viscosity == 0)
        return SizingFailure::Severe;
    s.Reynolds = static_cast<float>(std::floor(d * v / (static_cast<double>(input.viscosity) * 1000.0)));
    if (!std::isfinite(s.Reynolds))
        return SizingFailure::Severe;
    if (v == 0 || s.Reynolds == 0)
        return SizingFailure::NoFlow;
    const double re = s.Reynolds;
    const double e = static_cast<float>(roughness / d);

    float x = 0;
    for (int step = 0;; ++step) {
        if (step == 100)
            return SizingFailure::Severe;
        const float old = x;
        const double arg = e / 3.71 + 2.51 * std::fabs(old) / re;
        if (!(arg > 0))
            return SizingFailure::BadCall;
        x = static_cast<float>(-2.0 * (std::log(arg) / std::log(10.0)));
        if (!std::isfinite(x))
            return SizingFailure::Severe;
        if (ColebrookSettled(old, x))
            break;
    }
    if (x == 0)
        return SizingFailure::Severe;
    const double lambda = static_cast<float>(1.0 / (static_cast<double>(x) * x));
    s.Lambda = static_cast<float>(lambda);
    s.SpecificResistance = static_cast<float>(1000.0 * lambda * input.density * v * v / (2.0 * d * 9.81));
    s.SpecificResistance = RoundHalfUp(s.SpecificResistance, 3);
    const double r = s.SpecificResistance;

    const bool steel = IsSteelMaterial(pipe.Material);
    if (pipeMaterial)
        *pipeMaterial = steel ? "STEEL" : "NOT_STEEL";
    const Factors f = FittingFactors(steel, pipe.InDiameter);
    const double z = s.Elbows * f.elbow + s.Bends90 * f.bend + s.Valves * f.valve +
                     s.StraightRegValves * f.straightReg + s.AngleRegValves * f.angleReg +
                     s.TeesBranching * 1.5 + s.TeesPassage * 1.0 + s.TeesCounterflow * 3.0 +
                     s.TeesConfluence * 1.35 + s.NonReturnValves * 4.0;
    // the other drop as a length: 0/0 (no resistance left after the
    // rounding, no other drop) is an undefined quotient, x/0 a division by 0
    if (r == 0)
        return s.OtherDrop == 0 ? SizingFailure::NoFlow : SizingFailure::Severe;
    const double otherLength = s.OtherDrop / r;
    const double eqLength = s.Length + z * d / (lambda * 1000.0) + otherLength +
                            2.5 * s.ExtraFittings * d / (lambda * 1000.0) + s.OtherDropLength;
    const double drop = r * 1.1 * eqLength + s.BodyDrop;
    if (!std::isfinite(drop) || std::fabs(drop) > 3.0e38)
        return SizingFailure::Severe;
    s.SectionDrop = RoundHalfUp(static_cast<float>(drop), 2);
    return SizingFailure::None;
}

float WaterViscosity(float celsius) {
    const double t = celsius;
    double low;
    if (t == std::trunc(t))
        low = t - std::fmod(t, 10.0);
    else
        low = 10.0 * std::floor(t / 10.0);
    const double high = low + 10.0;
    const double nuLow = TableViscosity(low);
    const double nuHigh = TableViscosity(high);
    return static_cast<float>(nuHigh - (high - t) * (nuHigh - nuLow) / (high - low));
}

bool ColebrookSettled(float old, float x) {
    return static_cast<float>(std::fabs(old - x)) < 0.0001f;
}

float RoundHalfUp(float value, int decimals) {
    static constexpr double kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double scale = decimals >= 0 && decimals <= 6 ? kScales[decimals] : std::pow(10.0, decimals);
    return static_cast<float>(std::floor(static_cast<double>(value) * scale + 0.5) / scale);
}

CapacityCheck CheckLibraryCapacity(const std::vector<TubeRecord> &library, float totalBodyFlow,
                                   float firstSectionFlow, float meanVelocity) {
    if (library.empty())
        return CapacityCheck::Failed;
    const double d = library.back().InDiameter;
    if (d == 0)
        return CapacityCheck::Failed;
    const double q = totalBodyFlow != 0 ? 1000.0 * totalBodyFlow : firstSectionFlow;
    const float v = static_cast<float>((4.0 / 11.309724) * q / (d * d));
    if (!std::isfinite(v))
        return CapacityCheck::Failed;
    return static_cast<float>(meanVelocity * 1.03) < v ? CapacityCheck::TooSmall : CapacityCheck::Enough;
}

std::vector<StatistRecord> NewStatistics(const std::vector<TubeRecord> &library) {
    std::vector<StatistRecord> table;
    table.reserve(library.size());
    for (const TubeRecord &pipe : library) {
        StatistRecord entry;
        entry.EntryNo = pipe.RecordNumber;
        entry.Material = pipe.Material;
        entry.NomiDiameter = TrimBlanks(pipe.NomiDiameter);
        entry.InDiameter = pipe.InDiameter;
        table.push_back(entry);
    }
    return table;
}

SectionSizingResult SizeSections(std::vector<DataResRecord> &sections, const std::vector<TubeRecord> &library,
                                 const SizingInput &input) {
    SectionSizingResult result;
    result.meanVelocity = input.meanVelocity;
    result.statistics = NewStatistics(library);
    if (library.empty()) {
        result.failure = SizingFailure::Severe;
        return result;
    }
    const float roughness = library.front().Roughness;
    for (DataResRecord &s : sections) {
        // A section that fails keeps the results it had before the pass.
        const DataResRecord before = ResultsOf(s);
        const SizingFailure failure = SizeOne(s, library, roughness, input, result);
        if (failure != SizingFailure::None) {
            RestoreResults(s, before);
            result.failure = failure;
            result.failedSection = s.RecordNo;
            return result;
        }
        s.UnitFactor = 1.0f;
    }
    return result;
}

bool IsSteelMaterial(const std::string &material) {
    const std::string m = TrimBlanks(material);
    // the pipe library's own words for steel and iron pipes, as its editor
    // gives them their specific weight
    return m == "STEEL" || m.find("ΧΑΛΥΒΑΣ") != std::string::npos || m.find("ΣΙΔΗΡΟΣ") != std::string::npos;
}

} // namespace tervan
