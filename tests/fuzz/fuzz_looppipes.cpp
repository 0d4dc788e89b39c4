// "UnarPipes.txt" as any bytes: the list of loop-pipe sizes and their bores.
#include <cstddef>
#include <cstdint>

#include "sheets/loopcalc.h"
#include "sheets/looppipes.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto file = fuzz::Folder() / kLoopPipesFile;
    fuzz::Put(file, data, size);
    for (const Separators &seps : {kGreekSeparators, Separators{'.', ','}})
        for (const std::string &pipe : ReadLoopPipes(file, seps))
            FindPipeArea(pipe, seps);
    return 0;
}
