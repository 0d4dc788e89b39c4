// The pipe library's record: one pipe size of a pipe-system file
// ("0001.fvt" and on), 128 bytes; the older 124-byte form lacks SpecGrav.
#pragma once

#include <cstdint>
#include <string>

#include "platform/recordfile.h"

namespace tervan {

struct TubeRecord {
    static constexpr size_t kLength = 128;
    static constexpr size_t kOldLength = 124; // without SpecGrav

    std::string Titlos;            // 0, 78: the system's title, in every record
    std::int16_t RecordNumber = 0; // 78: the entry's position, 1..n
    std::string Material;          // 80, 12
    std::string NomiDiameter;      // 92, 12: as typed
    float OutDiameter = 0;         // 104, mm
    float InDiameter = 0;          // 108, mm
    float PipeArea = 0;            // 112, mm²
    float Weight = 0;              // 116, kg/m
    float Roughness = 0;           // 120, mm
    float SpecGrav = 0;            // 124, kg/m³

    static TubeRecord FromRecord(const Record &r);
    Record ToRecord() const;
    // A record of the older 124-byte form (SpecGrav left 0).
    static TubeRecord FromOldRecord(const Record &r);
    // One field of a 128-byte record, through the declared layout.
    static void Set(Record &r, float TubeRecord::*field, float value);
};

} // namespace tervan
