// The bytes of a study's two work files, for tests that compare studies whole.
#pragma once

#include <filesystem>
#include <string>

#include "sheets/sheetrecords.h"
#include "tests/support/filebytes.h"

namespace tervan::test {

struct StudyBytes {
    std::string sheets, loops;
    bool operator==(const StudyBytes &) const = default;
};

inline StudyBytes ReadStudyBytes(const std::filesystem::path &folder) {
    return {Bytes(folder / kSheetsFile), Bytes(folder / kLoopsFile)};
}

} // namespace tervan::test
