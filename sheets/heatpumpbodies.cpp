#include "sheets/heatpumpbodies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "catalogue/sectiontypes.h"
#include "foundation/sharedwork.h"
#include "foundation/text.h"
#include "platform/cp1253.h"
#include "platform/recordlayout.h"
#include "sheets/bodysizing.h"
#include "sheets/loopcalc.h"
#include "sheets/loopsheet.h"
#include "sheets/lowtempinput.h"
#include "sheets/studysizing.h"

namespace tervan {

HeatPumpInput HeatPumpInputOf(std::vector<LoopPage> pages, const std::filesystem::path &folder) {
    const CheckFolder read = ReadCheckFolder(folder);
    std::vector<SheetRecord> sheets;
    sheets.reserve(pages.size());
    for (const LoopPage &p : pages)
        sheets.push_back(p.sheet);
    return HeatPumpInputOf(std::move(pages), read, ReadProposalCategories(read.categories, sheets));
}

HeatPumpInput HeatPumpInputOf(std::vector<LoopPage> pages, const CheckFolder &folder,
                              const std::vector<ProposalCategory> &categories) {
    HeatPumpInput in;
    CheckInput check = CheckInputOf(pages, folder);
    if (check.damaged) {
        in.damaged = check.damaged;
        return in;
    }
    in.loops = std::move(check.loops);
    in.pages = std::move(pages);
    // the categories the loops were sized from, in the order of their pages
    for (const LoopPage &p : in.pages) {
        const std::int16_t number = StoredCategory(p.sheet.Category);
        const bool known = std::any_of(in.categories.begin(), in.categories.end(),
                                       [&](const ProposalCategory &c) { return c.number == number; });
        if (known)
            continue;
        const auto read = std::find_if(categories.begin(), categories.end(),
                                       [&](const ProposalCategory &c) { return c.number == number; });
        if (read != categories.end()) {
            in.categories.push_back(*read);
        } else {
            ProposalCategory c;
            c.number = number;
            c.sectional = number == 1;
            in.categories.push_back(std::move(c));
        }
    }
    return in;
}

std::vector<ProposalCategory> ReadProposalCategories(const std::vector<CategoryEntry> &listed,
                                                     const std::vector<SheetRecord> &sheets) {
    // each read once: the first file of a number, as the check takes its
    // exponent
    std::vector<ProposalCategory> out;
    for (const SheetRecord &s : sheets) {
        const std::int16_t number = StoredCategory(s.Category);
        if (std::any_of(out.begin(), out.end(),
                        [&](const ProposalCategory &c) { return c.number == number; }))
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
        out.push_back(std::move(c));
    }
    return out;
}

HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder) {
    return ReadHeatPumpInput(folder, ReadStoredSheets(folder));
}

std::vector<HeatPumpRow> ReadStoredHeatPumpRows(const std::filesystem::path &folder) {
    std::vector<HeatPumpRow> rows;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(folder / kLoopsFile, ec);
    if (!ec)
        rows.reserve(static_cast<size_t>(size / LoopRecord::kLength));
    // the fields' places in the declared layout looked up once, and each
    // row read at them
    struct Places {
        FieldAt<std::int16_t> sheetNo, row;
        FieldAt<std::string> label, type, body;
        FieldAt<float> roomTemp, load, output, length;
    };
    static const Places at = [] {
        const auto &l = LoopRecord::Layout();
        const Places p{
            l.at(&LoopRecord::SheetNo), l.at(&LoopRecord::Row),        l.at(&LoopRecord::Label),
            l.at(&LoopRecord::Type),    l.at(&LoopRecord::Body),       l.at(&LoopRecord::RoomTemp),
            l.at(&LoopRecord::Load),    l.at(&LoopRecord::BodyOutput), l.at(&LoopRecord::BodyLength)};
        const HeatPumpRow sizes;
        if (p.label.width != sizes.label.size() || p.type.width != sizes.type.size() ||
            p.body.width != sizes.body.size())
            throw std::logic_error("a loop row's text is not of the width the layout declares");
        return p;
    }();
    const auto bytes = [](std::string_view record, const FieldAt<std::string> &field, auto &into) {
        const std::string_view stored = field.of(record);
        if (stored.size() != into.size())
            throw RecordFileError("field beyond the end of the record");
        std::memcpy(into.data(), stored.data(), into.size());
    };
    EachStoredLoop(folder, [&](const Record &r) {
        const std::string_view record = r.bytes();
        HeatPumpRow &row = rows.emplace_back();
        row.SheetNo = at.sheetNo.of(record);
        row.Row = at.row.of(record);
        bytes(record, at.label, row.label);
        row.RoomTemp = at.roomTemp.of(record);
        row.Load = at.load.of(record);
        bytes(record, at.type, row.type);
        bytes(record, at.body, row.body);
        row.BodyOutput = at.output.of(record);
        row.BodyLength = at.length.of(record);
    });
    return rows;
}

LoopRecord HeatPumpRow::record() const {
    // the texts decoded as the layout decodes them (Record::text)
    const auto text = [](const auto &bytes) {
        return cp1253::Decode(std::string_view(bytes.data(), bytes.size()));
    };
    LoopRecord r;
    r.SheetNo = SheetNo;
    r.Row = Row;
    r.Label = text(label);
    r.RoomTemp = RoomTemp;
    r.Load = Load;
    r.Type = text(type);
    r.Body = text(body);
    r.BodyOutput = BodyOutput;
    r.BodyLength = BodyLength;
    return r;
}

std::vector<LoopRecord> ReadHeatPumpRows(const std::filesystem::path &folder) {
    // of each loop row only the fields the conversion reads are decoded
    const std::vector<HeatPumpRow> stored = ReadStoredHeatPumpRows(folder);
    std::vector<LoopRecord> rows;
    rows.reserve(stored.size());
    for (const HeatPumpRow &r : stored)
        rows.push_back(r.record());
    return rows;
}

std::vector<LoopPage> HeatPumpPagesOf(const std::vector<SheetRecord> &sheets,
                                      const std::vector<HeatPumpRow> &rows,
                                      const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                      const CategoryExponents &exponents) {
    return LoopPagesOf(
        sheets, rows.size(), [&](size_t i) { return rows[i].SheetNo; },
        [&](size_t i) { return rows[i].record(); }, categories, sizing, exponents);
}

HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder, const std::vector<SheetRecord> &sheets) {
    const CheckFolder read = ReadCheckFolder(folder);
    return HeatPumpInputOf(
        HeatPumpPagesOf(sheets, ReadStoredHeatPumpRows(folder), read.categories, read.sizing, read.exponents),
        read, ReadProposalCategories(read.categories, sheets));
}

namespace {

// A length in whole millimetres, for comparing the lengths of two bodies.
long Millimetres(double metres) {
    return std::lround(metres * 1000.0);
}

bool Same(float a, float b) {
    return std::fabs(static_cast<double>(a) - b) < 0.5;
}

// A category's types and the bodies of each as the sheet sizes them, each
// sized once for every thread of a conversion: a type's bodies are sized
// together the first time one of them is asked for, and then only read.
class CategoryTable {
public:
    explicit CategoryTable(const ProposalCategory &c) : category_(&c), types_(c.records.size()) {
        names_.reserve(c.records.size());
        for (const SomaTypeRecord &r : c.records)
            names_.push_back(TrimBlanks(r.SomaType));
    }
    CategoryTable(const CategoryTable &) = delete;
    CategoryTable &operator=(const CategoryTable &) = delete;

    const ProposalCategory &category() const { return *category_; }
    std::int16_t number() const { return category_->number; }
    bool sectional() const { return category_->sectional; }
    int types() const { return static_cast<int>(category_->records.size()); }
    const SomaTypeRecord &record(int i) const { return category_->records[static_cast<size_t>(i)]; }
    // The type name of record `i`, trimmed.
    const std::string &name(int i) const { return names_[static_cast<size_t>(i)]; }
    // The least and the most steps of type `i`'s series.
    std::int32_t least(int i) const { return std::max<std::int32_t>(1, record(i).MinSteps); }
    std::int32_t most(int i) const { return record(i).MaxSteps; }

    // The outputs of type `i`'s series in a table, for the search of the
    // shortest body.
    struct Series {
        std::int32_t from = 0;
        std::vector<float> output;       // of each size (0 for one left out)
        std::vector<std::int32_t> sized; // the next size at or after each that is sized
    };
    // The bodies of type `i` of the first kListedSteps of its series, by
    // place (none for a size the series leaves out), and the series when
    // it is no longer than that (else none).
    struct Listed {
        std::vector<std::optional<SizedBody>> bodies;
        std::optional<Series> series;
    };
    static constexpr std::int64_t kListedSteps = 512;
    const Listed &listed(int i) const {
        Type &t = types_[static_cast<size_t>(i)];
        std::call_once(t.once, [&] { t.listed = List(i); });
        return t.listed;
    }

    // The body of `units` steps of type `i` as the sheet sizes it, sized
    // now (for a size past the listed ones).
    std::optional<SizedBody> Size(int i, std::int32_t units) const {
        const SomaTypeRecord &r = record(i);
        if (IsDiscontinuity(r, units))
            return std::nullopt;
        const std::string &type = name(i);
        const SizingResult s = category_->sectional && FindSectionType(type) ? SectionBodyOf(type, units)
                                                                             : PanelBodyOf(r, units);
        if (!s.ok())
            return std::nullopt;
        return s.body;
    }

    // Every body of the category by its output, when each type's series is
    // tabled and its outputs rise with its steps (nullptr otherwise): the
    // body of least output that covers a load is then its type's shortest
    // that does, and no type's shortest outputs less.
    struct Ranked {
        float output = 0;
        int type = 0;
        std::int32_t units = 0;
    };
    const std::vector<Ranked> *ranked() const {
        std::call_once(rankedOnce_, [&] { ranked_ = Rank(); });
        return ranked_ ? &*ranked_ : nullptr;
    }

private:
    Listed List(int i) const {
        Listed l;
        const std::int32_t from = least(i), to = most(i);
        if (to < from)
            return l;
        const std::int64_t steps = std::min<std::int64_t>(kListedSteps, std::int64_t{to} - from + 1);
        l.bodies.reserve(static_cast<size_t>(steps));
        for (std::int64_t k = 0; k < steps; ++k)
            l.bodies.push_back(Size(i, static_cast<std::int32_t>(from + k)));
        if (std::int64_t{to} - from >= kListedSteps)
            return l;
        Series s;
        s.from = from;
        const auto n = static_cast<size_t>(to - from + 1);
        s.output.resize(n);
        s.sized.resize(n);
        std::int32_t next = to + 1;
        for (std::int32_t u = to; u >= from; --u) {
            const size_t k = static_cast<size_t>(u - from);
            if (const std::optional<SizedBody> &b = l.bodies[k]) {
                s.output[k] = b->output;
                next = u;
            }
            s.sized[k] = next;
        }
        l.series = std::move(s);
        return l;
    }

    std::optional<std::vector<Ranked>> Rank() const {
        std::vector<Ranked> all;
        for (int t = 0; t < types(); ++t) {
            const std::optional<Series> &series = listed(t).series;
            if (!series)
                return std::nullopt;
            float last = 0;
            for (size_t k = 0; k < series->output.size(); ++k) {
                const auto units = static_cast<std::int32_t>(series->from + static_cast<std::int32_t>(k));
                if (series->sized[k] != units)
                    continue;
                const float output = series->output[k];
                if (!(output > last)) // not rising (or not above 0): searched type by type
                    return std::nullopt;
                last = output;
                all.push_back({output, t, units});
            }
        }
        if (all.empty())
            return std::nullopt;
        std::stable_sort(all.begin(), all.end(),
                         [](const Ranked &a, const Ranked &b) { return a.output < b.output; });
        return all;
    }

    struct Type {
        std::once_flag once;
        Listed listed;
    };
    const ProposalCategory *category_;
    std::vector<std::string> names_;
    mutable std::vector<Type> types_;
    mutable std::once_flag rankedOnce_;
    mutable std::optional<std::vector<Ranked>> ranked_;
};

// One thread's look at a category's table: the types of installed bodies
// it found and the bodies past the listed steps it sized are its own.
class CategoryBodies {
public:
    using Series = CategoryTable::Series;
    using Ranked = CategoryTable::Ranked;

    explicit CategoryBodies(const CategoryTable &table)
        : table_(&table), listed_(static_cast<size_t>(table.types()), nullptr) {}
    // (moved, never copied: the last type found points into its own table)
    CategoryBodies(const CategoryBodies &) = delete;
    CategoryBodies &operator=(const CategoryBodies &) = delete;
    CategoryBodies(CategoryBodies &&) = default;
    CategoryBodies &operator=(CategoryBodies &&) = default;

    std::int16_t number() const { return table_->number(); }
    bool sectional() const { return table_->sectional(); }
    int types() const { return table_->types(); }
    const SomaTypeRecord &record(int i) const { return table_->record(i); }
    const std::string &name(int i) const { return table_->name(i); }
    std::int32_t least(int i) const { return table_->least(i); }
    std::int32_t most(int i) const { return table_->most(i); }

    // The record of an installed body's type as its row stores it (a
    // sectional type by any of its written forms, the blanks around it
    // aside); -1 for none.  Each stored form is looked up once.
    int find(const std::string &stored) const {
        // the bodies of a loop are mostly of one type: the last asked first
        if (lastFound_ && stored == lastFound_->first)
            return lastFound_->second;
        if (const auto known = found_.find(stored); known != found_.end()) {
            lastFound_ = &*known;
            return known->second;
        }
        const ProposalCategory &category = table_->category();
        const std::string type = TrimBlanks(stored);
        std::string name = type;
        if (category.sectional)
            if (const SectionType *t = FindSectionType(type))
                name = t->name;
        const SomaTypeRecord *r = FindSomaType(category.records, name);
        const int index = r ? static_cast<int>(r - category.records.data()) : -1;
        lastFound_ = &*found_.emplace(stored, index).first;
        return index;
    }

    // The body of `units` steps of type `i`, as the sheet sizes it; nullptr
    // outside the type's series and for a size the series leaves out.
    const SizedBody *body(int i, std::int32_t units) const {
        const std::int32_t from = least(i);
        if (units < from || units > most(i))
            return nullptr;
        const auto step = static_cast<std::int64_t>(units) - from;
        if (step < CategoryTable::kListedSteps) { // the usual series: by place
            const std::optional<SizedBody> &at = listed(i).bodies[static_cast<size_t>(step)];
            return at ? &*at : nullptr;
        }
        const std::pair<int, std::int32_t> key{i, units};
        auto it = more_.find(key);
        if (it == more_.end())
            it = more_.emplace(key, table_->Size(i, units)).first;
        return it->second ? &*it->second : nullptr;
    }

    // Type `i`'s series in a table: nullptr for a series too long to be
    // tabled.
    const Series *series(int i) const {
        const std::optional<Series> &s = listed(i).series;
        return s ? &*s : nullptr;
    }
    const std::vector<Ranked> *ranked() const {
        if (!rankedKnown_) {
            ranked_ = table_->ranked();
            rankedKnown_ = true;
        }
        return ranked_;
    }

private:
    // type `i`'s listed bodies, kept at hand once the table has them
    const CategoryTable::Listed &listed(int i) const {
        const CategoryTable::Listed *&known = listed_[static_cast<size_t>(i)];
        if (!known)
            known = &table_->listed(i);
        return *known;
    }

    const CategoryTable *table_;
    mutable std::vector<const CategoryTable::Listed *> listed_;
    mutable const std::vector<Ranked> *ranked_ = nullptr;
    mutable bool rankedKnown_ = false;
    mutable std::map<std::pair<int, std::int32_t>, std::optional<SizedBody>> more_;
    mutable std::unordered_map<std::string, int> found_;
    mutable const std::pair<const std::string, int> *lastFound_ = nullptr; // of found_, which keeps it
};

// One body's place in the walk with the proposals in place.
struct Place {
    const CheckBody *installed = nullptr;
    double tempIn = 0, flow = 0, bypassShare = 1, tolerancePercent = 0;
    double installedLength = 0; // m

    // A body of the installed one's figures with another output at 60 K
    // (no texts).
    CheckBody with(double output60) const {
        CheckBody b;
        b.load = installed->load;
        b.exponent = installed->exponent;
        b.roomTemp = installed->roomTemp;
        b.output60 = output60;
        return b;
    }

    // Whether a body of `output60` covers the load here.  The body's
    // output is at least Φ exactly when its characteristic at Φ,
    // Φ60·((t_in − Φ/(2q) − t_room)/60)ⁿ − Φ, is not below 0 (it falls with
    // Φ), which needs no solve; near 0 the check's solve decides, so that
    // the answer is always the check's.  The power is the same for every
    // body tried here: it is worked out once.
    bool covers(double output60) const {
        if (!worked_)
            work();
        if (quick_ && output60 > 0) {
            if (!(meanExcess_ > 0))
                return false;
            const double f = output60 * power_ - need_;
            if (std::fabs(f) > 1e-9 * need_)
                return f > 0;
        }
        return !CheckBodyAt(with(output60), tempIn, flow, bypassShare, tolerancePercent).marked;
    }

    // +1 when a body of `output60` covers the load here past doubt, -1 when
    // it does not, 0 when only the check's solve can tell (or the load is
    // not one the characteristic judges).
    int side(double output60) const {
        if (!worked_)
            work();
        if (!quick_ || !(meanExcess_ > 0) || !(output60 > 0))
            return 0;
        const double f = output60 * power_ - need_;
        if (std::fabs(f) > 1e-6 * need_)
            return f > 0 ? 1 : -1;
        return 0;
    }

private:
    void work() const {
        const CheckBody &b = *installed;
        need_ = b.load * (1.0 - tolerancePercent / 100.0);
        const double bodyFlow = flow * bypassShare;
        quick_ = need_ > 0 && bodyFlow > 0;
        if (quick_) {
            meanExcess_ = tempIn - b.roomTemp - need_ / (2.0 * bodyFlow);
            if (meanExcess_ > 0)
                power_ = std::pow(meanExcess_ / 60.0, b.exponent);
        }
        worked_ = true;
    }
    mutable bool worked_ = false, quick_ = false;
    mutable double need_ = 0, meanExcess_ = 0, power_ = 0;
};

// The steps of type `type` of the installed length, when that body covers
// the load.
std::optional<std::int32_t> SameLength(const CategoryBodies &cat, int type, const Place &at) {
    const std::int32_t least = cat.least(type);
    const SizedBody *first = cat.body(type, least);
    if (!first || !(first->length > 0))
        return std::nullopt;
    const double perStep = static_cast<double>(first->length) / least;
    const double steps = std::round(at.installedLength / perStep);
    if (!(steps >= least && steps <= cat.most(type)))
        return std::nullopt;
    const auto units = static_cast<std::int32_t>(steps);
    const SizedBody *sized = cat.body(type, units);
    if (!sized || Millimetres(sized->length) != Millimetres(at.installedLength) || !at.covers(sized->output))
        return std::nullopt;
    return units;
}

// The steps of the shortest body of type `type` that covers the load: the
// outputs of a type's series rise with its steps, so the search halves the
// series.
std::optional<std::int32_t> Shortest(const CategoryBodies &cat, int type, const Place &at) {
    std::int32_t lo = cat.least(type), hi = cat.most(type);
    const std::int32_t most = hi;
    const CategoryBodies::Series *series = cat.series(type);
    // a size the series leaves out is judged by the next one it has
    const auto next = [&](std::int32_t n) {
        if (series)
            return n > most ? n : series->sized[static_cast<size_t>(n - series->from)];
        while (n <= most && !cat.body(type, n))
            ++n;
        return n;
    };
    const auto covers = [&](std::int32_t n) {
        n = next(n);
        if (n > most)
            return false;
        const float output =
            series ? series->output[static_cast<size_t>(n - series->from)] : cat.body(type, n)->output;
        return at.covers(output);
    };
    while (hi >= lo && next(hi) != hi)
        --hi;
    // the largest body first: a type nothing of which covers ends here
    if (hi < lo || !covers(hi))
        return std::nullopt;
    if (covers(lo))
        return next(lo);
    // covered at hi, not at lo
    while (hi - lo > 1) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        (covers(mid) ? hi : lo) = mid;
    }
    return next(hi);
}

// How the body of type `type` and `length` differs from the installed body
// of type `installed` (-1: not of the category).
ProposalKind KindOf(const CategoryBodies &cat, int type, double length, int installed,
                    double installedLength) {
    if (type == installed)
        return cat.sectional() ? ProposalKind::MoreSections : ProposalKind::SameTypeLonger;
    if (Millimetres(length) == Millimetres(installedLength))
        return ProposalKind::SameLength;
    if (installed >= 0) {
        const SomaTypeRecord &now = cat.record(installed), &then = cat.record(type);
        if (now.Height > 0 && now.Width > 0) {
            if (Same(then.Width, now.Width) && then.Height > now.Height + 0.5f)
                return ProposalKind::Taller;
            if (Same(then.Height, now.Height) && then.Width > now.Width + 0.5f)
                return cat.sectional() ? ProposalKind::MoreColumns : ProposalKind::MorePanels;
        }
    }
    return ProposalKind::OtherType;
}

// The proposal for the body at `at`, whose row stores its type as
// `storedType`.
BodyProposal Propose(const CategoryBodies *cat, const std::string &storedType, const Place &at,
                     KeptDimension keep) {
    if (!cat || cat->types() == 0) {
        BodyProposal none;
        none.kind = ProposalKind::NoCategory;
        return none;
    }
    const int installed = cat->find(storedType);
    // whether type `t` keeps the installed height: the installed type, and
    // the types of its height where the category gives heights
    const auto keepsHeight = [&](int t) {
        if (t == installed)
            return true;
        if (installed < 0 || !(cat->record(installed).Height > 0))
            return false;
        return Same(cat->record(t).Height, cat->record(installed).Height);
    };
    struct Choice {
        int type = -1;
        std::int32_t units = 0;
    };
    // the smaller output first; on a tie the installed type, the installed
    // length, the shorter body, the category's order
    const long installedMm = Millimetres(at.installedLength);
    const auto better = [&](const Choice &a, const Choice &b) {
        if (b.type < 0)
            return true;
        const SizedBody &x = *cat->body(a.type, a.units), &y = *cat->body(b.type, b.units);
        if (x.output != y.output)
            return x.output < y.output;
        if ((a.type == installed) != (b.type == installed))
            return a.type == installed;
        const bool xl = Millimetres(x.length) == installedMm;
        const bool yl = Millimetres(y.length) == installedMm;
        if (xl != yl)
            return xl;
        if (Millimetres(x.length) != Millimetres(y.length))
            return Millimetres(x.length) < Millimetres(y.length);
        return a.type < b.type;
    };
    Choice best;
    bool anyCovers = false; // a body of the category covers, allowed or not
    // any body kept: the bodies by their output give the least that covers
    // at once, and with it each type's shortest of that output; a load
    // whose border is not clear is searched type by type
    bool ranked = false;
    if (keep == KeptDimension::None)
        if (const std::vector<CategoryBodies::Ranked> *all = cat->ranked()) {
            const auto first =
                std::partition_point(all->begin(), all->end(),
                                     [&](const CategoryBodies::Ranked &r) { return at.side(r.output) < 0; });
            const bool clear = (first == all->begin() || at.side(std::prev(first)->output) < 0) &&
                               (first == all->end() || at.side(first->output) > 0);
            if (clear) {
                ranked = true;
                anyCovers = first != all->end();
                for (auto r = first; r != all->end() && r->output == first->output; ++r)
                    if (better(Choice{r->type, r->units}, best))
                        best = Choice{r->type, r->units};
            }
        }
    for (int t = 0; !ranked && t < cat->types(); ++t) {
        const std::optional<std::int32_t> shortest = Shortest(*cat, t, at);
        if (!shortest)
            continue;
        anyCovers = true;
        std::optional<std::int32_t> units;
        switch (keep) {
        case KeptDimension::None:
            units = shortest;
            break;
        case KeptDimension::Length:
            units = SameLength(*cat, t, at);
            break;
        case KeptDimension::Height:
            if (keepsHeight(t))
                units = shortest;
            break;
        }
        if (units && better(Choice{t, *units}, best))
            best = Choice{t, *units};
    }
    BodyProposal p;
    if (best.type < 0) {
        p.kind = !anyCovers                      ? ProposalKind::NoneFits
                 : keep == KeptDimension::Length ? ProposalKind::NoneOfLength
                                                 : ProposalKind::NoneOfHeight;
        return p;
    }
    const SizedBody &sized = *cat->body(best.type, best.units);
    p.kind = KindOf(*cat, best.type, sized.length, installed, at.installedLength);
    p.type = cat->name(best.type);
    p.designation = sized.designation;
    p.output60 = sized.output;
    p.length = sized.length;
    p.units = sized.units;
    p.output =
        CheckBodyAt(at.with(sized.output), at.tempIn, at.flow, at.bypassShare, at.tolerancePercent).output;
    return p;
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
        Place at;
        at.installed = &loop.bodies[i];
        at.tempIn = t;
        at.flow = flow;
        at.bypassShare = loop.bypassShare;
        at.tolerancePercent = target.tolerancePercent;
        // up to the first replacement the water is the installed loop's;
        // below it, whether the installed body falls short is the check's
        // answer without its solve (Place::covers), and its output is
        // solved only where it stays
        std::optional<BodyCheck> here;
        if (!replacedAbove)
            here = installed[i];
        const auto solved = [&]() -> const BodyCheck & {
            if (!here)
                here = CheckBodyAt(loop.bodies[i], t, flow, loop.bypassShare, target.tolerancePercent);
            return *here;
        };
        if (here ? here->marked : !at.covers(loop.bodies[i].output60)) {
            const LoopRecord *row = page && i < page->records.size() ? &page->records[i] : nullptr;
            if (row)
                at.installedLength = row->BodyLength;
            static const std::string kNoType;
            b.proposal = Propose(cat, row ? row->Type : kNoType, at, target.keep);
            if (b.proposal->fits()) {
                b.output = b.proposal->output;
                replacedAbove = true;
            } else {
                b.output = solved().output;
            }
        } else {
            b.output = solved().output;
        }
        t -= b.output / flow;
        b.loopTempAfter = t;
        Count(out.count, b);
        out.installedOutput += b.installed.output;
        out.newOutput += b.output;
    }
    out.convertedReturnTemp = t;
    out.covered = Covers(out.load, out.newOutput, target.tolerancePercent);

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
    out.loops.resize(input.loops.size());
    // the categories' bodies sized once for every part, as a part first
    // asks for them
    std::deque<CategoryTable> tables;
    for (const ProposalCategory &c : input.categories)
        tables.emplace_back(c);
    // the loops apart on the cores; on four at most, as each part's thread
    // takes memory of its own and more gain little
    ShareAmongCores(
        0, input.loops.size(),
        [&](size_t from, size_t to) {
            std::vector<CategoryBodies> categories;
            categories.reserve(tables.size());
            for (const CategoryTable &t : tables)
                categories.emplace_back(t);
            for (size_t i = from; i < to; ++i) {
                const LoopPage *page = i < input.pages.size() ? &input.pages[i] : nullptr;
                const CategoryBodies *cat = nullptr;
                if (page) {
                    const std::int16_t number = StoredCategory(page->sheet.Category);
                    for (const CategoryBodies &c : categories)
                        if (c.number() == number) {
                            cat = &c;
                            break;
                        }
                }
                ConvertLoop(input.loops[i], page, cat, target, input.seps, out.loops[i]);
            }
        },
        4);
    for (const HeatPumpLoop &loop : out.loops) {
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
    case ProposalKind::MoreSections:
        return "Ίδιος τύπος, περισσότερα στοιχεία";
    case ProposalKind::MoreColumns:
        return "Περισσότερες στήλες";
    case ProposalKind::OtherType:
        return "Άλλος τύπος";
    case ProposalKind::NoneOfLength:
        return kNoneOfLengthText;
    case ProposalKind::NoneOfHeight:
        return kNoneOfHeightText;
    case ProposalKind::NoCategory:
        return kNoCategoryText;
    case ProposalKind::NoneFits:
        break;
    }
    return kNoneFitsText;
}

} // namespace tervan
