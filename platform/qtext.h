// Texts between the windows and the cores: the cores hold UTF-8 in
// std::string, the controls QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tervan {

// UTF-8 text to a control's text.
QString Q(std::string_view utf8);
// A control's text to UTF-8.
std::string S(const QString &text);

// The text without leading and trailing blanks (TrimBlanks of the cores).
QString TrimmedBlanks(const QString &text);
// A control's text as UTF-8 without leading and trailing blanks.
std::string Trimmed(const QString &text);

} // namespace tervan
