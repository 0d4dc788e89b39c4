// Speed of the open of a study from the study list as a user meets it: a
// fresh process for each measurement starts the real main window in a
// program folder whose study list holds the study set the program saved
// (tests/bench/benchsheets.h: eight varied bodies a sheet), clicks its
// open command, chooses the set and clicks OK.  Two rows:
//  - the first open: the open in a program just started;
//  - the second open: the set opened once (not timed), then at once again
//    from the list, as a user who opens a study and then another or the
//    same one again: what the earlier open left for later is met here.
// Timed: the click of OK until the window shows the study's first sheet
// and waits for input, with the process's CPU time beside (every
// thread's).  The two study sizes take turns (A B A B ...), so that the
// machine's load falls on both alike.
// Printed: the median of each, the median of the pairs' ratios against the
// aim, the load average before and after, and, when valgrind is installed,
// the instructions of the open (callgrind, instrumented only around it).
// Usage: tervan_bench_studyopen [pairs] [small] [large] [counted]
//        (pairs at least 9, default 9; sizes default 2 4095 sheets;
//        instruction-counted runs of each size and row, default 1, 0: none)
// Alone, `--prepare <folder> <sheets>` makes the program folder and
// `--measure <copy of folder> <sheets> [second]` times one open, the first
// or the second (for a profiler).
// With TERVAN_BENCH_KEEP_CALLGRIND naming a folder, the counted runs'
// callgrind files are kept there (studyopen-<sheets>-<run>-open.callgrind,
// studyopen2-... for the second open).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/study/study.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "sheets/frmtervan.h"
#include "sheets/studyfiles.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/unaskedwindows.h"
#include "tests/bench/freshprocess.h"
#include "tests/bench/freshwindow.h"
#include "tests/bench/studylist.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

constexpr const char *kTag = "studyopen";

// A program folder as a user has it after an earlier run saved the study
// of `sheets` sheets and ended: the pipes, categories and designer files,
// no study left in the work files, and the set in the study list.
void PrepareListFolder(const fs::path &folder, int sheets) {
    fs::create_directories(folder);
    detail::StartFolder(folder, TERVAN_SEED_DIR);
    CopyBenchStudySet(StudyFolder(folder), sheets);
}

// The name the study list shows for the set of the study folder.
QString SetName(const fs::path &folder) {
    return QString::fromStdString(fs::path(StudyFileFor(folder, kBenchStudyName)).filename().string());
}

// ---- the measured process ----

// Which open of the measuring process is timed.
enum class Row { First, Second };
constexpr const char *kSecondFlag = "second";

// Opens the set named `name` from the study list of the main window `w`:
// its open command clicked, the set chosen and OK clicked (`atOk` runs
// just before).  Returns once the event loop waits again; false when the
// set is not in the list or the window does not show its first sheet.
bool OpenFromList(FrmTervan &w, const QString &name, int sheets, const std::function<void()> &atOk) {
    auto *open = w.findChild<QPushButton *>(QStringLiteral("CmdOpen"));
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    auto *number = w.findChild<QLineEdit *>(QStringLiteral("Txta_a"));
    if (!open || !grid || !number) {
        std::fprintf(stderr, "the main window's controls were not found\n");
        return false;
    }
    bool chosen = false;
    test::onModalNamed(QStringLiteral("FrmOpenSave_M"), [&](QWidget *list) {
        if (!SelectInStudyList(list, name)) {
            test::closeModal(list);
            return;
        }
        chosen = true;
        atOk();
        test::clickButton(list, QStringLiteral("CmdOpenSave"));
    });
    open->click(); // returns once the list is closed and the study opened
    UntilFree();
    if (!chosen) {
        std::fprintf(stderr, "%d sheets: the set is not in the study list\n", sheets);
        return false;
    }
    // its figures: the first sheet on screen, its bodies in the grid
    if (number->text() != QStringLiteral("1") || grid->lastDataRow() < kBodies) {
        std::fprintf(stderr, "%d sheets: the open shows sheet «%s», %d rows\n", sheets,
                     qPrintable(number->text()), grid->lastDataRow());
        return false;
    }
    return true;
}

// One timed open of the set in the program folder `folder` of `sheets`
// sheets (the second row: after an open of it not timed); prints
// "studyopen <wall µs> <CPU µs>" and leaves.
int Measure(int argc, char **argv, const fs::path &folder, int sheets, Row row) {
    tervan::KeepFreedMemory(); // as both programs do
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
#ifdef TERVAN_CALLGRIND
    // the open's progress comes after a second of the clock, which valgrind
    // stretches many times over: counted, the open runs without it
    if (RUNNING_ON_VALGRIND)
        SetOpenProgressDelayForTest(3600 * 1000);
#endif
    StartedMainWindow main(folder);
    FrmTervan &w = main.window();
    // the study list and the open's progress (a user waits through it) only
    UnaskedWindows watch({QStringLiteral("FrmOpenSave_M"), QStringLiteral("DlgOpenProgress")});
    const QString name = SetName(folder);
    if (row == Row::Second && !OpenFromList(w, name, sheets, [] {}))
        return 1;
    Timing timing;
    const bool opened = OpenFromList(w, name, sheets, [&] {
        CountFrom();
        timing.start();
    });
    timing.openMs = Ms(timing.clock);
    timing.openCpuMs = timing.cpuSoFar();
    CountTo("open");
    if (!opened)
        return 1;
    if (watch.unexpected) {
        std::fprintf(stderr, "%d sheets: a window came up\n", sheets);
        return 1;
    }
    const auto us = [](double ms) { return static_cast<long long>(ms * 1000); };
    std::printf("%s %lld %lld\n", kTag, us(timing.openMs), us(timing.openCpuMs));
    std::fflush(stdout);
    std::_Exit(0); // without the exit's question: the folder goes with the run
}

// ---- the benchmark ----

struct Once {
    bool ok = false;
    double wallMs = 0, cpuMs = 0;
};

// One measuring process on a copy of the program folder `kept`.
Once MeasureOnce(const fs::path &kept, int sheets, Row row) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    CopyFlushed(kept, folder);
    std::vector<std::string> args = {SelfPath(), kMeasureFlag, folder.string(), std::to_string(sheets)};
    if (row == Row::Second)
        args.emplace_back(kSecondFlag);
    const ChildRun child = RunFresh(args, ChildOutput::ReadQuiet);
    Once r;
    std::istringstream in(child.out);
    for (std::string word; in >> word;) {
        if (word != kTag)
            continue;
        long long wall = 0, cpu = 0;
        in >> wall >> cpu;
        r.wallMs = static_cast<double>(wall) / 1000.0;
        r.cpuMs = static_cast<double>(cpu) / 1000.0;
        r.ok = child.ok();
    }
    if (!r.ok)
        std::fprintf(stderr, "%d sheets: no figures (status %d): %s\n", sheets, child.status,
                     child.out.c_str());
    return r;
}

struct RowOf {
    Row row;
    const char *what;   // the line against the aim
    const char *keepAs; // the kept callgrind files' name
};
constexpr std::array<RowOf, 2> kRows = {{{Row::First, "first open, until its figures", kTag},
                                         {Row::Second, "second open, until its figures", "studyopen2"}}};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], kMeasureFlag) == 0) {
        const Row row = argc == 5 && std::strcmp(argv[4], kSecondFlag) == 0 ? Row::Second : Row::First;
        return Measure(argc, argv, fs::path(argv[2]), std::atoi(argv[3]), row);
    }
    if (argc == 4 && std::strcmp(argv[1], kPrepareFlag) == 0) {
        PrepareListFolder(fs::path(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    const PairArgs a = ReadPairArgs(argc, argv);
    const int small = a.sizes[0], large = a.sizes[1];

    QCoreApplication app(argc, argv); // for the temporary folders
    std::array<QTemporaryDir, 2> kept;
    for (int s = 0; s < 2; ++s)
        PrepareListFolder(fs::path(kept[static_cast<size_t>(s)].path().toStdString()), a.sizes[s]);
    const auto keptPath = [&](int s) { return fs::path(kept[static_cast<size_t>(s)].path().toStdString()); };

    std::printf("open from the study list through the main window, a fresh process each, the set saved\n"
                "by the program (%d bodies a sheet), %d and %d sheets taking turns, median of %d pairs;\n"
                "the second open: the set opened once, then at once again from the list, the second timed\n",
                kBodies, small, large, a.pairs);
    std::printf("load average before: %s\n", LoadAverage(3).c_str());
    std::vector<double> wall[2][2], cpu[2][2]; // [row][size]
    for (int s = 0; s < 2; ++s)                // the files read once before the first pair
        if (!MeasureOnce(keptPath(s), a.sizes[s], Row::First).ok)
            return 1;
    for (int i = 0; i < a.pairs; ++i)
        for (size_t k = 0; k < kRows.size(); ++k)
            for (int s = 0; s < 2; ++s) {
                const Once r = MeasureOnce(keptPath(s), a.sizes[s], kRows[k].row);
                if (!r.ok)
                    return 1;
                wall[k][s].push_back(r.wallMs);
                cpu[k][s].push_back(r.cpuMs);
            }
    std::printf("load average after:  %s\n", LoadAverage(3).c_str());
    std::printf("(from the click of OK on the chosen study until the window shows its first sheet and\n"
                " waits for input; CPU: every thread's)\n");
    std::printf("%8s %24s %24s\n", "sheets", "first open [ms] (CPU)", "second open [ms] (CPU)");
    const auto both = [](const std::vector<double> &w, const std::vector<double> &c) {
        return Fig(Median(w), 1) + " (" + Fig(Median(c), 1) + ")";
    };
    for (int s = 0; s < 2; ++s)
        std::printf("%8d %24s %24s\n", a.sizes[s], both(wall[0][s], cpu[0][s]).c_str(),
                    both(wall[1][s], cpu[1][s]).c_str());
    std::printf("\nagainst the aim (%d/%d sheets, median of the pairs' ratios)\n", large, small);
    for (size_t k = 0; k < kRows.size(); ++k)
        PrintAgainstAim(kRows[k].what, wall[k], cpu[k], 3);
    std::fflush(stdout);

    const std::string valgrind = a.counted > 0 ? FindValgrind() : std::string();
    if (a.counted > 0 && !valgrind.empty()) {
        std::vector<double> ins[2][2];
        for (int i = 0; i < a.counted; ++i)
            for (size_t k = 0; k < kRows.size(); ++k)
                for (int s = 0; s < 2; ++s) {
                    std::vector<std::string> more;
                    if (kRows[k].row == Row::Second)
                        more.emplace_back(kSecondFlag);
                    ins[k][s].push_back(CallgrindDumps(valgrind, keptPath(s), a.sizes[s], kRows[k].keepAs,
                                                       {"open", "", ""}, more)[0]);
                }
        std::printf("\ninstructions of the timed open (callgrind, every thread), median of %d run%s each\n",
                    a.counted, a.counted == 1 ? "" : "s");
        std::printf("%8s %16s %16s\n", "sheets", "first open", "second open");
        for (int s = 0; s < 2; ++s)
            std::printf("%8d %14s M %14s M\n", a.sizes[s], Fig(Median(ins[0][s]) / 1e6, 1).c_str(),
                        Fig(Median(ins[1][s]) / 1e6, 1).c_str());
        const auto ratio = [&](size_t k) {
            const double lo = Median(ins[k][0]);
            return Fig(lo > 0 ? Median(ins[k][1]) / lo : 0, 2) + "x";
        };
        std::printf("%8s %16s %16s\n", "", ratio(0).c_str(), ratio(1).c_str());
    }
    return 0;
}
