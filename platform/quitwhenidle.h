// The start benchmark's probe: a program started with `--quit-when-idle`
// prints, once its event loop first waits for input, the moment (the
// monotonic clock, nanoseconds), its peak memory, the number of shared
// libraries it has loaded, its private (anonymous) memory and the size in
// pixels of its largest shown window, then quits.  Without the flag nothing
// happens.  Header only and Qt Gui only, so that the benchmark's bare window
// uses the very same probe without the program's libraries.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "platform/startarguments.h"

namespace tervan {

// Peak resident memory of this process in KiB (VmHWM), 0 when unknown.
inline long PeakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Private (anonymous) resident memory of this process in KiB (RssAnon), 0
// when unknown.
inline long PrivateMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::strtol(line.c_str() + 8, nullptr, 10);
    return 0;
}

// Shared libraries mapped into this process.
inline int LoadedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libs;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libs.insert(line.substr(slash));
    }
    return static_cast<int>(libs.size());
}

// The pixel size of the largest shown top-level window: what its window
// surface holds.
inline QSize LargestShownWindow() {
    QSize largest;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        const QSize pixels = window->size() * window->devicePixelRatio();
        if (pixels.width() * pixels.height() > largest.width() * largest.height())
            largest = pixels;
    }
    return largest;
}

inline bool QuitWhenIdleAsked(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kQuitWhenIdleFlag) == 0)
            return true;
    return false;
}

// Call before the event loop runs.
inline void ArmQuitWhenIdle(int argc, char **argv) {
    if (!QuitWhenIdleAsked(argc, argv))
        return;
    QTimer::singleShot(0, [] {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
            [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
                const QSize window = LargestShownWindow();
                std::printf("idle %lld %ld %d %ld %d %d\n", ns, PeakMemoryKiB(), LoadedLibraries(),
                            PrivateMemoryKiB(), window.width(), window.height());
                std::fflush(stdout);
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    });
}

} // namespace tervan
