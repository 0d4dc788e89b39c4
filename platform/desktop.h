// Small desktop services behind interfaces a test can set: screen size,
// the short wait between file operations, the locale's separators and the
// user manual.
#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <filesystem>
#include <functional>

#include "foundation/numbers.h"

namespace tervan {

// Size of the screen in pixels; a test may put another size in its place.
QSize ScreenPixels();
void SetScreenPixelsForTest(QSize size); // an empty size clears the override

// Waits the given seconds on a clock that does not jump back, asleep in an
// event loop of its own: window events (repaints, timers) are handled, user
// input waits until the end, so no click re-enters a handler between two
// file operations.  Even 0 seconds processes pending events once.
void WaitSeconds(double seconds);
// Scales every wait (tests set 0 so that they do not sleep).
void SetWaitScaleForTest(double scale);

// The separators of a locale, from its rendering of 2500 as "#,##0.0".  The
// C/POSIX locale (no locale set) gives the Greek separators.
Separators SeparatorsFromLocale(const QLocale &locale);
Separators SystemSeparators();

// Opens the user manual "TH.pdf" of the installed data (or of `dataDir`)
// by its absolute path with the desktop's viewer, without waiting for it.
// A missing manual does nothing.  When the desktop cannot show it (no
// viewer for PDF files, no xdg-open) a box tells the user so and where the
// manual is.
void OpenUserManual();
void OpenUserManual(const std::filesystem::path &dataDir);
// What that box says.
QString ManualNotShownText(const std::filesystem::path &manual);

// How the manual is handed to the desktop: `failed` is called, at once or
// later, when it could not be shown.  On a display the desktop's
// "xdg-open" is run and its answer awaited in the background; elsewhere,
// or without it, Qt's desktop services open it.
using ManualViewer = std::function<void(const QString &manual, const std::function<void()> &failed)>;
// A test may put another viewer in its place (an empty one restores it).
void SetManualViewerForTest(ManualViewer viewer);
// Shows `file` with the desktop's `xdgOpen` in the background: it ends
// with a failure code when no program can show the file (some desktops end
// it only once the viewer is closed), and then `failed` is called.  Needs
// the application object, which owns the running xdg-open.
void ShowWithXdgOpen(const QString &xdgOpen, const QString &file, const std::function<void()> &failed);

} // namespace tervan
