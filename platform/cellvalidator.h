// What a number cell of the grid reads and accepts.
#pragma once

#include <QString>
#include <QValidator>

#include "foundation/numbers.h"

namespace tervan {

// Program texts for number cells: an optional sign, digits with optional group
// separators, an optional decimal separator with digits; at least one digit.
bool ReadsAsNumber(const QString &text, const Separators &seps);

// The value of a number cell's text (group separators allowed).
double ReadNumber(const QString &text, const Separators &seps);

// What the user may type into a number cell: digits, one decimal separator
// followed by at most `decimals` digits, a leading "-" only when the smallest
// accepted value is negative.  A value above the largest, or below a negative
// smallest, is refused outright; a value below a positive smallest is
// "intermediate" (more digits may bring it into range) and cannot be committed.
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
