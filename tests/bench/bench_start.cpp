// Speed of the cold start: the main program from its launch until its main
// window waits for input, beside a bare Qt window with one edit box that
// this benchmark builds itself (the same QApplication, the same offscreen
// screen).  Each start is a fresh process; the two kinds take turns, so
// that the machine's load falls on both alike.  Printed: the median time to
// idle of each, their ratio, the peak memory (VmHWM) of each and its ratio,
// the shared libraries each has loaded, and once the very first start,
// which seeds the program folder.
// Usage: tervan_bench_start [runs] [program]   (median of the runs, default 15)
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

using tervan::bench::Fig;

namespace {

constexpr const char *kBareFlag = "--bare-window";

// The bare window: one edit box, shown, then the event loop.
int RunBareWindow(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bare"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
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
    int libraries = 0;
};

// Runs `args` in a fresh process and reads the probe's line.
Start RunOnce(const std::vector<std::string> &args) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    const long long launched = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // the offscreen platform's warnings are no figures
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Start s;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word != "idle")
            continue;
        long long idleNs = 0;
        long peakKiB = 0;
        in >> idleNs >> peakKiB >> s.libraries;
        if (peakKiB <= 0)
            peakKiB = usage.ru_maxrss;
        s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        s.ms = static_cast<double>(idleNs - launched) / 1e6;
        s.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    }
    if (!s.ok)
        std::fprintf(stderr, "%s: no idle report (status %d): %s\n", args[0].c_str(), status, text.c_str());
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kBareFlag) == 0)
            return RunBareWindow(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string program = argc > 2 ? argv[2] : TERVAN_PROGRAM;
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

    std::vector<double> bareMs, mainMs, bareMiB, mainMiB;
    int bareLibs = 0, mainLibs = 0;
    for (int i = 0; i < runs; ++i) {
        const Start b = RunOnce(bare);
        const Start m = RunOnce(main);
        if (!b.ok || !m.ok)
            return 1;
        bareMs.push_back(b.ms);
        mainMs.push_back(m.ms);
        bareMiB.push_back(b.peakMiB);
        mainMiB.push_back(m.peakMiB);
        bareLibs = b.libraries;
        mainLibs = m.libraries;
    }
    const double bm = Median(bareMs), mm = Median(mainMs);
    const double bp = Median(bareMiB), mp = Median(mainMiB);
    std::printf("start to idle, median of %d fresh processes each (offscreen)\n", runs);
    std::printf("  bare window (one edit box)  %8s ms   peak %6s MiB   %3d libraries\n", Fig(bm, 1).c_str(),
                Fig(bp, 1).c_str(), bareLibs);
    std::printf("  tervanel main window        %8s ms   peak %6s MiB   %3d libraries\n", Fig(mm, 1).c_str(),
                Fig(mp, 1).c_str(), mainLibs);
    std::printf("  ratio                       %8sx         %6sx\n", Fig(bm > 0 ? mm / bm : 0.0, 2).c_str(),
                Fig(bp > 0 ? mp / bp : 0.0, 2).c_str());
    std::printf("  first start (seeds the program folder)  %8s ms   peak %6s MiB\n", Fig(first.ms, 1).c_str(),
                Fig(first.peakMiB, 1).c_str());
    return 0;
}
