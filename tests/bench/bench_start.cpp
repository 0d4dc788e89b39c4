// Speed of the cold start: the main program from its launch until its main
// window waits for input, beside a bare Qt window with one edit box that
// this benchmark builds itself (the same QApplication, the same offscreen
// screen).  Each start is a fresh process; the two kinds take turns, so
// that the machine's load falls on both alike.  Printed: the median time to
// idle of each, their ratio, the peak memory (VmHWM) and the private
// (anonymous) memory at idle of each with their ratios, the shared
// libraries each has loaded, and once the very first start, which seeds the
// program folder.  A window's surface (its pixels, four bytes each) lies in
// private memory on the offscreen screen, so the bare window is also started
// at the main window's size: the private memory beside that one is what the
// program holds beyond the pixels of the window it shows.  When valgrind is installed, the instructions each
// runs until its first idle (callgrind, the count dumped as the probe quits), the median of `counted` runs of
// each. Usage: tervan_bench_start [runs] [program] [counted]
//        (median of the runs, default 15; counted runs default 7, 0: none)
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/quitwhenidle.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/freshprocess.h"

using namespace tervan::bench;

namespace {

constexpr const char *kBareFlag = "--bare-window";
constexpr const char *kSizeFlag = "--bare-size"; // followed by width and height

// The bare window: one edit box, shown, then the event loop; at its own size,
// or at the size given after `--bare-size`.
int RunBareWindow(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bare"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    for (int i = 1; i + 2 < argc; ++i)
        if (std::strcmp(argv[i], kSizeFlag) == 0)
            window.resize(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
    window.show();
    tervan::ArmQuitWhenIdle(argc, argv);
    return QApplication::exec();
}

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
    bool ok = false;
    double ms = 0; // launch to idle
    double peakMiB = 0;
    double privateMiB = 0; // anonymous memory at idle
    int libraries = 0;
    int width = 0, height = 0; // its largest window, in pixels
};

// Runs `args` in a fresh process and reads the probe's line.
Start RunOnce(const std::vector<std::string> &args) {
    const long long launched = NowNs();
    const ChildRun child = RunFresh(args, ChildOutput::ReadQuiet);
    Start s;
    std::istringstream in(child.out);
    for (std::string word; in >> word;) {
        if (word != "idle")
            continue;
        long long idleNs = 0;
        long peakKiB = 0, privateKiB = 0;
        in >> idleNs >> peakKiB >> s.libraries >> privateKiB >> s.width >> s.height;
        if (peakKiB <= 0)
            peakKiB = child.usage.ru_maxrss;
        s.ok = child.ok();
        s.ms = static_cast<double>(idleNs - launched) / 1e6;
        s.peakMiB = static_cast<double>(peakKiB) / 1024.0;
        s.privateMiB = static_cast<double>(privateKiB) / 1024.0;
    }
    if (!s.ok)
        std::fprintf(stderr, "%s: no idle report (status %d): %s\n", args[0].c_str(), child.status,
                     child.out.c_str());
    return s;
}

// Instructions `args` runs until its first idle: callgrind dumps its count
// as the probe asks the application to quit.  0 when it cannot be told.
double InstructionsToIdle(const std::string &valgrind, const std::string &folder,
                          std::vector<std::string> args) {
    static int n = 0;
    const std::string out = folder + "/callgrind." + std::to_string(++n);
    args.insert(args.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out,
                               "--dump-before=QCoreApplication::quit*", "--dump-instr=no", "--dump-line=no",
                               "--compress-strings=no"});
    RunFresh(args, ChildOutput::Dropped);
    // the dump made before the quit: "<out>.1"
    const double count = CallgrindCount(out + ".1");
    std::remove((out + ".1").c_str());
    std::remove(out.c_str());
    return count;
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kBareFlag) == 0)
            return RunBareWindow(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string program = argc > 2 && argv[2][0] != '\0' ? argv[2] : TERVAN_PROGRAM;
    const int counted = argc > 3 ? std::max(0, std::atoi(argv[3])) : 7;
    const std::string self = [&] {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv[0]);
    }();

    // a screen of the size the layout asks for, and an empty program folder
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string root = dir.path().toStdString();
    const std::string screen = root + "/screen.json";
    std::ofstream(screen) << R"({"screens":[{"name":"bench","x":0,"y":0,"width":1280,"height":1024,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("LC_ALL", "el_GR.UTF-8", 0);

    const std::vector<std::string> bare{self, kBareFlag, tervan::kQuitWhenIdleFlag};
    const std::vector<std::string> main{program, tervan::kQuitWhenIdleFlag};

    // the very first start seeds the program folder
    const Start first = RunOnce(main);
    if (!first.ok)
        return 1;
    RunOnce(bare); // warm the page cache alike
    const std::vector<std::string> sized{self,
                                         kBareFlag,
                                         kSizeFlag,
                                         std::to_string(first.width),
                                         std::to_string(first.height),
                                         tervan::kQuitWhenIdleFlag};

    std::vector<double> bareMs, mainMs, bareMiB, mainMiB, barePrivate, mainPrivate, sizedPrivate;
    int bareLibs = 0, mainLibs = 0, bareWidth = 0, bareHeight = 0, sizedWidth = 0, sizedHeight = 0;
    for (int i = 0; i < runs; ++i) {
        const Start b = RunOnce(bare);
        const Start z = RunOnce(sized);
        const Start m = RunOnce(main);
        if (!b.ok || !z.ok || !m.ok)
            return 1;
        sizedPrivate.push_back(z.privateMiB);
        bareWidth = b.width;
        bareHeight = b.height;
        sizedWidth = z.width;
        sizedHeight = z.height;
        bareMs.push_back(b.ms);
        mainMs.push_back(m.ms);
        bareMiB.push_back(b.peakMiB);
        mainMiB.push_back(m.peakMiB);
        barePrivate.push_back(b.privateMiB);
        mainPrivate.push_back(m.privateMiB);
        bareLibs = b.libraries;
        mainLibs = m.libraries;
    }
    const double bm = Median(bareMs), mm = Median(mainMs);
    const double bp = Median(bareMiB), mp = Median(mainMiB);
    const double ba = Median(barePrivate), ma = Median(mainPrivate), za = Median(sizedPrivate);
    const auto ratio = [](double a, double b) { return Fig(b > 0 ? a / b : 0.0, 2); };
    std::printf("start to idle, median of %d fresh processes each (offscreen)\n", runs);
    std::printf("  %-28s %9s %12s %15s %10s\n", "", "idle [ms]", "peak [MiB]", "private [MiB]", "libraries");
    std::printf("  %-28s %9s %12s %15s %10d\n", "bare window (one edit box)", Fig(bm, 1).c_str(),
                Fig(bp, 1).c_str(), Fig(ba, 1).c_str(), bareLibs);
    std::printf("  %-28s %9s %12s %15s %10d\n", "tervanel main window", Fig(mm, 1).c_str(),
                Fig(mp, 1).c_str(), Fig(ma, 1).c_str(), mainLibs);
    std::printf("  %-28s %8sx %11sx %14sx   (aim: private <= 1.5x)\n", "ratio", ratio(mm, bm).c_str(),
                ratio(mp, bp).c_str(), ratio(ma, ba).c_str());
    std::printf("  windows [pixels]: bare %dx%d, main %dx%d; surface of the main window %s MiB\n", bareWidth,
                bareHeight, first.width, first.height,
                Fig(4.0 * first.width * first.height / (1024.0 * 1024.0), 2).c_str());
    std::printf("  %-28s %9s %12s %15s   (%dx%d)\n", "bare window, main's size", "", "", Fig(za, 1).c_str(),
                sizedWidth, sizedHeight);
    std::printf("  %-28s %9s %12s %14sx   (aim: private <= 1.5x, pixels alike)\n", "ratio to it", "", "",
                ratio(ma, za).c_str());
    std::printf("  first start (seeds the program folder)  %8s ms   peak %6s MiB\n", Fig(first.ms, 1).c_str(),
                Fig(first.peakMiB, 1).c_str());
    std::fflush(stdout);

    const std::string valgrind = counted > 0 ? FindValgrind() : std::string();
    if (counted > 0 && valgrind.empty()) {
        std::printf("instructions to idle: valgrind is not installed\n");
        return 0;
    }
    if (counted == 0)
        return 0;
    std::vector<double> bareIns, mainIns;
    for (int i = 0; i < counted; ++i) {
        bareIns.push_back(InstructionsToIdle(valgrind, root, bare));
        mainIns.push_back(InstructionsToIdle(valgrind, root, main));
        if (bareIns.back() <= 0 || mainIns.back() <= 0) {
            std::fprintf(stderr, "callgrind gave no count\n");
            return 1;
        }
    }
    const double bi = Median(bareIns) / 1e6, mi = Median(mainIns) / 1e6;
    std::printf("instructions to idle (callgrind), median of %d runs each\n", counted);
    std::printf("  bare window (one edit box)  %8s M\n", Fig(bi, 1).c_str());
    std::printf("  tervanel main window        %8s M   (aim <= 110 M)\n", Fig(mi, 1).c_str());
    std::printf("  ratio                       %8sx\n", ratio(mi, bi).c_str());
    return 0;
}
