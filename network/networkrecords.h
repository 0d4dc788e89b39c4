// The record formats of the network calculation: DataResRecord (one pipe
// section in "DATARES.TMP", also one body section in "SOMATA.TMP") and
// StatistRecord (the totals of one pipe of the library in "STATIST.TMP").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "levels/levelfiles.h"
#include "platform/recordfile.h"

namespace tervan {

inline constexpr const char *kDataResFile = "DATARES.TMP";
inline constexpr const char *kBodiesFile = "SOMATA.TMP";
inline constexpr const char *kBodiesScratchFile = "SOMATA.@@@";
inline constexpr const char *kStatistFile = "STATIST.TMP";
inline constexpr const char *kSectionsFlowsFile = "SectionsFlows.txt";
inline constexpr const char *kErrorsFile = "ERRORS.TMP";
inline constexpr const char *kMergedLevelFile = "EDGE.TMP";
inline constexpr const char *kLiquidFile = "LIQUID.TMP"; // neither read nor written; discarded

// The network's work files, in the order they are discarded.
inline constexpr std::array<const char *, 7> kNetworkWorkFiles = {
    kDataResFile,       kBodiesScratchFile, kBodiesFile,     kStatistFile,
    kSectionsFlowsFile, kLiquidFile,        kMergedLevelFile};

struct DataResRecord {
    static constexpr size_t kLength = 355;

    std::int16_t RecordNo = 0;          // 0
    std::int16_t SectionOrdinal = 0;    // 2
    std::string Reserved51;             // 4, 51: zero bytes
    std::string StudyTitle;             // 55, 78
    std::string Reserved8;              // 133, 8: zero bytes
    std::string PipeMaterial;           // 141, 78
    float MeanWaterTemp = 0;            // 219, °C
    std::int16_t PumpSideCode = 0;      // 223
    std::int16_t RunFlagA = 0;          // 225
    std::int16_t RunFlagB = 0;          // 227
    std::int16_t PipeLibraryNumber = 0; // 229
    std::int16_t SectionTotal = 0;      // 231
    float MeanVelocity = 0;             // 233, m/s
    std::int16_t LevelOrBodyCount = 0;  // 237
    float PumpFlow = 0;                 // 239, m³/h
    float PumpHead = 0;                 // 243, mm water column
    float UnitFactor = 0;               // 247
    std::string SectionName;            // 251, 7
    float Flow = 0;                     // 258, l/h
    float Length = 0;                   // 262, m
    float Elbows = 0;                   // 266
    float Bends90 = 0;                  // 270
    std::int16_t Valves = 0;            // 274
    std::int16_t StraightRegValves = 0; // 276
    std::int16_t AngleRegValves = 0;    // 278
    std::int16_t TeesBranching = 0;     // 280
    std::int16_t TeesPassage = 0;       // 282
    std::int16_t TeesCounterflow = 0;   // 284
    std::int16_t TeesConfluence = 0;    // 286
    std::int16_t NonReturnValves = 0;   // 288
    float OtherDrop = 0;                // 290, mm water column
    float OtherDropLength = 0;          // 294, m
    std::string PipeSize;               // 298, 15: code page bytes; zero bytes until the reset blanks them
    float Velocity = 0;                 // 313, m/s
    float CrossSection = 0;             // 317, m²
    float InnerDiameter = 0;            // 321, mm
    float Reynolds = 0;                 // 325
    float Lambda = 0;                   // 329
    float SpecificResistance = 0;       // 333, mm water column per m
    float SectionDrop = 0;              // 337, mm water column
    std::int16_t ExtraFittings = 0;     // 341
    float RemainingHead = 0;            // 343, mm water column
    float BodyDrop = 0;                 // 347, mm water column
    // 351-354: reserved, zero bytes

    static DataResRecord FromRecord(const Record &r);
    Record ToRecord() const;
};

struct StatistRecord {
    static constexpr size_t kLength = 265;

    std::int16_t EntryNo = 0;    // 0
    std::string Material;        // 139, 78
    std::string NomiDiameter;    // 217, 12
    float InDiameter = 0;        // 229, mm
    float TotalLength = 0;       // 233, m
    float WaterVolume = 0;       // 237, m³
    float Elbows = 0;            // 241
    float Bends90 = 0;           // 245
    float Valves = 0;            // 249
    float StraightRegValves = 0; // 253
    float AngleRegValves = 0;    // 257
    float NonReturnValves = 0;   // 261
    // 2-138: never set, zero bytes

    static StatistRecord FromRecord(const Record &r);
    Record ToRecord() const;
};

} // namespace tervan
