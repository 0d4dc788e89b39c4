// The command line of a running program, as the window system left it
// (its own options, such as -platform, taken out).
#pragma once

#include <optional>
#include <string>

#include "platform/startarguments.h"

namespace tervan {

// The arguments of the running application; a wrong command line is told
// on the standard error with the usage, and gives nothing (the program
// ends with code 2).
std::optional<StartArguments> ReadProgramArguments(const std::string &program,
                                                   const std::string &fileExtension,
                                                   bool acceptsReport = false);

} // namespace tervan
