// The list of loop-pipe sizes, "UnarPipes.txt" in the program folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/numbers.h"

namespace tervan {

inline constexpr const char *kLoopPipesFile = "UnarPipes.txt";

// The sizes of the list in file order.  Fields end at a comma or at the end
// of a line, leading blanks are skipped and surrounding double quotes
// dropped; a field that is not a loop-pipe size («Φ16x1») is left out.  The
// file is read as UTF-8 when it is valid UTF-8, else as code page 1253.
std::vector<std::string> ReadLoopPipes(const std::filesystem::path &file, const Separators &seps);

} // namespace tervan
