#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/programfolder.h"

namespace tervan {

namespace {
QSize screenOverride;
double waitScale = 1.0;
} // namespace

QSize ScreenPixels() {
    if (screenOverride.isValid())
        return screenOverride;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize(1024, 768);
}

void SetScreenPixelsForTest(QSize size) {
    screenOverride = size;
}

void WaitSeconds(double seconds) {
    const double ms = seconds * waitScale * 1000.0;
    if (!QCoreApplication::instance()) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        return;
    }
    // Pending events first, so that even a wait of 0 lets the window repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!(ms >= 1.0))
        return; // also NaN
    // A local loop that sleeps until its timer (a monotonic one) fires; the
    // user's clicks and keys stay queued until the wait is over.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::min(ms, 24.0 * 3600.0 * 1000.0)));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SetWaitScaleForTest(double scale) {
    waitScale = scale;
}

Separators SeparatorsFromLocale(const QLocale &locale) {
    if (locale.language() == QLocale::C)
        return kGreekSeparators;
    const QString sample = locale.toString(5000.0f / 2.0f, 'f', 1);
    return CaptureSeparators(sample.toStdString());
}

Separators SystemSeparators() {
    return SeparatorsFromLocale(QLocale::system());
}

void OpenUserManual() {
    OpenUserManual(InstalledDataDir());
}

void OpenUserManual(const std::filesystem::path &dataDir) {
    const std::filesystem::path manual = std::filesystem::absolute(dataDir / "TH.pdf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(manual, ec))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
}

} // namespace tervan
