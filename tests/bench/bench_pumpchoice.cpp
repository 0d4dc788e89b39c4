// Speed of «ΕΠΙΛΟΓΗ ΚΥΚΛΟΦΟΡΗΤΗ» as a user meets it (not a test): on an
// end-fed building of each level count, calculated in the network window,
// «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» opened with the window's button, then its CmdPump timed
// until the pump's window is shown and painted (the shipped pumps read,
// every speed against the system curve, the table and the plot), in a
// program just started: each figure is a fresh process of this program.
// Prints the median of `runs` fresh processes per level count and each
// against the first count's, then the last count's figure beside its aim
// (at most twice the first count's).
//     tervan_bench_pumpchoice [runs] [level counts...]     (default 5 1 500)
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/cnumbers.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "tests/bench/balancingopen.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/freshprocess.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--one") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        const double ms = bench::FirstOpenings(std::atoi(argv[2])).pump;
        std::printf("%s\n", Fig(ms, 3).c_str());
        return ms < 0 ? 1 : 0;
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1)
        runs = 1;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 500};
    const std::string self = bench::SelfPath();
    std::printf("median of %d fresh processes\n%8s %16s %10s\n", runs, "levels", "first open [ms]", "/1st");
    double first = 0, last = 0;
    for (const int levels : counts) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            const bench::ChildRun one =
                bench::RunFresh({self, "--one", std::to_string(levels)}, bench::ChildOutput::ReadQuiet);
            if (!one.ok()) {
                std::fprintf(stderr, "the pump's choice of %d levels did not open\n", levels);
                return 1;
            }
            times.push_back(ReadCNumber(one.out.substr(0, one.out.find('\n'))));
        }
        last = Median(times);
        if (first == 0)
            first = last;
        std::printf("%8d %16s %9sx\n", levels, Fig(last, 1).c_str(), Fig(last / first, 2).c_str());
        std::fflush(stdout);
    }
    std::printf("\nagainst the aim (%d levels)\n  %-40s %8s ms (aim <= %s ms, twice the first)\n",
                counts.back(), "the pump window's first opening", Fig(last, 1).c_str(),
                Fig(2 * first, 1).c_str());
    return 0;
}
