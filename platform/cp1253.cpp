#include "platform/cp1253.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/utf8.h"

namespace tervan::cp1253 {

namespace {

// 0x80..0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char32_t, 128> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,      // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, // C8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF, // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,      // F8
};

// Each high byte's character written in UTF-8 (U+FFFD for the undefined
// ones): every character of the code page takes at most three bytes.
struct Utf8Of {
    std::array<char, 3> bytes{};
    unsigned char size = 0;
};

constexpr std::array<Utf8Of, 128> MakeHighUtf8() {
    std::array<Utf8Of, 128> table{};
    for (size_t k = 0; k < table.size(); ++k) {
        const char32_t c = kHigh[k] ? kHigh[k] : 0xFFFD;
        Utf8Of &u = table[k];
        if (c < 0x800) {
            u.bytes = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0};
            u.size = 2;
        } else {
            u.bytes = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F))};
            u.size = 3;
        }
    }
    return table;
}

constexpr std::array<Utf8Of, 128> kHighUtf8 = MakeHighUtf8();

int ByteOf(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    for (size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c)
            return static_cast<int>(0x80 + k);
    return -1;
}

} // namespace

char32_t HighChar(unsigned char byte) {
    return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

std::string Decode(std::string_view bytes) {
    // most fields are plain ASCII (node names, sizes, blanks): one copy
    if (std::all_of(bytes.begin(), bytes.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return b != 0 && b < 0x80;
        }))
        return std::string(bytes);
    std::string out(bytes.size() * 3, '\0');
    char *to = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *to++ = b == 0 ? ' ' : ch;
        } else {
            const Utf8Of &u = kHighUtf8[b - 0x80];
            std::memcpy(to, u.bytes.data(), u.bytes.size());
            to += u.size;
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

std::string Encode(std::string_view text, bool *lossless) {
    // most texts are plain ASCII (node names, sizes, blanks): one copy
    if (std::all_of(text.begin(), text.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        if (lossless)
            *lossless = true;
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    bool ok = true;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0xFFFD;
        if (!utf8::Next(text, i, c))
            ++i; // a malformed byte cannot be held either
        const int b = ByteOf(c);
        if (b < 0) {
            ok = false;
            out += '?';
        } else {
            out += static_cast<char>(b);
        }
    }
    if (lossless)
        *lossless = ok;
    return out;
}

bool CanEncode(std::string_view utf8) {
    bool ok = true;
    Encode(utf8, &ok);
    return ok;
}

} // namespace tervan::cp1253
