#include "foundation/passwordhash.h"

#include <dlfcn.h>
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

// libcrypto is loaded when a password is first made or checked (the
// designer list), not with every start of the programs.  Its header gives
// the functions' types.
struct Crypto {
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::RAND_bytes) randomBytes = nullptr;
    decltype(&::CRYPTO_memcmp) equalBytes = nullptr;
};

template <typename F>
void Resolve(void *library, const char *name, F &function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string("libcrypto has no ") + name);
}

// Loaded once, kept for the program's life; a failure is tried again at the
// next call.
const Crypto &Library() {
    static const Crypto crypto = [] {
        void *library = dlopen(TERVAN_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error("libcrypto could not be loaded");
        Crypto c;
        Resolve(library, "PKCS5_PBKDF2_HMAC", c.pbkdf2);
        Resolve(library, "EVP_sha256", c.sha256);
        Resolve(library, "RAND_bytes", c.randomBytes);
        Resolve(library, "CRYPTO_memcmp", c.equalBytes);
        return c;
    }();
    return crypto;
}

std::string Derive(std::string_view password, std::string_view salt) {
    const Crypto &crypto = Library();
    unsigned char out[kHashWidth];
    if (crypto.pbkdf2(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                      kIterations, crypto.sha256(), static_cast<int>(kHashWidth), out) != 1)
        throw std::runtime_error("the password could not be hashed");
    return std::string(reinterpret_cast<const char *>(out), kHashWidth);
}

} // namespace

std::string MakePasswordField(std::string_view password) {
    const std::string p = TrimBlanks(password);
    if (p.empty())
        return std::string(kPasswordFieldWidth, ' ');
    unsigned char salt[kSaltWidth];
    if (Library().randomBytes(salt, static_cast<int>(kSaltWidth)) != 1)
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
    return Library().equalBytes(want.data(), got.data(), kHashWidth) == 0;
}

} // namespace tervan
