// The loops' balancing as the balancing window shows it, the study's report
// prints it and its workbook holds it: one table made once, with the heads
// above it, the loops the pump cannot feed under it and the source of the
// bar in millimetres of water stated once.
#pragma once

#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/texttable.h"
#include "network/balancing.h"
#include "platform/workbook.h"

namespace tervan {

inline constexpr const char *kBalancingTitle = "ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ";
// What the presetting column shows for the index loop.
inline constexpr const char *kFullyOpenText = "πλήρως ανοικτή";

// The table's columns, in order.
enum class BalancingCol {
    Loop,
    Owner,
    Level,
    Flow,         // G, l/h
    AvailableMm,  // Δp_av
    AvailableKPa, // Δp_av
    LoopDrop,     // Δp_loop, mm
    Excess,       // Δp_ex, mm
    Kv,           // m³/h
    Presetting,
    PresetFlow,   // l/h at Δp_ex with the presetting
    FullOpenDrop, // mm at G, the valve fully open
    SolvedFlow,   // l/h, the solve of the whole network at the presettings
    SolvedShare,  // % of G
    Count
};

// The table: one row per loop in the result's order, a starved loop's row
// and a loop outside ±10 % of its flow in the solve marked.  Without presettings (no valve series) the
// valve's columns after Kv stay empty.  Numbers in `seps`.
TextTable BalancingTextTable(const BalancingResult &r, const ValveSeries &valve, const Separators &seps);

// The two heads: the calculation's and the one with the index loop's valve
// fully open, each in mm w.g. and kPa (the second only with presettings),
// and the valve series.
struct BalancingHead {
    std::string label, value;
};
std::vector<BalancingHead> BalancingHeads(const BalancingResult &r, const ValveSeries &valve,
                                          const Separators &seps);
// The heads alone, each as one line "label: value".
std::vector<std::string> BalancingHeadLines(const BalancingResult &r, const Separators &seps);

// The loops the pump cannot feed, a row each: the loop, its level, what its
// valve needs fully open, what it has and what is missing (none: no rows).
TextTable StarvedLoopsTable(const BalancingResult &r, const Separators &seps);

// The loops outside ±10 % of their flow in the solve of the whole network,
// a row each with why (OutsideLoopText); and, the network not solved, one
// row saying why (none: no rows).
TextTable OutsideLoopsTable(const BalancingResult &r, const ValveSeries &valve, const Separators &seps);

// What is told under the table: each starved loop (StarvedLoopText), each
// loop outside ±10 % in the solve (OutsideLoopText), the loops on no level
// and why the network was not solved.
std::vector<std::string> BalancingMessages(const BalancingResult &r, const ValveSeries &valve,
                                           const Separators &seps);

// The one statement of where the bar in millimetres of water comes from.
std::string BarSourceNote(const Separators &seps);

// The table as a workbook sheet, numbers as numbers.
Workbook BalancingWorkbook(const BalancingResult &r, const ValveSeries &valve, const std::string &subject,
                           const Separators &seps);

} // namespace tervan
