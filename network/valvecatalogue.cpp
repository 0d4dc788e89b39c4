#include "network/valvecatalogue.h"

#include <cmath>

#include "network/sidetext.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"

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

std::string RefusedText(bool later) {
    return std::string("Το αρχείο «") + kValveSeriesFile + "» με τις σειρές βαλβίδων " +
           (later ? "είναι νεότερης έκδοσης του προγράμματος" : "είναι κατεστραμμένο") +
           " και δεν διαβάστηκε· η ρύθμιση των βρόχων γίνεται χωρίς αυτές.";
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

// The series of the file's lines; a line that does not read refuses the
// whole text, or when salvaging spoils the series it belongs to (a series
// line that does not read, the series after it), which is left out.
std::optional<std::vector<ValveSeries>> SeriesOfLines(const std::vector<std::string_view> &lines,
                                                      bool salvage) {
    std::vector<ValveSeries> read;
    std::vector<bool> spoiled;
    for (const std::string_view line : lines) {
        if (line.empty())
            continue;
        const std::vector<std::string_view> f = SideFields(line);
        bool good = false;
        if (f[0] == "series") {
            const std::optional<double> dn = f.size() == 4 ? SideNumber(f[3]) : std::nullopt;
            good = dn && std::fabs(*dn) <= 1e6 && *dn == std::trunc(*dn); // an int, whatever the range
            read.push_back(ValveSeries{f.size() > 1 ? std::string(f[1]) : std::string(),
                                       f.size() > 2 ? std::string(f[2]) : std::string(),
                                       good ? static_cast<int>(*dn) : 0,
                                       {}});
            spoiled.push_back(!good);
        } else if (f[0] == "kv" && f.size() == 3 && !read.empty()) {
            const std::optional<double> setting = SideNumber(f[1]);
            const std::optional<double> kv = SideNumber(f[2]);
            good = setting && kv;
            if (good)
                read.back().presettings.push_back(ValvePresetting{*setting, *kv});
        }
        if (!good) {
            if (!salvage)
                return std::nullopt;
            if (!spoiled.empty())
                spoiled.back() = true;
        }
    }
    std::vector<ValveSeries> out;
    for (size_t i = 0; i < read.size(); ++i)
        if (!spoiled[i])
            out.push_back(std::move(read[i]));
    return out;
}

// The sound series, the first of a repeated name; the others told.
void TakeSeries(std::vector<ValveSeries> read, ValveCatalogueRead &out) {
    for (ValveSeries &s : read) {
        if (const std::optional<std::string> fault = ValveSeriesFault(s)) {
            out.messages.push_back(*fault + " Παραλείφθηκε.");
        } else if (out.catalogue.find(s.name)) {
            out.messages.push_back(Named(s) + " υπάρχει δύο φορές· κρατήθηκε η πρώτη.");
        } else {
            out.catalogue.series.push_back(std::move(s));
        }
    }
}

} // namespace

ValveCatalogueRead ParseValveCatalogue(std::string_view bytes) {
    ValveCatalogueRead out;
    const auto refuse = [&](bool later) {
        out = ValveCatalogueRead{};
        out.refused = true;
        out.laterVersion = later;
        out.messages.push_back(RefusedText(later));
        return out;
    };
    if (SideVersion(bytes, kPrefix) > kValveSeriesVersion)
        return refuse(true);
    const std::optional<SideLines> body = SideBody(bytes, kHeader);
    if (!body)
        return refuse(false);
    std::optional<std::vector<ValveSeries>> read = SeriesOfLines(body->lines, false);
    if (!read)
        return refuse(false);
    TakeSeries(std::move(*read), out);
    return out;
}

ValveCatalogue SalvageValveCatalogue(std::string_view bytes) {
    ValveCatalogueRead out;
    TakeSeries(*SeriesOfLines(SideSalvageLines(bytes, kPrefix).lines, true), out);
    return out.catalogue;
}

ValveCatalogueRead ReadValveCatalogue(const fs::path &folder) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(folder / kValveSeriesFile);
    } catch (const std::exception &) { // unreadable, too large, no memory
        ValveCatalogueRead out;
        out.refused = true;
        out.messages.push_back(RefusedText(false));
        return out;
    }
    if (!bytes)
        return {};
    return ParseValveCatalogue(*bytes);
}

std::optional<std::string> WriteValveCatalogue(const fs::path &folder, const ValveCatalogue &catalogue) {
    for (size_t i = 0; i < catalogue.series.size(); ++i) {
        const ValveSeries &s = catalogue.series[i];
        if (std::optional<std::string> fault = ValveSeriesFault(s))
            return fault;
        for (size_t j = 0; j < i; ++j)
            if (catalogue.series[j].name == s.name)
                return Named(s) + " υπάρχει δύο φορές.";
    }
    std::optional<std::string> old;
    try {
        old = ReadSideFile(folder / kValveSeriesFile);
    } catch (const std::exception &) {
        // too large or unreadable: nothing of it can be kept
    }
    if (old && SideVersion(*old, kPrefix) > kValveSeriesVersion)
        throw RecordFileError(std::string(kValveSeriesFile) + " is of a later version");
    ValveCatalogue next = catalogue;
    if (old && ParseValveCatalogue(*old).refused) {
        // the series a damaged file still holds are kept after these
        for (ValveSeries &s : SalvageValveCatalogue(*old).series)
            if (!next.find(s.name))
                next.series.push_back(std::move(s));
    }
    const std::string bytes = ValveCatalogueBytes(next);
    if (old && *old == bytes)
        return std::nullopt;
    CommitSideFile(folder, kValveSeriesFile, bytes);
    return std::nullopt;
}

} // namespace tervan
