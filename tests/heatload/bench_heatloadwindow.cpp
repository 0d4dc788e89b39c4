// Speed figures of the rooms' window (not a test): «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ»
// opened as the main window's command opens it (FrmHeatLoad::Open: the
// rooms' file and the constructions read, the loads worked out, the window
// shown) until its figures are painted and it waits for input, on a
// building of two rooms and on one of a room for each of the largest
// study's 32.760 bodies.  Each opening in a fresh process, the two sizes
// taking turns (A B A B ...), so that the machine's load falls on both
// alike.  Printed: the median wall and CPU time of each, the median of the
// pairs' ratios against the aim of 3× and whether it is met, the load
// average before and after, and, when valgrind is installed, the
// instructions of the opening (callgrind, instrumented only around it).
// Prints, never passes or fails.
//   tervan_bench_heatloadwindow [pairs [large rooms [counted]]]
//   (pairs at least 9, default 9; counted: instruction-counted runs of each
//   size, default 1, 0: none)
// For a profiler: `--write <folder> <rooms>` leaves the rooms' file in
// <folder>, `--open <folder>` opens the window on it once.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/processmemory.h"
#include "heatload/frmheatload.h"
#include "heatload/roomsfile.h"
#include "platform/desktop.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/freshprocess.h"
#include "tests/heatload/benchrooms.h"

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

constexpr const char *kTag = "heatload";

// Installed on the application, tells once when the building's total is
// painted with its figures.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QWidget *)> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && painted_ && o->objectName() == QLatin1String("LblBuildingTotal") &&
            !static_cast<QLabel *>(o)->text().isEmpty()) {
            auto painted = std::move(painted_);
            painted_ = nullptr;
            painted(static_cast<QWidget *>(o)->window());
        }
        return false;
    }

private:
    std::function<void(QWidget *)> painted_;
};

// One opening, in this process: prints "heatload <wall µs> <CPU µs>" from
// the command until the building's total is painted with its figures and
// the window waits for input.
int Open(int argc, char **argv, const fs::path &folder) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double wallMs = -1, cpuMs = -1;
    Stopwatch clock;
    PaintWatch watch([&](QWidget *w) {
        WhenFree([&, w] {
            wallMs = clock.wallMs();
            cpuMs = clock.cpuMs();
            CountTo("open");
            static_cast<QDialog *>(w)->reject();
        });
    });
    app.installEventFilter(&watch);
    CountFrom();
    clock.restart();
    FrmHeatLoad::Open(nullptr, folder, SystemSeparators()); // returns when the window closes
    app.removeEventFilter(&watch);
    if (wallMs < 0) {
        std::fprintf(stderr, "the window showed no figures\n");
        return 1;
    }
    std::printf("%s %lld %lld\n", kTag, static_cast<long long>(wallMs * 1000),
                static_cast<long long>(cpuMs * 1000));
    return 0;
}

struct Opened {
    bool ok = false;
    double wallMs = 0, cpuMs = 0;
};

Opened OpenFresh(const fs::path &folder) {
    const ChildRun run = RunFresh({SelfPath(), "--open", folder.string()}, ChildOutput::ReadQuiet);
    Opened o;
    std::istringstream in(run.out);
    for (std::string word; in >> word;)
        if (word == kTag) {
            long long wall = 0, cpu = 0;
            in >> wall >> cpu;
            o.wallMs = static_cast<double>(wall) / 1000.0;
            o.cpuMs = static_cast<double>(cpu) / 1000.0;
            o.ok = run.ok();
        }
    return o;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return Open(argc, argv, argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        fs::create_directories(argv[2]);
        return WriteRooms(argv[2], BenchRooms(std::atoi(argv[3]))) ? 1 : 0;
    }
    const int pairs = argc > 1 ? std::max(9, std::atoi(argv[1])) : 9;
    const int sizes[2] = {2, argc > 2 ? std::max(1, std::atoi(argv[2])) : kLargestStudyRooms};
    const int counted = argc > 3 ? std::max(0, std::atoi(argv[3])) : 1;

    QTemporaryDir dirs[2];
    for (int s = 0; s < 2; ++s)
        if (!dirs[s].isValid() || WriteRooms(dirs[s].path().toStdString(), BenchRooms(sizes[s]))) {
            std::printf("the rooms' file of %d rooms was not written\n", sizes[s]);
            return 1;
        }
    const auto folder = [&](int s) { return fs::path(dirs[s].path().toStdString()); };

    std::printf("rooms' window «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ» opened until its figures are shown and it waits,\n"
                "a fresh process each, %d and %d rooms taking turns, median of %d pairs\n",
                sizes[0], sizes[1], pairs);
    std::printf("load average before: %s\n", LoadAverage(3).c_str());
    std::vector<double> wall[2], cpu[2];
    const bool opened = TakingTurns(pairs, [&](int s) {
        const Opened o = OpenFresh(folder(s));
        if (!o.ok) {
            std::printf("the window did not open on %d rooms\n", sizes[s]);
            return false;
        }
        wall[s].push_back(o.wallMs);
        cpu[s].push_back(o.cpuMs);
        return true;
    });
    if (!opened)
        return 1;
    std::printf("load average after:  %s\n", LoadAverage(3).c_str());
    std::printf("%8s %14s %14s\n", "rooms", "wall [ms]", "CPU [ms]");
    for (int s = 0; s < 2; ++s)
        std::printf("%8d %14s %14s\n", sizes[s], Fig(Median(wall[s]), 1).c_str(),
                    Fig(Median(cpu[s]), 1).c_str());
    std::printf("\nagainst the aim (%d/%d rooms, median of the pairs' ratios)\n", sizes[1], sizes[0]);
    PrintAgainstAim("until its figures are shown", wall, cpu, 3);
    std::fflush(stdout);

    const std::string valgrind = counted > 0 ? FindValgrind() : std::string();
    if (valgrind.empty())
        return 0;
    std::vector<double> ins[2];
    for (int i = 0; i < counted; ++i)
        for (int s = 0; s < 2; ++s) {
            QTemporaryDir out;
            const std::string file = out.path().toStdString() + "/callgrind";
            RunFresh({valgrind, "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + file,
                      "--dump-instr=no", "--dump-line=no", SelfPath(), "--open", folder(s).string()},
                     ChildOutput::Dropped);
            ins[s].push_back(CallgrindCount(file + ".1"));
        }
    const double lo = Median(ins[0]), hi = Median(ins[1]);
    std::printf("\ninstructions of the opening (callgrind, every thread), median of %d run%s each\n", counted,
                counted == 1 ? "" : "s");
    std::printf("%8d rooms %10s M\n%8d rooms %10s M\n  ratio %sx\n", sizes[0], Fig(lo / 1e6, 1).c_str(),
                sizes[1], Fig(hi / 1e6, 1).c_str(), Fig(lo > 0 ? hi / lo : 0, 2).c_str());
    return 0;
}
