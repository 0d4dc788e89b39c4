// Blank trimming and case folding of UTF-8 texts: every record field, list
// entry and typed name is compared through these two.
#pragma once

#include <string>
#include <string_view>

namespace tervan {

// The text without its leading and trailing blanks (the space character
// only: record fields are padded with it).
std::string TrimBlanks(std::string_view text);
// Whether the text is nothing but blanks (TrimBlanks gives it empty).
bool IsBlank(std::string_view text);

// Lower case of a UTF-8 text for comparisons: Latin (ASCII and Latin-1) and
// Greek capitals, accented ones included; final sigma reads as sigma.
// Anything else, invalid bytes too, is kept as it is.
std::string FoldCase(std::string_view utf8);

// The first `width` characters of a UTF-8 text (cut before an invalid byte).
std::string CutText(const std::string &utf8, size_t width);

} // namespace tervan
