// The pipe library the programs ship: one pipe system a file, from public
// dimension standards, and the material list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pipelib/tuberecord.h"

namespace tervan::seed {

struct PipeSeedFile {
    std::string name; // "0001.fvt" ...
    std::vector<TubeRecord> entries;
};

// Every shipped system, in file order.
std::vector<PipeSeedFile> SeedPipeSystems();
// The shipped materials, in list order.
std::vector<std::string> SeedMaterials();

// Writes the systems and "Material.mtr" into the folder; returns the paths.
std::vector<std::filesystem::path> WriteSeedPipes(const std::filesystem::path &folder);

} // namespace tervan::seed
