// What the benchmarks share that time a window of the main window as a
// user meets it, a fresh process for each measurement (the lower supply
// temperature's check, the move to a heat pump): the study made once per
// size, the measuring process (the main window on the study left in the
// work files, revived with ΝΑΙ; the callgrind marks around what is timed;
// its figures printed on one line), and the benchmark's side (the sizes
// taking turns, the figures read back, the instructions of a run under
// callgrind).
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/freshprocess.h"
#include "tests/support/guitest.h"

namespace tervan::bench {

inline constexpr const char *kMeasureFlag = "--measure";
inline constexpr const char *kPrepareFlag = "--prepare";

// The study of `sheets` sheets in the program folder `folder`, as a save
// leaves it.  (Alone, `--prepare <folder> <sheets>`, for a profiler's run
// of `--measure <copy of folder> <sheets>`.)
inline void PrepareStudy(const std::filesystem::path &folder, int sheets) {
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
    std::vector<std::filesystem::path> categories;
    for (const auto &name : ListCategoryFiles(folder))
        categories.push_back(folder / name);
    UpdateWaterContent(folder, categories);
}

// Runs the measuring process (`--measure <folder> <sheets>`: `measure`
// with the folder and the sheet count) or makes the study alone
// (`--prepare <folder> <sheets>`) and gives its exit; nothing when neither
// was asked, and the benchmark runs.  Offscreen unless a platform is set.
template <class Measure>
std::optional<int> MeasureOrPrepare(int argc, char **argv, Measure measure) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], kMeasureFlag) == 0)
        return measure(std::filesystem::path(argv[2]), std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], kPrepareFlag) == 0) {
        PrepareStudy(std::filesystem::path(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    return std::nullopt;
}

// ---- the measuring process ----

// The main window on the study left in `folder`, as the program opens it
// (the wait scale and the screen set first, by the caller).
class RevivedStudy {
public:
    explicit RevivedStudy(const std::filesystem::path &folder)
        : stages_(study_, folder), w_(stages_, folder) {}

    // Loads and shows the window, answers the question on the study left
    // with ΝΑΙ and waits until the window is free; gives the window's
    // command `command`, or null (told) when the study was not offered or
    // the command is missing.
    QPushButton *open(int sheets, const QString &command) {
        bool revived = false;
        test::onModalNamed(QStringLiteral("FrmOldStudy"), [&](QWidget *old) {
            revived = true;
            test::answerModal(old, QStringLiteral("ΝΑΙ"));
        });
        w_.Form_Load();
        w_.show();
        QEventLoop ready;
        WhenFree([&] { ready.quit(); });
        ready.exec();
        if (!revived) {
            std::fprintf(stderr, "%d sheets: the study was not offered\n", sheets);
            return nullptr;
        }
        auto *button = w_.findChild<QPushButton *>(command);
        if (!button)
            std::fprintf(stderr, "no %s\n", qPrintable(command));
        return button;
    }

private:
    Study study_;
    StudyStages stages_;
    FrmTervan w_;
};

// What the measuring process times from the click of the main window's
// command, in ms (negative until timed): the wall time and the process's
// CPU time (every thread's) of each, and the rows of the window's table
// after the check.
struct Timing {
    QElapsedTimer clock;
    double cpuStart = 0;
    double openMs = -1, filledMs = -1, checkMs = -1;
    double openCpuMs = -1, filledCpuMs = -1, checkCpuMs = -1;
    int rows = -1;
    // both clocks from now on
    void start() {
        cpuStart = CpuMs();
        clock.start();
    }
    double cpuSoFar() const { return CpuMs() - cpuStart; }
};

// Prints the measuring process's figures as MeasureOnce reads them:
// "<tag> <open µs> <filled µs> <check µs> <VmHWM before, KiB> <VmHWM
// after, KiB> <open CPU µs> <filled CPU µs> <check CPU µs>", and leaves at
// once, without the exit's question (the folder goes with the run).
[[noreturn]] inline void PrintFiguresAndLeave(const char *tag, const Timing &t, long before) {
    const auto us = [](double ms) { return static_cast<long long>(ms * 1000); };
    std::printf("%s %lld %lld %lld %ld %ld %lld %lld %lld\n", tag, us(t.openMs), us(t.filledMs),
                us(t.checkMs), before, StatusKiB("VmHWM"), us(t.openCpuMs), us(t.filledCpuMs),
                us(t.checkCpuMs));
    std::fflush(stdout);
    std::_Exit(0);
}

// Types `supply` into the window's TxtSupplyTemp and clicks its CmdCheck,
// timed and counted ("check") until the event loop waits again; then the
// rows of its table `grid` are kept and the window is closed.  A missing
// control closes it at once.
inline void TimeCheck(QWidget *window, const QString &supply, const QString &grid, Timing &timing) {
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("TxtSupplyTemp"));
    auto *run = window->findChild<QPushButton *>(QStringLiteral("CmdCheck"));
    auto *table = window->findChild<QAbstractItemView *>(grid);
    if (!box || !run || !table) {
        static_cast<QDialog *>(window)->reject();
        return;
    }
    box->setText(supply);
    CountFrom();
    timing.start();
    run->click();
    WhenFree([&timing, window, table] {
        timing.checkMs = Ms(timing.clock);
        timing.checkCpuMs = timing.cpuSoFar();
        CountTo("check");
        timing.rows = table->model()->rowCount();
        static_cast<QDialog *>(window)->reject();
    });
}

// One measurement on the study in `folder` of `sheets` sheets: the main
// window revived, its command `command` clicked and timed until the window
// `window` it opens is shown and free (the open, counted as "open");
// `shown` then takes that window and the timing on to its table filled
// and the check (TimeCheck, which closes it).  The figures are printed as
// `tag` (PrintFiguresAndLeave) when all three were timed and the table had
// `rows` rows; else it tells why and gives 1.
template <class Shown>
int MeasureWindow(int argc, char **argv, const std::filesystem::path &folder, int sheets, const char *tag,
                  const QString &command, const QString &window, int rows, Shown shown) {
    tervan::KeepFreedMemory(); // as both programs do
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    RevivedStudy main(folder);
    QPushButton *button = main.open(sheets, command);
    if (!button)
        return 1;
    const long before = StatusKiB("VmHWM");
    Timing timing;
    ShowWatch watch(window, [&](QWidget *w) {
        WhenFree([&, w] {
            timing.openMs = Ms(timing.clock);
            timing.openCpuMs = timing.cpuSoFar();
            CountOn("open");
            shown(w, timing);
        });
    });
    app.installEventFilter(&watch);
    CountFrom();
    timing.start();
    button->click(); // returns when the window closes
    app.removeEventFilter(&watch);
    if (timing.openMs < 0 || timing.filledMs < 0 || timing.checkMs < 0 || timing.rows != rows) {
        std::fprintf(stderr, "%d sheets: the check was not shown (%d rows)\n", sheets, timing.rows);
        return 1;
    }
    PrintFiguresAndLeave(tag, timing, before);
}

// ---- the benchmark ----

// The arguments: [pairs] [small] [large] [counted] (pairs at least 9,
// default 9; sizes default 2 4095 sheets; instruction-counted runs of each
// size, default 1, 0: none).
struct PairArgs {
    int pairs = 9;
    int sizes[2] = {2, 4095};
    int counted = 1;
};
inline PairArgs ReadPairArgs(int argc, char **argv) {
    PairArgs a;
    a.pairs = argc > 1 ? std::max(9, std::atoi(argv[1])) : 9;
    a.sizes[0] = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    a.sizes[1] = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4095;
    a.counted = argc > 4 ? std::max(0, std::atoi(argv[4])) : 1;
    return a;
}

// The study of each size, made once; each measurement runs on a copy.
class KeptStudies {
public:
    explicit KeptStudies(const int (&sizes)[2]) {
        for (int s = 0; s < 2; ++s)
            PrepareStudy(path(s), sizes[s]);
    }
    std::filesystem::path path(int s) const { return dirs_[static_cast<size_t>(s)].path().toStdString(); }

private:
    std::array<QTemporaryDir, 2> dirs_;
};

// The figures of one measuring process.
struct Run {
    bool ok = false;
    double openMs = 0, filledMs = 0, checkMs = 0;
    double openCpuMs = 0, filledCpuMs = 0, checkCpuMs = 0;
    double peakMiB = 0, addedMiB = 0;
};

// One measuring process on a copy of the study `kept` of `sheets` sheets,
// its line `tag` read back.
inline Run MeasureOnce(const char *tag, const std::filesystem::path &kept, int sheets) {
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdString());
    CopyFlushed(kept, folder);
    const ChildRun child =
        RunFresh({SelfPath(), kMeasureFlag, folder.string(), std::to_string(sheets)}, ChildOutput::ReadQuiet);
    Run r;
    std::istringstream in(child.out);
    for (std::string word; in >> word;) {
        if (word != tag)
            continue;
        long long open = 0, filled = 0, check = 0, openCpu = 0, filledCpu = 0, checkCpu = 0;
        long before = 0, after = 0;
        in >> open >> filled >> check >> before >> after >> openCpu >> filledCpu >> checkCpu;
        r.openMs = static_cast<double>(open) / 1000.0;
        r.filledMs = static_cast<double>(filled) / 1000.0;
        r.checkMs = static_cast<double>(check) / 1000.0;
        r.openCpuMs = static_cast<double>(openCpu) / 1000.0;
        r.filledCpuMs = static_cast<double>(filledCpu) / 1000.0;
        r.checkCpuMs = static_cast<double>(checkCpu) / 1000.0;
        r.peakMiB = static_cast<double>(after) / 1024.0;
        r.addedMiB = static_cast<double>(after - before) / 1024.0;
        r.ok = child.ok();
    }
    if (!r.ok)
        std::fprintf(stderr, "%d sheets: no figures (status %d): %s\n", sheets, child.status,
                     child.out.c_str());
    return r;
}

// The figures of every pair, per size (0 the small, 1 the large).
struct PairFigures {
    std::vector<double> open[2], filled[2], check[2], peak[2], added[2];
    std::vector<double> openCpu[2], filledCpu[2], checkCpu[2];
};

// `pairs` rounds of one measuring process of each size in turn (A B A B
// ...), so that the machine's load falls on both alike; false when one
// gave no figures.
inline bool MeasurePairs(const char *tag, const KeptStudies &kept, const PairArgs &a, PairFigures &f) {
    return TakingTurns(a.pairs, [&](int s) {
        const Run r = MeasureOnce(tag, kept.path(s), a.sizes[s]);
        if (!r.ok)
            return false;
        f.open[s].push_back(r.openMs);
        f.filled[s].push_back(r.filledMs);
        f.check[s].push_back(r.checkMs);
        f.openCpu[s].push_back(r.openCpuMs);
        f.filledCpu[s].push_back(r.filledCpuMs);
        f.checkCpu[s].push_back(r.checkCpuMs);
        f.peak[s].push_back(r.peakMiB);
        f.added[s].push_back(r.addedMiB);
        return true;
    });
}

// The figures of each size: the medians of the wall and CPU times, the
// peak memory and what the window added to it.
inline void PrintMedians(const PairArgs &a, const PairFigures &f, const char *open, const char *filled) {
    std::printf("%8s %20s %20s %20s %12s %12s\n", "sheets", open, filled, "check [ms] (CPU)", "VmHWM [MiB]",
                "window adds");
    const auto both = [](const std::vector<double> &wall, const std::vector<double> &cpu) {
        return Fig(Median(wall), 1) + " (" + Fig(Median(cpu), 1) + ")";
    };
    for (int s = 0; s < 2; ++s)
        std::printf("%8d %20s %20s %20s %12s %12s\n", a.sizes[s], both(f.open[s], f.openCpu[s]).c_str(),
                    both(f.filled[s], f.filledCpu[s]).c_str(), both(f.check[s], f.checkCpu[s]).c_str(),
                    Fig(Median(f.peak[s]), 1).c_str(), Fig(Median(f.added[s]), 1).c_str());
}

// The instructions of the three dumps (in the order made) of one measuring
// run under callgrind on a copy of `kept` (0 where one cannot be told).
// With `keepAs` and TERVAN_BENCH_KEEP_CALLGRIND naming a folder, the dumps
// are kept there for a look at where the instructions go
// (callgrind_annotate), as <keepAs>-<sheets>-<run>-<part>.callgrind.
// `more` are passed to the measuring process after the size.
inline std::array<double, 3> CallgrindDumps(const std::string &valgrind, const std::filesystem::path &kept,
                                            int sheets, const char *keepAs = nullptr,
                                            const std::array<const char *, 3> &parts = {},
                                            const std::vector<std::string> &more = {}) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    CopyFlushed(kept, folder);
    QTemporaryDir outDir;
    const std::string out = outDir.path().toStdString() + "/callgrind";
    std::vector<std::string> args = {
        valgrind,          "--tool=callgrind", "--instr-atstart=no",    "--callgrind-out-file=" + out,
        "--dump-instr=no", "--dump-line=no",   "--compress-strings=no", SelfPath(),
        kMeasureFlag,      folder.string(),    std::to_string(sheets)};
    args.insert(args.end(), more.begin(), more.end());
    RunFresh(args, ChildOutput::Dropped);
    const char *keep = keepAs ? std::getenv("TERVAN_BENCH_KEEP_CALLGRIND") : nullptr;
    static int run = 0;
    if (keep && *keep)
        ++run;
    std::array<double, 3> counts{};
    for (size_t k = 0; k < counts.size(); ++k) {
        const std::string dump = out + "." + std::to_string(k + 1);
        if (keep && *keep && fs::exists(dump))
            fs::copy_file(dump,
                          fs::path(keep) / (std::string(keepAs) + "-" + std::to_string(sheets) + "-" +
                                            std::to_string(run) + "-" + parts[k] + ".callgrind"),
                          fs::copy_options::overwrite_existing);
        counts[k] = CallgrindCount(dump);
    }
    return counts;
}

// The instructions of the three dumps of `a.counted` runs of each size
// under callgrind: [size][dump][run].
using CountedDumps = std::array<std::array<std::vector<double>, 3>, 2>;
inline CountedDumps CountPairs(const std::string &valgrind, const KeptStudies &kept, const PairArgs &a,
                               const char *keepAs = nullptr, const std::array<const char *, 3> &parts = {}) {
    CountedDumps counted;
    for (int i = 0; i < a.counted; ++i)
        for (int s = 0; s < 2; ++s) {
            const std::array<double, 3> c = CallgrindDumps(valgrind, kept.path(s), a.sizes[s], keepAs, parts);
            for (size_t k = 0; k < c.size(); ++k)
                counted[static_cast<size_t>(s)][k].push_back(c[k]);
        }
    return counted;
}

} // namespace tervan::bench
