// Speed of the move to a heat pump as a user meets it: a fresh process for
// each measurement opens the real main window on a study lying on the disk
// (the study left in the work files, revived with ΝΑΙ), clicks the
// window's command and, once the window is shown and free and its first
// look is filled, types another supply temperature and clicks ΕΛΕΓΧΟΣ once.
// Timed: the click of the command until the window is shown and waits for
// input (open: a large study's window is shown before its study is read,
// and takes typing meanwhile), the click of the command until the first
// look fills the window and it waits again (fill: the same as the open for
// a study read at once), and the click of ΕΛΕΓΧΟΣ until it waits again
// (check).  The open's aim is judged on the window shown; the fill is
// printed beside it.
// The two study sizes take turns (A B A B ...), so that the machine's load
// falls on both alike.  Printed as the lower-temperature check's benchmark
// prints its figures (medians, ratios against the aims, peak memory, load
// average, and the instructions under valgrind).
// Usage: tervan_bench_heatpump [pairs] [small] [large] [counted]
//        (pairs at least 9, default 9; sizes default 2 4095 sheets;
//        instruction-counted runs of each size, default 1, 0: none)
// With TERVAN_BENCH_KEEP_CALLGRIND naming a folder, the counted runs'
// callgrind files are kept there (heatpump-<sheets>-<run>-open.callgrind,
// ...-fill.callgrind, ...-check.callgrind).
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TERVAN_CALLGRIND 1
#endif

#include "apps/study/frmheatpump.h"
#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/freshprocess.h"
#include "tests/support/guitest.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

constexpr const char *kChildFlag = "--measure";
constexpr const char *kPrepareFlag = "--prepare";

// ---- the measured process ----

// Calls `then` once, when the event loop next waits for input.
void WhenFree(std::function<void()> then) {
    auto *dispatcher = QAbstractEventDispatcher::instance();
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [c, then] {
        QObject::disconnect(*c);
        // out of the dispatcher's signal: the work may run event loops
        QTimer::singleShot(0, then);
    });
}

// Tells when a window named `name` is shown.
class ShowWatch : public QObject {
public:
    ShowWatch(QString name, std::function<void(QWidget *)> shown) : name_(std::move(name)), shown_(shown) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == name_ && shown_) {
            auto shown = std::move(shown_);
            shown_ = nullptr;
            shown(static_cast<QWidget *>(o));
        }
        return false;
    }

private:
    QString name_;
    std::function<void(QWidget *)> shown_;
};

void CountFrom() {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#endif
}

// The instructions so far told as `what`; counting goes on.
void CountAt(const char *what) {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(what);
#else
    (void)what;
#endif
}

void CountTo(const char *what) {
#ifdef TERVAN_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(what);
    CALLGRIND_STOP_INSTRUMENTATION;
#else
    (void)what;
#endif
}

// One measurement on the study in `folder` of `sheets` sheets; prints
// "heatpump <open µs> <fill µs> <check µs> <VmHWM before, KiB> <VmHWM after, KiB>".
int Measure(int argc, char **argv, const fs::path &folder, int sheets) {
    tervan::KeepFreedMemory(); // as both programs do
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    bool revived = false;
    test::onModalNamed(QStringLiteral("FrmOldStudy"), [&](QWidget *old) {
        revived = true;
        test::answerModal(old, QStringLiteral("ΝΑΙ"));
    });
    w.Form_Load();
    w.show();
    QEventLoop ready;
    WhenFree([&] { ready.quit(); });
    ready.exec();
    if (!revived) {
        std::fprintf(stderr, "%d sheets: the study was not offered\n", sheets);
        return 1;
    }
    auto *command = w.findChild<QPushButton *>(QStringLiteral("CmdHeatPump"));
    if (!command) {
        std::fprintf(stderr, "no CmdHeatPump\n");
        return 1;
    }
    const long before = StatusKiB("VmHWM");
    double openMs = -1, fillMs = -1, checkMs = -1;
    int rows = -1;
    QElapsedTimer t;
    // the first look in, the check typed and run
    const auto checkOnceFilled = [&](QWidget *check) {
        WhenFree([&, check] {
            fillMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
            CountTo("fill");
            auto *supply = check->findChild<QLineEdit *>(QStringLiteral("TxtSupplyTemp"));
            auto *run = check->findChild<QPushButton *>(QStringLiteral("CmdCheck"));
            auto *grid = check->findChild<QAbstractItemView *>(QStringLiteral("GrdBodies"));
            if (!supply || !run || !grid) {
                static_cast<QDialog *>(check)->reject();
                return;
            }
            supply->setText(QStringLiteral("50"));
            CountFrom();
            t.start();
            run->click();
            WhenFree([&, check, grid] {
                checkMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
                CountTo("check");
                rows = grid->model()->rowCount();
                static_cast<QDialog *>(check)->reject();
            });
        });
    };
    ShowWatch watch(QStringLiteral("FrmHeatPump"), [&](QWidget *shown) {
        WhenFree([&, shown] {
            openMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
            CountAt("open");
            auto *check = qobject_cast<FrmHeatPump *>(shown);
            if (!check) {
                static_cast<QDialog *>(shown)->reject();
                return;
            }
            if (check->loaded())
                checkOnceFilled(check);
            else
                QObject::connect(
                    check, &FrmHeatPump::lookShown, check, [&, check] { checkOnceFilled(check); },
                    Qt::SingleShotConnection);
        });
    });
    app.installEventFilter(&watch);
    CountFrom();
    t.start();
    command->click(); // returns when the check window closes
    app.removeEventFilter(&watch);
    if (openMs < 0 || fillMs < 0 || checkMs < 0 || rows != kBodies * sheets) {
        std::fprintf(stderr, "%d sheets: the check was not shown (%d rows)\n", sheets, rows);
        return 1;
    }
    std::printf("heatpump %lld %lld %lld %ld %ld\n", static_cast<long long>(openMs * 1000),
                static_cast<long long>(fillMs * 1000), static_cast<long long>(checkMs * 1000), before,
                StatusKiB("VmHWM"));
    std::fflush(stdout);
    std::_Exit(0); // left without the exit's question: the folder goes with the run
}

// ---- the benchmark ----

// The study of `sheets` sheets in the program folder `folder`, as a save
// leaves it.  (Alone, `--prepare <folder> <sheets>`, for a profiler's run
// of `--measure <copy of folder> <sheets>`.)
void PrepareStudy(const fs::path &folder, int sheets) {
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
    std::vector<fs::path> categories;
    for (const auto &name : ListCategoryFiles(folder))
        categories.push_back(folder / name);
    UpdateWaterContent(folder, categories);
}

struct Run {
    bool ok = false;
    double openMs = 0, fillMs = 0, checkMs = 0;
    double peakMiB = 0, addedMiB = 0;
};

Run MeasureOnce(const fs::path &kept, int sheets) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    CopyFlushed(kept, folder);
    const ChildRun child =
        RunFresh({SelfPath(), kChildFlag, folder.string(), std::to_string(sheets)}, ChildOutput::ReadQuiet);
    Run r;
    std::istringstream in(child.out);
    for (std::string word; in >> word;) {
        if (word != "heatpump")
            continue;
        long long open = 0, fill = 0, check = 0;
        long before = 0, after = 0;
        in >> open >> fill >> check >> before >> after;
        r.openMs = static_cast<double>(open) / 1000.0;
        r.fillMs = static_cast<double>(fill) / 1000.0;
        r.checkMs = static_cast<double>(check) / 1000.0;
        r.peakMiB = static_cast<double>(after) / 1024.0;
        r.addedMiB = static_cast<double>(after - before) / 1024.0;
        r.ok = child.ok();
    }
    if (!r.ok)
        std::fprintf(stderr, "%d sheets: no figures (status %d): %s\n", sheets, child.status,
                     child.out.c_str());
    return r;
}

struct Counted {
    double open = 0, fill = 0, check = 0; // the fill: from the window shown until filled
};

// The instructions of the open, the fill and the check of one run under
// callgrind (0 where it cannot be told).
Counted Instructions(const std::string &valgrind, const fs::path &kept, int sheets) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    CopyFlushed(kept, folder);
    QTemporaryDir outDir;
    const std::string out = outDir.path().toStdString() + "/callgrind";
    RunFresh({valgrind, "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out,
              "--dump-instr=no", "--dump-line=no", "--compress-strings=no", SelfPath(), kChildFlag,
              folder.string(), std::to_string(sheets)},
             ChildOutput::Dropped);
    // kept for a look at where the instructions go (callgrind_annotate)
    if (const char *keep = std::getenv("TERVAN_BENCH_KEEP_CALLGRIND"); keep && *keep) {
        static int run = 0;
        ++run;
        const std::pair<const char *, const char *> dumps[] = {
            {".1", "open"}, {".2", "fill"}, {".3", "check"}};
        for (const auto &[suffix, part] : dumps) {
            const std::string name =
                "heatpump-" + std::to_string(sheets) + "-" + std::to_string(run) + "-" + part;
            if (fs::exists(out + suffix))
                fs::copy_file(out + suffix, fs::path(keep) / (name + ".callgrind"),
                              fs::copy_options::overwrite_existing);
        }
    }
    // the dumps in the order made: the open, the fill, then the check
    return {CallgrindCount(out + ".1"), CallgrindCount(out + ".2"), CallgrindCount(out + ".3")};
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return Measure(argc, argv, fs::path(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], kPrepareFlag) == 0) {
        PrepareStudy(fs::path(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int pairs = argc > 1 ? std::max(9, std::atoi(argv[1])) : 9;
    const int small = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    const int large = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4095;
    const int counted = argc > 4 ? std::max(0, std::atoi(argv[4])) : 1;

    QCoreApplication app(argc, argv); // for the temporary folders
    const int sizes[2] = {small, large};
    std::vector<std::unique_ptr<QTemporaryDir>> kept;
    for (int sheets : sizes) {
        kept.push_back(std::make_unique<QTemporaryDir>());
        PrepareStudy(fs::path(kept.back()->path().toStdString()), sheets);
    }

    std::printf("the move to a heat pump through the main window, a fresh process each,\n"
                "%d and %d sheets taking turns, median of %d pairs\n",
                small, large, pairs);
    std::printf("load average before: %s\n", LoadAverage(3).c_str());
    std::vector<double> open[2], fill[2], check[2], peak[2], added[2];
    for (int i = 0; i < pairs; ++i)
        for (int s = 0; s < 2; ++s) {
            const Run r = MeasureOnce(kept[static_cast<size_t>(s)]->path().toStdString(), sizes[s]);
            if (!r.ok)
                return 1;
            open[s].push_back(r.openMs);
            fill[s].push_back(r.fillMs);
            check[s].push_back(r.checkMs);
            peak[s].push_back(r.peakMiB);
            added[s].push_back(r.addedMiB);
        }
    std::printf("load average after:  %s\n", LoadAverage(3).c_str());
    std::printf("%8s %16s %12s %12s %14s %16s\n", "sheets", "open, shown [ms]", "filled [ms]", "check [ms]",
                "VmHWM [MiB]", "window adds [MiB]");
    for (int s = 0; s < 2; ++s)
        std::printf("%8d %16s %12s %12s %14s %16s\n", sizes[s], Fig(Median(open[s]), 1).c_str(),
                    Fig(Median(fill[s]), 1).c_str(), Fig(Median(check[s]), 1).c_str(),
                    Fig(Median(peak[s]), 1).c_str(), Fig(Median(added[s]), 1).c_str());
    std::vector<double> openRatio, fillRatio, checkRatio;
    for (int i = 0; i < pairs; ++i) {
        const auto at = static_cast<size_t>(i);
        openRatio.push_back(open[0][at] > 0 ? open[1][at] / open[0][at] : 0);
        fillRatio.push_back(fill[0][at] > 0 ? fill[1][at] / fill[0][at] : 0);
        checkRatio.push_back(check[0][at] > 0 ? check[1][at] / check[0][at] : 0);
    }
    std::printf("\nagainst the aims (%d/%d sheets, median of the pairs' ratios)\n", large, small);
    std::printf("  %-30s %8sx   (aim <= 3x, the window shown and free)\n", "open",
                Fig(Median(openRatio), 2).c_str());
    std::printf("  %-30s %8sx   (no aim: the first look filled)\n", "fill",
                Fig(Median(fillRatio), 2).c_str());
    std::printf("  %-30s %8sx   (aim <= 3x)\n", "check", Fig(Median(checkRatio), 2).c_str());
    std::printf("  %-30s %8s MiB (aim about 75 MiB at 4095 sheets)\n", "peak memory, largest",
                Fig(Median(peak[1]), 1).c_str());
    std::fflush(stdout);

    const std::string valgrind = counted > 0 ? FindValgrind() : std::string();
    if (counted > 0 && !valgrind.empty()) {
        std::vector<double> ins[2][3];
        for (int i = 0; i < counted; ++i)
            for (int s = 0; s < 2; ++s) {
                const Counted c =
                    Instructions(valgrind, kept[static_cast<size_t>(s)]->path().toStdString(), sizes[s]);
                ins[s][0].push_back(c.open);
                ins[s][1].push_back(c.fill);
                ins[s][2].push_back(c.check);
            }
        std::printf("\ninstructions (callgrind), median of %d run%s each\n", counted,
                    counted == 1 ? "" : "s");
        std::printf("%8s %16s %16s %14s\n", "sheets", "open, shown [M]", "then fill [M]", "check [M]");
        for (int s = 0; s < 2; ++s)
            std::printf("%8d %16s %16s %14s\n", sizes[s], Fig(Median(ins[s][0]) / 1e6, 1).c_str(),
                        Fig(Median(ins[s][1]) / 1e6, 1).c_str(), Fig(Median(ins[s][2]) / 1e6, 1).c_str());
        const auto ratio = [&](int k) {
            const double a = Median(ins[1][k]), b = Median(ins[0][k]);
            return Fig(b > 0 ? a / b : 0, 2);
        };
        std::printf("  open %sx, fill %sx, check %sx\n", ratio(0).c_str(), ratio(1).c_str(),
                    ratio(2).c_str());
    }
    return 0;
}
