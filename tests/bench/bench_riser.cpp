// Speed figures of the riser diagram (not a test): on an end-fed building
// of the given level counts (one level: its four-section network):
//   - as a user meets it: «ΥΠΟΛΟΓΙΣΜΟΙ» clicked in the network window and,
//     as soon as it returns and the window takes a click (its results
//     painted), the diagram's button, until the diagram's window is shown
//     (its canvas painted once) and until the diagram is drawn in it (the
//     canvas painted with the diagram in it), in a program
//     just started (a fresh process of this program each time), with the
//     CPU time of every thread of the program from the click until the
//     diagram is drawn (the layout's work before the click not in it); the
//     level counts take turns, one process each per round, so that a
//     change of the machine's load falls on all of them alike; the median
//     of `runs` rounds, each against the first count's, and the load
//     average before and after;
//   - in one warm process, the layout alone and the diagram's DXF drawing
//     written to a file (median of 7), and the DXF's size.
// Then the last level count's figures beside their aims: the diagram
// drawn within twice the first count's figure, the DXF with no wait a
// user notices.
//     tervan_bench_riser [runs] [level counts...]        (default 9 1 500)
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cnumbers.h"
#include "foundation/processmemory.h"
#include "network/frmriserdiagram.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/riserdxf.h"
#include "network/riserinput.h"
#include "platform/desktop.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/freshprocess.h"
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

// The building of `levels` levels written into `folder`; its handover.
LevelsHandover WriteBuilding(const fs::path &folder, int levels, size_t *sections = nullptr) {
    const LevelsHandover lv = WriteBenchStudy(folder, levels);
    const std::vector<FloorRecord> records =
        levels == 1 ? OneLevelNetwork(4, 20, 600, 1000) : EndFeedBuilding(levels);
    WriteRecordFile(folder / kEdgeFinalFile, records);
    if (sections)
        *sections = records.size();
    return lv;
}

struct Opening {
    double shownMs = -1; // the diagram's window shown
    double drawnMs = -1; // the diagram drawn in it
    double cpuMs = -1;   // the CPU time until then, every thread's
};

// The figures of this process: «ΥΠΟΛΟΓΙΣΜΟΙ» clicked, and the diagram's
// button as soon as the window takes a click after it, timed from that
// click.
Opening FirstOpening(int levels) {
    Opening o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const LevelsHandover lv = WriteBuilding(folder, levels);
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    FrmUnarFloors w(doc, nullptr, nullptr);
    w.show();
    QApplication::processEvents();
    auto *calculate = w.findChild<QPushButton *>(QStringLiteral("CmdCalculate"));
    auto *riser = w.findChild<QPushButton *>(QStringLiteral("CmdRiser"));
    auto *temp = w.findChild<QLineEdit *>(QStringLiteral("TxtMeanTemp"));
    auto *velocity = w.findChild<QLineEdit *>(QStringLiteral("TxtMeanVel"));
    if (!calculate || !riser || !temp || !velocity) {
        std::fprintf(stderr, "the network window lacks its controls\n");
        return o;
    }
    temp->setText(QStringLiteral("80"));
    velocity->setText(QStringLiteral("1"));
    bool done = false;
    Clock::time_point a;
    tervan::bench::Stopwatch cpu;
    std::unique_ptr<tervan::bench::PaintWatch> watch;
    const std::string what = "the diagram of " + std::to_string(levels) + " levels";
    ClickAnswering(
        [&] {
            calculate->click();
            if (!doc.calculated()) {
                std::fprintf(stderr, "the calculation of %d levels did not end\n", levels);
                return;
            }
            // the user's click, the first moment the window takes one: the
            // results it shows painted, what the calculation left for the
            // window's thread done
            tervan::bench::WhenFree([&] {
                a = Clock::now();
                cpu.restart();
                riser->click();
                done = true;
            });
            while (!done)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        [&](QWidget *box) {
            if (box->objectName() == QLatin1String("DlgCalcProgress"))
                return true; // a slow run's progress: left to its end
            auto *diagram = qobject_cast<FrmRiserDiagram *>(box);
            if (!diagram)
                return false;
            // on screen as the platform shows it: the canvas's paint is
            // waited for (a window not yet exposed paints nothing), the
            // turn of the loop after it done
            if (!watch) {
                auto *canvas = diagram->findChild<QWidget *>(QStringLiteral("PicDiagram"));
                if (!canvas)
                    return false;
                watch = std::make_unique<tervan::bench::PaintWatch>([diagram] { return diagram->drawn(); });
                canvas->installEventFilter(watch.get());
            }
            if (o.shownMs < 0 && watch->painted)
                o.shownMs = Millis(a);
            if (!watch->paintedReady)
                return true; // not painted yet, or its layout still on its way
            o.drawnMs = Millis(a);
            o.cpuMs = cpu.cpuMs();
            diagram->reject();
            return true;
        },
        what.c_str());
    return o;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--one") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        const Opening o = FirstOpening(std::atoi(argv[2]));
        std::printf("%s %s %s\n", Fig(o.shownMs, 3).c_str(), Fig(o.drawnMs, 3).c_str(),
                    Fig(o.cpuMs, 3).c_str());
        return o.shownMs < 0 || o.drawnMs < 0 ? 1 : 0;
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    if (runs < 1)
        runs = 1;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 500};

    // as a user meets it: a fresh process each, the counts taking turns
    const std::string self = tervan::bench::SelfPath();
    const std::string loadBefore = tervan::bench::LoadAverage();
    std::vector<std::vector<double>> shown(counts.size()), drawn(counts.size()), cpu(counts.size());
    for (int r = 0; r < runs; ++r)
        for (size_t k = 0; k < counts.size(); ++k) {
            // every other round the other way round
            const size_t c = r % 2 ? counts.size() - 1 - k : k;
            const tervan::bench::ChildRun one = tervan::bench::RunFresh(
                {self, "--one", std::to_string(counts[c])}, tervan::bench::ChildOutput::ReadQuiet);
            const size_t space = one.out.find(' ');
            const size_t second = space == std::string::npos ? space : one.out.find(' ', space + 1);
            if (!one.ok() || second == std::string::npos) {
                std::fprintf(stderr, "the diagram of %d levels was not drawn\n", counts[c]);
                return 1;
            }
            shown[c].push_back(ReadCNumber(one.out.substr(0, space)));
            drawn[c].push_back(ReadCNumber(one.out.substr(space + 1, second - space - 1)));
            cpu[c].push_back(ReadCNumber(one.out.substr(second + 1)));
        }
    std::printf("«ΥΠΟΛΟΓΙΣΜΟΙ», then the diagram's button at once: median of %d rounds, a fresh process each "
                "(load average %s-%s)\n%8s %22s %22s %9s %15s %9s\n",
                runs, loadBefore.c_str(), tervan::bench::LoadAverage().c_str(), "levels", "window shown [ms]",
                "diagram drawn [ms]", "drawn/1st", "CPU drawn [ms]", "CPU/1st");
    const double firstDrawn = Median(drawn.front());
    const double firstCpu = Median(cpu.front());
    for (size_t c = 0; c < counts.size(); ++c)
        std::printf("%8d %22s %22s %8sx %15s %8sx\n", counts[c], Fig(Median(shown[c]), 1).c_str(),
                    Fig(Median(drawn[c]), 1).c_str(), Fig(Median(drawn[c]) / firstDrawn, 2).c_str(),
                    Fig(Median(cpu[c]), 1).c_str(), Fig(Median(cpu[c]) / firstCpu, 2).c_str());
    std::fflush(stdout);

    // the layout and the DXF, in this warm process
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    const int warm = 7;
    std::printf("\nthe layout and the DXF, median of %d in one process\n", warm);
    std::printf("%8s %9s %11s %11s %10s %9s\n", "levels", "sections", "layout [ms]", "DXF [ms]", "DXF [KB]",
                "DXF/1st");
    double firstDxf = 0, lastDxf = 0;
    for (int levels : counts) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        size_t sections = 0;
        const LevelsHandover lv = WriteBuilding(folder, levels, &sections);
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
        RiserSettings settings;
        settings.seps = kGreekSeparators;
        const fs::path dxf = folder / "riser.dxf";
        std::vector<double> layout, written;
        for (int r = 0; r < warm; ++r) {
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
        if (firstDxf == 0)
            firstDxf = Median(written);
        lastDxf = Median(written);
        std::printf("%8d %9zu %11s %11s %10s %8sx\n", levels, sections, Fig(Median(layout), 1).c_str(),
                    Fig(Median(written), 1).c_str(), Fig(kb, 0).c_str(),
                    Fig(Median(written) / firstDxf, 2).c_str());
        std::fflush(stdout);
    }
    const double lastDrawn = Median(drawn.back());
    std::printf("\nagainst the aims (%d levels)\n", counts.back());
    std::printf("  %-44s %8s ms (aim <= %s ms, twice the first): %s (CPU %sx the first)\n",
                "the diagram drawn after «ΥΠΟΛΟΓΙΣΜΟΙ»", Fig(lastDrawn, 1).c_str(),
                Fig(2 * firstDrawn, 1).c_str(), lastDrawn <= 2 * firstDrawn ? "met" : "not met",
                Fig(Median(cpu.back()) / firstCpu, 2).c_str());
    std::printf("  %-44s %8s ms (aim <= %s ms): %s\n", "the DXF written", Fig(lastDxf, 1).c_str(),
                Fig(kAimMs, 0).c_str(), lastDxf <= kAimMs ? "met" : "not met");
    return 0;
}
