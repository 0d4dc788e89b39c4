#include "foundation/scrambler.h"

namespace tervan {

namespace {

// The program's own key (8 decimal digits) and the two shift counters of
// the seed: each advances by its step modulo its modulus, so that a byte
// shifted by either stays below 2^31.
constexpr std::string_view kBuiltInKey = "40719263";
constexpr int kStepA = 3, kModA = 13;
constexpr int kStepB = 5, kModB = 19;

// A 24-bit linear congruential generator: fixed starting state, the seed
// mixed into it once; each draw gives a number 0 <= u < 1 in steps of 2^-24.
class Generator {
public:
    explicit Generator(std::int32_t seed) {
        const auto s = static_cast<std::uint32_t>(seed);
        state_ = (kStart ^ (s & 0xFFFFFFu) ^ (s >> 24)) & 0xFFFFFFu;
    }
    // The whole part of u x 256.
    unsigned nextByte() {
        state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
        return state_ >> 16; // = floor(state / 2^24 x 256)
    }

private:
    static constexpr std::uint32_t kStart = 0x50000u;
    std::uint32_t state_;
};

template <class Shift>
std::string Apply(std::string_view key, std::string_view bytes, Shift shift) {
    Generator g(ScrambleSeed(key));
    std::string out(bytes.size(), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(bytes[i]);
        out[i] = static_cast<char>(shift(c, g.nextByte()) & 0xFFu);
    }
    return out;
}

} // namespace

std::int32_t ScrambleSeed(std::string_view key) {
    std::uint32_t s = 0;
    int a = 0, b = 0;
    for (const char ch : key) {
        a = (a + kStepA) % kModA;
        b = (b + kStepB) % kModB;
        const std::uint32_t c = static_cast<unsigned char>(ch);
        s ^= (c << a) ^ (c << b);
    }
    return static_cast<std::int32_t>(s);
}

std::string ScrambleText(std::string_view key, std::string_view bytes) {
    return Apply(key, bytes, [](unsigned c, unsigned r) { return c + r; });
}

std::string UnscrambleText(std::string_view key, std::string_view bytes) {
    return Apply(key, bytes, [](unsigned c, unsigned r) { return c + 256u - r; });
}

std::string ClientEncode(std::string_view bytes) {
    return ScrambleText(kBuiltInKey, bytes);
}

std::string ClientDecode(std::string_view bytes) {
    return UnscrambleText(kBuiltInKey, bytes);
}

} // namespace tervan
