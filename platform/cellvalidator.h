// What a number cell of the grid reads and accepts.
#pragma once

#include <QString>
#include <QValidator>
#include <optional>

#include "foundation/numbers.h"

class QWidget;

namespace tervan {

// Program texts for number cells: an optional sign, digits with optional group
// separators, an optional decimal separator with digits; at least one digit.
bool ReadsAsNumber(const QString &text, const Separators &seps);

// The value of a number cell's text (group separators allowed).
double ReadNumber(const QString &text, const Separators &seps);

// The typed text of a box or a number cell read the one way every field
// reads it (ReadTypedNumber).
TypedNumber ReadTyped(const QString &text, const Separators &seps, bool wholeOnly);

// Title and text of the message that refuses a typed number with no reading
// (Malformed) or a decimal in a field of whole numbers (NotWhole).
inline const QString kNumberRefusedTitle = QStringLiteral(" !!  Π Ρ Ο Σ Ο Χ Η  !! ");
inline const QString kWholeNumbersOnly = QStringLiteral("Το πεδίο δέχεται μόνο ακέραιους αριθμούς.");
QString NumberRefusedText(TypedReading why, const QString &typed, const Separators &seps);

// Shows that message (stop icon, OK).
void TellNumberRefused(QWidget *parent, TypedReading why, const QString &typed, const Separators &seps);

// Reads what the user typed into a box.  A refused text is told with
// TellNumberRefused (or, for a text with no reading, with `fieldMessage`
// when the field has a message of its own, which is then left to it) and
// gives nothing; the caller keeps the previous value.  An empty box reads
// as 0.
std::optional<double> ReadBoxNumber(QWidget *parent, const QString &text, const Separators &seps,
                                    bool wholeOnly, bool fieldMessage = false);

// What the user may type into a number cell: digits, both separators (the
// reading decides, at the commit, what they are), at most `decimals` digits
// after the decimal separator, a leading "-" only when the smallest accepted
// value is negative.  A value above the largest, or below a negative
// smallest, is refused outright; a value below a positive smallest is
// "intermediate" (more digits may bring it into range) and cannot be
// committed, and so is a text with no reading (the commit refuses it aloud).
class NumberValidator : public QValidator {
public:
    NumberValidator(int decimals, double minimum, double maximum, const Separators &seps, QObject *parent)
        : QValidator(parent), decimals_(decimals), min_(minimum), max_(maximum), seps_(seps) {}

    State validate(QString &input, int &) const override;
    int decimals() const { return decimals_; }

private:
    int decimals_;
    double min_, max_;
    Separators seps_;
};

} // namespace tervan
