/*
 * Reads and accepts numbers typed into boxes and grid cells with the program's decimal and group
 * separators. ReadTyped is the common reading that ReadBoxNumber and NumberValidator rely on;
 * ReadsAsNumber and ReadNumber serve the program's own texts. The refusal message offers two
 * example forms of 1250.5 built with the current separators.
 */
#include "platform/cellvalidator.h"

#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

bool ReadsAsNumber(const QString &text, const Separators &seps) {
    const QChar dec = QLatin1Char(seps.decimal), grp = QLatin1Char(seps.group);
    int i = 0, digits = 0;
    // One leading sign is allowed, then a run of digits and group separators in any order, then at
    // most one decimal part.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    for (; i < text.size() && (text[i].isDigit() || text[i] == grp); ++i)
        digits += text[i].isDigit();
    if (i < text.size() && text[i] == dec)
        for (++i; i < text.size() && text[i].isDigit(); ++i)
            ++digits;
    // Passes only when the whole text was consumed and held a digit, e.g. "1.250,5" with '.'
    // grouping and ',' decimal passes; "1,2,3" stops at the second ',' and fails.
    return digits > 0 && i == text.size();
}

double ReadNumber(const QString &text, const Separators &seps) {
    return ParseNumber(StripGroupSeparators(S(text), seps), seps);
}

TypedNumber ReadTyped(const QString &text, const Separators &seps, bool wholeOnly) {
    return ReadTypedNumber(S(text), seps, wholeOnly);
}

QString NumberRefusedText(TypedReading why, const QString &typed, const Separators &seps) {
    if (why == TypedReading::NotWhole)
        return kWholeNumbersOnly;
    return QStringLiteral(
               "Ο αριθμός «%1» δεν διαβάζεται.\r"
               "Γράψτε τον όπως τον δείχνει το πρόγραμμα (π.χ. %2) ή χωρίς χωριστικό χιλιάδων (%3).")
        .arg(typed.trimmed(), Q(FormatPattern(1250.5, 1, true, seps)), Q(FormatFixed(1250.5, 1, seps)));
}

void TellNumberRefused(QWidget *parent, TypedReading why, const QString &typed, const Separators &seps) {
    ShowMessage(parent, kNumberRefusedTitle, NumberRefusedText(why, typed, seps), MsgIcon::Critical,
                MsgButtons::Ok);
}

std::optional<double> ReadBoxNumber(QWidget *parent, const QString &text, const Separators &seps,
                                    bool wholeOnly, bool fieldMessage) {
    const TypedNumber r = ReadTyped(text, seps, wholeOnly);
    // An empty box gives the value of its reading, so the caller stores it rather than keeping the
    // previous one.
    if (r.reading == TypedReading::Number || r.reading == TypedReading::Empty)
        return r.value;
    // A text with no reading and `fieldMessage` set returns nothing silently; a decimal in a
    // whole-number field is always told.
    if (r.reading == TypedReading::NotWhole || !fieldMessage)
        TellNumberRefused(parent, r.reading, text, seps);
    return std::nullopt;
}

QValidator::State NumberValidator::validate(QString &input, int &) const {
    if (input.isEmpty())
        return Acceptable;
    const QChar dec = QLatin1Char(seps_.decimal), grp = QLatin1Char(seps_.group);
    int i = 0, digits = 0, fraction = -1;
    // A minus sign only when negative values are allowed; a "+" is never accepted here.
    if (input[0] == u'-') {
        if (min_ >= 0)
            return Invalid;
        ++i;
    }
    for (; i < input.size(); ++i) {
        const QChar ch = input[i];
        // Only ASCII digits count; a digit in another script is refused.
        if (ch.isDigit() && ch.unicode() < 128) {
            ++digits;
            if (fraction >= 0 && ++fraction > decimals_)
                return Invalid;
        } else if (ch == dec && fraction < 0 && decimals_ > 0) {
            fraction = 0;
        } else if (ch != grp) {
            return Invalid;
        }
    }
    // A lone "-" or a run of group separators may still become a number.
    if (digits == 0)
        return Intermediate;
    const TypedNumber read = ReadTyped(input, seps_, decimals_ == 0);
    if (!read.ok())
        return Intermediate;
    const double value = read.value;
    if (value > max_)
        return Invalid;
    // Below a negative minimum no more digits can help, so it is refused; below a positive
    // minimum, e.g. 5 against 10, more digits may bring it into range.
    if (value < min_)
        return min_ < 0 && value < 0 ? Invalid : Intermediate;
    return Acceptable;
}

} // namespace tervan
