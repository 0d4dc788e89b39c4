// What a box or a grid cell whose text is kept in code page 1253 (every
// record file) takes as the user types: letters the code page does not hold
// are written at once as it can keep them (polytonic as monotonic, see
// cp1253::FoldToCodePage), and a character it cannot keep at all is not
// taken and the user is told which.
#pragma once

#include <QString>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tervan {

// The text as the code page keeps it; `refused` (when given) becomes the
// characters left out, each once, or empty.
QString KeptInCodePage(const QString &text, QString *refused = nullptr);

// Tells that the characters `refused` (as KeptInCodePage gives them) cannot
// be kept and were not taken, naming each (warning, OK).
void TellNotKept(QWidget *parent, const QString &refused);

// The filter itself: the whole text folded, the cursor kept after what was
// typed; a character left out is told once the key has been handled.
class CodePageValidator : public QValidator {
public:
    explicit CodePageValidator(QWidget *box);
    State validate(QString &input, int &pos) const override;

private:
    QWidget *box_;
    mutable bool telling_ = false;
};

// Puts the filter on a box, or on the text of an editable list.
void KeepInCodePage(QLineEdit *box);
void KeepInCodePage(QComboBox *box);

} // namespace tervan
