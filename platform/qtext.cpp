#include "platform/qtext.h"

#include "foundation/text.h"

namespace tervan {

QString Q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string S(const QString &text) {
    return text.toStdString();
}

QString TrimmedBlanks(const QString &text) {
    return Q(Trimmed(text));
}

std::string Trimmed(const QString &text) {
    return TrimBlanks(S(text));
}

} // namespace tervan
