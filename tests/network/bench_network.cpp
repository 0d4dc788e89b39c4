// Speed figures of the network calculation (not a test): end-feed buildings
// of the given level counts (100, 200 and 500 by default), 8 loops per
// level.  Prints the median time of one calculation in memory
// (distribution, checks, sizing, tracing, statistics) and per level, the
// time the flow report adds and its size, and the median time of the whole
// run on the program folder's files (read, calculate, write every work
// file and the results), and the median time of the calculated network
// checked at one and a half times every loop's flow (a heat pump's flows).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/processmemory.h"
#include "network/exchange.h"
#include "network/heatpumpnetwork.h"
#include "network/networkcalc.h"
#include "networkbuilder.h"
#include "tests/bench/benchfigures.h"

using tervan::bench::Fig;

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double MedianMicros(int runs, F &&f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    std::vector<int> counts;
    bool calcOnly = false; // --calc-only: the in-memory calculation alone, for a profiler
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--calc-only")
            calcOnly = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {100, 200, 500};
    const auto library = LargeSteelLibrary(); // a riser of hundreds of levels finds a size
    const fs::path folder =
        fs::temp_directory_path() / ("tervan-bench-network-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteRecordFile(folder / "0003.fvt", library);

    std::printf("%8s %9s %8s %12s %12s %12s %12s %12s %12s\n", "levels", "sections", "loops", "calc [us]",
                "per level", "report [us]", "report [MB]", "files [us]", "new flows [us]");
    for (int levels : counts) {
        // 8 loops of 75 l/h each per level.
        std::vector<LevelData> building(static_cast<size_t>(levels), LevelData{3, 600, 1500});
        const std::vector<FloorRecord> sections = EndFeedNetwork(building);
        BuildSettings settings;
        settings.pipeMaterial = "STEEL";
        settings.meanWaterTemp = 80;
        settings.meanVelocity = 0.8f;
        settings.pipeLibraryNumber = 3;
        settings.levelCount = static_cast<std::int16_t>(levels);
        const int runs = levels >= 200 ? 21 : 51;
        bool ok = true;
        const double calc = MedianMicros(runs, [&] {
            ok = RunNetwork(sections, library, settings, kGreekSeparators, false).end == CalcEnd::Calculated;
        });
        if (calcOnly) {
            std::printf("%8d %9zu %8d %12s %12s\n", levels, sections.size(), levels * 8, Fig(calc, 1).c_str(),
                        Fig(calc / levels, 2).c_str());
            continue;
        }
        size_t reportBytes = 0;
        const double withReport = MedianMicros(runs, [&] {
            reportBytes = RunNetwork(sections, library, settings, kGreekSeparators, true).report.size();
        });
        WriteRecordFile(folder / kEdgeFinalFile, sections);
        NetworkCalcInput input;
        input.folder = folder;
        input.settings = settings;
        input.boilerLevel = -1;
        const double files = MedianMicros(5, [&] { CalculateNetwork(input); });

        // the calculated network, each level's 8 loops its own sheets, at
        // one and a half times their flows
        NewFlowsInput check{sections, library, settings, {}, std::nullopt, std::nullopt, std::nullopt};
        const NetworkRun run = RunNetwork(sections, library, settings, kGreekSeparators, false);
        for (size_t i = 0; i < check.sections.size(); ++i) {
            FloorRecord &f = check.sections[i];
            SetSectionResults(f, run.records[i], settings.pipeLibraryNumber, run.results.pipeMaterial);
            if (f.LevelBody == 0)
                continue;
            std::string list;
            for (int k = 1; k <= 8; ++k) {
                const int sheet = 8 * (f.LevelNo - 1) + k;
                list += (k > 1 ? "," : "") + std::to_string(sheet);
                check.loops.push_back({sheet, 1.5 * 75, 1500, std::to_string(sheet), ""});
            }
            f.LoopList = list;
        }
        const double newFlows = MedianMicros(runs, [&] { ok = ok && CheckNetworkAtNewFlows(check).ok; });
        std::printf("%8d %9zu %8d %12s %12s %12s %12s %12s %12s%s\n", levels, sections.size(), levels * 8,
                    Fig(calc, 1).c_str(), Fig(calc / levels, 2).c_str(), Fig(withReport - calc, 1).c_str(),
                    Fig(static_cast<double>(reportBytes) / 1e6, 2).c_str(), Fig(files, 1).c_str(),
                    Fig(newFlows, 1).c_str(), ok ? "" : "  (not calculated!)");
    }
    fs::remove_all(folder);
    return 0;
}
