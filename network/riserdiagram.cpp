#include "network/riserdiagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace tervan {

namespace {

// The drawing's measures, in millimetres.
constexpr double kLevelText = 200;                  // level names
constexpr double kSectionText = kRiserSmallestText; // section labels
constexpr double kLoopText = kRiserSmallestText;    // loop names and loads
constexpr double kNameColumn = 3600;                // room for the level names, left of the boiler
constexpr double kBoilerWidth = 1000;
constexpr double kBoilerHeight = 800;
constexpr double kBoilerToRiser = 2200;
constexpr double kSupplyAbove = 650; // the boiler's outlet above its level
constexpr double kReturnAbove = 250; // and its inlet
constexpr double kPumpRadius = 180;
constexpr double kBranchAbove = 700; // a level's branch above its floor line
constexpr double kBranchStep = 350;  // a second branch on the same level, further up
constexpr double kTeeSize = 120;
constexpr double kLoopSpacing = 1500; // between the loops of a branch, at least
constexpr double kLoopGap = 300;      // between the texts of neighbouring loops
constexpr double kLoopInset = 900;    // the first loop from the supply riser
constexpr double kRadiatorWidth = 500;
constexpr double kRadiatorHeight = 300;
constexpr double kRadiatorStem = 250;
constexpr double kMinRiserGap = 4200;
constexpr double kReturnMargin = 3000; // level lines beyond the return riser
constexpr double kDimensionX = -700;   // the storey dimension's line

std::string Trim(std::string_view s) {
    return TrimmedText(s);
}

std::string Metres(double m, const Separators &seps) {
    return FormatPattern(m, 2, true, seps);
}

std::string LevelName(int number, int levelCount) {
    if (number <= 0 || number > levelCount)
        return "ΛΕΒΗΤΟΣΤΑΣΙΟ";
    return "ΕΠΙΠΕΔΟ " + std::to_string(number);
}

// The next character of UTF-8 text (a broken byte is taken as one).
char32_t NextCharacter(const std::string &s, size_t &i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? (b & 0x07) : more == 2 ? (b & 0x0F) : more == 1 ? (b & 0x1F) : b;
    while (more-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

// A character's advance in heights of capitals: the widths of the wider of
// the usual sans-serif fonts (DejaVu Sans, Arial), rounded up.
constexpr double Advance(char32_t c) {
    switch (c) {
    case U' ':
    case U'.':
    case U',':
    case U':':
    case U';':
    case U'\'':
    case U'!':
    case U'|':
    case U'i':
    case U'j':
    case U'l':
    case U'I':
    case U'/':
    case U'-':
    case U'(':
    case U')':
    case U'ι':
        return 0.5;
    case U'f':
    case U't':
    case U'r':
    case U'"':
        return 0.65;
    case U'm':
    case U'w':
    case U'M':
    case U'W':
        return 1.35;
    default:
        break;
    }
    if (c >= U'0' && c <= U'9')
        return 0.9;
    if ((c >= U'A' && c <= U'Z') || (c >= 0x391 && c <= 0x3A9))
        return 1.05;
    return 0.9;
}

constexpr double kTextGap = 40;               // kept free round a text
constexpr double kLabelOff = 80;              // a label from its line
constexpr double kLabelSide = 150;            // a label beside a riser, from it
constexpr double kLoopLine = 1.5 * kLoopText; // from one line of a loop's texts to the next
// a branch's loops: stems, bodies and three lines of texts
constexpr double kLoopBlock = kRadiatorStem + kRadiatorHeight + 60 + 2 * kLoopLine + kLoopText + 150;

// The free room left for texts: the lines drawn and the texts placed, kept
// in cells of a square grid so that a building of hundreds of levels lays
// out in time.
class Room {
public:
    // room for about `boxes` boxes, each in a cell or two; the cells over
    // `around` (where most of them are) kept in a table, any beyond it by
    // their key
    Room(const RiserBox &around, size_t boxes) {
        boxes_.reserve(boxes);
        entries_.reserve(4 * boxes);
        if (!around.empty()) {
            i0_ = Cell(around.left);
            j0_ = Cell(around.bottom);
            columns_ = Cell(around.right) - i0_ + 1;
            rows_ = Cell(around.top) - j0_ + 1;
            if (columns_ > 0 && rows_ > 0 && columns_ * rows_ <= kMostTableCells)
                table_.assign(static_cast<size_t>(columns_ * rows_), kNone);
            else
                columns_ = rows_ = 0;
        }
    }
    void add(const RiserBox &b) {
        const auto k = static_cast<std::uint32_t>(boxes_.size());
        boxes_.push_back(b);
        forCells(b, [&](std::int64_t i, std::int64_t j) {
            // a cell's boxes as a list through entries_, the latest first
            std::uint32_t &first = cellFor(i, j);
            entries_.push_back({k, first});
            first = static_cast<std::uint32_t>(entries_.size() - 1);
            return false;
        });
    }
    void addLine(const RiserLine &l) {
        for (size_t k = 1; k < l.points.size(); ++k)
            addSegment(l.points[k - 1], l.points[k]);
        if (l.closed && l.points.size() > 2)
            addSegment(l.points.back(), l.points.front());
    }
    // Whether a box meets something already there (a line running along
    // its edge does not).
    bool taken(const RiserBox &b) const {
        return forCells(b, [&](std::int64_t i, std::int64_t j) {
            for (std::uint32_t e = firstIn(i, j); e != kNone; e = entries_[e].next) {
                const RiserBox &o = boxes_[entries_[e].box];
                if (b.left < o.right && o.left < b.right && b.bottom < o.top && o.bottom < b.top)
                    return true;
                // a line: its box has no width or no height
                if ((o.left == o.right && b.left < o.left && o.left < b.right && b.bottom < o.top &&
                     o.bottom < b.top) ||
                    (o.bottom == o.top && b.bottom < o.bottom && o.bottom < b.top && b.left < o.right &&
                     o.left < b.right))
                    return true;
            }
            return false;
        });
    }

private:
    // two thirds of a storey: a text meets the few boxes of its own cell or
    // two, a line runs through several (which boxes meet does not depend
    // on the cells' size)
    static constexpr double kCell = 2000;
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    static constexpr std::int64_t kMostTableCells = std::int64_t{1} << 20;
    // the cell a coordinate falls in: floor(v / kCell)
    static std::int64_t Cell(double v) {
        const double q = v / kCell;
        const auto t = static_cast<std::int64_t>(q);
        return static_cast<double>(t) > q ? t - 1 : t;
    }
    bool inTable(std::int64_t i, std::int64_t j) const {
        return i >= i0_ && i - i0_ < columns_ && j >= j0_ && j - j0_ < rows_;
    }
    static std::int64_t Key(std::int64_t i, std::int64_t j) { return (i << 32) ^ (j & 0xFFFFFFFF); }
    std::uint32_t &cellFor(std::int64_t i, std::int64_t j) {
        if (inTable(i, j))
            return table_[static_cast<size_t>((j - j0_) * columns_ + (i - i0_))];
        return cells_.try_emplace(Key(i, j), kNone).first->second;
    }
    std::uint32_t firstIn(std::int64_t i, std::int64_t j) const {
        if (inTable(i, j))
            return table_[static_cast<size_t>((j - j0_) * columns_ + (i - i0_))];
        const auto it = cells_.find(Key(i, j));
        return it == cells_.end() ? kNone : it->second;
    }
    void addSegment(const RiserPoint &a, const RiserPoint &b) {
        RiserBox box;
        box.add(a);
        box.add(b);
        add(box);
    }
    template <class F>
    static bool forCells(const RiserBox &b, F &&f) {
        const std::int64_t i1 = Cell(b.right), j0 = Cell(b.bottom), j1 = Cell(b.top);
        for (std::int64_t i = Cell(b.left); i <= i1; ++i)
            for (std::int64_t j = j0; j <= j1; ++j)
                if (f(i, j))
                    return true;
        return false;
    }
    struct Entry {
        std::uint32_t box;
        std::uint32_t next; // the cell's next entry, kNone at its end
    };
    std::vector<RiserBox> boxes_;
    std::vector<Entry> entries_;
    // a cell's first entry: in the table over the cells from (i0_, j0_),
    // else by its key
    std::int64_t i0_ = 0, j0_ = 0, columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> table_;
    std::unordered_map<std::int64_t, std::uint32_t> cells_;
};

RiserBox Padded(RiserBox b, double by) {
    b.left -= by;
    b.bottom -= by;
    b.right += by;
    b.top += by;
    return b;
}

} // namespace

void RiserBox::add(const RiserPoint &p) {
    if (!valid) {
        left = right = p.x;
        bottom = top = p.y;
        valid = true;
        return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

namespace {

// The advances of the one-byte characters, looked up rather than worked
// out: a diagram measures its texts many times over.
constexpr std::array<double, 128> kAsciiAdvance = [] {
    std::array<double, 128> a{};
    for (char32_t c = 0; c < 128; ++c)
        a[c] = Advance(c);
    return a;
}();

} // namespace

double RiserTextWidth(const std::string &text, double height) {
    double w = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            w += kAsciiAdvance[b];
            ++i;
        } else {
            w += Advance(NextCharacter(text, i));
        }
    }
    return w * height;
}

namespace {

// The box of `t` were its text `w` wide.
RiserBox TextBoxOfWidth(const RiserText &t, double w) {
    double x0 = 0;
    if (t.align == RiserAlign::Centre)
        x0 = -w / 2;
    else if (t.align == RiserAlign::Right)
        x0 = -w;
    // the base line's box, descenders included, turned about `at`
    double c = 1, s = 0; // level: cos 0 and sin 0
    if (t.angle != 0) {
        // upright (most of the rest) worked out once
        static const double c90 = std::cos(90.0 * std::numbers::pi / 180.0);
        static const double s90 = std::sin(90.0 * std::numbers::pi / 180.0);
        const double rad = t.angle * std::numbers::pi / 180.0;
        c = t.angle == 90 ? c90 : std::cos(rad);
        s = t.angle == 90 ? s90 : std::sin(rad);
    }
    RiserBox box;
    for (const auto &[u, v] : {std::pair{x0, -0.4 * t.height}, std::pair{x0 + w, -0.4 * t.height},
                               std::pair{x0, t.height}, std::pair{x0 + w, t.height}})
        box.add({t.at.x + u * c - v * s, t.at.y + u * s + v * c});
    return box;
}

} // namespace

RiserBox TextBox(const RiserText &t) {
    return TextBoxOfWidth(t, RiserTextWidth(t.text, t.height));
}

std::vector<int> IndexPathRecords(const std::string &indexPath) {
    std::vector<int> out;
    int value = 0;
    bool digits = false;
    for (char c : indexPath) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c == '-') {
            if (digits)
                out.push_back(value);
            value = 0;
            digits = false;
        }
    }
    if (digits)
        out.push_back(value);
    return out;
}

std::map<std::int16_t, float> LoopLoadsOf(const std::vector<FloorRecord> &sections,
                                          const StudySheets &study) {
    std::map<std::int16_t, float> out;
    for (const FloorRecord &f : sections) {
        if (f.LevelBody == 0)
            continue;
        for (std::int16_t loop : ParseCommaList(TrimmedText(f.LoopList)))
            if (loop > 0 && !out.contains(loop))
                out[loop] = SumSheetsData(study, std::to_string(loop)).load;
    }
    return out;
}

std::map<std::int16_t, RiserLoopName> LoopNamesOf(const std::vector<FloorRecord> &sections,
                                                  const StudySheets &study) {
    std::map<std::int16_t, RiserLoopName> out;
    for (const FloorRecord &f : sections) {
        if (f.LevelBody == 0)
            continue;
        for (std::int16_t loop : ParseCommaList(TrimmedText(f.LoopList))) {
            if (loop <= 0 || out.contains(loop))
                continue;
            const std::vector<size_t> &records = study.RecordsOf(loop);
            if (records.empty())
                continue;
            const SheetRecord &sheet = study.sheets[records.front()];
            out[loop] = {Trim(sheet.Ownership), Trim(sheet.LoopNo)};
        }
    }
    return out;
}

namespace {

// What the phases of the layout hand on to one another: the diagram as far
// as it is drawn, and the places the later phases draw by.
struct RiserLayout {
    RiserLayout(const RiserInput &input, const RiserSettings &s)
        : in(input), settings(s), seps(s.seps), n(std::max<int>(1, input.levelCount)),
          storey(std::max(0.5, s.storeyHeightM) * 1000.0) {}

    const RiserInput &in;
    const RiserSettings &settings;
    const Separators &seps;
    const int n;         // the levels of the building, at least one
    const double storey; // the drawing's distance between levels

    RiserDiagram d;
    int boilerNumber = 0; // the level the boiler's line is (0 below, n + 1 above)
    double yBoiler = 0;
    // the nodes by number, from 0 in the order the sections name them: each
    // section's start and end node, the boiler's ("ANT") or none
    std::vector<int> startNode, endNode;
    int nodeCount = 0;
    int boilerNode = -1;
    // where each node stands (its height), where it is known
    std::vector<double> nodeY;
    std::vector<char> nodePlaced;
    // each branch's loops: their texts, and where they hang off it from the supply riser
    std::vector<std::vector<std::vector<std::string>>> loopTexts;
    std::vector<std::vector<double>> loopXs;
    double widestBranch = 0, farthestLoop = 0;
    // the horizontal places
    double xSupply = 0, xReturn = 0, xEnd = 0;
    RiserPoint outlet, inlet;
    std::vector<char> indexRecords; // by record number
    // each section's line as drawn, and a branch's height
    std::vector<std::vector<RiserPoint>> shapes;
    std::vector<double> branchYs;
    // each text's box, in the diagram's order (as the labels are placed)
    std::vector<RiserBox> textBoxes;

    size_t count() const { return d.sections.size(); }
    // a node's height where it is known
    std::optional<double> yOfNode(int node) const {
        if (node < 0 || !nodePlaced[static_cast<size_t>(node)])
            return std::nullopt;
        return nodeY[static_cast<size_t>(node)];
    }
    void placeNode(int node, double y) {
        if (node < 0 || nodePlaced[static_cast<size_t>(node)])
            return; // the first place given stays
        nodeY[static_cast<size_t>(node)] = y;
        nodePlaced[static_cast<size_t>(node)] = 1;
    }
    double yOfLevel(int level) const { return (level - 1) * storey; }
    // a section's level as drawn: level 0 (a piece of the boiler's own
    // pipe) and levels beyond the building are on the boiler's line
    double levelY(int level) const { return level >= 1 && level <= n ? yOfLevel(level) : yBoiler; }
};

RiserLayer LayerOf(RiserSectionKind kind) {
    return kind == RiserSectionKind::Supply   ? RiserLayer::Supply
           : kind == RiserSectionKind::Return ? RiserLayer::Return
                                              : RiserLayer::Loops;
}

// the levels, bottom up, with the boiler's own line when it stands
// below or above them
void LayLevels(RiserLayout &L) {
    const int n = L.n;
    const int boilerLevel = L.in.singleLevel ? 1 : L.in.boilerLevel;
    L.boilerNumber = boilerLevel <= 0 ? 0 : (boilerLevel > n ? n + 1 : boilerLevel);
    L.yBoiler = L.yOfLevel(L.boilerNumber);
    for (int level = 0; level <= n + 1; ++level) {
        if ((level == 0 || level == n + 1) && L.boilerNumber != level)
            continue;
        RiserLevel l;
        l.number = level;
        l.name = LevelName(level, n);
        l.heightM = (level - 1) * L.storey / 1000.0;
        l.y = L.yOfLevel(level);
        l.boiler = level == L.boilerNumber;
        L.d.levels.push_back(std::move(l));
    }
}

// the sections and their kinds: supply nodes are reached from the
// boiler over sections that carry no loops
void LaySections(RiserLayout &L) {
    const RiserInput &in = L.in;
    RiserDiagram &d = L.d;
    const size_t count = in.sections.size();
    d.sections.resize(count);
    L.startNode.resize(count);
    L.endNode.resize(count);
    std::unordered_map<std::string_view, int> numbers;
    numbers.reserve(2 * count + 1);
    const auto number = [&](const std::string &node) {
        return numbers.try_emplace(node, static_cast<int>(numbers.size())).first->second;
    };
    for (size_t i = 0; i < count; ++i) {
        const FloorRecord &f = in.sections[i];
        RiserSection &s = d.sections[i];
        s.record = static_cast<int>(i + 1);
        s.ordinal = f.SectionNo;
        s.start = StartNode(f.SectionName);
        s.end = EndNode(f.SectionName);
        s.name.reserve(s.start.size() + 1 + s.end.size());
        s.name.append(s.start).append(1, '/').append(s.end);
        s.level = f.LevelNo;
        s.lengthM = f.Length;
        if (f.LevelBody != 0) {
            s.kind = RiserSectionKind::Branch;
            for (std::int16_t loop : ParseCommaList(TrimmedText(f.LoopList)))
                if (loop > 0)
                    s.loops.push_back(loop);
        }
        if (in.withResults) {
            s.size = i < in.sizes.size() ? in.sizes[i] : Trim(f.NominalDiameter);
            s.flowLh = f.Flow;
            s.dropMm = f.PressureDrop;
        }
    }
    // the names stay where they are from here on: the nodes are numbered
    for (size_t i = 0; i < count; ++i) {
        L.startNode[i] = number(d.sections[i].start);
        L.endNode[i] = number(d.sections[i].end);
    }
    const auto ant = numbers.find("ANT");
    L.boilerNode = ant == numbers.end() ? -1 : ant->second;
    L.nodeCount = static_cast<int>(numbers.size());
    const auto nodes = static_cast<size_t>(L.nodeCount);
    L.nodeY.assign(nodes, 0);
    L.nodePlaced.assign(nodes, 0);
    // the sections starting at each node, in file order
    std::vector<size_t> firstStarting(nodes + 1, 0), starting(count);
    for (size_t i = 0; i < count; ++i)
        ++firstStarting[static_cast<size_t>(L.startNode[i]) + 1];
    for (size_t k = 1; k <= nodes; ++k)
        firstStarting[k] += firstStarting[k - 1];
    {
        std::vector<size_t> next(firstStarting.begin(), firstStarting.end() - 1);
        for (size_t i = 0; i < count; ++i)
            starting[next[static_cast<size_t>(L.startNode[i])]++] = i;
    }
    std::vector<char> supplyNode(nodes, 0);
    if (L.boilerNode >= 0) {
        supplyNode[static_cast<size_t>(L.boilerNode)] = 1;
        std::vector<int> open{L.boilerNode};
        while (!open.empty()) {
            const auto node = static_cast<size_t>(open.back());
            open.pop_back();
            for (size_t k = firstStarting[node]; k < firstStarting[node + 1]; ++k) {
                const size_t i = starting[k];
                const RiserSection &s = d.sections[i];
                const int end = L.endNode[i];
                if (s.kind == RiserSectionKind::Branch || end == L.boilerNode)
                    continue;
                if (!supplyNode[static_cast<size_t>(end)]) {
                    supplyNode[static_cast<size_t>(end)] = 1;
                    open.push_back(end);
                }
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        RiserSection &s = d.sections[i];
        if (s.kind != RiserSectionKind::Branch)
            s.kind = supplyNode[static_cast<size_t>(L.startNode[i])] ? RiserSectionKind::Supply
                                                                     : RiserSectionKind::Return;
    }
}

// where each node stands.  A level's body joins its supply and return
// nodes; the body of an end level (the top, or level 1 fed from a
// boiler above it) shares the nodes of the next level in and reaches
// its own level from there, so a node the bodies of several levels
// share stands on the inner one.  A node no body reaches stands where
// its riser section says: a supply section ends on its level, a return
// section starts on its level.
void PlaceNodes(RiserLayout &L) {
    const int n = L.n;
    const size_t count = L.count();
    // the levels of the bodies at each node, as (node, level) pairs sorted
    std::vector<std::pair<int, int>> bodyLevels;
    bodyLevels.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        const RiserSection &s = L.d.sections[i];
        if (s.kind == RiserSectionKind::Branch && s.level >= 1 && s.level <= n)
            for (const int node : {L.startNode[i], L.endNode[i]})
                if (node != L.boilerNode)
                    bodyLevels.emplace_back(node, s.level);
    }
    std::sort(bodyLevels.begin(), bodyLevels.end());
    bodyLevels.erase(std::unique(bodyLevels.begin(), bodyLevels.end()), bodyLevels.end());
    std::vector<int> levels;
    for (size_t a = 0; a < bodyLevels.size();) {
        const int node = bodyLevels[a].first;
        levels.clear();
        for (; a < bodyLevels.size() && bodyLevels[a].first == node; ++a)
            levels.push_back(bodyLevels[a].second); // ascending
        const auto drop = [&](int level) {
            if (levels.size() > 1)
                levels.erase(std::remove(levels.begin(), levels.end(), level), levels.end());
        };
        drop(n);
        drop(1);
        // more than one level left (nodes renamed by hand): the one nearest the boiler
        int best = levels.front();
        for (int l : levels)
            if (std::abs(l - L.boilerNumber) < std::abs(best - L.boilerNumber))
                best = l;
        L.placeNode(node, L.levelY(best));
    }
    for (size_t i = 0; i < count; ++i) {
        const RiserSection &s = L.d.sections[i];
        if (s.kind == RiserSectionKind::Supply && L.endNode[i] != L.boilerNode && s.level >= 1 &&
            s.level <= n)
            L.placeNode(L.endNode[i], L.levelY(s.level));
        else if (s.kind == RiserSectionKind::Return && L.startNode[i] != L.boilerNode && s.level >= 1 &&
                 s.level <= n)
            L.placeNode(L.startNode[i], L.levelY(s.level));
    }
}

// each section's label: its width sets the room a branch needs
void LabelSections(RiserLayout &L) {
    const Separators &seps = L.seps;
    for (RiserSection &s : L.d.sections) {
        // the section's number first: it tells sections of one name apart
        std::string &label = s.label;
        label.clear();
        label.reserve(64);
        label.append(1, '(').append(std::to_string(s.ordinal)).append(") ").append(s.name);
        if (!s.size.empty())
            label.append("  ").append(s.size);
        label.append("  ").append(Metres(s.lengthM, seps)).append(" m");
        if (L.in.withResults) {
            label.append("  ").append(FormatPattern(s.flowLh, 1, true, seps)).append(" l/h");
            if (L.settings.withPressureDrop)
                label.append("  Δp ").append(FormatPattern(s.dropMm, 2, true, seps)).append(" mm");
        }
    }
}

// each loop's texts (its owner, its number, its load) and where it
// hangs off its branch, from the supply riser: as far apart as their
// texts need
void SpaceLoops(RiserLayout &L) {
    const RiserInput &in = L.in;
    const Separators &seps = L.seps;
    const size_t count = L.count();
    L.loopTexts.resize(count);
    L.loopXs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const RiserSection &s = L.d.sections[i];
        if (s.kind != RiserSectionKind::Branch)
            continue;
        L.widestBranch = std::max(L.widestBranch, RiserTextWidth(s.label, kSectionText));
        double x = 0, lastHalf = 0;
        for (size_t k = 0; k < s.loops.size(); ++k) {
            const std::int16_t loop = s.loops[k];
            std::vector<std::string> lines;
            const auto name = in.loopNames.find(loop);
            const std::string owner = name == in.loopNames.end() ? std::string() : Trim(name->second.owner);
            const std::string number = name == in.loopNames.end() ? std::string() : Trim(name->second.number);
            if (!owner.empty())
                lines.push_back(owner);
            // a loop without a number typed on its sheet: its sheet's
            lines.push_back(number.empty() ? "Φύλλο " + std::to_string(loop) : "Κύκλωμα " + number);
            if (const auto load = in.loopLoads.find(loop); load != in.loopLoads.end())
                lines.push_back(FormatPattern(load->second, 0, true, seps) + " kcal/h");
            double half = kRadiatorWidth / 2;
            for (const std::string &t : lines)
                half = std::max(half, RiserTextWidth(t, kLoopText) / 2);
            x = k == 0 ? std::max(kLoopInset, half + kLabelSide + kLoopGap)
                       : x + std::max(kLoopSpacing, lastHalf + half + kLoopGap);
            lastHalf = half;
            L.loopXs[i].push_back(x);
            L.loopTexts[i].push_back(std::move(lines));
        }
        if (!s.loops.empty())
            L.farthestLoop = std::max(L.farthestLoop, x + lastHalf + kLoopGap);
    }
}

// the horizontal places: names, boiler, supply riser, loops, return riser;
// and the index circuit
void PlaceAcross(RiserLayout &L) {
    const double xBoiler = kNameColumn;
    const double xOutlet = xBoiler + kBoilerWidth;
    L.xSupply = xOutlet + kBoilerToRiser;
    L.xReturn = L.xSupply + std::max({kMinRiserGap, L.farthestLoop, L.widestBranch + 2 * kLabelSide});
    L.xEnd = L.xReturn + kReturnMargin;
    L.outlet = {xOutlet, L.yBoiler + kSupplyAbove};
    L.inlet = {xOutlet, L.yBoiler + kReturnAbove};
    L.d.boiler = {xBoiler, L.yBoiler + (kSupplyAbove + kReturnAbove - kBoilerHeight) / 2};

    L.indexRecords.assign(L.count() + 1, 0);
    if (L.in.withResults)
        for (int r : IndexPathRecords(L.in.indexPath))
            if (r >= 1 && static_cast<size_t>(r) <= L.count())
                L.indexRecords[static_cast<size_t>(r)] = 1;
}

// levels: the floor lines, names, heights and the storey dimensions
void DrawLevels(RiserLayout &L) {
    RiserDiagram &d = L.d;
    const Separators &seps = L.seps;
    for (const RiserLevel &l : d.levels) {
        d.lines.push_back({RiserLayer::Levels, {{0, l.y}, {L.xEnd, l.y}}, false, false, 0});
        d.texts.push_back({RiserLayer::Text, {100, l.y + 100}, kLevelText, 0, RiserAlign::Left, l.name, 0});
        d.texts.push_back({RiserLayer::Text,
                           {100, l.y - 100 - kSectionText},
                           kSectionText,
                           0,
                           RiserAlign::Left,
                           (l.heightM >= 0 ? "+" : "") + Metres(l.heightM, seps) + " m",
                           0});
    }
    for (size_t k = 1; k < d.levels.size(); ++k) {
        const double y0 = d.levels[k - 1].y, y1 = d.levels[k].y;
        d.lines.push_back({RiserLayer::Dimensions, {{kDimensionX, y0}, {kDimensionX, y1}}, false, false, 0});
        for (double y : {y0, y1})
            d.lines.push_back(
                {RiserLayer::Dimensions, {{kDimensionX - 100, y}, {kDimensionX + 100, y}}, false, false, 0});
        d.texts.push_back({RiserLayer::Dimensions,
                           {kDimensionX - 60, (y0 + y1) / 2},
                           kSectionText,
                           90,
                           RiserAlign::Centre,
                           Metres((y1 - y0) / 1000.0, seps) + " m",
                           0});
    }
}

// the boiler and the pump on its side
void DrawBoiler(RiserLayout &L) {
    RiserDiagram &d = L.d;
    const RiserInput &in = L.in;
    const RiserPoint b = d.boiler;
    d.lines.push_back({RiserLayer::Supply,
                       {b,
                        {b.x + kBoilerWidth, b.y},
                        {b.x + kBoilerWidth, b.y + kBoilerHeight},
                        {b.x, b.y + kBoilerHeight}},
                       true,
                       false,
                       0});
    d.texts.push_back({RiserLayer::Text,
                       {b.x + kBoilerWidth / 2, b.y + kBoilerHeight / 2 - kSectionText / 2},
                       kSectionText,
                       0,
                       RiserAlign::Centre,
                       "ΛΕΒΗΤΑΣ",
                       0});
    const RiserPoint on = in.pumpOnSupply ? L.outlet : L.inlet;
    d.pump = {on.x + kBoilerToRiser / 2, on.y};
    d.circles.push_back({in.pumpOnSupply ? RiserLayer::Supply : RiserLayer::Return, d.pump, kPumpRadius});
    d.texts.push_back({RiserLayer::Text,
                       {d.pump.x, in.pumpOnSupply ? d.pump.y + kPumpRadius + 60
                                                  : d.pump.y - kPumpRadius - 60 - kSectionText},
                       kSectionText,
                       0,
                       RiserAlign::Centre,
                       "ΑΝΤΛΙΑ",
                       0});
}

// a branch's loops: a stem, a heating body and the loop's name and load,
// above the branch
void DrawLoops(RiserLayout &L, size_t i, double branchY) {
    RiserDiagram &d = L.d;
    const RiserSection &s = d.sections[i];
    for (size_t k = 0; k < s.loops.size(); ++k) {
        const double x = L.xSupply + L.loopXs[i][k];
        const double y0 = branchY + kRadiatorStem;
        d.lines.push_back({RiserLayer::Loops, {{x, branchY}, {x, y0}}, false, false, s.record});
        d.lines.push_back({RiserLayer::Loops,
                           {{x - kRadiatorWidth / 2, y0},
                            {x + kRadiatorWidth / 2, y0},
                            {x + kRadiatorWidth / 2, y0 + kRadiatorHeight},
                            {x - kRadiatorWidth / 2, y0 + kRadiatorHeight}},
                           true,
                           false,
                           s.record});
        // the lines bottom up: the load nearest the body, the owner on top
        const std::vector<std::string> &lines = L.loopTexts[i][k];
        double y = y0 + kRadiatorHeight + 60;
        for (auto t = lines.rbegin(); t != lines.rend(); ++t, y += kLoopLine)
            d.texts.push_back({RiserLayer::Text, {x, y}, kLoopText, 0, RiserAlign::Centre, *t, s.record});
    }
}

// each section's line and a branch's loops (a second branch on a level
// above the first one's loops)
void DrawSections(RiserLayout &L) {
    RiserDiagram &d = L.d;
    const size_t count = L.count();
    // a level's next branch height, by level from the lowest a section names
    int lowest = 0, highest = 0;
    for (const RiserSection &s : d.sections) {
        lowest = std::min<int>(lowest, s.level);
        highest = std::max<int>(highest, s.level);
    }
    std::vector<double> nextBranch(static_cast<size_t>(highest - lowest + 1), 0);
    std::vector<char> branched(nextBranch.size(), 0);
    L.shapes.assign(count, {});
    L.branchYs.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        RiserSection &s = d.sections[i];
        s.index = L.indexRecords[i + 1] != 0;
        const auto yOf = [&](int node) { return L.yOfNode(node).value_or(L.levelY(s.level)); };
        std::vector<RiserPoint> &pts = L.shapes[i];
        pts.reserve(6);
        const auto add = [&](RiserPoint p) {
            if (pts.empty() || !(pts.back() == p))
                pts.push_back(p);
        };
        const bool fromBoiler = L.startNode[i] == L.boilerNode, toBoiler = L.endNode[i] == L.boilerNode;
        // from the start node
        if (fromBoiler) {
            add(L.outlet);
            add({L.xSupply, L.outlet.y});
        } else {
            add({s.kind == RiserSectionKind::Return ? L.xReturn : L.xSupply, yOf(L.startNode[i])});
        }
        double branchY = 0;
        if (s.kind == RiserSectionKind::Branch) {
            const auto at = static_cast<size_t>(s.level - lowest);
            if (!branched[at]) {
                branched[at] = 1;
                nextBranch[at] = L.levelY(s.level) + kBranchAbove;
            }
            branchY = nextBranch[at];
            nextBranch[at] += kBranchStep + (s.loops.empty() ? 0 : kLoopBlock);
            add({L.xSupply, branchY});
            add({L.xReturn, branchY});
        }
        // to the end node
        if (toBoiler) {
            add({L.xReturn, L.inlet.y});
            add(L.inlet);
        } else {
            add({s.kind == RiserSectionKind::Supply ? L.xSupply : L.xReturn, yOf(L.endNode[i])});
        }
        if (pts.size() == 1) // a section of no extent still shows
            pts.push_back({pts[0].x, pts[0].y + 1});
        L.branchYs[i] = branchY;
        if (s.kind == RiserSectionKind::Branch && pts.size() == 4 &&
            yOf(L.startNode[i]) != L.levelY(s.level)) {
            // a branch that reaches its level from another one's nodes (the
            // top level, or level 1 below the boiler): its rise and fall are
            // the supply and return pipes of that level, its run the loops'
            d.lines.push_back({RiserLayer::Supply, {pts[0], pts[1]}, false, s.index, s.record});
            d.lines.push_back({RiserLayer::Loops, {pts[1], pts[2]}, false, s.index, s.record});
            d.lines.push_back({RiserLayer::Return, {pts[2], pts[3]}, false, s.index, s.record});
        } else {
            d.lines.push_back({LayerOf(s.kind), pts, false, s.index, s.record});
        }
        DrawLoops(L, i, branchY);
    }
}

// the tees the sections' fittings give: a parting tee (branch or
// through) where the section's flow parts from another's, a joining
// one (junction or counterflow) where it joins another's; one at a node
void DrawTees(RiserLayout &L) {
    RiserDiagram &d = L.d;
    const auto nodes = static_cast<size_t>(L.nodeCount);
    std::vector<int> leaving(nodes, 0), arriving(nodes, 0);
    for (size_t i = 0; i < L.count(); ++i) {
        ++leaving[static_cast<size_t>(L.startNode[i])];
        ++arriving[static_cast<size_t>(L.endNode[i])];
    }
    std::vector<char> teed(nodes, 0);
    for (size_t i = 0; i < L.count(); ++i) {
        const FloorRecord &f = L.in.sections[i];
        const RiserSection &s = d.sections[i];
        const int start = L.startNode[i], end = L.endNode[i];
        const auto at = [&](int node, bool fromStart, RiserTeeKind kind) {
            if (node == L.boilerNode || teed[static_cast<size_t>(node)])
                return;
            teed[static_cast<size_t>(node)] = 1;
            RiserTee t;
            t.layer = LayerOf(s.kind);
            t.at = fromStart ? L.shapes[i].front() : L.shapes[i].back();
            t.size = kTeeSize;
            t.kind = kind;
            t.node = fromStart ? s.start : s.end;
            t.section = s.record;
            d.tees.push_back(std::move(t));
        };
        const auto sectionsAt = [](const std::vector<int> &m, int node) {
            return m[static_cast<size_t>(node)];
        };
        if (f.TeesBranch > 0 || f.TeesThrough > 0) {
            if (sectionsAt(leaving, end) >= 2)
                at(end, false, RiserTeeKind::Parting);
            else if (sectionsAt(leaving, start) >= 2)
                at(start, true, RiserTeeKind::Parting);
        }
        if (f.TeesJunction > 0 || f.TeesCounterflow > 0) {
            if (sectionsAt(arriving, start) >= 2)
                at(start, true, RiserTeeKind::Joining);
            else if (sectionsAt(arriving, end) >= 2)
                at(end, false, RiserTeeKind::Joining);
        }
    }
    for (const RiserTee &t : d.tees) {
        const double h = t.size / 2;
        d.lines.push_back({t.layer,
                           {{t.at.x - h, t.at.y - h},
                            {t.at.x + h, t.at.y - h},
                            {t.at.x + h, t.at.y + h},
                            {t.at.x - h, t.at.y + h}},
                           true,
                           false,
                           t.section});
    }
}

// A branch's label: under its run, else over it.  Each place is offered
// in turn until `offer` takes one (returns true).
template <class Offer>
void BranchLabelPlaces(const RiserLayout &L, size_t i, RiserText &t, Offer &&offer) {
    const double h = kSectionText;
    t.at = {L.xSupply + kLabelSide, L.branchYs[i] - kLabelOff - h};
    if (offer(t))
        return;
    t.at = {L.xSupply + kLabelSide, L.branchYs[i] + kLabelOff};
    offer(t);
}

// A riser section's label: upright beside its longest upright run, else
// across at one of its heights; beside a short rise into the boiler's
// pipes; over or under its longest run across.  Each place is offered in
// turn until `offer` takes one (returns true).
template <class Offer>
void RiserLabelPlaces(const RiserLayout &L, size_t i, const RiserText &base, RiserText &t, Offer &&offer) {
    const RiserSection &s = L.d.sections[i];
    const std::vector<RiserPoint> &pts = L.shapes[i];
    const double h = kSectionText;
    bool offered = false;
    const auto give = [&] {
        offered = true;
        return offer(t);
    };
    const bool left = s.kind == RiserSectionKind::Supply;
    // the longest upright run, then the longest across
    size_t up = 0, across = 0;
    double upLength = 0, acrossLength = 0;
    for (size_t k = 1; k < pts.size(); ++k) {
        const double dy = std::abs(pts[k].y - pts[k - 1].y);
        const double dx = std::abs(pts[k].x - pts[k - 1].x);
        if (dy > upLength) {
            upLength = dy;
            up = k;
        }
        if (dx > acrossLength) {
            acrossLength = dx;
            across = k;
        }
    }
    if (upLength > 4 * h) {
        const double x = pts[up].x;
        const double y0 = std::min(pts[up].y, pts[up - 1].y), y1 = std::max(pts[up].y, pts[up - 1].y);
        const double mid = (y0 + y1) / 2;
        t = base;
        t.angle = 90;
        t.align = RiserAlign::Centre;
        t.at = left ? RiserPoint{x - kLabelOff, mid} : RiserPoint{x + kLabelOff + h, mid};
        if (give())
            return;
        t = base;
        t.align = left ? RiserAlign::Right : RiserAlign::Left;
        for (int step = 0; step <= 24; ++step) {
            const double y = mid + (step % 2 ? 1 : -1) * ((step + 1) / 2) * 2.5 * h;
            if (y - h < y0 || y + h > y1)
                continue;
            t.at = {left ? x - kLabelSide : x + kLabelSide, y - h / 2};
            if (give())
                return;
        }
    }
    if (upLength > 0 && upLength <= 4 * h) {
        // a short rise into the boiler's pipes: beside it, at its height
        const double x = pts[up].x;
        t = base;
        t.align = left ? RiserAlign::Right : RiserAlign::Left;
        // clear of the floor line it rises from
        t.at = {left ? x - kLabelSide : x + kLabelSide,
                std::min(pts[up].y, pts[up - 1].y) + 0.4 * h + kTextGap + 10};
        if (give())
            return;
    }
    if (acrossLength > 0) {
        const double y = pts[across].y;
        const double mid = (pts[across].x + pts[across - 1].x) / 2;
        t = base;
        t.align = RiserAlign::Centre;
        // over or under it, further off where that is taken
        // (at its middle, else clear of the risers between them)
        const std::pair<double, RiserAlign> alongs[] = {{mid, RiserAlign::Centre},
                                                        {L.xSupply + kLabelSide, RiserAlign::Left},
                                                        {L.xReturn - kLabelSide, RiserAlign::Right}};
        for (int away = 0; away <= 6; ++away)
            for (const auto &[x, align] : alongs) {
                const double off = kLabelOff + away * 2 * h;
                const RiserPoint above{x, y + off}, below{x, y - off - h};
                t.align = align;
                t.at = left ? above : below;
                if (give())
                    return;
                t.at = left ? below : above;
                if (give())
                    return;
            }
    }
    if (!offered) {
        t = base;
        t.at = {pts.front().x + kLabelOff, pts.front().y + kLabelOff};
        offer(t);
    }
}

// The places a section's label may take, the one it wants first, offered
// in turn until `offer` takes one (returns true): each without its text,
// which is the section's label (its width told apart).
template <class Offer>
void LabelPlaces(const RiserLayout &L, size_t i, Offer &&offer) {
    const RiserSection &s = L.d.sections[i];
    const RiserText base{RiserLayer::Text, {}, kSectionText, 0, RiserAlign::Left, std::string(), s.record};
    RiserText t = base;
    if (s.kind == RiserSectionKind::Branch)
        BranchLabelPlaces(L, i, t, offer);
    else
        RiserLabelPlaces(L, i, base, t, offer);
}

// The first free place of a text `width` wide that has none of its own:
// round `t` in widening rings, the nearest first.
RiserText NearestFree(const Room &room, RiserText t, double width) {
    const RiserPoint from = t.at;
    const double stepX = 300, stepY = 1.5 * t.height;
    for (int ring = 1; ring <= 400; ++ring) {
        std::vector<std::pair<double, RiserPoint>> places;
        places.reserve(8 * static_cast<size_t>(ring));
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                const double dx = i * stepX, dy = j * stepY;
                places.push_back({dx * dx + dy * dy, {from.x + dx, from.y + dy}});
            }
        std::stable_sort(places.begin(), places.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[far, at] : places) {
            t.at = at;
            if (!room.taken(Padded(TextBoxOfWidth(t, width), kTextGap)))
                return t;
        }
    }
    t.at = from;
    return t;
}

// the sections' labels, each where it meets no line and no other text:
// beside its riser (upright, else across at one of its heights), over
// or under its longest run, else smaller
void PlaceLabels(RiserLayout &L) {
    RiserDiagram &d = L.d;
    size_t boxes = d.circles.size() + d.texts.size() + L.count();
    RiserBox around; // of the lines: where the labels go, about
    for (const RiserLine &l : d.lines) {
        boxes += l.points.size();
        for (const RiserPoint &p : l.points)
            around.add(p);
    }
    Room room(around, boxes);
    for (const RiserLine &l : d.lines)
        room.addLine(l);
    for (const RiserCircle &c : d.circles) {
        RiserBox b;
        b.add({c.centre.x - c.radius, c.centre.y - c.radius});
        b.add({c.centre.x + c.radius, c.centre.y + c.radius});
        room.add(b);
    }
    L.textBoxes.reserve(d.texts.size() + L.count());
    for (const RiserText &t : d.texts) {
        L.textBoxes.push_back(TextBox(t));
        room.add(Padded(L.textBoxes.back(), kTextGap));
    }
    // the branches' places are theirs; the risers' labels find room after
    for (const bool branches : {true, false})
        for (size_t i = 0; i < L.count(); ++i) {
            if ((d.sections[i].kind == RiserSectionKind::Branch) != branches)
                continue;
            const double width = RiserTextWidth(d.sections[i].label, kSectionText);
            std::optional<RiserText> first, chosen;
            LabelPlaces(L, i, [&](const RiserText &t) {
                if (!first)
                    first = t;
                if (room.taken(Padded(TextBoxOfWidth(t, width), kTextGap)))
                    return false;
                chosen = t;
                return true;
            });
            if (!chosen)
                chosen = NearestFree(room, *first, width);
            L.textBoxes.push_back(TextBoxOfWidth(*chosen, width));
            room.add(Padded(L.textBoxes.back(), kTextGap));
            chosen->text = d.sections[i].label;
            d.texts.push_back(std::move(*chosen));
        }
}

// the box of everything drawn, texts included (the texts' boxes as
// placed)
void MeasureExtents(RiserDiagram &d, const std::vector<RiserBox> &textBoxes) {
    for (const RiserLine &l : d.lines)
        for (const RiserPoint &p : l.points)
            d.extents.add(p);
    for (const RiserCircle &c : d.circles) {
        d.extents.add({c.centre.x - c.radius, c.centre.y - c.radius});
        d.extents.add({c.centre.x + c.radius, c.centre.y + c.radius});
    }
    for (const RiserBox &b : textBoxes) {
        d.extents.add({b.left, b.bottom});
        d.extents.add({b.right, b.top});
    }
}

} // namespace

RiserDiagram BuildRiserDiagram(const RiserInput &in, const RiserSettings &settings) {
    RiserLayout layout(in, settings);
    layout.d.withResults = in.withResults;
    layout.d.pumpOnSupply = in.pumpOnSupply;
    LayLevels(layout);
    LaySections(layout);
    PlaceNodes(layout);
    LabelSections(layout);
    SpaceLoops(layout);
    PlaceAcross(layout);
    {
        // what the drawing takes, made room for at once
        size_t loops = 0;
        for (const RiserSection &s : layout.d.sections)
            loops += s.loops.size();
        const size_t levels = layout.d.levels.size(), count = layout.count();
        // a level's line and its storey's three; up to three a section, a
        // tee's square at up to each of its two nodes; two a loop; the boiler
        layout.d.lines.reserve(4 * levels + 5 * count + 2 * loops + 1);
        layout.d.tees.reserve(count);
        layout.d.texts.reserve(3 * levels + count + 3 * loops + 2);
    }
    DrawLevels(layout);
    DrawBoiler(layout);
    DrawSections(layout);
    DrawTees(layout);
    PlaceLabels(layout);
    MeasureExtents(layout.d, layout.textBoxes);
    return std::move(layout.d);
}

} // namespace tervan
