#include "network/valvecatalogue.h"

#include <cmath>

#include "network/sidecatalogue.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "TERVAN VALVES ";
constexpr std::string_view kHeader = "TERVAN VALVES 1";
constexpr int kLeastDn = 6;
constexpr int kMostDn = 300;
constexpr double kMostKv = 1000;

std::string Named(const ValveSeries &s) {
    return "Η σειρά βαλβίδων «" + s.name + "»";
}

std::string RefusedText(SideRefusal why) {
    return std::string("Το αρχείο «") + kValveSeriesFile + "» με τις σειρές βαλβίδων " +
           SideRefusalWords(why) + " και δεν διαβάστηκε· η ρύθμιση των βρόχων γίνεται χωρίς αυτές.";
}

} // namespace

const ValveSeries *ValveCatalogue::find(std::string_view name) const {
    for (const ValveSeries &s : series)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::optional<std::string> ValveSeriesFault(const ValveSeries &s) {
    if (!SideNameAccepted(s.name))
        return "Μια σειρά βαλβίδων " + BadNameText(s.name) + ".";
    if (!s.code.empty() && !SideNameAccepted(s.code))
        return Named(s) + ": ο κωδικός του κατασκευαστή δεν είναι έγκυρος.";
    if (s.dn < kLeastDn || s.dn > kMostDn)
        return Named(s) + ": η ονομαστική διάμετρος πρέπει να είναι από DN " + std::to_string(kLeastDn) +
               " έως DN " + std::to_string(kMostDn) + ".";
    if (s.presettings.size() < 2)
        return Named(s) + " έχει λιγότερες από δύο προρυθμίσεις.";
    for (size_t i = 0; i < s.presettings.size(); ++i) {
        const ValvePresetting &p = s.presettings[i];
        const std::string row = " (γραμμή " + std::to_string(i + 1) + " του πίνακα).";
        if (!(p.setting >= 0) || !(p.setting <= 1e6))
            return Named(s) + ": η προρύθμιση είναι αρνητική ή άκυρη" + row;
        if (!(p.kv > 0) || !(p.kv <= kMostKv))
            return Named(s) + ": το Kv πρέπει να είναι θετικό και έως 1000 m³/h" + row;
        if (i > 0 && !(p.setting > s.presettings[i - 1].setting))
            return Named(s) + ": οι προρυθμίσεις δεν αυξάνονται" + row;
        if (i > 0 && !(p.kv > s.presettings[i - 1].kv))
            return Named(s) + ": το Kv δεν αυξάνεται με την προρύθμιση" + row;
    }
    return std::nullopt;
}

std::string ValveCatalogueBytes(const ValveCatalogue &catalogue) {
    if (catalogue.series.empty())
        return {};
    std::string out(kHeader);
    out += '\n';
    for (const ValveSeries &s : catalogue.series) {
        out += "series\t" + s.name + '\t' + s.code + '\t' + std::to_string(s.dn) + '\n';
        for (const ValvePresetting &p : s.presettings)
            out += "kv\t" + SideNumberText(p.setting) + '\t' + SideNumberText(p.kv) + '\n';
    }
    return out;
}

namespace {

struct ValveKind {
    using Entry = ValveSeries;
    using Catalogue = ValveCatalogue;
    using Read = ValveCatalogueRead;
    static constexpr std::string_view prefix = kPrefix;
    static constexpr std::string_view header = kHeader;
    static constexpr int version = kValveSeriesVersion;
    static constexpr const char *file = kValveSeriesFile;
    static std::string RefusedText(SideRefusal why) { return tervan::RefusedText(why); }
    static bool ReadLine(const std::vector<std::string_view> &f, std::vector<ValveSeries> &read) {
        if (f[0] == "series") {
            const std::optional<double> dn = f.size() == 4 ? SideNumber(f[3]) : std::nullopt;
            const bool good =
                dn && std::fabs(*dn) <= 1e6 && *dn == std::trunc(*dn); // an int, whatever the range
            read.push_back(ValveSeries{f.size() > 1 ? std::string(f[1]) : std::string(),
                                       f.size() > 2 ? std::string(f[2]) : std::string(),
                                       good ? static_cast<int>(*dn) : 0,
                                       {}});
            return good;
        }
        if (f[0] == "kv" && f.size() == 3 && !read.empty()) {
            const std::optional<double> setting = SideNumber(f[1]);
            const std::optional<double> kv = SideNumber(f[2]);
            if (!setting || !kv)
                return false;
            read.back().presettings.push_back(ValvePresetting{*setting, *kv});
            return true;
        }
        return false;
    }
    static std::optional<std::string> Fault(const ValveSeries &s) { return ValveSeriesFault(s); }
    static std::string TwiceKept(const ValveSeries &s) {
        return Named(s) + " υπάρχει δύο φορές· κρατήθηκε η πρώτη.";
    }
    static std::string Twice(const ValveSeries &s) { return Named(s) + " υπάρχει δύο φορές."; }
    template <class C>
    static auto &Entries(C &c) {
        return c.series;
    }
    static std::string Bytes(const ValveCatalogue &c) { return ValveCatalogueBytes(c); }
};

using ValveFile = SideCatalogue<ValveKind>;

} // namespace

ValveCatalogueRead ParseValveCatalogue(std::string_view bytes) {
    return ValveFile::Parse(bytes);
}

ValveCatalogue SalvageValveCatalogue(std::string_view bytes) {
    return ValveFile::Salvage(bytes);
}

ValveCatalogueRead ReadValveCatalogue(const fs::path &folder) {
    return ValveFile::ReadFolder(folder);
}

std::optional<std::string> WriteValveCatalogue(const fs::path &folder, const ValveCatalogue &catalogue,
                                               bool keepSalvaged) {
    return ValveFile::Write(folder, catalogue, keepSalvaged);
}

} // namespace tervan
