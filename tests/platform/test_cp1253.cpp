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
