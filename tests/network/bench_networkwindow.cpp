// Speed figures of the network window (not a test): opening the window on
// an end-fed building of the given level counts (one level: its four-section
// network), one calculation through the document and one through the
// window's command, until the window answers input again.  Prints the
// median times, the time per section and each figure against the first
// level count's.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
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
#include "tests/bench/benchfigures.h"

using tervan::bench::Fig;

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
    std::printf("%8s %9s %11s %11s %11s %9s %9s %9s\n", "levels", "sections", "open [ms]", "calc [ms]",
                "window [ms]", "open/1st", "calc/1st", "window/1st");
    double firstOpen = 0, firstCalc = 0, firstWindow = 0;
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
        WriteLibraryFile(folder, 1, "Bench", "STEEL", LargeSteelLibrary());
        std::vector<double> open, calc, window;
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
            // the window's command, on a window opened afresh on the same files
            WriteRecordFile(folder / kEdgeFinalFile, sections);
            NetworkState net2;
            NetworkDocument doc2(net2, lv, folder, kGreekSeparators);
            FrmUnarFloors w(doc2, nullptr, nullptr);
            w.show();
            QApplication::processEvents();
            auto *command = w.findChild<QPushButton *>(QStringLiteral("CmdCalculate"));
            // the run is measured on its usual way, without a box; one that
            // shows (a library too small for the flow) is named and closed
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [levels] {
                if (QWidget *box = QApplication::activeModalWidget()) {
                    std::fprintf(stderr, "the calculation of %d levels showed a box: %s\n", levels,
                                 qPrintable(box->windowTitle()));
                    box->close();
                }
            });
            answer.start(0);
            a = Clock::now();
            command->click();
            QApplication::processEvents();
            window.push_back(Millis(a));
            if (!doc2.calculated()) {
                std::fprintf(stderr, "the window's calculation of %d levels did not end\n", levels);
                return 1;
            }
        }
        if (firstOpen == 0) {
            firstOpen = Median(open);
            firstCalc = Median(calc);
            firstWindow = Median(window);
        }
        std::printf("%8d %9zu %11s %11s %11s %8sx %8sx %9sx\n", levels, sections.size(),
                    Fig(Median(open), 1).c_str(), Fig(Median(calc), 1).c_str(),
                    Fig(Median(window), 1).c_str(), Fig(Median(open) / firstOpen, 2).c_str(),
                    Fig(Median(calc) / firstCalc, 2).c_str(), Fig(Median(window) / firstWindow, 2).c_str());
    }
    return 0;
}
