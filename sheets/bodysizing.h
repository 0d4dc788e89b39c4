// Sizing of one heating body from its equivalent load at 80/20 conditions:
// classic sectional bodies from the built-in table, every other body from
// the records of its category.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/sectiontypes.h"
#include "catalogue/somatyperecord.h"

namespace tervan {

struct SizedBody {
    std::string designation; // e.g. "II/905/12"
    float output = 0;        // kcal/h
    float surface = 0;       // m²
    float length = 0;        // m
    std::int16_t units = 0;  // sections or steps
};

// Why a body could not be sized.
enum class SizingFault {
    None,
    UnknownType,  // not in the table / not in the category
    OutOfSeries,  // the needed size is outside the type's series
    BadCatalogue, // output per step 0, first body or discontinuity not a number
    TooLarge,     // unit count or output beyond 16 bits
};

struct SizingResult {
    SizingFault fault = SizingFault::None;
    SizedBody body;
    bool ok() const { return fault == SizingFault::None; }
};

// Units needed for a load with an output per unit: rounded up when the whole
// numbers nearest the two leave a remainder, else the nearest whole number.
// Empty when the output per unit rounds to 0 or the count exceeds 16 bits.
std::optional<std::int32_t> UnitCount(double load, double perUnit);

// Sectional body from the built-in table.
SizingResult CalculateSoma_Fetes(float qeq, const std::string &type);

// Range test of a catalogue type before sizing: `shownLoad` is the
// equivalent load as the grid shows it (two decimals).
SizingFault CheckSomata(double shownLoad, const std::string &type,
                        const std::vector<SomaTypeRecord> &catalogue);

// Catalogue body from the category's records.
SizingResult CalculateSoma_Panel(float qeq, const std::string &type,
                                 const std::vector<SomaTypeRecord> &catalogue);

// The body of `units` sections of a built-in sectional type, as the sizing
// writes it (UnknownType, TooLarge beyond 16 bits).
SizingResult SectionBodyOf(const std::string &type, std::int32_t units);

// The body of `units` steps of a catalogue type, as the sizing writes it:
// BadCatalogue for an output per step or a first body that is no number,
// TooLarge beyond 16 bits.
SizingResult PanelBodyOf(const SomaTypeRecord &rec, std::int32_t units);

// Whether `units` is one of a catalogue type's discontinuity steps (a size
// its series leaves out); a step that is no number is none.
bool IsDiscontinuity(const SomaTypeRecord &rec, std::int32_t units);

} // namespace tervan
