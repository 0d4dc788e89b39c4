// Speed of «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» and of «ΕΠΙΛΟΓΗ ΚΥΚΛΟΦΟΡΗΤΗ» as a user meets
// them (not a test): on an end-fed building of each level count,
// calculated in the network window, the balancing window opened once with
// the window's button until it is shown and painted (the study's
// snapshot, the balancing and the table on the way), then its CmdPump
// clicked until the pump's window is shown and painted (the shipped pumps
// read, every speed against the system curve, the table and the plot), in
// a program just started: each pair of figures is a fresh process of this
// program.  The level counts take turns, one process each per round, so
// that a change of the machine's load falls on all of them alike.  Prints
// the median of `runs` rounds per level count and each against the first
// count's, the load average before and after, then the last count's
// figures beside their aim (at most twice the first count's).
//     tervan_bench_balancing [runs] [level counts...]     (default 9 1 500)
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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
#include "tests/bench/freshprocess.h"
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

struct Openings {
    double balancing = -1; // ms, negative when it did not open
    double pump = -1;
};

// The figures of this process: the building calculated, then the
// balancing window's first opening and, from it, the pump window's first
// opening.
Openings OneOpening(int levels) {
    Openings o;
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
        return o;
    }
    doc.finishReport();
    QApplication::processEvents();
    auto *button = w.findChild<QPushButton *>(QStringLiteral("CmdBalancing"));
    if (!button)
        return o;
    bool asked = false, done = false; // CmdPump clicked, the pump's window seen
    Clock::time_point a;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (auto *pump = qobject_cast<FrmPumpChoice *>(box)) {
            pump->repaint();
            o.pump = Millis(a);
            done = true;
            pump->reject();
            return;
        }
        if (auto *balancing = qobject_cast<FrmBalancing *>(box)) {
            if (o.balancing < 0) {
                balancing->repaint();
                o.balancing = Millis(a);
            }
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
        std::fprintf(stderr, "the balancing of %d levels showed a box: %s\n", levels,
                     qPrintable(box->windowTitle()));
        box->close();
    });
    answer.start(0);
    a = Clock::now();
    button->click();
    return o;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--one") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        const Openings o = OneOpening(std::atoi(argv[2]));
        std::printf("%s %s\n", Fig(o.balancing, 3).c_str(), Fig(o.pump, 3).c_str());
        return o.balancing < 0 || o.pump < 0 ? 1 : 0;
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    if (runs < 1)
        runs = 1;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 500};
    const std::string self = bench::SelfPath();
    const std::string loadBefore = bench::LoadAverage();
    std::vector<std::vector<double>> balancing(counts.size()), pump(counts.size());
    for (int r = 0; r < runs; ++r)
        for (size_t k = 0; k < counts.size(); ++k) {
            // every other round the other way round
            const size_t c = r % 2 ? counts.size() - 1 - k : k;
            const bench::ChildRun one =
                bench::RunFresh({self, "--one", std::to_string(counts[c])}, bench::ChildOutput::ReadQuiet);
            const size_t space = one.out.find(' ');
            if (!one.ok() || space == std::string::npos) {
                std::fprintf(stderr, "the balancing of %d levels did not open\n", counts[c]);
                return 1;
            }
            balancing[c].push_back(ReadCNumber(one.out.substr(0, space)));
            pump[c].push_back(ReadCNumber(one.out.substr(space + 1)));
        }
    std::printf("median of %d rounds, a fresh process each (load average %s-%s)\n%8s %18s %6s %18s %6s\n",
                runs, loadBefore.c_str(), bench::LoadAverage().c_str(), "levels", "balancing [ms]", "/1st",
                "pump choice [ms]", "/1st");
    const double firstB = Median(balancing.front()), firstP = Median(pump.front());
    for (size_t c = 0; c < counts.size(); ++c) {
        const double b = Median(balancing[c]), p = Median(pump[c]);
        std::printf("%8d %18s %5sx %18s %5sx\n", counts[c], Fig(b, 1).c_str(), Fig(b / firstB, 2).c_str(),
                    Fig(p, 1).c_str(), Fig(p / firstP, 2).c_str());
    }
    std::printf("\nagainst the aim (%d levels)\n", counts.back());
    std::printf("  %-40s %8s ms (aim <= %s ms, twice the first)\n", "the balancing window's first opening",
                Fig(Median(balancing.back()), 1).c_str(), Fig(2 * firstB, 1).c_str());
    std::printf("  %-40s %8s ms (aim <= %s ms, twice the first)\n", "the pump window's first opening",
                Fig(Median(pump.back()), 1).c_str(), Fig(2 * firstP, 1).c_str());
    return 0;
}
