#include "foundation/passwordhash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

#include "foundation/text.h"

namespace tervan {

namespace {

// Layout of a hashed field: a zero byte (no typed password starts with
// one), the version letter, 6 bytes of salt, 12 bytes of the derived key.
constexpr char kMarker0 = '\0';
constexpr char kMarker1 = 'P';
constexpr size_t kSaltWidth = 6;
constexpr size_t kHashWidth = kPasswordFieldWidth - 2 - kSaltWidth;
constexpr int kIterations = 60000;

std::string Derive(std::string_view password, std::string_view salt) {
    unsigned char out[kHashWidth];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), static_cast<int>(kHashWidth), out) != 1)
        throw std::runtime_error("the password could not be hashed");
    return std::string(reinterpret_cast<const char *>(out), kHashWidth);
}

} // namespace

std::string MakePasswordField(std::string_view password) {
    const std::string p = TrimBlanks(password);
    if (p.empty())
        return std::string(kPasswordFieldWidth, ' ');
    unsigned char salt[kSaltWidth];
    if (RAND_bytes(salt, static_cast<int>(kSaltWidth)) != 1)
        throw std::runtime_error("no random salt for the password");
    std::string field;
    field += kMarker0;
    field += kMarker1;
    field.append(reinterpret_cast<const char *>(salt), kSaltWidth);
    field += Derive(p, std::string_view(field).substr(2, kSaltWidth));
    return field;
}

bool IsHashedPasswordField(std::string_view field) {
    return field.size() == kPasswordFieldWidth && field[0] == kMarker0 && field[1] == kMarker1;
}

bool PasswordFieldProtects(std::string_view field) {
    return IsHashedPasswordField(field) || !TrimBlanks(field).empty();
}

bool PasswordMatches(std::string_view field, std::string_view typed) {
    const std::string t = TrimBlanks(typed);
    if (!IsHashedPasswordField(field))
        return TrimBlanks(field) == t;
    const std::string want(field.substr(2 + kSaltWidth));
    const std::string got = Derive(t, field.substr(2, kSaltWidth));
    return CRYPTO_memcmp(want.data(), got.data(), kHashWidth) == 0;
}

} // namespace tervan
