// Modal message boxes with the system's beeps and Greek button texts.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tervan {

enum class MsgIcon { Critical, Information, Warning, Question, None };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

// Texts of the buttons of the program's own message boxes.
inline const QString kYesText = QStringLiteral("Ναι");
inline const QString kNoText = QStringLiteral("Όχι");
inline const QString kOkText = QStringLiteral("OK");

// Shows a modal box after `beeps` system beeps.  Lines of the text are
// separated by "\r" or "\n" and shown as line breaks.  On a Yes/No box the
// default button is No unless defaultYes is set; Esc answers No.
MsgResult ShowMessage(QWidget *parent, const QString &title, const QString &text, MsgIcon icon,
                      MsgButtons buttons, int beeps = 0, bool defaultYes = false);

// Runs a dialog modally and gives the keyboard back to the window under it
// when it closes.  Returns the dialog's result.
int ExecDialog(QDialog &dialog);

// Sounds the system beep.  BeepCount() tells how many beeps were sounded
// since the program started (for the tests: the offscreen platform is mute).
void Beep(int times = 1);
int BeepCount();

} // namespace tervan
