// Speed figures of the riser diagram (not a test): on an end-fed building
// of the given level counts (one level: its four-section network), after
// «ΥΠΟΛΟΓΙΣΜΟΙ» in the network window, the diagram's window opened with the
// window's button until it is shown and painted (the diagram laid out from
// the study's files on the way), the layout alone, and the diagram's DXF
// drawing written to a file.  Prints the median times of 7 runs, each
// against the first level count's, and the DXF's size; then the last level
// count's times beside their aim (no wait a user notices).
//     tervan_bench_riser [level counts...]        (default 1 500)
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/processmemory.h"
#include "network/frmriserdiagram.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/riserdxf.h"
#include "network/riserinput.h"
#include "platform/desktop.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/eventloop.h"
#include "tests/network/studyfolder.h"

using tervan::bench::ClickAnswering;
using tervan::bench::Clock;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Millis;

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// A user notices a wait from about a tenth of a second.
constexpr double kAimMs = 100;

// Clicks `button` and measures until the diagram's window it opens is shown
// and painted once; then closes it.  Any other box that shows is named
// and closed.  Returns a negative time when the window did not open.
double OpenDiagram(QPushButton *button, int levels) {
    double ms = -1;
    Clock::time_point a;
    const std::string what = "the diagram of " + std::to_string(levels) + " levels";
    ClickAnswering(
        [&] {
            a = Clock::now();
            button->click();
        },
        [&](QWidget *box) {
            auto *diagram = qobject_cast<FrmRiserDiagram *>(box);
            if (!diagram)
                return false;
            diagram->repaint();
            ms = Millis(a);
            diagram->reject();
            return true;
        },
        what.c_str());
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 500};
    const int runs = 7;
    std::printf("median of %d runs\n", runs);
    std::printf("%8s %9s %11s %11s %11s %10s %9s %9s\n", "levels", "sections", "window [ms]", "layout [ms]",
                "DXF [ms]", "DXF [KB]", "window/1st", "DXF/1st");
    double firstWindow = 0, firstDxf = 0, lastWindow = 0, lastDxf = 0;
    for (int levels : counts) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        const LevelsHandover lv = WriteBenchStudy(folder, levels);
        const std::vector<FloorRecord> sections =
            levels == 1 ? OneLevelNetwork(4, 20, 600, 1000) : EndFeedBuilding(levels);
        WriteRecordFile(folder / kEdgeFinalFile, sections);

        NetworkState net;
        NetworkDocument doc(net, lv, folder, kGreekSeparators);
        FrmUnarFloors w(doc, nullptr, nullptr);
        w.show();
        QApplication::processEvents();
        const CalcPress press = doc.calculate("80", "1");
        doc.finishReport();
        if (!press.outcome.calculated) {
            std::fprintf(stderr, "the calculation of %d levels did not end\n", levels);
            return 1;
        }
        QApplication::processEvents();
        auto *riser = w.findChild<QPushButton *>(QStringLiteral("CmdRiser"));
        if (!riser) {
            std::fprintf(stderr, "the network window has no CmdRiser\n");
            return 1;
        }

        RiserSettings settings;
        settings.seps = kGreekSeparators;
        const fs::path dxf = folder / "riser.dxf";
        std::vector<double> window, layout, written;
        for (int r = 0; r < runs; ++r) {
            const double ms = OpenDiagram(riser, levels);
            if (ms < 0) {
                std::fprintf(stderr, "the diagram's window of %d levels did not open\n", levels);
                return 1;
            }
            window.push_back(ms);
            QApplication::processEvents();

            auto a = Clock::now();
            const RiserDiagram diagram = BuildRiserDiagram(RiserInputOf(doc), settings);
            layout.push_back(Millis(a));
            if (!diagram.withResults) {
                std::fprintf(stderr, "the diagram of %d levels has no results\n", levels);
                return 1;
            }

            fs::remove(dxf);
            a = Clock::now();
            WriteRiserDxf(dxf, diagram);
            written.push_back(Millis(a));
        }
        const double kb = static_cast<double>(fs::file_size(dxf)) / 1024;
        if (firstWindow == 0) {
            firstWindow = Median(window);
            firstDxf = Median(written);
        }
        lastWindow = Median(window);
        lastDxf = Median(written);
        std::printf("%8d %9zu %11s %11s %11s %10s %9sx %8sx\n", levels, sections.size(),
                    Fig(Median(window), 1).c_str(), Fig(Median(layout), 1).c_str(),
                    Fig(Median(written), 1).c_str(), Fig(kb, 0).c_str(),
                    Fig(Median(window) / firstWindow, 2).c_str(), Fig(Median(written) / firstDxf, 2).c_str());
        std::fflush(stdout);
    }
    std::printf("\nagainst the aims (%d levels, no wait a user notices)\n", counts.back());
    std::printf("  %-44s %8s ms (aim <= %s ms)\n", "the diagram's window shown and painted",
                Fig(lastWindow, 1).c_str(), Fig(kAimMs, 0).c_str());
    std::printf("  %-44s %8s ms (aim <= %s ms)\n", "the DXF written", Fig(lastDxf, 1).c_str(),
                Fig(kAimMs, 0).c_str());
    return 0;
}
