// The text scrambler of the designer-name list: every byte of a field is
// shifted by a number drawn from a generator seeded from a key, so that
// the stored names are not readable as they are.  Not encryption: the list
// password itself is stored as a salted hash (foundation/passwordhash.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervan {

// The seed of the generator for `key` (bytes of code page 1253).
std::int32_t ScrambleSeed(std::string_view key);

// Byte for byte: the result has the length of `bytes`; any byte value may
// come out (blanks, zero and control codes included).
std::string ScrambleText(std::string_view key, std::string_view bytes);
std::string UnscrambleText(std::string_view key, std::string_view bytes);

// ScrambleText and UnscrambleText with the program's own key.
std::string ClientEncode(std::string_view bytes);
std::string ClientDecode(std::string_view bytes);

} // namespace tervan
