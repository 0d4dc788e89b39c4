// Speed of the riser-network builds.
//
// Composes a study of L levels of 8 loops each in memory and prints the
// median time of the end-feed build, of the intermediate-feed build (boiler
// on the middle level) and of the whole load step with its files written in
// a temporary program folder.
// Usage: tervan_bench_levels [level counts...]   (default: 10 100 500)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/processmemory.h"
#include "levels/levelfiles.h"
#include "levels/networkbuild.h"
#include "tests/bench/benchfigures.h"
#include "tests/levels/levelrecords.h"

using tervan::bench::Fig;

using namespace tervan;
namespace fs = std::filesystem;

namespace {

constexpr int kLoopsPerLevel = 8;
constexpr int kRuns = 15;

template <class F>
double MedianMs(F run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    tervan::KeepFreedMemory(); // as both programs do
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10, 100, 500};
    const fs::path folder = fs::temp_directory_path() / ("tervan-bench-levels-" + std::to_string(::getpid()));
    std::printf("levels  loops  end-feed [ms]  intermediate [ms]  load step with files [ms]\n");
    for (int n : counts) {
        if (n < 3 || n * kLoopsPerLevel > 32767)
            continue;
        StudySheets study;
        std::vector<FloorRecord> levels;
        int sheet = 0;
        for (int lv = 1; lv <= n; ++lv) {
            FloorRecord f;
            f.RecNo = f.LevelNo = f.SectionNo = static_cast<std::int16_t>(lv);
            f.SectionName = lv == 1 ? SectionNameOf("ANT", "1")
                                    : SectionNameOf(std::to_string(lv - 1), std::to_string(lv));
            f.Length = 3;
            std::string list;
            for (int k = 0; k < kLoopsPerLevel; ++k) {
                SheetRecord s;
                s.SheetNo = static_cast<std::int16_t>(++sheet);
                s.Load = 1000;
                s.Flow = 50;
                s.SpecificResistance = 10;
                s.LoopLength = 20;
                study.sheets.push_back(s);
                for (int row = 1; row <= 8; ++row)
                    study.loopRows.push_back({s.SheetNo, row <= 3});
                list += (list.empty() ? "" : ",") + std::to_string(sheet);
            }
            f.LoopList = list.size() <= 200 ? list : list.substr(0, 200);
            levels.push_back(f);
        }
        std::string title;
        EdgeBuild edge;
        const double edgeMs = MedianMs([&] { edge = BuildEdgeNetwork(levels, study, title); });
        const auto boiler = static_cast<std::int16_t>(n / 2);
        const double interMs = MedianMs([&] { BuildInterNetwork(levels, edge.set, study, boiler, title); });

        fs::create_directories(folder);
        {
            // the study files as the load step reads them
            RecordFile sheets(folder / kSheetsFile, SheetRecord::kLength);
            std::string image;
            for (const SheetRecord &s : study.sheets)
                image += s.ToRecord().bytes();
            sheets.writeRun(1, image);
            fs::remove(folder / kFloorsFile);
            for (size_t i = 0; i < levels.size(); ++i)
                WriteLevel(folder, static_cast<std::int16_t>(i + 1), levels[i]);
        }
        NetworkBuildResult result;
        const double filesMs = MedianMs([&] { result = BuildNetworkFiles(folder, levels, boiler, ""); });
        fs::remove_all(folder);
        std::printf("%6d  %5d  %13s  %17s  %25s%s\n", n, sheet, Fig(edgeMs, 3).c_str(),
                    Fig(interMs, 3).c_str(), Fig(filesMs, 3).c_str(),
                    edge.status == BuildStatus::Ok && result.interBuilt ? "" : "  (refused)");
    }
    return 0;
}
