#include "heatload/places.h"

#include <cmath>

#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "TERVAN PLACES ";
constexpr std::string_view kHeader = "TERVAN PLACES 1";

bool Within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

PlacesRead Refused(bool later) {
    PlacesRead out;
    out.refused = true;
    out.laterVersion = later;
    out.messages.push_back(std::string("Το αρχείο «") + kPlacesFile + "» με τις τοποθεσίες " +
                           (later ? "είναι νεότερης έκδοσης του προγράμματος" : "είναι κατεστραμμένο") +
                           " και δεν διαβάστηκε· το πρόγραμμα συνεχίζει χωρίς αυτό.");
    return out;
}

} // namespace

const Place *Places::Find(std::string_view name) const {
    for (const Place &p : entries)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::optional<std::string> PlaceFault(const Place &p) {
    if (!SideNameAccepted(p.name))
        return "Μια τοποθεσία " + BadNameText(p.name) + ".";
    if (!Within(p.outdoor, -50, 30))
        return "Η θερμοκρασία σχεδιασμού θe της τοποθεσίας «" + p.name +
               "» είναι εκτός ορίων (-50 έως 30 °C).";
    if (!Within(p.meanOutdoor, -30, 30))
        return "Η ετήσια μέση θερμοκρασία θm,e της τοποθεσίας «" + p.name +
               "» είναι εκτός ορίων (-30 έως 30 °C).";
    return std::nullopt;
}

std::string PlacesBytes(const Places &places) {
    std::string out(kHeader);
    out += '\n';
    for (const Place &p : places.entries)
        out += "place\t" + p.name + '\t' + SideNumberText(p.outdoor) + '\t' + SideNumberText(p.meanOutdoor) +
               '\n';
    return out;
}

PlacesRead ParsePlaces(std::string_view bytes) {
    if (SideVersion(bytes, kPrefix) > kPlacesVersion)
        return Refused(true);
    const std::optional<SideLines> body = SideBody(bytes, kHeader);
    if (!body)
        return Refused(false);
    PlacesRead out;
    for (const std::string_view line : body->lines) {
        const std::vector<std::string_view> f = SideFields(line);
        if (f.size() != 4 || f[0] != "place")
            return Refused(false);
        const std::optional<double> outdoor = SideNumber(f[2]);
        const std::optional<double> mean = SideNumber(f[3]);
        if (!outdoor || !mean)
            return Refused(false);
        Place p{std::string(f[1]), *outdoor, *mean};
        if (const std::optional<std::string> fault = PlaceFault(p))
            out.messages.push_back(*fault + " Παραλείφθηκε.");
        else if (out.places.Find(p.name))
            out.messages.push_back("Η τοποθεσία «" + p.name + "» υπάρχει δύο φορές· κρατήθηκε η πρώτη.");
        else
            out.places.entries.push_back(std::move(p));
    }
    return out;
}

PlacesRead ReadPlaces(const fs::path &folder) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(folder / kPlacesFile);
    } catch (const std::exception &) { // unreadable, too large, no memory
        return Refused(false);
    }
    if (!bytes)
        return {};
    return ParsePlaces(*bytes);
}

std::optional<std::string> WritePlaces(const fs::path &folder, const Places &places) {
    for (std::size_t i = 0; i < places.entries.size(); ++i) {
        if (std::optional<std::string> fault = PlaceFault(places.entries[i]))
            return fault;
        for (std::size_t j = 0; j < i; ++j)
            if (places.entries[j].name == places.entries[i].name)
                return "Η τοποθεσία «" + places.entries[i].name + "» υπάρχει δύο φορές.";
    }
    const std::optional<std::string> old = SideFileToReplace(folder, kPlacesFile, kPrefix, kPlacesVersion);
    const std::string bytes = PlacesBytes(places);
    if (old && *old == bytes)
        return std::nullopt;
    CommitSideFile(folder, kPlacesFile, bytes);
    return std::nullopt;
}

} // namespace tervan
