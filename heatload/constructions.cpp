#include "heatload/constructions.h"

#include <cmath>

#include "foundation/utf8.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "TERVAN CONSTRUCTIONS ";
constexpr std::string_view kHeader = "TERVAN CONSTRUCTIONS 1";

struct KindText {
    ConstructionKind kind;
    const char *word;
    const char *caption;
};
constexpr KindText kKinds[] = {
    {ConstructionKind::Wall, "wall", "Τοίχος"},
    {ConstructionKind::Opening, "opening", "Κούφωμα"},
    {ConstructionKind::Roof, "roof", "Οροφή"},
    {ConstructionKind::Floor, "floor", "Δάπεδο"},
    {ConstructionKind::Inner, "inner", "Εσωτερικό δομικό στοιχείο"},
};

// A note: any text of one line, empty or not.
bool NoteAccepted(std::string_view note) {
    if (!utf8::Valid(note))
        return false;
    for (const char c : note)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

ConstructionsRead Refused(bool later) {
    ConstructionsRead out;
    out.refused = true;
    out.laterVersion = later;
    out.messages.push_back(std::string("Το αρχείο «") + kConstructionsFile +
                           "» με τις κατασκευές και τους συντελεστές U " +
                           (later ? "είναι νεότερης έκδοσης του προγράμματος" : "είναι κατεστραμμένο") +
                           " και δεν διαβάστηκε· το πρόγραμμα συνεχίζει χωρίς αυτό.");
    return out;
}

} // namespace

const char *ConstructionKindWord(ConstructionKind kind) {
    return kKinds[static_cast<std::size_t>(kind)].word;
}
const char *ConstructionKindCaption(ConstructionKind kind) {
    return kKinds[static_cast<std::size_t>(kind)].caption;
}

const Construction *Constructions::Find(std::string_view name) const {
    for (const Construction &c : entries)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::optional<std::string> ConstructionFault(const Construction &c) {
    if (!SideNameAccepted(c.name))
        return "Μια κατασκευή " + BadNameText(c.name) + ".";
    if (!NoteAccepted(c.note))
        return "Η σημείωση της κατασκευής «" + c.name + "» δεν γίνεται δεκτή (χαρακτήρες ελέγχου).";
    if (!std::isfinite(c.u) || c.u < kLeastU || c.u > kMostU)
        return "Ο συντελεστής U της κατασκευής «" + c.name + "» είναι εκτός ορίων (0,01 έως 10 W/m²K).";
    return std::nullopt;
}

std::string ConstructionsBytes(const Constructions &catalogue) {
    std::string out(kHeader);
    out += '\n';
    for (const Construction &c : catalogue.entries)
        out += "construction\t" + c.name + '\t' + ConstructionKindWord(c.kind) + '\t' + SideNumberText(c.u) +
               '\t' + c.note + '\n';
    return out;
}

ConstructionsRead ParseConstructions(std::string_view bytes) {
    if (SideVersion(bytes, kPrefix) > kConstructionsVersion)
        return Refused(true);
    const std::optional<SideLines> body = SideBody(bytes, kHeader);
    if (!body)
        return Refused(false);
    ConstructionsRead out;
    for (const std::string_view line : body->lines) {
        const std::vector<std::string_view> f = SideFields(line);
        if (f.size() != 5 || f[0] != "construction")
            return Refused(false);
        Construction c;
        c.name = f[1];
        bool known = false;
        for (const KindText &k : kKinds)
            if (f[2] == k.word) {
                c.kind = k.kind;
                known = true;
            }
        const std::optional<double> u = SideNumber(f[3]);
        if (!known || !u)
            return Refused(false);
        c.u = *u;
        c.note = f[4];
        if (const std::optional<std::string> fault = ConstructionFault(c))
            out.messages.push_back(*fault + " Παραλείφθηκε.");
        else if (out.catalogue.Find(c.name))
            out.messages.push_back("Η κατασκευή «" + c.name + "» υπάρχει δύο φορές· κρατήθηκε η πρώτη.");
        else
            out.catalogue.entries.push_back(std::move(c));
    }
    return out;
}

ConstructionsRead ReadConstructions(const fs::path &folder) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(folder / kConstructionsFile);
    } catch (const std::exception &) { // unreadable, too large, no memory
        return Refused(false);
    }
    if (!bytes)
        return {};
    return ParseConstructions(*bytes);
}

std::optional<std::string> WriteConstructions(const fs::path &folder, const Constructions &catalogue) {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        if (std::optional<std::string> fault = ConstructionFault(catalogue.entries[i]))
            return fault;
        for (std::size_t j = 0; j < i; ++j)
            if (catalogue.entries[j].name == catalogue.entries[i].name)
                return "Η κατασκευή «" + catalogue.entries[i].name + "» υπάρχει δύο φορές.";
    }
    const std::optional<std::string> old =
        SideFileToReplace(folder, kConstructionsFile, kPrefix, kConstructionsVersion);
    const std::string bytes = ConstructionsBytes(catalogue);
    if (old && *old == bytes)
        return std::nullopt;
    CommitSideFile(folder, kConstructionsFile, bytes);
    return std::nullopt;
}

int ApplyConstructions(Building &building, const Constructions &catalogue) {
    int changed = 0;
    for (Level &level : building.levels)
        for (Room &r : level.rooms)
            for (Surface &s : r.surfaces)
                if (!s.construction.empty())
                    if (const Construction *c = catalogue.Find(s.construction); c && c->u != s.u) {
                        s.u = c->u;
                        ++changed;
                    }
    return changed;
}

} // namespace tervan
