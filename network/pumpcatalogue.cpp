#include "network/pumpcatalogue.h"

#include "network/sidecatalogue.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "TERVAN PUMPS ";
constexpr std::string_view kHeader = "TERVAN PUMPS 1";
// Far beyond any circulator of a heating system; a larger figure is a slip.
constexpr double kMostFlow = 1000; // m³/h
constexpr double kMostHead = 1000; // m
constexpr double kMostPower = 1e6; // W

std::string Named(const std::string &pump) {
    return "Ο κυκλοφορητής «" + pump + "»";
}

std::string RefusedText(SideRefusal why) {
    return std::string("Το αρχείο «") + kPumpsFile + "» με τους κυκλοφορητές " + SideRefusalWords(why) +
           " και δεν διαβάστηκε· η επιλογή κυκλοφορητή γίνεται χωρίς αυτούς.";
}

} // namespace

const Pump *PumpCatalogue::find(std::string_view name) const {
    for (const Pump &p : pumps)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::optional<std::string> PumpCurveFault(const std::string &pump, const PumpSpeed &speed) {
    const std::string curve = Named(pump) + ", καμπύλη της βαθμίδας «" + speed.name + "»";
    if (speed.points.size() < kLeastCurvePoints)
        return curve + ": μια καμπύλη χρειάζεται τουλάχιστον τρία σημεία.";
    const bool withPower = speed.points.front().p1.has_value();
    for (size_t i = 0; i < speed.points.size(); ++i) {
        const PumpPoint &p = speed.points[i];
        const std::string at = " (σημείο " + std::to_string(i + 1) + ").";
        if (!(p.q >= 0) || !(p.q <= kMostFlow))
            return curve + ": η παροχή Q πρέπει να είναι από 0 έως 1000 m³/h" + at;
        if (!(p.h >= 0) || !(p.h <= kMostHead))
            return curve + ": το μανομετρικό H πρέπει να είναι από 0 έως 1000 m" + at;
        if (p.p1.has_value() != withPower)
            return curve + ": η ισχύς P1 δίνεται σε όλα τα σημεία ή σε κανένα" + at;
        if (p.p1 && (!(*p.p1 > 0) || !(*p.p1 <= kMostPower)))
            return curve + ": η ισχύς P1 πρέπει να είναι θετική" + at;
        if (i > 0 && !(p.q > speed.points[i - 1].q))
            return curve + ": η παροχή Q δεν αυξάνεται από σημείο σε σημείο" + at;
        if (i > 0 && !(p.h < speed.points[i - 1].h))
            return curve + ": το μανομετρικό H δεν μειώνεται καθώς αυξάνεται η παροχή" + at;
    }
    return std::nullopt;
}

std::optional<std::string> PumpFault(const Pump &pump) {
    if (!SideNameAccepted(pump.name))
        return "Ένας κυκλοφορητής " + BadNameText(pump.name) + ".";
    if (!pump.code.empty() && !SideNameAccepted(pump.code))
        return Named(pump.name) + ": ο κωδικός του κατασκευαστή δεν είναι έγκυρος.";
    if (pump.speeds.empty())
        return Named(pump.name) + " δεν έχει καμπύλη.";
    for (size_t i = 0; i < pump.speeds.size(); ++i) {
        const PumpSpeed &s = pump.speeds[i];
        if (!SideNameAccepted(s.name))
            return Named(pump.name) + ": η βαθμίδα " + std::to_string(i + 1) + " " + BadNameText(s.name) +
                   ".";
        for (size_t j = 0; j < i; ++j)
            if (pump.speeds[j].name == s.name)
                return Named(pump.name) + ": η βαθμίδα «" + s.name + "» υπάρχει δύο φορές.";
        if (std::optional<std::string> fault = PumpCurveFault(pump.name, s))
            return fault;
    }
    return std::nullopt;
}

std::string PumpCatalogueBytes(const PumpCatalogue &catalogue) {
    if (catalogue.pumps.empty())
        return {};
    std::string out(kHeader);
    out += '\n';
    for (const Pump &p : catalogue.pumps) {
        out += "pump\t" + p.name + '\t' + p.code + '\n';
        for (const PumpSpeed &s : p.speeds) {
            out += "speed\t" + s.name + '\n';
            for (const PumpPoint &pt : s.points)
                out += "point\t" + SideNumberText(pt.q) + '\t' + SideNumberText(pt.h) + '\t' +
                       (pt.p1 ? SideNumberText(*pt.p1) : std::string()) + '\n';
        }
    }
    return out;
}

namespace {

struct PumpKind {
    using Entry = Pump;
    using Catalogue = PumpCatalogue;
    using Read = PumpCatalogueRead;
    static constexpr std::string_view prefix = kPrefix;
    static constexpr std::string_view header = kHeader;
    static constexpr int version = kPumpsVersion;
    static constexpr const char *file = kPumpsFile;
    static std::string RefusedText(SideRefusal why) { return tervan::RefusedText(why); }
    static bool ReadLine(const std::vector<std::string_view> &f, std::vector<Pump> &read) {
        if (f[0] == "pump") {
            read.push_back(Pump{std::string(f.size() > 1 ? f[1] : std::string_view()),
                                std::string(f.size() > 2 ? f[2] : std::string_view()),
                                {}});
            return f.size() == 3;
        }
        if (f[0] == "speed" && f.size() == 2 && !read.empty()) {
            read.back().speeds.push_back(PumpSpeed{std::string(f[1]), {}});
            return true;
        }
        if (f[0] == "point" && f.size() == 4 && !read.empty() && !read.back().speeds.empty()) {
            const std::optional<double> q = SideNumber(f[1]);
            const std::optional<double> h = SideNumber(f[2]);
            const std::optional<double> p1 = f[3].empty() ? std::nullopt : SideNumber(f[3]);
            if (!q || !h || (!f[3].empty() && !p1))
                return false;
            read.back().speeds.back().points.push_back(PumpPoint{*q, *h, p1});
            return true;
        }
        return false;
    }
    static std::optional<std::string> Fault(const Pump &p) { return PumpFault(p); }
    static std::string TwiceKept(const Pump &p) {
        return Named(p.name) + " υπάρχει δύο φορές· κρατήθηκε ο πρώτος.";
    }
    static std::string Twice(const Pump &p) { return Named(p.name) + " υπάρχει δύο φορές."; }
    template <class C>
    static auto &Entries(C &c) {
        return c.pumps;
    }
    static std::string Bytes(const PumpCatalogue &c) { return PumpCatalogueBytes(c); }
};

using PumpFile = SideCatalogue<PumpKind>;

} // namespace

PumpCatalogueRead ParsePumpCatalogue(std::string_view bytes) {
    return PumpFile::Parse(bytes);
}

PumpCatalogue SalvagePumpCatalogue(std::string_view bytes) {
    return PumpFile::Salvage(bytes);
}

PumpCatalogueRead ReadPumpCatalogue(const fs::path &folder) {
    return PumpFile::ReadFolder(folder);
}

std::optional<std::string> WritePumpCatalogue(const fs::path &folder, const PumpCatalogue &catalogue,
                                              bool keepSalvaged) {
    return PumpFile::Write(folder, catalogue, keepSalvaged);
}

} // namespace tervan
