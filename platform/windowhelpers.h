// Helpers every window uses: placement, text selection, list sizing and the
// screen check.
#pragma once

#include <QPoint>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tervan {

// Places the window centred on the screen; positive offsets (twips) move it
// up and to the left by that much.  Returns the new top-left corner.
QPoint CenterForm(QWidget *window, int verticalTwips = 0, int horizontalTwips = 0);

// Selects the text of a box from its start up to its last non-blank
// character (trailing blanks are left out of the selection).
void SelectAllActive(QLineEdit *box);

// Lets a combo box's list drop down to just above the bottom of the window.
void SetComboDropHeight(QWidget *window, QComboBox *combo);
// Widens a combo box's dropped list so that its longest item fits, within
// the screen width.
void SetComboDropWidth(QComboBox *combo);

// Whether the screen is smaller than 1024 x 768 pixels.
bool ScreenTooSmall();

} // namespace tervan
