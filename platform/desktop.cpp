#include "platform/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/messagebox.h"
#include "platform/programfolder.h"

namespace tervan {

namespace {
QSize screenOverride;
double waitScale = 1.0;
ManualViewer manualViewerOverride;

// The desktop's viewer.
void DesktopManualViewer(const QString &manual, const std::function<void()> &failed) {
    const QString platform = QGuiApplication::platformName();
    const bool display = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (display && !xdgOpen.isEmpty()) {
        ShowWithXdgOpen(xdgOpen, manual, failed);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        failed();
}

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
    const auto failed = [manual] {
        // over the window the user works in when the answer comes
        ShowMessage(QApplication::activeWindow(), QStringLiteral("... ΕΓΧΕΙΡΙΔΙΟ ΧΡΗΣΗΣ ..."),
                    ManualNotShownText(manual), MsgIcon::Information, MsgButtons::Ok);
    };
    const ManualViewer viewer = manualViewerOverride ? manualViewerOverride : DesktopManualViewer;
    viewer(QString::fromStdString(manual.string()), failed);
}

void ShowWithXdgOpen(const QString &xdgOpen, const QString &file, const std::function<void()> &failed) {
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({file});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed();
    });
    process->start();
}

QString ManualNotShownText(const std::filesystem::path &manual) {
    return QStringLiteral("Δεν βρέθηκε πρόγραμμα για την προβολή του εγχειριδίου.\r"
                          "Το εγχειρίδιο βρίσκεται στο:\r%1")
        .arg(QString::fromStdString(manual.string()));
}

void SetManualViewerForTest(ManualViewer viewer) {
    manualViewerOverride = std::move(viewer);
}

} // namespace tervan
