#include "network/riserdiagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace tervan {

namespace {

// The drawing's measures, in millimetres.
constexpr double kLevelText = 200;   // level names
constexpr double kSectionText = 120; // section labels
constexpr double kLoopText = 100;    // loop names and loads
constexpr double kNameColumn = 3600; // room for the level names, left of the boiler
constexpr double kBoilerWidth = 1000;
constexpr double kBoilerHeight = 800;
constexpr double kBoilerToRiser = 2200;
constexpr double kSupplyAbove = 650; // the boiler's outlet above its level
constexpr double kReturnAbove = 250; // and its inlet
constexpr double kPumpRadius = 180;
constexpr double kBranchAbove = 700;  // a level's branch above its floor line
constexpr double kBranchStep = 350;   // a second branch on the same level, further up
constexpr double kLoopSpacing = 1500; // between the loops of a branch
constexpr double kLoopInset = 900;    // the first loop from the supply riser
constexpr double kRadiatorWidth = 500;
constexpr double kRadiatorHeight = 300;
constexpr double kRadiatorStem = 250;
constexpr double kMinRiserGap = 4200;
constexpr double kReturnMargin = 2200; // level lines beyond the return riser
constexpr double kDimensionX = -700;   // the storey dimension's line
constexpr double kTextAdvance = 0.62;  // a character's width for the extents, in heights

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

// A count of UTF-8 characters.
size_t Characters(const std::string &s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

const char *RiserLayerName(RiserLayer layer) {
    switch (layer) {
    case RiserLayer::Levels:
        return "LEVELS";
    case RiserLayer::Supply:
        return "SUPPLY";
    case RiserLayer::Return:
        return "RETURN";
    case RiserLayer::Loops:
        return "LOOPS";
    case RiserLayer::Text:
        return "TEXT";
    case RiserLayer::Dimensions:
        return "DIMENSIONS";
    }
    return "0";
}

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

RiserBox TextBox(const RiserText &t) {
    const double w = static_cast<double>(Characters(t.text)) * t.height * kTextAdvance;
    double x0 = 0;
    if (t.align == RiserAlign::Centre)
        x0 = -w / 2;
    else if (t.align == RiserAlign::Right)
        x0 = -w;
    // the base line's box, descenders included, turned about `at`
    const double rad = t.angle * std::numbers::pi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    RiserBox box;
    for (const auto &[u, v] : {std::pair{x0, -0.4 * t.height}, std::pair{x0 + w, -0.4 * t.height},
                               std::pair{x0, t.height}, std::pair{x0 + w, t.height}})
        box.add({t.at.x + u * c - v * s, t.at.y + u * s + v * c});
    return box;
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

RiserDiagram BuildRiserDiagram(const RiserInput &in, const RiserSettings &settings) {
    RiserDiagram d;
    d.withResults = in.withResults;
    d.pumpOnSupply = in.pumpOnSupply;
    const Separators &seps = settings.seps;
    const int n = std::max<int>(1, in.levelCount);
    const double storey = std::max(0.5, settings.storeyHeightM) * 1000.0;

    // the levels, bottom up, with the boiler's own line when it stands
    // below or above them
    const int boilerLevel = in.singleLevel ? 1 : in.boilerLevel;
    const auto yOfLevel = [&](int level) { return (level - 1) * storey; };
    const int boilerNumber = boilerLevel <= 0 ? 0 : (boilerLevel > n ? n + 1 : boilerLevel);
    const double yBoiler = yOfLevel(boilerNumber);
    for (int level = 0; level <= n + 1; ++level) {
        if ((level == 0 || level == n + 1) && boilerNumber != level)
            continue;
        RiserLevel l;
        l.number = level;
        l.name = LevelName(level, n);
        l.heightM = (level - 1) * storey / 1000.0;
        l.y = yOfLevel(level);
        l.boiler = level == boilerNumber;
        d.levels.push_back(std::move(l));
    }
    // a section's level as drawn: level 0 (a piece of the boiler's own
    // pipe) and levels beyond the building are on the boiler's line
    const auto levelY = [&](int level) { return level >= 1 && level <= n ? yOfLevel(level) : yBoiler; };

    // the sections and their kinds: supply nodes are reached from the
    // boiler over sections that carry no loops
    const size_t count = in.sections.size();
    d.sections.resize(count);
    std::unordered_map<std::string, std::vector<size_t>> starting;
    for (size_t i = 0; i < count; ++i) {
        const FloorRecord &f = in.sections[i];
        RiserSection &s = d.sections[i];
        s.record = static_cast<int>(i + 1);
        s.ordinal = f.SectionNo;
        s.start = StartNode(f.SectionName);
        s.end = EndNode(f.SectionName);
        s.name = s.start + "/" + s.end;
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
        starting[s.start].push_back(i);
    }
    std::unordered_set<std::string> supplyNodes{"ANT"};
    {
        std::vector<std::string> open{"ANT"};
        while (!open.empty()) {
            const std::string node = open.back();
            open.pop_back();
            const auto it = starting.find(node);
            if (it == starting.end())
                continue;
            for (size_t i : it->second) {
                const RiserSection &s = d.sections[i];
                if (s.kind == RiserSectionKind::Branch || s.end == "ANT")
                    continue;
                if (supplyNodes.insert(s.end).second)
                    open.push_back(s.end);
            }
        }
    }
    for (RiserSection &s : d.sections)
        if (s.kind != RiserSectionKind::Branch)
            s.kind = s.start == "ANT" || supplyNodes.contains(s.start) ? RiserSectionKind::Supply
                                                                       : RiserSectionKind::Return;

    // where each node stands: a supply section ends on its level, a return
    // section starts on its level; a node only branches reach stands on
    // their level
    std::unordered_map<std::string, double> nodeY;
    for (const RiserSection &s : d.sections) {
        if (s.kind == RiserSectionKind::Supply && s.end != "ANT")
            nodeY.emplace(s.end, levelY(s.level));
        else if (s.kind == RiserSectionKind::Return && s.start != "ANT")
            nodeY.emplace(s.start, levelY(s.level));
    }
    for (const RiserSection &s : d.sections)
        if (s.kind == RiserSectionKind::Branch) {
            nodeY.emplace(s.start, levelY(s.level));
            nodeY.emplace(s.end, levelY(s.level));
        }

    // the horizontal places: names, boiler, supply riser, loops, return riser
    size_t mostLoops = 0;
    for (const RiserSection &s : d.sections)
        mostLoops = std::max(mostLoops, s.loops.size());
    const double xBoiler = kNameColumn;
    const double xOutlet = xBoiler + kBoilerWidth;
    const double xSupply = xOutlet + kBoilerToRiser;
    const double xReturn =
        xSupply + std::max(kMinRiserGap, kLoopInset + static_cast<double>(mostLoops) * kLoopSpacing);
    const double xEnd = xReturn + kReturnMargin;
    const RiserPoint outlet{xOutlet, yBoiler + kSupplyAbove};
    const RiserPoint inlet{xOutlet, yBoiler + kReturnAbove};
    d.boiler = {xBoiler, yBoiler + (kSupplyAbove + kReturnAbove - kBoilerHeight) / 2};

    // the index circuit
    std::set<int> indexRecords;
    if (in.withResults)
        for (int r : IndexPathRecords(in.indexPath))
            indexRecords.insert(r);

    // levels: the floor lines, names, heights and the storey dimensions
    for (const RiserLevel &l : d.levels) {
        d.lines.push_back({RiserLayer::Levels, {{0, l.y}, {xEnd, l.y}}, false, false, 0});
        d.texts.push_back({RiserLayer::Text, {100, l.y + 80}, kLevelText, 0, RiserAlign::Left, l.name, 0});
        d.texts.push_back({RiserLayer::Text,
                           {100, l.y - 80 - kSectionText},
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

    // the boiler and the pump on its side
    {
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
        const RiserPoint on = in.pumpOnSupply ? outlet : inlet;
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

    // each section: its line and its label
    std::map<int, int> branchesOnLevel;
    for (size_t i = 0; i < count; ++i) {
        RiserSection &s = d.sections[i];
        s.index = indexRecords.contains(s.record);
        const auto yOf = [&](const std::string &node) {
            const auto it = nodeY.find(node);
            return it == nodeY.end() ? levelY(s.level) : it->second;
        };
        const RiserLayer layer = s.kind == RiserSectionKind::Supply   ? RiserLayer::Supply
                                 : s.kind == RiserSectionKind::Return ? RiserLayer::Return
                                                                      : RiserLayer::Loops;
        std::vector<RiserPoint> pts;
        const auto add = [&](RiserPoint p) {
            if (pts.empty() || !(pts.back() == p))
                pts.push_back(p);
        };
        // from the start node
        if (s.start == "ANT") {
            add(outlet);
            add({xSupply, outlet.y});
        } else {
            add({s.kind == RiserSectionKind::Return ? xReturn : xSupply, yOf(s.start)});
        }
        double branchY = 0;
        if (s.kind == RiserSectionKind::Branch) {
            const int k = branchesOnLevel[s.level]++;
            branchY = levelY(s.level) + kBranchAbove + k * kBranchStep;
            add({xSupply, branchY});
            add({xReturn, branchY});
        }
        // to the end node
        if (s.end == "ANT") {
            add({xReturn, inlet.y});
            add(inlet);
        } else {
            add({s.kind == RiserSectionKind::Supply ? xSupply : xReturn, yOf(s.end)});
        }
        if (pts.size() == 1) // a section of no extent still shows
            pts.push_back({pts[0].x, pts[0].y + 1});

        // the label
        std::string label = s.name;
        if (!s.size.empty())
            label += "  " + s.size;
        label += "  " + Metres(s.lengthM, seps) + " m";
        if (in.withResults) {
            label += "  " + FormatPattern(s.flowLh, 1, true, seps) + " l/h";
            if (settings.withPressureDrop)
                label += "  Δp " + FormatPattern(s.dropMm, 2, true, seps) + " mm";
        }
        s.label = label;

        RiserText t{RiserLayer::Text, {}, kSectionText, 0, RiserAlign::Left, label, s.record};
        if (s.kind == RiserSectionKind::Branch) {
            t.at = {xSupply + 150, branchY - 80 - kSectionText};
        } else {
            // beside the longest vertical piece, else above the longest piece
            size_t longest = 0;
            double best = -1;
            bool vertical = false;
            for (size_t k = 1; k < pts.size(); ++k) {
                const double dy = std::abs(pts[k].y - pts[k - 1].y);
                if (dy > best) {
                    best = dy;
                    longest = k;
                }
            }
            vertical = best > kSectionText * 4;
            if (vertical) {
                const double mid = (pts[longest].y + pts[longest - 1].y) / 2;
                t.angle = 90;
                t.align = RiserAlign::Centre;
                t.at = s.kind == RiserSectionKind::Supply
                           ? RiserPoint{pts[longest].x - 80, mid}
                           : RiserPoint{pts[longest].x + 80 + kSectionText, mid};
            } else {
                best = -1;
                for (size_t k = 1; k < pts.size(); ++k) {
                    const double dx = std::abs(pts[k].x - pts[k - 1].x);
                    if (dx > best) {
                        best = dx;
                        longest = k;
                    }
                }
                t.align = RiserAlign::Centre;
                const double y = pts[longest].y;
                t.at = {(pts[longest].x + pts[longest - 1].x) / 2,
                        s.kind == RiserSectionKind::Return ? y - 80 - kSectionText : y + 80};
            }
        }
        d.texts.push_back(std::move(t));
        d.lines.push_back({layer, std::move(pts), false, s.index, s.record});

        // the branch's loops: a stem, a heating body and the loop's name and load
        for (size_t k = 0; k < s.loops.size(); ++k) {
            const double x = xSupply + kLoopInset + static_cast<double>(k) * kLoopSpacing;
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
            const std::int16_t loop = s.loops[k];
            d.texts.push_back({RiserLayer::Text,
                               {x, y0 + kRadiatorHeight + 60},
                               kLoopText,
                               0,
                               RiserAlign::Centre,
                               "Κύκλωμα " + std::to_string(loop),
                               s.record});
            if (const auto load = in.loopLoads.find(loop); load != in.loopLoads.end())
                d.texts.push_back({RiserLayer::Text,
                                   {x, y0 + kRadiatorHeight + 60 + kLoopText * 1.5},
                                   kLoopText,
                                   0,
                                   RiserAlign::Centre,
                                   FormatPattern(load->second, 0, true, seps) + " kcal/h",
                                   s.record});
        }
    }

    for (const RiserLine &l : d.lines)
        for (const RiserPoint &p : l.points)
            d.extents.add(p);
    for (const RiserCircle &c : d.circles) {
        d.extents.add({c.centre.x - c.radius, c.centre.y - c.radius});
        d.extents.add({c.centre.x + c.radius, c.centre.y + c.radius});
    }
    for (const RiserText &t : d.texts) {
        const RiserBox b = TextBox(t);
        d.extents.add({b.left, b.bottom});
        d.extents.add({b.right, b.top});
    }
    return d;
}

} // namespace tervan
