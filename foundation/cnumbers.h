// Numbers in the plain form of files and formulas (a point, no group
// separators), read and written alike whatever locale the C library has
// been given: a Greek desktop's decimal comma never reaches them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tervan {

// Reads the number a text begins with as the C library's strtod reads it
// in the "C" locale: leading white space, a sign, digits with at most one
// point (at least one digit), and an exponent (e or E, a sign, digits)
// when digits follow it.  A number beyond the range of a double gives
// plus or minus infinity, one below it (plus or minus) zero.  Hexadecimal
// forms and the words inf and nan are not numbers here.  `used` receives
// how many characters the number took (0: the text does not begin with a
// number, and the result is 0).
double ReadCNumber(std::string_view text, std::size_t *used = nullptr);

// The texts of printf's "%.<digits>g" and "%.<decimals>f" in the "C"
// locale ("1.5e-05", "inf", "-nan").
std::string CNumberG(double value, int digits);
std::string CNumberF(double value, int decimals);

} // namespace tervan
