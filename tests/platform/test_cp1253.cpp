#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "platform/cp1253.h"

using namespace tervan;

namespace {

// glibc's own conversion of one byte, or empty when it refuses the byte.
std::string IconvDecode(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1253");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "?iconv";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char *inp = in;
    char *outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return std::string();
    return std::string(out, sizeof out - outLeft);
}

// glibc's own conversion of a whole text of defined bytes.
std::string IconvDecode(const std::string &bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP1253");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "?iconv";
    std::string in = bytes, out(bytes.size() * 4, '\0');
    char *inp = in.data();
    char *outp = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return "?refused";
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST(Cp1253, TableAgreesWithIconvForEveryHighByte) {
    int undefined = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string expected = IconvDecode(static_cast<unsigned char>(b));
        const std::string byte(1, static_cast<char>(b));
        if (expected.empty()) {
            ++undefined;
            EXPECT_EQ(cp1253::HighChar(static_cast<unsigned char>(b)), 0u) << std::hex << b;
            EXPECT_EQ(cp1253::Decode(byte), "\xEF\xBF\xBD") << std::hex << b; // U+FFFD
            continue;
        }
        EXPECT_EQ(cp1253::Decode(byte), expected) << std::hex << b;
        bool lossless = false;
        EXPECT_EQ(cp1253::Encode(expected, &lossless), byte) << std::hex << b;
        EXPECT_TRUE(lossless);
    }
    EXPECT_EQ(undefined, 17);
}

TEST(Cp1253, UnencodableTextIsMarkedNotDropped) {
    bool lossless = true;
    // Cyrillic Ж and the euro-less CJK sign have no byte in the code page
    EXPECT_EQ(cp1253::Encode("aЖb中", &lossless), "a?b?");
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(cp1253::CanEncode("Ж"));
    EXPECT_TRUE(cp1253::CanEncode("ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ Φ16x1 °C ²"));
    EXPECT_EQ(cp1253::Encode("Φ16x1"), "\xD6"
                                       "16x1");
    EXPECT_EQ(cp1253::Decode(std::string("A\0B", 3)), "A B"); // unset bytes read as blanks
}

// Whole fields, as the record files hold them: ASCII, Greek and every other
// defined byte side by side, blank-padded, in one text and in pieces.
TEST(Cp1253, WholeTextsAgreeWithIconv) {
    std::string every;
    for (int b = 1; b <= 0xFF; ++b)
        if (b < 0x80 || cp1253::HighChar(static_cast<unsigned char>(b)) != 0)
            every += static_cast<char>(b);
    const std::string greek = "\xD4\xD9\xD0\xCF\xD3 12 \xE1\xDC\xF2     ";
    for (const std::string &text : {every, greek, std::string("ABC 1,5  "), greek + every + greek}) {
        EXPECT_EQ(cp1253::Decode(text), IconvDecode(text));
        EXPECT_EQ(cp1253::Encode(cp1253::Decode(text)), text);
    }
    // an undefined byte and an unset one among the others
    EXPECT_EQ(cp1253::Decode(std::string("\xC1\xAA\0z", 4)), "\xCE\x91\xEF\xBF\xBD z");
    EXPECT_EQ(cp1253::Decode(""), "");
}
