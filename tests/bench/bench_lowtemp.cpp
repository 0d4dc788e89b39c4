// Speed of the check at a lower supply temperature as a user meets it: a
// fresh process for each measurement opens the real main window on a study
// lying on the disk (the study left in the work files, revived with ΝΑΙ),
// clicks the check's command and, once the check window is shown and free,
// types another supply temperature and clicks ΕΛΕΓΧΟΣ once.  Timed: the
// click of the command until the check window waits for input (open: the
// window shown; a large study's loops are read after it), until its
// table's rows are painted and it waits again (filled: a study read at
// once too, whose window paints after it first waits), and, once the
// search of the lowest supply temperatures that the open started is done,
// the click of ΕΛΕΓΧΟΣ until it waits again (check).  The two study sizes
// take turns (A B A B ...), so that the machine's load falls on both alike.
// Each with the process's CPU time beside (every thread's).  The aims are
// judged on the filled table, what the user waits for, and on the check.
// Printed: the median of each, their ratios against the aims, the peak
// memory (VmHWM) of the process and what the check window added to it, the
// load average before and after, and, when valgrind is installed, the
// instructions of the open and of the check (callgrind, instrumented only
// around them).
// Usage: tervan_bench_lowtemp [pairs] [small] [large] [counted]
//        (pairs at least 9, default 9; sizes default 2 4095 sheets;
//        instruction-counted runs of each size, default 1, 0: none)
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/bench/benchfigures.h"
#include "tests/bench/freshwindow.h"
#include "sheets/frmlowtempcheck.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

// ---- the measured process ----

// The check timed once the search of the open's lowest supply
// temperatures is done, as it is while a user types: the check is timed
// alone.
void CheckOnceSearched(QWidget *check, Timing &timing) {
    const auto run = [&timing, check] {
        TimeCheck(check, QStringLiteral("60"), QStringLiteral("GrdCheck"), timing);
    };
    auto *searching = check->findChild<QWidget *>(QStringLiteral("PrbSearch"));
    auto *grid = check->findChild<QAbstractItemView *>(QStringLiteral("GrdCheck"));
    if (!searching || !searching->isVisible() || !grid) {
        run();
        return;
    }
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, [c, run] {
        QObject::disconnect(*c);
        WhenFree(run);
    });
}

// Calls `then` once `grid` has painted its rows (a paint of its viewport
// with the model holding rows) and the event loop is free again: the
// figures on screen, not only in the model.  A repaint is asked for, so
// that a grid painted already paints again rather than never.
void WhenRowsPainted(QAbstractItemView *grid, std::function<void()> then) {
    class Watch : public QObject {
    public:
        Watch(QAbstractItemView *grid, std::function<void()> then) : grid_(grid), then_(std::move(then)) {}

    protected:
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint && grid_->model()->rowCount() > 0 && then_) {
                WhenFree(std::move(then_)); // after this paint
                then_ = nullptr;
                deleteLater();
            }
            return false;
        }

    private:
        QAbstractItemView *grid_;
        std::function<void()> then_;
    };
    grid->viewport()->installEventFilter(new Watch(grid, std::move(then)));
    grid->viewport()->update();
}

// Whether the check window's summary still tells its study read.
bool FiguresAwaited(QWidget *check) {
    auto *summary = check->findChild<QPlainTextEdit *>(QStringLiteral("TxtSummary"));
    return !summary || summary->toPlainText() == QString::fromUtf8(FrmLowTempCheck::kReadingText);
}

// The check window shown and free: timed on until its table is filled (at
// once for a study read before it was shown), then the check.
void CheckShown(QWidget *check, Timing &timing) {
    auto *grid = check->findChild<QAbstractItemView *>(QStringLiteral("GrdCheck"));
    if (!grid) {
        static_cast<QDialog *>(check)->reject();
        return;
    }
    if (grid->model()->rowCount() > 0) { // read before it was shown: until its rows are painted
        WhenRowsPainted(grid, [&timing, check] {
            timing.filledMs = Ms(timing.clock);
            timing.filledCpuMs = timing.cpuSoFar();
            CountTo("filled");
            CheckOnceSearched(check, timing);
        });
        return;
    }
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&timing, c, check, grid] {
        QObject::disconnect(*c);
        WhenRowsPainted(grid, [&timing, check] {
            timing.filledMs = Ms(timing.clock);
            timing.filledCpuMs = timing.cpuSoFar();
            CountTo("filled");
            if (FiguresAwaited(check)) { // not what a user waits for: told, and no figures
                std::fprintf(stderr, "the summary still tells the study read\n");
                static_cast<QDialog *>(check)->reject();
                return;
            }
            CheckOnceSearched(check, timing);
        });
    });
}

// One measurement on the study in `folder` of `sheets` sheets; prints
// "lowtemp <open µs> <filled µs> <check µs> <VmHWM before, KiB> <VmHWM
// after, KiB>".
int Measure(int argc, char **argv, const fs::path &folder, int sheets) {
    return MeasureWindow(argc, argv, folder, sheets, "lowtemp", QStringLiteral("CmdLowTemp"),
                         QStringLiteral("FrmLowTempCheck"), (kBodies + 1) * sheets, CheckShown);
}

} // namespace

int main(int argc, char **argv) {
    if (const auto exit = MeasureOrPrepare(argc, argv, [&](const fs::path &folder, int sheets) {
            return Measure(argc, argv, folder, sheets);
        }))
        return *exit;
    const PairArgs a = ReadPairArgs(argc, argv);
    const int small = a.sizes[0], large = a.sizes[1];

    QCoreApplication app(argc, argv); // for the temporary folders
    const KeptStudies kept(a.sizes);

    std::printf("check at a lower supply temperature through the main window, a fresh process each,\n"
                "%d and %d sheets taking turns, median of %d pairs\n",
                small, large, a.pairs);
    std::printf("load average before: %s\n", LoadAverage(3).c_str());
    PairFigures f;
    if (!MeasurePairs("lowtemp", kept, a, f))
        return 1;
    std::printf("load average after:  %s\n", LoadAverage(3).c_str());
    std::printf("(from the click of the command: open, the window shown and waiting for input; filled,\n"
                " its figures on screen, the table's rows painted and the summary past the study's read;\n"
                " check, the click of ΕΛΕΓΧΟΣ until it waits again; CPU: every thread's)\n");
    PrintMedians(a, f, "open [ms] (CPU)", "filled [ms] (CPU)");
    std::printf("\nagainst the aims (%d/%d sheets, median of the pairs' ratios)\n", large, small);
    PrintAgainstAim("until its figures are shown", f.filled, f.filledCpu, 3);
    PrintAgainstAim("check", f.check, f.checkCpu, 3);
    PrintAgainstAim("until the window is shown", f.open, f.openCpu, 0);
    std::printf("  %-34s %8s MiB\n", "peak memory, largest", Fig(Median(f.peak[1]), 1).c_str());
    std::fflush(stdout);

    const std::string valgrind = a.counted > 0 ? FindValgrind() : std::string();
    if (a.counted > 0 && !valgrind.empty()) {
        // the dumps in the order made: the open (the window shown), on to
        // the table filled, then the check; the filled counts from the click
        CountedDumps ins = CountPairs(valgrind, kept, a);
        for (auto &size : ins)
            for (size_t i = 0; i < size[1].size(); ++i)
                size[1][i] += size[0][i];
        std::printf("\ninstructions (callgrind, every thread), median of %d run%s each\n", a.counted,
                    a.counted == 1 ? "" : "s");
        std::printf("%8s %14s %14s %14s\n", "sheets", "open [M]", "filled [M]", "check [M]");
        for (int s = 0; s < 2; ++s)
            std::printf("%8d %14s %14s %14s\n", a.sizes[s], Fig(Median(ins[s][0]) / 1e6, 1).c_str(),
                        Fig(Median(ins[s][1]) / 1e6, 1).c_str(), Fig(Median(ins[s][2]) / 1e6, 1).c_str());
        const auto ratio = [&](int k) {
            const double hi = Median(ins[1][k]), lo = Median(ins[0][k]);
            return Fig(lo > 0 ? hi / lo : 0, 2);
        };
        std::printf("  open %sx, filled %sx, check %sx\n", ratio(0).c_str(), ratio(1).c_str(),
                    ratio(2).c_str());
    }
    return 0;
}
