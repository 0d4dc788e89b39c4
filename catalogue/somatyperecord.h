// One body type of a heating-body category file (".ths"): 331-byte records,
// one per type; the category's own fields repeat in every record.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "platform/recordfile.h"

namespace tervan {

struct SomaTypeRecord {
    static constexpr size_t kLength = 331;

    std::int16_t CategoryNumber = 0; // 0
    std::int16_t RowNumber = 0;      // 2
    std::string Category;            // 4, 120 characters
    std::string SomaType;            // 124, 25
    float MeanActiveTemp = 0;        // 149
    float Step = 0;                  // 153
    std::string StepUnits;           // 157, 16
    std::string FirstSoma;           // 173, 10
    std::int16_t MinSteps = 0;       // 183
    std::int16_t MaxSteps = 0;       // 185
    float UnitOutput = 0;            // 187, kcal/h per step
    float UnitSurface = 0;           // 191, m² per step
    float Height = 0;                // 195, mm
    float Width = 0;                 // 199, mm
    float UnitWater = 0;             // 203, litres per step
    float Weight = 0;                // 207, kg/m
    std::string Discon;              // 211, 100
    std::string Reserved;            // 311, 20 bytes never interpreted

    static SomaTypeRecord FromRecord(const Record &r);
    Record ToRecord() const;
};

// Every whole record of a category file (an empty list for a missing file).
// The file is opened for reading only; a file that exists but cannot be
// read throws RecordFileError.
std::vector<SomaTypeRecord> ReadSomaFile(const std::filesystem::path &path);
// Record 1 of a category file, read in the same way; empty when the file is
// missing or holds no whole record.
std::optional<SomaTypeRecord> ReadFirstSomaRecord(const std::filesystem::path &path);
// Writes a whole category file through a temporary name and one rename.
void WriteSomaFile(const std::filesystem::path &path, const std::vector<SomaTypeRecord> &records);

// The first record whose type name, without surrounding blanks, equals the
// given type (exact, case-sensitive); nullptr when none does.
const SomaTypeRecord *FindSomaType(const std::vector<SomaTypeRecord> &records, const std::string &type);

// The category name as the main window lists it: the part before the first
// "(", without surrounding blanks.
std::string CategoryListName(const std::string &category);

} // namespace tervan
