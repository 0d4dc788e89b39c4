#include "sheets/heatpumpbodies.h"

#include <algorithm>
#include <cmath>

#include "catalogue/categories.h"
#include "catalogue/sectiontypes.h"
#include "foundation/text.h"
#include "sheets/bodysizing.h"
#include "sheets/loopcalc.h"
#include "sheets/loopsheet.h"
#include "sheets/lowtempinput.h"

namespace tervan {

HeatPumpInput HeatPumpInputOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    HeatPumpInput in;
    CheckInput check = CheckInputOf(pages, folder);
    if (check.damaged) {
        in.damaged = check.damaged;
        return in;
    }
    in.loops = std::move(check.loops);
    in.pages = pages;
    // the categories the loops were sized from, each read once: the first
    // file of a number, as the check takes its exponent
    const std::vector<CategoryEntry> listed = ListCategories(folder);
    for (const LoopPage &p : pages) {
        const std::int16_t number = StoredCategory(p.sheet.Category);
        const bool known = std::any_of(in.categories.begin(), in.categories.end(),
                                       [&](const ProposalCategory &c) { return c.number == number; });
        if (known)
            continue;
        ProposalCategory c;
        c.number = number;
        c.sectional = number == 1;
        for (const CategoryEntry &e : listed) {
            if (e.number == number) {
                c.records = ReadSomaFile(e.path);
                break;
            }
        }
        in.categories.push_back(std::move(c));
    }
    return in;
}

HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder) {
    return HeatPumpInputOf(ReadLoopPages(folder), folder);
}

namespace {

// A length in whole millimetres, for comparing the lengths of two bodies.
long Millimetres(double metres) {
    return std::lround(metres * 1000.0);
}

bool Same(float a, float b) {
    return std::fabs(static_cast<double>(a) - b) < 0.5;
}

// A category's types with their neighbours: the next height of the same
// depth, the next depth of the same height (indices into the records, -1
// for none).
struct CategoryBodies {
    const ProposalCategory *category = nullptr;
    std::vector<int> taller, deeper;

    explicit CategoryBodies(const ProposalCategory &c) : category(&c) {
        const std::vector<SomaTypeRecord> &r = c.records;
        taller.assign(r.size(), -1);
        deeper.assign(r.size(), -1);
        for (size_t i = 0; i < r.size(); ++i) {
            if (!(r[i].Height > 0) || !(r[i].Width > 0))
                continue;
            for (size_t j = 0; j < r.size(); ++j) {
                if (Same(r[j].Width, r[i].Width) && r[j].Height > r[i].Height + 0.5f &&
                    (taller[i] < 0 || r[j].Height < r[static_cast<size_t>(taller[i])].Height - 0.5f))
                    taller[i] = static_cast<int>(j);
                if (Same(r[j].Height, r[i].Height) && r[j].Width > r[i].Width + 0.5f &&
                    (deeper[i] < 0 || r[j].Width < r[static_cast<size_t>(deeper[i])].Width - 0.5f))
                    deeper[i] = static_cast<int>(j);
            }
        }
    }

    const SomaTypeRecord &record(int i) const { return category->records[static_cast<size_t>(i)]; }

    // The record of an installed body's type (a sectional type by any of
    // its written forms); -1 for none.
    int find(const std::string &type) const {
        std::string name = type;
        if (category->sectional)
            if (const SectionType *t = FindSectionType(type))
                name = t->name;
        const SomaTypeRecord *r = FindSomaType(category->records, name);
        return r ? static_cast<int>(r - category->records.data()) : -1;
    }

    // The body of `units` steps of type `i`, as the sheet sizes it; none
    // outside the type's series.
    std::optional<SizedBody> body(int i, std::int32_t units) const {
        const SomaTypeRecord &r = record(i);
        if (units < std::max<std::int32_t>(1, r.MinSteps) || units > r.MaxSteps || IsDiscontinuity(r, units))
            return std::nullopt;
        const SizingResult s = category->sectional && FindSectionType(TrimBlanks(r.SomaType))
                                   ? SectionBodyOf(TrimBlanks(r.SomaType), units)
                                   : PanelBodyOf(r, units);
        if (!s.ok())
            return std::nullopt;
        return s.body;
    }
};

// One body's place in the walk with the proposals in place.
struct Place {
    const CheckBody *installed = nullptr;
    double tempIn = 0, flow = 0, bypassShare = 1, tolerancePercent = 0;
    double installedLength = 0; // m
};

// A body of the category at the place: its figures when it covers the load.
std::optional<BodyProposal> Try(const CategoryBodies &cat, int type, std::int32_t units, const Place &at,
                                ProposalKind kind) {
    const auto sized = cat.body(type, units);
    if (!sized)
        return std::nullopt;
    // the installed body's figures with the other body's output (no texts)
    CheckBody b;
    b.load = at.installed->load;
    b.exponent = at.installed->exponent;
    b.roomTemp = at.installed->roomTemp;
    b.output60 = sized->output;
    const BodyCheck c = CheckBodyAt(b, at.tempIn, at.flow, at.bypassShare, at.tolerancePercent);
    if (c.marked)
        return std::nullopt;
    BodyProposal p;
    p.kind = kind;
    p.type = TrimBlanks(cat.record(type).SomaType);
    p.designation = sized->designation;
    p.output60 = sized->output;
    p.length = sized->length;
    p.units = sized->units;
    p.output = c.output;
    return p;
}

// The body of type `type` of the installed length, when it covers the load.
std::optional<BodyProposal> SameLength(const CategoryBodies &cat, int type, const Place &at) {
    if (type < 0)
        return std::nullopt;
    const SomaTypeRecord &r = cat.record(type);
    const std::int32_t least = std::max<std::int32_t>(1, r.MinSteps);
    const auto first = cat.body(type, least);
    if (!first || !(first->length > 0))
        return std::nullopt;
    const double perStep = static_cast<double>(first->length) / least;
    const auto units = static_cast<std::int32_t>(std::lround(at.installedLength / perStep));
    const auto sized = cat.body(type, units);
    if (!sized || Millimetres(sized->length) != Millimetres(at.installedLength))
        return std::nullopt;
    return Try(cat, type, units, at, ProposalKind::SameLength);
}

// The shortest body of type `type` that covers the load: the outputs of a
// type's series rise with its steps, so the search halves the series.
std::optional<BodyProposal> Shortest(const CategoryBodies &cat, int type, const Place &at,
                                     ProposalKind kind) {
    if (type < 0)
        return std::nullopt;
    const SomaTypeRecord &r = cat.record(type);
    std::int32_t lo = std::max<std::int32_t>(1, r.MinSteps), hi = r.MaxSteps;
    if (lo > hi)
        return std::nullopt;
    // the largest body first: a type nothing of which covers costs one solve
    const auto covers = [&](std::int32_t n) {
        // a discontinuity is judged by the next size of the series
        while (n <= r.MaxSteps && IsDiscontinuity(r, n))
            ++n;
        return n <= r.MaxSteps ? Try(cat, type, n, at, kind) : std::nullopt;
    };
    std::optional<BodyProposal> best = covers(hi);
    if (!best)
        return std::nullopt;
    // covered at hi, not known at lo
    if (auto p = covers(lo))
        return p;
    while (hi - lo > 1) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (auto p = covers(mid)) {
            best = std::move(p);
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return best;
}

BodyProposal Propose(const CategoryBodies *cat, const std::string &installedType, const Place &at) {
    if (!cat)
        return BodyProposal{};
    const int type = cat->find(installedType);
    if (type < 0)
        return BodyProposal{};
    const int taller = cat->taller[static_cast<size_t>(type)];
    const int deeper = cat->deeper[static_cast<size_t>(type)];
    {
        auto a = SameLength(*cat, taller, at);
        auto b = SameLength(*cat, deeper, at);
        if (a && (!b || a->output60 <= b->output60))
            return *a;
        if (b)
            return *b;
    }
    if (auto p = Shortest(*cat, taller, at, ProposalKind::Taller))
        return *p;
    if (auto p = Shortest(*cat, deeper, at, ProposalKind::MorePanels))
        return *p;
    if (auto p = Shortest(*cat, type, at, ProposalKind::SameTypeLonger))
        return *p;
    return BodyProposal{};
}

void Count(BodyChangeCount &into, const HeatPumpBody &b) {
    if (b.installed.marked)
        ++into.markedInstalled;
    if (b.changes()) {
        ++into.changes;
        into.newOutput += b.output;
        into.newOutput60 += b.proposal->output60;
        return;
    }
    ++into.stays;
    if (b.proposal)
        ++into.noneFits;
}

void Add(BodyChangeCount &into, const BodyChangeCount &c) {
    into.changes += c.changes;
    into.noneFits += c.noneFits;
    into.stays += c.stays;
    into.newOutput += c.newOutput;
    into.newOutput60 += c.newOutput60;
    into.markedInstalled += c.markedInstalled;
}

void ConvertLoop(const CheckLoop &loop, const LoopPage *page, const CategoryBodies *cat,
                 const HeatPumpTarget &target, const Separators &seps, HeatPumpLoop &out) {
    out.sheetNo = loop.sheetNo;
    out.loopNo = loop.loopNo;
    out.bypassShare = loop.bypassShare;
    out.oldFlow = loop.flow;
    if (page) {
        out.load = page->sheet.Load;
    } else {
        float load = 0;
        for (const CheckBody &b : loop.bodies)
            load = static_cast<float>(static_cast<double>(load) + b.load);
        out.load = load;
    }
    if (!loop.calculated) {
        out.skip = LoopSkip::NotCalculated;
        return;
    }
    const float drop = static_cast<float>(target.loopDrop);
    if (!(drop > 0.0f) || !std::isfinite(drop)) {
        out.skip = LoopSkip::NoFlow;
        return;
    }
    // the flow as the loop page computes and rounds one
    out.newFlow = ShownFlow(LoopFlow(static_cast<float>(out.load), drop));
    if (!(loop.flow > 0) || !(out.newFlow > 0) || !std::isfinite(out.newFlow)) {
        out.skip = LoopSkip::NoFlow;
        return;
    }
    out.flowFactor = out.newFlow / loop.flow;

    // the installed bodies: the check's own walk
    const std::vector<BodyCheck> installed =
        WalkLoopAt(loop, target.supply, out.flowFactor, target.tolerancePercent, &out.returnTemp);
    // the walk with the proposals in place, at the flow the check walked with
    const double flow = loop.flow * out.flowFactor;
    out.bodies.resize(installed.size());
    double t = target.supply;
    bool replacedAbove = false;
    for (size_t i = 0; i < installed.size(); ++i) {
        HeatPumpBody &b = out.bodies[i];
        b.installed = installed[i];
        b.tempIn = t;
        // up to the first replacement the water is the installed loop's
        const BodyCheck here =
            replacedAbove ? CheckBodyAt(loop.bodies[i], t, flow, loop.bypassShare, target.tolerancePercent)
                          : installed[i];
        b.output = here.output;
        if (here.marked) {
            Place at;
            at.installed = &loop.bodies[i];
            at.tempIn = t;
            at.flow = flow;
            at.bypassShare = loop.bypassShare;
            at.tolerancePercent = target.tolerancePercent;
            std::string type;
            if (page && i < page->records.size()) {
                type = TrimBlanks(page->records[i].Type);
                at.installedLength = page->records[i].BodyLength;
            }
            b.proposal = Propose(cat, type, at);
            if (b.proposal->fits()) {
                b.output = b.proposal->output;
                replacedAbove = true;
            }
        }
        t -= b.output / flow;
        b.loopTempAfter = t;
        Count(out.count, b);
    }
    out.convertedReturnTemp = t;

    // the loop pipe at the new flow, as the loop page figures it
    if (!page)
        return;
    out.pipe = TrimBlanks(page->sheet.Pipe);
    const auto pipe = FindPipeArea(out.pipe, seps);
    if (!pipe)
        return;
    out.pipeKnown = true;
    const int bodies = CountedBodies(page->records);
    out.oldVelocity = page->sheet.Velocity;
    out.oldSpecific = page->sheet.SpecificResistance;
    out.oldFriction = LoopResistanceOf(page->sheet, bodies).friction;
    SheetRecord now = page->sheet;
    now.Flow = static_cast<float>(out.newFlow);
    now.Velocity = LoopVelocity(now.Flow, pipe->area);
    now.SpecificResistance = SpecificResistance(now.Flow, pipe->diameter);
    out.newVelocity = now.Velocity;
    out.newSpecific = now.SpecificResistance;
    out.newFriction = LoopResistanceOf(now, bodies).friction;
    out.overVelocity = out.newVelocity > target.velocityLimit;
}

} // namespace

HeatPumpBodies ConvertForHeatPump(const HeatPumpInput &input, const HeatPumpTarget &target) {
    HeatPumpBodies out;
    out.target = target;
    std::vector<CategoryBodies> categories;
    categories.reserve(input.categories.size());
    for (const ProposalCategory &c : input.categories)
        categories.emplace_back(c);
    out.loops.resize(input.loops.size());
    for (size_t i = 0; i < input.loops.size(); ++i) {
        const LoopPage *page = i < input.pages.size() ? &input.pages[i] : nullptr;
        const CategoryBodies *cat = nullptr;
        if (page) {
            const std::int16_t number = StoredCategory(page->sheet.Category);
            for (const CategoryBodies &c : categories)
                if (c.category->number == number) {
                    cat = &c;
                    break;
                }
        }
        HeatPumpLoop &loop = out.loops[i];
        ConvertLoop(input.loops[i], page, cat, target, input.seps, loop);
        if (!loop.checked())
            continue;
        ++out.loopsChecked;
        if (loop.overVelocity)
            ++out.loopsOverVelocity;
        Add(out.building, loop.count);
    }
    return out;
}

const char *ProposalKindText(ProposalKind kind) {
    switch (kind) {
    case ProposalKind::SameLength:
        return "Ίδιο μήκος";
    case ProposalKind::Taller:
        return "Ψηλότερο";
    case ProposalKind::MorePanels:
        return "Περισσότερα πάνελ";
    case ProposalKind::SameTypeLonger:
        return "Ίδιος τύπος, μακρύτερο";
    case ProposalKind::NoneFits:
        break;
    }
    return kNoneFitsText;
}

} // namespace tervan
