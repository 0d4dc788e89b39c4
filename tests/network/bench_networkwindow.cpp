// Speed figures of the network window (not a test): opening the window on
// an end-fed building of the given level counts (one level: its four-section
// network) and one calculation through the document.  Prints the median
// times and the time per section.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/desktop.h"
#include "studyfolder.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a) {
    return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 100, 500};
    const int runs = 5;
    std::printf("%8s %9s %12s %12s %14s %14s\n", "levels", "sections", "open [ms]", "calc [ms]",
                "open/section", "calc/section");
    for (int levels : counts) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        LevelsHandover lv;
        lv.LevelCount = static_cast<std::int16_t>(levels);
        lv.BoilerLevel = -1;
        lv.PumpSide = "Go";
        lv.StudyTitle = "Bench";
        std::vector<FloorRecord> sections;
        if (levels == 1) {
            lv.SingleLevelNetwork = true;
            sections = OneLevelNetwork(4, 20, 600, 1000);
        } else {
            sections =
                EndFeedNetwork(std::vector<LevelData>(static_cast<size_t>(levels), LevelData{3, 600, 1000}));
        }
        std::vector<SheetFigures> sheets(static_cast<size_t>(levels), SheetFigures{6000, 600});
        WriteSheetFigures(folder, sheets);
        WriteLibraryFile(folder, 1, "Bench");
        std::vector<double> open, calc;
        for (int r = 0; r < runs; ++r) {
            WriteRecordFile(folder / kEdgeFinalFile, sections);
            NetworkState net;
            NetworkDocument doc(net, lv, folder, kGreekSeparators);
            auto a = Clock::now();
            {
                FrmUnarFloors w(doc, nullptr, nullptr);
                w.show();
                QApplication::processEvents();
                open.push_back(Millis(a));
            }
            a = Clock::now();
            const CalcPress press = doc.calculate("80", "1");
            calc.push_back(Millis(a));
            if (!press.outcome.calculated) {
                std::fprintf(stderr, "the calculation of %d levels did not end\n", levels);
                return 1;
            }
        }
        const double n = static_cast<double>(sections.size());
        std::printf("%8d %9zu %12.1f %12.1f %14.3f %14.3f\n", levels, sections.size(), Median(open),
                    Median(calc), Median(open) / n, Median(calc) / n);
    }
    return 0;
}
