// An independent check of the loops' presettings and of the program's own
// solve of the whole network: calculated networks (eight levels and thirty
// levels fed from below, three with the boiler on level 2, and the whole
// buildings of the example studies three-sheets and hundred-sheets as
// their calculation wrote them back), each loop with
// its valve at the presetting the balancing chose, solved by EPANET's own
// engine (the npm package epanet-js, run by Node through
// tests/solver/solve.mjs).  Every loop then gets its design flow within
// 10 %, and the program's solve (SolveNetwork, through the balancing) gives
// every loop's flow within 1 % of EPANET's, at the presettings and with
// every valve fully open; without the valves the loops that need the most
// throttling take too much.
//
// The model: the pump is a fixed head between two reservoirs, the head
// with the index loop's valve; each section a Darcy-Weisbach pipe of its
// inner diameter, length and roughness, EPANET working out the friction
// itself at the water's viscosity, with the section's fittings as a minor
// loss coefficient (the calculation's drop less its friction, at its
// velocity); each loop a general purpose valve whose head-loss curve is
// the loop's own resistance, quadratic through its design point, plus its
// valve at the chosen presetting, Δp = (Q / Kv)².
//
// Where Node or epanet-js is missing (scripts/install-deps.sh installs the
// package from tests/solver/package-lock.json) the check is skipped with a
// message, after the program's solve is checked against the flows EPANET
// gave when it last ran: tests/solver/pinned-flows*.txt, one file a
// network, compared whenever it runs (TERVAN_WRITE_SOLVER_PIN=1 writes them
// anew).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/cnumbers.h"
#include "network/balancing.h"
#include "network/exchange.h"
#include "network/networkcalc.h"
#include "network/networksolve.h"
#include "network/sections.h"
#include "network/valvecatalogue.h"
#include "sheets/loopprintout.h"
#include "network/sectiongraph.h"
#include "networkbuilder.h"

using namespace tervan;

namespace {

const std::filesystem::path kSolverDir = std::filesystem::path(TERVAN_SOURCE_DIR) / "tests" / "solver";

// A valve series of fine presettings (Kv rising by about 12 % a step, from
// 0,04 to 2,7 m³/h: the small loops of a flat need Kv 0,05), so that the
// nearest presetting that does not starve a loop gives at most some 12 %
// more than its flow.
ValveSeries FineValve() {
    ValveSeries v{"δοκιμής", "", 15, {}};
    for (int s = 1; s <= 38; ++s)
        v.presettings.push_back(
            {static_cast<double>(s), std::round(0.1 * std::pow(1.12, s - 9) * 1000) / 1000});
    return v;
}

struct Level {
    // the loops of the level: flow l/h and own resistance mm w.g.
    std::vector<std::pair<double, double>> loops;
    float length = 3; // its supply section, m
};

// Where the boiler stands: below the lowest level (the end-feed set) or on
// level 2 of three (the intermediate-feed set).
enum class Feed { End, Middle };

// A study of tests/studies as the calculation left it: its calculated
// sheets (expected/) and the final section file its network calculation
// wrote back (expected/network/).
struct Study {
    const char *folder;
    SectionFileSet set;
};

struct Building {
    const char *name;
    Feed feed;
    std::vector<Level> levels;
    const char *pinned; // in tests/solver
    // loops that take more than 10 % over their flow without the valves
    int overWithoutValves;
    std::optional<Study> study = std::nullopt;
};

// Eight levels fed from below; levels 3 and 6 carry two loops each.
Building EightLevels() {
    return {"eight levels",
            Feed::End,
            {{{{420, 900}}},
             {{{380, 1200}}},
             {{{300, 700}, {260, 1100}}},
             {{{510, 800}}},
             {{{450, 1350}}},
             {{{220, 600}, {330, 950}}},
             {{{400, 1000}}},
             {{{360, 1250}}}},
            "pinned-flows.txt",
            5};
}

// Thirty levels fed from below, each level its own flow, resistance and
// height; every third level carries two loops.
Building ThirtyLevels() {
    Building b{"thirty levels", Feed::End, {}, "pinned-flows-30-levels.txt", 15};
    for (int l = 1; l <= 30; ++l) {
        Level level;
        level.length = 2.8f + 0.1f * static_cast<float>(l % 5);
        const double flow = 220 + 37 * ((l * 7) % 9);
        const double drop = 650 + 55 * ((l * 5) % 13);
        level.loops.push_back({flow, drop});
        if (l % 3 == 0)
            level.loops.push_back({0.6 * flow + 40, 0.8 * drop + 150});
        b.levels.push_back(level);
    }
    return b;
}

// Three levels with the boiler on level 2: the loops of every level run
// between the same two nodes, through body sections of their own lengths;
// level 2 carries two loops.
Building BoilerInTheMiddle() {
    Level one{{{480, 1100}}, 3.2f}, two{{{350, 700}, {300, 1250}}, 3.4f}, three{{{420, 900}}, 3.0f};
    return {"boiler on level 2", Feed::Middle, {one, two, three}, "pinned-flows-boiler-level-2.txt", 1};
}

// The whole buildings of the example studies: three levels with the boiler
// on level 2 (copper pipes, 75 °C) and six storeys fed from below (steel).
Building ThreeSheets() {
    return {"study three sheets",
            Feed::Middle,
            {},
            "pinned-flows-three-sheets.txt",
            1,
            Study{"three-sheets", SectionFileSet::IntermediateFeed}};
}
Building HundredSheets() {
    return {"study hundred sheets",
            Feed::End,
            {},
            "pinned-flows-hundred-sheets.txt",
            1,
            Study{"hundred-sheets", SectionFileSet::EndFeed}};
}

struct Network {
    std::vector<FloorRecord> sections;
    BalancingResult balance;
    double roughness = 0; // mm
    double viscosity = 0; // m²/s
};

std::string Trim(std::string s) {
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The study's final sections as its calculation wrote them back, and its
// loops with the flows and own resistances their pages print, balanced.
Network StudyBalanced(const Building &building, const ValveSeries &valve) {
    namespace fs = std::filesystem;
    const fs::path source =
        fs::path(TERVAN_SOURCE_DIR) / "tests" / "studies" / building.study->folder / "expected";
    const fs::path dir = fs::path(testing::TempDir()) / (std::string("solver-") + building.study->folder);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(source / "Μελέτη.sht", dir / "SHEETS.TMP");
    fs::copy_file(source / "Μελέτη.lps", dir / "LOOPS.TMP");
    for (const char *file : {"EDGE_FINALFLOORS.TMP", "INTER_FINALFLOORS.TMP"})
        if (fs::exists(source / "network" / file))
            fs::copy_file(source / "network" / file, dir / file);
    Network net;
    net.sections = ReadFinalSections(dir, building.study->set);
    const FloorRecord &first = net.sections.front();
    net.viscosity = first.Velocity * first.InnerDiameter / 1000.0 / first.Reynolds;
    BalancingInput in;
    in.pumpHeadMm = first.PumpHead;
    in.sections = BalancingSectionsOf(net.sections);
    for (const LoopPage &p : ReadLoopPages(dir))
        in.loops.push_back(
            {p.sheet.SheetNo, Trim(p.sheet.LoopNo), Trim(p.sheet.Ownership), p.sheet.Flow, p.friction});
    in.valve = valve;
    net.balance = BalanceNetwork(in);
    return net;
}

Network CalculatedAndBalanced(const Building &building, const ValveSeries &valve = FineValve()) {
    if (building.study)
        return StudyBalanced(building, valve);
    const std::vector<Level> &levels = building.levels;
    const int n = static_cast<int>(levels.size());
    std::vector<test::LevelData> data;
    for (const Level &l : levels) {
        test::LevelData d;
        d.length = l.length;
        d.flow = 0;
        d.drop = 0;
        for (const auto &[g, dp] : l.loops) {
            d.flow += static_cast<float>(g);
            d.drop = std::max(d.drop, static_cast<float>(dp));
        }
        data.push_back(d);
    }
    Network net;
    if (building.feed == Feed::End) {
        net.sections = test::EndFeedNetwork(data);
        // the return riser's sections carry the level they start on
        for (int i = n - 1; i >= 1; --i)
            net.sections[static_cast<size_t>(n + (n - 1 - i))].LevelNo = static_cast<std::int16_t>(i + 1);
    } else {
        net.sections = test::InterFeedNetwork3(data);
        net.sections[2].LevelNo = 2;
    }
    // each level's loops their sheets (level l: sheet l, its second loop 100 + l)
    for (FloorRecord &f : net.sections)
        if (f.LevelBody != 0) {
            f.LoopList = std::to_string(f.LevelNo);
            if (levels[static_cast<size_t>(f.LevelNo - 1)].loops.size() > 1)
                f.LoopList += "," + std::to_string(100 + f.LevelNo);
        }
    BuildSettings settings;
    settings.pipeMaterial = "STEEL";
    settings.meanWaterTemp = 75;
    settings.meanVelocity = 0.7f;
    settings.pipeLibraryNumber = 3;
    settings.levelCount = static_cast<std::int16_t>(n);
    settings.set = building.feed == Feed::End ? SectionFileSet::EndFeed : SectionFileSet::IntermediateFeed;
    const std::vector<TubeRecord> library = test::SteelLibrary();
    const NetworkRun run = RunNetwork(net.sections, library, settings, kGreekSeparators, false);
    EXPECT_EQ(run.end, CalcEnd::Calculated) << building.name;
    for (size_t i = 0; i < net.sections.size(); ++i)
        SetSectionResults(net.sections[i], run.records[i], 3, "STEEL");
    net.roughness = library.front().Roughness;
    const FloorRecord &first = net.sections.front();
    net.viscosity = first.Velocity * first.InnerDiameter / 1000.0 / first.Reynolds;

    BalancingInput in;
    in.pumpHeadMm = run.results.pumpHead;
    in.sections = BalancingSectionsOf(net.sections);
    for (int l = 1; l <= n; ++l) {
        const auto &loops = levels[static_cast<size_t>(l - 1)].loops;
        for (size_t k = 0; k < loops.size(); ++k)
            in.loops.push_back({k == 0 ? l : 100 + l, std::to_string(l) + "." + std::to_string(k + 1),
                                "ΔΙΑΜ.", loops[k].first, loops[k].second});
    }
    in.valve = valve;
    net.balance = BalanceNetwork(in);
    return net;
}

// The program's own solve of the balanced network with every valve fully
// open (l/h, in the loops' order).
NetworkSolution SolvedFullyOpen(const Network &net, const ValveSeries &valve) {
    std::vector<SolveLoop> loops;
    for (const LoopBalance &l : net.balance.loops)
        loops.push_back({l.loop.sheet, l.loop.flowLh, l.loop.dropMm, valve.presettings.back().kv});
    SolvePump pump;
    pump.headMm = net.balance.headMm;
    return SolveNetwork(BalancingSectionsOf(net.sections), loops, pump);
}

std::string Num(double v) {
    return CNumberF(v, 9);
}

// How the loops' valves are set in the model.
enum class Valves {
    AtPresetting, // the presetting the balancing chose
    AtNeededKv,   // the Kv the loop needs, as if any Kv could be set
    FullyOpen,    // the series' last presetting
    None,
};

// The EPANET input of the network with the loops' valves set as `valves`.
std::string EpanetInput(const Network &net, const ValveSeries &valve, Valves valves) {
    const std::vector<BalancingSection> sections = BalancingSectionsOf(net.sections);
    std::map<int, const LoopBalance *> bySheet;
    for (const LoopBalance &l : net.balance.loops)
        bySheet[l.loop.sheet] = &l;
    std::ostringstream junctions, pipes, valveLines, curves;
    std::map<std::string, bool> nodes;
    const auto node = [&](const std::string &text, bool start) {
        const std::string t = Trim(text);
        if (t == "ANT")
            return std::string(start ? "SRC" : "SNK");
        nodes["N" + t] = true;
        return "N" + t;
    };
    const double g = 9.80665;
    for (size_t s = 0; s < sections.size(); ++s) {
        const FloorRecord &f = net.sections[s];
        const BalancingSection &b = sections[s];
        const std::string from = node(f.SectionName.substr(0, 3), true);
        const std::string to = node(f.SectionName.substr(4, 3), false);
        const double v = f.Velocity;
        const double friction = static_cast<double>(f.SpecificResistance) * f.Length; // mm
        const double minorMm = std::max(0.0, b.drop - b.loopsDrop - friction);
        const double minorK = v > 0 ? minorMm / 1000.0 * 2 * g / (v * v) : 0;
        const std::string pipeEnd = b.carriesLoops ? "L" + std::to_string(s + 1) : to;
        if (b.carriesLoops)
            nodes[pipeEnd] = true;
        // a study's pipe: the roughness that gives its friction factor at its Reynolds number
        const double roughness =
            net.roughness > 0 ? net.roughness : RoughnessOf(f.FrictionFactor, f.Reynolds) * f.InnerDiameter;
        pipes << "P" << s + 1 << ' ' << from << ' ' << pipeEnd << ' ' << Num(f.Length) << ' '
              << Num(f.InnerDiameter) << ' ' << Num(roughness) << ' ' << Num(minorK) << " Open\n";
        if (!b.carriesLoops)
            continue;
        for (const int sheet : b.sheets) {
            const LoopBalance &l = *bySheet.at(sheet);
            const std::string id = std::to_string(sheet);
            const double kv = valves == Valves::AtNeededKv  ? l.kv.value_or(0)
                              : valves == Valves::FullyOpen ? valve.presettings.back().kv
                                                            : valve.presettings[l.presetting].kv;
            const std::string out = "J" + id;
            nodes[out] = true;
            valveLines << "V" << id << ' ' << pipeEnd << ' ' << out << ' ' << Num(f.InnerDiameter) << " GPV C"
                       << id << " 0\n";
            // the loop and its valve: mm w.g. at G, quadratic; the curve in m at m³/h
            const double design = l.loop.flowLh / 1000.0;
            // up to twelve times the design flow: a small loop fully open
            // takes several times its flow, and EPANET does not take a
            // curve beyond its last point along the square law
            for (int p = 0; p <= 480; ++p) {
                const double q = design * 12.0 * p / 480;
                double mm = l.loop.dropMm * (q / design) * (q / design);
                if (valves != Valves::None)
                    mm += kMmWaterPerBar * (q / kv) * (q / kv);
                curves << 'C' << id << ' ' << Num(q) << ' ' << Num(mm / 1000.0) << '\n';
            }
            // from the loop back to the section's end node, without loss to speak of
            pipes << "R" << id << ' ' << out << ' ' << to << " 0.01 200 0.001 0 Open\n";
        }
    }
    for (const auto &[id, unused] : nodes)
        junctions << id << " 0 0\n";
    std::ostringstream inp;
    inp << "[TITLE]\nbalanced network\n[JUNCTIONS]\n"
        << junctions.str() << "[RESERVOIRS]\nSRC " << Num(net.balance.headMm / 1000.0) << "\nSNK 0\n[PIPES]\n"
        << pipes.str() << "[VALVES]\n"
        << valveLines.str() << "[CURVES]\n"
        << curves.str() << "[OPTIONS]\nUnits CMH\nHeadloss D-W\nViscosity " << Num(net.viscosity / 1.0e-6)
        << "\nAccuracy 0.0000001\nTrials 200\n[END]\n";
    return inp.str();
}

// The flow of every link the solver gives (m³/h), or why it could not run.
struct Solved {
    std::map<std::string, double> flows;
    std::string why;
};

Solved Solve(const std::string &inp, const std::string &name) {
    Solved out;
    if (!std::filesystem::exists(kSolverDir / "node_modules" / "epanet-js")) {
        out.why = "epanet-js is not installed in tests/solver (scripts/install-deps.sh installs it with npm)";
        return out;
    }
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / (name + ".inp");
    std::ofstream(file, std::ios::binary) << inp;
    const std::string command =
        "node \"" + (kSolverDir / "solve.mjs").string() + "\" \"" + file.string() + "\" 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        out.why = "node could not be started";
        return out;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (status != 0) {
        out.why = "the solver did not run (" + std::to_string(status) + "): " + text;
        return out;
    }
    std::istringstream lines(text);
    std::string id, flow;
    while (lines >> id >> flow) {
        size_t used = 0;
        const double v = ReadCNumber(flow, &used);
        if (used != flow.size()) {
            out.why = "the solver printed " + text;
            out.flows.clear();
            return out;
        }
        out.flows[id] = v;
    }
    return out;
}

std::map<std::string, double> ReadPinned(const std::filesystem::path &file) {
    std::map<std::string, double> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            out[line.substr(0, space)] = ReadCNumber(std::string_view(line).substr(space + 1));
    }
    return out;
}

// The largest difference of the program's solve to EPANET's, as a share.
struct Largest {
    double share = 0;
    std::string where;
    void take(double own, double epanet, const std::string &what) {
        const double d = std::fabs(own - epanet) / epanet;
        if (d > share) {
            share = d;
            where = what;
        }
    }
};

class BalancingSolver : public testing::TestWithParam<Building> {};

} // namespace

TEST_P(BalancingSolver, ThePresettingsBalanceTheNetworkInEpanet) {
    const Building &building = GetParam();
    const Network net = CalculatedAndBalanced(building);
    const ValveSeries valve = FineValve();
    size_t loopCount = 0;
    for (const Level &l : building.levels)
        loopCount += l.loops.size();
    ASSERT_TRUE(net.balance.messages.empty());
    if (building.study)
        loopCount = net.balance.loops.size();
    ASSERT_EQ(net.balance.loops.size(), loopCount);
    ASSERT_GT(loopCount, 0u);
    ASSERT_TRUE(net.balance.solved) << net.balance.solveNote;
    for (const LoopBalance &l : net.balance.loops)
        ASSERT_FALSE(l.starved) << l.loop.loopNo;
    const NetworkSolution open = SolvedFullyOpen(net, valve);
    ASSERT_TRUE(open.solved) << open.why;
    ASSERT_EQ(open.loopFlowLh.size(), loopCount);

    // EPANET's flows as last pinned: the program's own solve, at the
    // presettings and fully open, is checked against them where Node
    // cannot run EPANET itself.
    const std::filesystem::path pinnedFile = kSolverDir / building.pinned;
    const std::string stem = pinnedFile.stem().string();
    const std::map<std::string, double> pinned = ReadPinned(pinnedFile);
    const auto valveId = [](const LoopBalance &l) { return "V" + std::to_string(l.loop.sheet); };
    const auto openId = [](const LoopBalance &l) { return "V" + std::to_string(l.loop.sheet) + "/open"; };

    const Solved exact = Solve(EpanetInput(net, valve, Valves::AtNeededKv), stem + "-exact");
    if (!exact.why.empty()) {
        ASSERT_EQ(pinned.size(), 2 * loopCount) << pinnedFile.string();
        for (size_t i = 0; i < loopCount; ++i) {
            const LoopBalance &l = net.balance.loops[i];
            const double atPresetting = pinned.at(valveId(l)), fullyOpen = pinned.at(openId(l));
            EXPECT_NEAR(l.solvedFlowLh, atPresetting, 0.01 * atPresetting) << "loop " << l.loop.loopNo;
            EXPECT_NEAR(open.loopFlowLh[i], fullyOpen, 0.01 * fullyOpen) << "loop " << l.loop.loopNo;
        }
        GTEST_SKIP() << "The independent solver cannot run here: " << exact.why
                     << "; the program's solve was checked against its last result, kept in "
                     << pinnedFile.string();
    }
    const auto flowOf = [](const Solved &solved, const LoopBalance &l) {
        return solved.flows.at("V" + std::to_string(l.loop.sheet)) * 1000;
    };
    // The model is the network the calculation sized: every loop's valve at
    // exactly the Kv it needs gives every loop its flow within 2 %.
    for (const LoopBalance &l : net.balance.loops) {
        ASSERT_TRUE(l.kv) << l.loop.loopNo;
        EXPECT_NEAR(flowOf(exact, l), l.loop.flowLh, 0.02 * l.loop.flowLh) << "loop " << l.loop.loopNo;
    }

    // The presettings, discrete, balance it within 10 %, and the program's
    // own solve of the same network agrees within 1 %, at the presettings
    // and with every valve fully open.
    const Solved balanced = Solve(EpanetInput(net, valve, Valves::AtPresetting), stem + "-balanced");
    ASSERT_TRUE(balanced.why.empty()) << balanced.why;
    const Solved fullyOpen = Solve(EpanetInput(net, valve, Valves::FullyOpen), stem + "-open");
    ASSERT_TRUE(fullyOpen.why.empty()) << fullyOpen.why;
    std::map<std::string, double> kept;
    Largest largest;
    for (size_t i = 0; i < loopCount; ++i) {
        const LoopBalance &l = net.balance.loops[i];
        const double lh = flowOf(balanced, l), openLh = flowOf(fullyOpen, l);
        kept[valveId(l)] = lh;
        kept[openId(l)] = openLh;
        EXPECT_NEAR(lh, l.loop.flowLh, 0.10 * l.loop.flowLh)
            << "loop " << l.loop.loopNo << " presetting " << valve.presettings[l.presetting].setting;
        EXPECT_NEAR(l.solvedFlowLh, lh, 0.01 * lh) << "loop " << l.loop.loopNo;
        EXPECT_NEAR(open.loopFlowLh[i], openLh, 0.01 * openLh) << "loop " << l.loop.loopNo << " fully open";
        largest.take(l.solvedFlowLh, lh, "loop " + l.loop.loopNo + " at its presetting");
        largest.take(open.loopFlowLh[i], openLh, "loop " + l.loop.loopNo + " fully open");
    }
    std::cout << building.name << ": the program's solve is at most " << CNumberF(100 * largest.share, 3)
              << " % from EPANET's (" << largest.where << ")\n";

    // Without the valves, at the same head, the loops that need the most
    // throttling take far more than their flow.
    const Solved none = Solve(EpanetInput(net, valve, Valves::None), stem + "-unbalanced");
    ASSERT_TRUE(none.why.empty()) << none.why;
    const LoopBalance *throttled = &net.balance.loops.front();
    for (const LoopBalance &l : net.balance.loops)
        if (l.excessMm > throttled->excessMm)
            throttled = &l;
    EXPECT_GT(flowOf(none, *throttled), 1.10 * throttled->loop.flowLh);
    // the presettings differ: the loop with the most excess is throttled
    // more than the one with the least
    const LoopBalance *least = &net.balance.loops.front();
    for (const LoopBalance &l : net.balance.loops)
        if (l.excessMm < least->excessMm)
            least = &l;
    EXPECT_LT(throttled->presetting, least->presetting);
    int over = 0;
    for (const LoopBalance &l : net.balance.loops) {
        std::cout << "loop " << l.loop.loopNo << " (sheet " << l.loop.sheet << "): Kv "
                  << CNumberF(l.kv.value_or(0), 3) << ", design " << CNumberF(l.loop.flowLh, 1)
                  << ", exact Kv " << CNumberF(flowOf(exact, l), 1) << ", presetting "
                  << CNumberF(flowOf(balanced, l), 1) << ", fully open " << CNumberF(flowOf(fullyOpen, l), 1)
                  << ", no valve " << CNumberF(flowOf(none, l), 1) << " l/h\n";
        if (flowOf(none, l) > 1.10 * l.loop.flowLh)
            ++over;
    }
    EXPECT_GE(over, building.overWithoutValves);

    // the kept result
    if (std::getenv("TERVAN_WRITE_SOLVER_PIN") != nullptr) {
        std::ofstream pin(pinnedFile);
        pin << "# loop valve flows in l/h, at the presettings and fully open: the balanced network \""
            << building.name << "\" of test_balancing_solver.cpp solved by EPANET 2.2\n";
        for (const auto &[id, lh] : kept)
            pin << id << ' ' << CNumberF(lh, 1) << '\n';
    }
    const std::map<std::string, double> written = ReadPinned(pinnedFile);
    ASSERT_EQ(written.size(), kept.size()) << pinnedFile.string();
    for (const auto &[id, lh] : kept)
        EXPECT_NEAR(written.at(id), lh, 0.1) << id;
}

// The balancing valves the program ships, each on every building: every
// loop within ±10 % of its flow in EPANET at the presettings chosen, and the
// program's own solve within 1 % of EPANET's.  Without Node, the program's
// own solve must keep every loop within ±10 %.
TEST_P(BalancingSolver, TheShippedBalancingValvesBalanceTheNetworkInEpanet) {
    const Building &building = GetParam();
    const ValveCatalogueRead shipped =
        ReadValveCatalogue(std::filesystem::path(TERVAN_SOURCE_DIR) / "data" / "seed");
    ASSERT_FALSE(shipped.refused);
    int tried = 0;
    for (const ValveSeries &valve : shipped.catalogue.series) {
        if (valve.presettings.size() < 30)
            continue; // the radiator valve of eight presettings: not a balancing valve
        ++tried;
        SCOPED_TRACE(valve.name);
        const Network net = CalculatedAndBalanced(building, valve);
        ASSERT_TRUE(net.balance.solved) << net.balance.solveNote;
        // The DN15 valve sets every loop within ±10 %.  The DN20 one, of
        // twice the least Kv, cannot throttle the 25 l/h loops of the
        // hundred-sheet study's small flats enough: each is told, at the
        // least presetting, to need a valve of less Kv.
        for (const LoopBalance &l : net.balance.loops) {
            if (valve.dn == 15 || l.reach == LoopReach::Within) {
                EXPECT_EQ(l.reach, LoopReach::Within) << OutsideLoopText(l, valve, kGreekSeparators);
                EXPECT_NEAR(l.solvedFlowLh, l.loop.flowLh, 0.10 * l.loop.flowLh) << "loop " << l.loop.loopNo;
            } else {
                EXPECT_EQ(l.reach, LoopReach::Over) << OutsideLoopText(l, valve, kGreekSeparators);
                EXPECT_LT(l.loop.flowLh, 40) << "loop " << l.loop.loopNo;
                EXPECT_NE(OutsideLoopText(l, valve, kGreekSeparators).find("μικρότερου Kv"),
                          std::string::npos);
            }
        }
        const Solved balanced =
            Solve(EpanetInput(net, valve, Valves::AtPresetting),
                  std::string("shipped-") + std::to_string(valve.dn) + "-" + std::to_string(tried) + "-" +
                      std::to_string(net.balance.loops.size()));
        if (!balanced.why.empty()) {
            std::cout << "EPANET not run (" << balanced.why << "): the program's own solve checked alone\n";
            continue;
        }
        for (const LoopBalance &l : net.balance.loops) {
            const double lh = balanced.flows.at("V" + std::to_string(l.loop.sheet)) * 1000;
            if (l.reach == LoopReach::Within) {
                EXPECT_NEAR(lh, l.loop.flowLh, 0.10 * l.loop.flowLh)
                    << "loop " << l.loop.loopNo << " in EPANET";
            }
            EXPECT_NEAR(l.solvedFlowLh, lh, 0.01 * lh) << "loop " << l.loop.loopNo;
        }
    }
    EXPECT_EQ(tried, 2);
}

INSTANTIATE_TEST_SUITE_P(Buildings, BalancingSolver,
                         testing::Values(EightLevels(), ThirtyLevels(), BoilerInTheMiddle(), ThreeSheets(),
                                         HundredSheets()),
                         [](const testing::TestParamInfo<Building> &param) {
                             const std::string name = param.param.name;
                             std::string out;
                             for (const char c : name)
                                 if (c != ' ')
                                     out += c;
                             return out;
                         });
