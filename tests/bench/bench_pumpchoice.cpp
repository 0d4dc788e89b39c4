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
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "apps/study/studybalancing.h"
#include "foundation/cnumbers.h"
#include "foundation/processmemory.h"
#include "network/boilerroomentry.h"
#include "network/frmbalancing.h"
#include "network/frmpumpchoice.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/pumpcatalogue.h"
#include "platform/desktop.h"
#include "tests/bench/benchfigures.h"
#include "tests/network/studyfolder.h"

using tervan::bench::Clock;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Millis;

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// The balancing window with its way to the pump's choice, as the study's.
class Entry : public BoilerRoomEntry {
public:
    Entry(fs::path folder, const NetworkState &ns, const NetworkDocument &doc)
        : folder_(std::move(folder)), ns_(ns), doc_(doc) {}
    void OpenBoilerRoom(QWidget *) override {}
    void OpenBalancing(QWidget *parent) override {
        const double partHeadM = ns_.Results ? ns_.Results->pumpHead / 1000.0 : 0.0;
        ShowStudyBalancing(parent, folder_, ns_, doc_.levels(), doc_.separators(),
                           [this, partHeadM](QWidget *over, const SystemCurve &system) {
                               ShowPumpChoice(over, system, partHeadM, folder_, doc_.separators());
                           });
    }

private:
    fs::path folder_;
    const NetworkState &ns_;
    const NetworkDocument &doc_;
};

// One figure in this process: the building calculated, its balancing
// opened, then the pump window's first opening (ms); negative when it did
// not open.
double OneOpening(int levels) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const LevelsHandover lv = WriteBenchStudy(folder, levels);
    fs::copy_file(fs::path(TERVAN_SEED_DIR) / kPumpsFile, folder / kPumpsFile);
    WriteRecordFile(folder / kEdgeFinalFile,
                    levels == 1 ? OneLevelNetwork(4, 20, 600, 1000) : EndFeedBuilding(levels));
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    Entry entry(folder, net, doc);
    FrmUnarFloors w(doc, &entry, nullptr);
    w.show();
    QApplication::processEvents();
    if (!doc.calculate("80", "1").outcome.calculated) {
        std::fprintf(stderr, "the network of %d levels was not calculated\n", levels);
        return -1;
    }
    doc.finishReport();
    QApplication::processEvents();
    auto *button = w.findChild<QPushButton *>(QStringLiteral("CmdBalancing"));
    if (!button)
        return -1;
    double ms = -1;
    bool asked = false, done = false; // CmdPump clicked, the pump's window seen
    Clock::time_point a;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (auto *pump = qobject_cast<FrmPumpChoice *>(box)) {
            pump->repaint();
            ms = Millis(a);
            done = true;
            pump->reject();
            return;
        }
        if (auto *balancing = qobject_cast<FrmBalancing *>(box)) {
            if (done) {
                balancing->reject();
                return;
            }
            if (asked)
                return; // its click is on its way
            asked = true;
            auto *cmd = balancing->findChild<QPushButton *>(QStringLiteral("CmdPump"));
            if (!cmd || !cmd->isEnabled()) {
                std::fprintf(stderr, "the balancing of %d levels offers no pump's choice\n", levels);
                balancing->reject();
                return;
            }
            // from the event loop, not from within this timer's own call
            QTimer::singleShot(0, cmd, [&a, cmd] {
                a = Clock::now();
                cmd->click();
            });
            return;
        }
        std::fprintf(stderr, "the pump's choice of %d levels showed a box: %s\n", levels,
                     qPrintable(box->windowTitle()));
        box->close();
    });
    answer.start(0);
    button->click();
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--one") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        const double ms = OneOpening(std::atoi(argv[2]));
        std::printf("%s\n", Fig(ms, 3).c_str());
        return ms < 0 ? 1 : 0;
    }
    QCoreApplication app(argc, argv);
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1)
        runs = 1;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 500};
    std::printf("median of %d fresh processes\n%8s %16s %10s\n", runs, "levels", "first open [ms]", "/1st");
    double first = 0, last = 0;
    for (const int levels : counts) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            QProcess one;
            one.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--one"), QString::number(levels)});
            if (!one.waitForFinished(-1) || one.exitCode() != 0) {
                std::fprintf(stderr, "the pump's choice of %d levels did not open\n", levels);
                return 1;
            }
            times.push_back(ReadCNumber(one.readAllStandardOutput().trimmed().toStdString()));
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
