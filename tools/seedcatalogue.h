// The heating-body categories the program ships: the master copy of the
// classic sectional category and a category of steel panel radiators.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"

namespace tervan::seed {

struct SeedFile {
    std::string name; // file name in the program folder
    std::vector<SomaTypeRecord> records;
};

// The master copy "~Basic.dl" of the classic category (number 1).
SeedFile ClassicMaster();
// The steel panel radiators (number 2).
SeedFile PanelCategory();
// Every file above, in the order they are written.
std::vector<SeedFile> SeedCatalogue();

// Writes every seed file into the folder; returns the paths written.
std::vector<std::filesystem::path> WriteSeedCatalogue(const std::filesystem::path &folder);

} // namespace tervan::seed
