// What a user sees of a window, checked on the window as it is shown:
// every text inside the place it is drawn in, readable against its
// background, every grid column inside its viewport, every button icon
// drawn.  Each finding names the window and the control.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace tervan::test {

enum class LayoutCheck {
    TextFits,      // a text wider or taller than its place (italic overhang included)
    Contrast,      // a text too close in colour to its background (below 3:1)
    ColumnsInside, // a grid column that lies outside the viewport on opening
    IconDrawn,     // a button icon that draws nothing
    GlyphsDrawn,   // a character no font on the machine has (an empty box)
};

struct LayoutFinding {
    QString window;  // the window's objectName
    QString control; // the control's objectName, and the part of it ("fpSpread1 heading 5")
    LayoutCheck check = LayoutCheck::TextFits;
    QString what; // what is wrong, in figures
};

// The name of a check, as the findings print it.
QString CheckName(LayoutCheck check);
// One line: "window / control [check]: what".
QString Describe(const LayoutFinding &finding);

// Every finding on `window` and the controls it shows.  `shot` is the
// window as it was rendered (QWidget::grab()); the backgrounds of the texts
// are read from it.
QList<LayoutFinding> CheckLayout(QWidget *window, const QImage &shot);

// The single pieces, for tests of one control.

// What is wrong when `text` in `font`, aligned by `alignment` (and word
// wrapped with `wrap`) is drawn into `place`: empty when its ink and its
// advance stay inside.
QString TextOutside(const QFont &font, const QRect &place, Qt::Alignment alignment, const QString &text,
                    bool wrap = false);

// The characters of `text` that `font` and its fallbacks lack.
QString MissingGlyphs(const QFont &font, const QString &text);

// The contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b);

// The colour most of `area` of `image` shows beside the pixels of the
// text's own colour; the text's colour when the area is mostly of it.
QColor BackgroundColour(const QImage &image, const QRect &area, const QColor &text);

} // namespace tervan::test
