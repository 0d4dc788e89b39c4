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

// Text as the code page can keep it, for a box or a cell as the user types:
// every character the code page holds stays; any other letter is taken
// apart by its canonical (Unicode) decomposition and written as its base
// letter with only the marks the code page holds on it, the tonos (oxia)
// and the dialytika: «Ἀθηνᾶ» -> «Αθηνα», «ἄ» -> «ά», «ῒ» -> «ϊ», «é» -> «e».
// A combining mark typed after a letter joins it the same way.  A character
// with no such form (an emoji, a Chinese letter, «ß») is left out; the
// first of them is named in `refused`, and each one left out, once, in
// `refusedAll` (the marks that only shape the character before them, such
// as an emoji's skin tone, its variation selector or a joiner, go with it
// unnamed).
struct FoldedText {
    std::string text;          // UTF-8, every character in the code page
    char32_t refused = 0;      // the first character left out, 0 for none
    std::u32string refusedAll; // every character left out, each once, in order
    bool changed = false;      // `text` differs from the input
};
FoldedText FoldToCodePage(std::string_view utf8);

} // namespace tervan::cp1253
