// The designer-list password as the list file keeps it: never the password
// itself, but a marker, a random salt and a truncated PBKDF2-HMAC-SHA256 of
// it, in the 20 bytes of the password field.
#pragma once

#include <string>
#include <string_view>

namespace tervan {

inline constexpr size_t kPasswordFieldWidth = 20;

// The field of `password` (UTF-8, compared as typed after trimming its outer
// blanks): 20 blanks for an empty password (an unprotected list), else the
// marked salted hash with a fresh salt.
std::string MakePasswordField(std::string_view password);

// Whether a field holds a hash of this kind (an older list holds the
// password itself, blank-padded).
bool IsHashedPasswordField(std::string_view field);

// Whether the field protects the list (a hash, or a non-blank older field).
bool PasswordFieldProtects(std::string_view field);

// Whether `typed` (its outer blanks trimmed) opens a list with this field.
// An older field is compared with the trimmed password it holds.
bool PasswordMatches(std::string_view field, std::string_view typed);

} // namespace tervan
