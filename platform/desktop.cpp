#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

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

void SetScreenPixelsForTest(QSize size) { screenOverride = size; }

void WaitSeconds(double seconds) {
    QElapsedTimer clock;
    clock.start();
    const qint64 ms = static_cast<qint64>(seconds * waitScale * 1000.0);
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (clock.elapsed() < ms);
}

void SetWaitScaleForTest(double scale) { waitScale = scale; }

Separators SeparatorsFromLocale(const QLocale &locale) {
    if (locale.language() == QLocale::C)
        return kGreekSeparators;
    const QString sample = locale.toString(5000.0f / 2.0f, 'f', 1);
    return CaptureSeparators(sample.toStdString());
}

Separators SystemSeparators() { return SeparatorsFromLocale(QLocale::system()); }

void OpenUserManual() { OpenUserManual(InstalledDataDir()); }

void OpenUserManual(const std::filesystem::path &dataDir) {
    const std::filesystem::path manual = std::filesystem::absolute(dataDir / "TH.pdf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(manual, ec))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
}

} // namespace tervan
