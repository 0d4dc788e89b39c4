// UTF-8, the text of every string inside the program.
#pragma once

#include <string>
#include <string_view>

namespace tervan::utf8 {

// Reads the character at `i` and moves `i` past it; false (and `i`
// unchanged) for a malformed sequence.
bool Next(std::string_view s, size_t &i, char32_t &c);

void Append(std::string &out, char32_t c);

// Whether the whole text is well-formed UTF-8.
bool Valid(std::string_view s);

} // namespace tervan::utf8
