// Small desktop services behind interfaces a test can set: screen size,
// the short wait between file operations, the locale's separators and the
// user manual.
#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <filesystem>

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
// A missing manual does nothing; a missing viewer fails quietly.
void OpenUserManual();
void OpenUserManual(const std::filesystem::path &dataDir);

} // namespace tervan
