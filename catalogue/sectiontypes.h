// The built-in table of the classic cast-iron sectional types (category 1):
// bodies of that category are sized from this table, not from the file.
#pragma once

#include <string>

namespace tervan {

struct SectionType {
    const char *name;
    int output;    // kcal/h per section
    float surface; // m² per section
};

// The built-in type of a name (Latin, or one of its Greek-keyboard forms);
// nullptr for any other name.
const SectionType *FindSectionType(const std::string &type);

} // namespace tervan
