// The record formats of the building levels and the riser network:
// FloorRecord (one heated level in "UNARFLOORS.TMP", or one pipe section of
// the network's section files) and SheetNodeRecord (one loop and the two
// network nodes it hangs on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recordfile.h"

namespace tervan {

template <class T>
class RecordLayout;

struct FloorRecord {
    static constexpr size_t kLength = 558;

    std::int16_t RecNo = 0;             // 0
    std::int16_t LevelNo = 0;           // 2
    std::string LoopList;               // 4, 200: sheet numbers, "1,2,5"
    float LevelLoad = 0;                // 204, kcal/h
    float LevelOutput = 0;              // 208, kcal/h
    float MaxLoopDrop = 0;              // 212, mm water column
    std::int16_t MaxDropSheet = 0;      // 216
    std::string Subject;                // 218, 78
    std::string Reserved296;            // 296, 30: blank
    std::int16_t SectionNo = 0;         // 326
    std::string SectionName;            // 328, 7: "ANT/1  ", "  1/2  "
    float Elbows = 0;                   // 335
    float Bends90 = 0;                  // 339
    std::int16_t Valves = 0;            // 343
    std::int16_t StraightRegValves = 0; // 345
    std::int16_t AngleRegValves = 0;    // 347
    std::int16_t TeesBranch = 0;        // 349
    std::int16_t TeesThrough = 0;       // 351
    std::int16_t TeesCounterflow = 0;   // 353
    std::int16_t TeesJunction = 0;      // 355
    std::int16_t CheckValves = 0;       // 357
    float OtherDrop = 0;                // 359, mm water column
    float OtherEqLength = 0;            // 363, m
    std::int16_t PipeLibraryNo = 0;     // 367
    std::string PipeMaterial;           // 369, 78: "STEEL" or "NOT_STEEL"
    std::string NominalDiameter;        // 447, 15
    float InnerDiameter = 0;            // 462, mm
    float Reserved466 = 0;              // 466
    float Flow = 0;                     // 470, l/h
    float Length = 0;                   // 474, m
    float Velocity = 0;                 // 478, m/s
    float Reynolds = 0;                 // 482
    float FrictionFactor = 0;           // 486
    float SpecificResistance = 0;       // 490, mm water column per m
    float PressureDrop = 0;             // 494, mm water column
    float EndNodePressure = 0;          // 498, mm water column
    float MeanTemp = 0;                 // 502, °C
    float ResultMark = 0;               // 506, -1 with results
    float PumpFlow = 0;                 // 510: after a network calculation the pump flow, m³/h
    float PumpHead = 0;                 // 514: after a network calculation the pump head, mm water column
    std::int16_t LevelBody = 0;         // 518, 1: a level's loops as one body
    // 520-557: reserved, zero bytes

    static FloorRecord FromRecord(const Record &r);
    Record ToRecord() const;
    // The declared layout, for a reader that decodes a part of it.
    static const RecordLayout<FloorRecord> &Layout();
};

struct SheetNodeRecord {
    static constexpr size_t kLength = 26;

    std::int16_t RecNo = 0;      // 0, the sheet number
    std::int16_t SheetNo = 0;    // 2
    std::int16_t Reserved4 = 0;  // 4
    std::int16_t LevelNo = 0;    // 6
    std::int16_t SupplyNode = 0; // 8
    std::int16_t ReturnNode = 0; // 10
    std::int16_t Flag12 = -1;    // 12, always -1
    float LoopLoad = 0;          // 14, kcal/h
    float LoopFlow = 0;          // 18, l/h
    float LoopDrop = 0;          // 22, mm water column

    static SheetNodeRecord FromRecord(const Record &r);
    Record ToRecord() const;
};

// A text field that holds nothing: blank, or NUL-led (a record that was
// never written, its bytes zero).
bool IsEmptyText(std::string_view text);
// The text without blanks, NULs read as nothing.
std::string TrimmedText(std::string_view text);

// Section names: characters 1-3 the start node right-aligned, "/",
// characters 5-7 the end node left-aligned ("ANT" is the boiler node).
std::string StartNode(std::string_view sectionName); // trimmed
std::string EndNode(std::string_view sectionName);   // trimmed
// A node label right-aligned (start) or left-aligned (end) in three
// characters; a longer label is kept whole.
std::string RightNode(std::string_view label);
std::string LeftNode(std::string_view label);
std::string SectionNameOf(std::string_view start, std::string_view end);
// The number of a node label: "ANT", blank and other texts give 0.
int NodeValue(std::string_view label);

} // namespace tervan
