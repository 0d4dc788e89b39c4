// Speed of the heat-pump conversion's bodies core: a study of benchmark
// sheets in a temporary program folder is read (ReadHeatPumpInput) and
// converted (ConvertForHeatPump) at three targets, from one where few
// bodies fall short to one where every body does and most find nothing.
// Printed: the median of the runs of each, in milliseconds, and the bodies
// marked and changed at each target.
// Usage: tervan_bench_heatpumpbodies [runs] [sheet counts...]
//        (runs default 5; counts default 2 4095)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sheets/heatpumpbodies.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"

namespace fs = std::filesystem;
using namespace tervan;
using tervan::bench::Clock;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Millis;

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {2, 4095};
    const struct {
        const char *name;
        double supply, drop;
    } targets[] = {{"55/10", 55, 10}, {"45/5", 45, 5}, {"35/5", 35, 5}};

    std::printf("%8s %10s %10s %12s %10s %10s\n", "sheets", "target", "read [ms]", "convert [ms]", "marked",
                "changed");
    for (const int sheets : counts) {
        const fs::path folder =
            fs::temp_directory_path() / ("tervan-bench-heatpump-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        bench::PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
        std::vector<double> read;
        HeatPumpInput in;
        for (int r = 0; r < runs; ++r) {
            const auto start = Clock::now();
            in = ReadHeatPumpInput(folder);
            read.push_back(Millis(start));
        }
        for (const auto &t : targets) {
            HeatPumpTarget target;
            target.supply = t.supply;
            target.loopDrop = t.drop;
            std::vector<double> convert;
            HeatPumpBodies out;
            for (int r = 0; r < runs; ++r) {
                const auto start = Clock::now();
                out = ConvertForHeatPump(in, target);
                convert.push_back(Millis(start));
            }
            std::printf("%8d %10s %10s %12s %10d %10d\n", sheets, t.name, Fig(Median(read), 1).c_str(),
                        Fig(Median(convert), 1).c_str(), out.building.markedInstalled, out.building.changes);
        }
        fs::remove_all(folder);
    }
    return 0;
}
