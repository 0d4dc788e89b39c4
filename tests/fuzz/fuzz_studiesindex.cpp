// "Studies.std" as any bytes: read back record by record.
#include <cstddef>
#include <cstdint>

#include "sheets/studyfiles.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Put(fuzz::Folder() / kStudiesIndexFile, data, size);
    const auto records = ReadStudiesFile(fuzz::Folder());
    if (records.size() != size / StudyRecord::kLength)
        __builtin_trap();
    for (const StudyRecord &r : records)
        if (StudyRecordBytes(StudyRecordFromBytes(StudyRecordBytes(r))) != StudyRecordBytes(r))
            __builtin_trap(); // what is written reads back the same
    return 0;
}
