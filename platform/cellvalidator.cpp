#include "platform/cellvalidator.h"

#include "platform/qtext.h"

namespace tervan {

bool ReadsAsNumber(const QString &text, const Separators &seps) {
    const QChar dec = QLatin1Char(seps.decimal), grp = QLatin1Char(seps.group);
    int i = 0, digits = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    for (; i < text.size() && (text[i].isDigit() || text[i] == grp); ++i)
        digits += text[i].isDigit();
    if (i < text.size() && text[i] == dec)
        for (++i; i < text.size() && text[i].isDigit(); ++i)
            ++digits;
    return digits > 0 && i == text.size();
}

double ReadNumber(const QString &text, const Separators &seps) {
    return ParseNumber(StripGroupSeparators(S(text), seps), seps);
}

QValidator::State NumberValidator::validate(QString &input, int &) const {
    if (input.isEmpty())
        return Acceptable;
    const QChar dec = QLatin1Char(seps_.decimal);
    int i = 0, digits = 0, fraction = -1;
    if (input[0] == u'-') {
        if (min_ >= 0)
            return Invalid;
        ++i;
    }
    for (; i < input.size(); ++i) {
        const QChar ch = input[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            ++digits;
            if (fraction >= 0 && ++fraction > decimals_)
                return Invalid;
        } else if (ch == dec && fraction < 0 && decimals_ > 0) {
            fraction = 0;
        } else {
            return Invalid;
        }
    }
    if (digits == 0)
        return Intermediate;
    const double value = ParseNumber(S(input), seps_);
    if (value > max_)
        return Invalid;
    if (value < min_)
        return min_ < 0 && value < 0 ? Invalid : Intermediate;
    return Acceptable;
}

} // namespace tervan
