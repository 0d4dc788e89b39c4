// The schematic picture of the installation: one drawing per number of
// heated levels (1 to 6), boiler position and pump side, in the program
// folder's "GFX".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tervan {

// The picture's name without extension ("Unar4_2G"), or none when no
// drawing fits (7 levels, a boiler position of 0 or below -1, a pump side
// other than exactly "Go" or "Return").
std::optional<std::string> ProperImageName(std::int16_t levelCount, std::int16_t boilerLevel,
                                           const std::string &pumpSide);
// The picture's file: the name with ".jpg" (while the program runs) or
// ".unr" (as a closed program leaves it); none when the rule names no
// picture or neither file exists.
std::optional<std::filesystem::path> ProperImagePath(const std::filesystem::path &folder,
                                                     std::int16_t levelCount, std::int16_t boilerLevel,
                                                     const std::string &pumpSide);
// Every name the rule can give: 66 in all.
std::vector<std::string> AllImageNames();

} // namespace tervan
