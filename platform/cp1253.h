// Code page 1253 (Greek), the single-byte text of every record file.
#pragma once

#include <string>
#include <string_view>

namespace tervan::cp1253 {

// The character of a byte 0x80..0xFF, or 0 for the bytes the code page
// leaves undefined.
char32_t HighChar(unsigned char byte);

// Bytes to UTF-8.  Undefined bytes read as U+FFFD; a zero byte (a field that
// was never set) reads as a blank.
std::string Decode(std::string_view bytes);

// UTF-8 to bytes.  A character the code page cannot hold is written as "?"
// and `lossless` (when given) becomes false; callers that must refuse such
// text test CanEncode first.
std::string Encode(std::string_view utf8, bool *lossless = nullptr);
bool CanEncode(std::string_view utf8);

} // namespace tervan::cp1253
