// The user's choices that outlive a run, kept beside the printouts'
// settings in "tervanel.ini" of the program folder (group [Units]).  A
// value that is missing or not understood reads as the default.
#pragma once

#include <filesystem>

#include "foundation/powerunits.h"

namespace tervan {

// «Μονάδες ισχύος»; kcal/h unless the user chose otherwise.
PowerUnits LoadPowerUnits(const std::filesystem::path &folder);
// Keeps the choice; false when the settings file could not be written.
bool SavePowerUnits(const std::filesystem::path &folder, PowerUnits units);

} // namespace tervan
