// The balancing valves and circulators the program ships, as the texts of
// the program folder's side files "ValveSeries.txt" and "Pumps.txt" (in the
// form the program's own writer gives them).  Every figure is an example of
// our own, worked out below from public engineering facts; none is a
// maker's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tervan::seed {

inline constexpr const char *kSeedValveFile = "ValveSeries.txt";
inline constexpr const char *kSeedPumpFile = "Pumps.txt";

// "TERVAN VALVES 1": the radiator valve of eight presettings, then the two
// balancing valves of one-pipe loops and risers (DN15, DN20), set in tenths
// of a turn.
std::string SeedValveSeriesText();
// "TERVAN PUMPS 1": the two small circulators, then four larger ones, three
// speeds each.
std::string SeedPumpsText();

// Writes both files into the folder; returns the paths written.
std::vector<std::filesystem::path> WriteSeedHydronics(const std::filesystem::path &folder);

} // namespace tervan::seed
