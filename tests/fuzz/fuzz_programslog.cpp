// The programs log as any bytes: read, then the program's record written.
#include <cstddef>
#include <cstdint>

#include "platform/programslog.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto log = fuzz::Folder() / "KelmProgs.log";
    fuzz::Put(log, data, size);
    const size_t before = ReadProgramsLog(log).size();
    if (!LogProgramLocation(log, "Tervanel", "/usr/bin/", "tervanel"))
        return 0;
    const size_t after = ReadProgramsLog(log).size();
    if (after != before && after != before + 1)
        __builtin_trap();
    return 0;
}
