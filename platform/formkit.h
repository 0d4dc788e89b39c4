// Pieces every window of the program is built from: places given in twips,
// colours written as &H00BBGGRR&, the layout's fonts, framing rectangles,
// 3-D buttons and the sunken edge around a dialog's client area.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

#include "foundation/twips.h"
#include "platform/qtext.h"

class QDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QAbstractItemView;
class QPushButton;
class QWidget;

namespace tervan {

// A place of the layout in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);

// A colour of the layout, written as &H00BBGGRR&.
QColor BgrColor(unsigned bgr);

// Where SetColours puts a control's colours.
struct ColourRoles {
    bool entry = true;     // the background of the entry area of a box or list (Base)
    bool face = false;     // the background of a label's, panel's or frame's face (Window)
    bool filled = false;   // the whole control drawn in its background first
    bool faceText = false; // the text colour for the text of a face too (WindowText)
    bool button = false;   // a button's or a list's button face and its caption (Button, ButtonText)
    bool entryText = true; // the text colour for the entry's text (Text)
};
// A box or a list: the entry area and its text only.
inline constexpr ColourRoles kEntryColours{};
// Any control painted whole in the colours: entry and face alike, filled.
inline constexpr ColourRoles kWholeColours{true, true, true, true};
// A label, panel or frame: its face and the text on it only.
inline constexpr ColourRoles kFaceColours{false, true, false, true, false, false};
// The same, the whole face drawn in its background first.
inline constexpr ColourRoles kFilledFaceColours{false, true, true, true, false, false};
// A button: its face and its caption only.
inline constexpr ColourRoles kButtonColours{false, false, false, false, true, false};
// A drop-down list: its entry area and its button alike, and their texts.
inline constexpr ColourRoles kListColours{true, false, false, false, true, true};

// Gives `w` the layout's background and text colours on the roles of
// `roles`; an invalid colour leaves its roles as they are.  Every window
// sets its controls' colours so, never through a palette of its own.
void SetColours(QWidget *w, const QColor &background, const QColor &text = QColor(),
                ColourRoles roles = kEntryColours);

// A font of the layout; families the machine lacks fall back to a sans serif.
// A name mapped to the Arial-like font is asked for by that font's own name.
QFont LayoutFont(const QString &family, double points, bool bold);
inline QFont ArialFont(double points, bool bold) {
    return LayoutFont(QStringLiteral("Arial"), points, bold);
}

// Gives a window the same colours when another window comes over it as
// when it is the active one: the desktop's inactive colours (a paler
// selection) would repaint the whole window and its tables each time a
// box or window opens over it and closes again.  Its controls take it
// from the window, with the colours SetColours gives them.
void KeepActiveColours(QWidget *window);
// A grid or list of such a window not repainted whole when the window
// turns inactive or active again (the item views repaint every cell then,
// whatever their colours): with the colours kept its cells look the same.
// A view whose colours do differ is repainted as before.
void KeepViewWhenInactive(QAbstractItemView *view);

// Caption, fixed client size (twips), background (invalid: the desktop's own
// window colour) and font (Arial 9) of a dialog with a fixed border and
// neither minimise nor maximise button; its colours kept when inactive
// (KeepActiveColours).
void SetupDialog(QDialog *dialog, const char *name, const QString &caption, int widthTwips, int heightTwips,
                 const QColor &background);

// Moves `window` so that its top is at `reference`'s top and its right edge
// on `reference`'s right edge.
void PlaceTopRight(QWidget *window, const QWidget *reference);

// A rectangle behind the controls it frames, `lineWidth` pixels wide.
QFrame *MakeShape(QWidget *form, const char *name, const QRect &place, int lineWidth);

// A 3-D button with a bold caption in `textColor` (invalid: the style's);
// Enter presses the button that has the focus, no button is a default.
QPushButton *MakeButton(QWidget *form, const char *name, const QRect &place, const QString &caption,
                        const QColor &textColor);

// Enter (of the main keyboard or of the keypad) pressed while `button` has
// the focus presses it, as Space does, unless another button is the window's
// default command (Enter then presses that); a window's own filter on the
// button still sees the key first.
void PressedByEnter(QPushButton *button);

// How a label looks beyond its place and text; what is left unset keeps the
// form's own (font, colours, left alignment, no frame, one line).
struct LabelLook {
    std::optional<QFont> font{};
    QColor text{};             // invalid: the form's text colour
    QColor background{};       // invalid: none, the form shows through
    Qt::Alignment alignment{}; // none given: the style's
    bool framed = false;       // a plain box around it
    bool wordWrap = false;
};

// A label named `name` (null: unnamed) at `place` showing `text`:
//     MakeLabel(this, "LblWait", TwipsRect(120, 120, 3000, 255), text,
//               {.font = ArialFont(9, true), .text = BgrColor(0x0000FF)});
QLabel *MakeLabel(QWidget *form, const char *name, const QRect &place, const QString &text,
                  const LabelLook &look = {});

// How an entry box looks and what it takes beyond its place and text; what
// is left unset keeps the form's own.
struct BoxLook {
    std::optional<QFont> font{};
    QColor background{};       // invalid: the style's
    Qt::Alignment alignment{}; // none given: the style's
    int maxLength = 0;         // 0: the box's own limit
    bool readOnly = false;
    bool password = false; // shows a mark for every character
};

// An entry box named `name` at `place` holding `text`.  What is typed into
// it is kept to code page 1253 (KeepInCodePage) unless it is read-only or a
// password box.
QLineEdit *MakeBox(QWidget *form, const QString &name, const QRect &place, const QString &text = QString(),
                   const BoxLook &look = {});
inline QLineEdit *MakeBox(QWidget *form, const char *name, const QRect &place,
                          const QString &text = QString(), const BoxLook &look = {}) {
    return MakeBox(form, QString::fromLatin1(name), place, text, look);
}

// Whether the key is Enter, of the main keyboard or of the keypad.
bool IsEnter(const QKeyEvent *key);

// The sunken 3-D edge around the client area (called from paintEvent).
void PaintSunkenEdge(QWidget *window);

} // namespace tervan
