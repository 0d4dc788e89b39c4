#include "foundation/text.h"

#include "foundation/utf8.h"

namespace tervan {

namespace {

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals
        return c + 0x20;
    switch (c) {
    case 0x386:
        return 0x3AC; // Ά
    case 0x388:
        return 0x3AD; // Έ
    case 0x389:
        return 0x3AE; // Ή
    case 0x38A:
        return 0x3AF; // Ί
    case 0x38C:
        return 0x3CC; // Ό
    case 0x38E:
        return 0x3CD; // Ύ
    case 0x38F:
        return 0x3CE; // Ώ
    case 0x3C2:
        return 0x3C3; // ς
    default:
        break;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) // Α..Ω, Ϊ, Ϋ
        return c + 0x20;
    return c;
}

} // namespace

std::string TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        if (utf8::Next(text, i, cp)) {
            utf8::Append(out, Lower(cp));
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string CutText(const std::string &utf8, size_t width) {
    size_t i = 0;
    for (size_t n = 0; n < width && i < utf8.size(); ++n) {
        char32_t c = 0;
        if (!utf8::Next(utf8, i, c))
            break;
    }
    return utf8.substr(0, i);
}

} // namespace tervan
