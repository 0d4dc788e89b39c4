// The water, the capacity check of the pipe library, the sizing of every
// section against the library and the per-pipe totals.
#pragma once

#include <string>
#include <vector>

#include "network/calcmessages.h"
#include "network/networkrecords.h"
#include "pipelib/tuberecord.h"

namespace tervan {

// Kinematic viscosity of water (m²/s) at a temperature (°C), interpolated in
// the table of 0 to 100 °C; 0 at 110 °C and above.
float WaterViscosity(float celsius);

// Half-up rounding to `decimals` places, as every stored result is rounded.
float RoundHalfUp(float value, int decimals);

// Whether a Colebrook-White step from `old` to `x` (x = 1/√λ) ends the
// iteration: its change, as a float, is below 0.0001.
bool ColebrookSettled(float old, float x);

enum class CapacityCheck { Enough, TooSmall, Failed };

// Whether the library's last pipe carries the total flow (1000 x
// totalBodyFlow m³/h, or the first section's flow when that is 0) at no
// more than 3 % above the mean velocity.  A last pipe without a bore gives
// Failed.
CapacityCheck CheckLibraryCapacity(const std::vector<TubeRecord> &library, float totalBodyFlow,
                                   float firstSectionFlow, float meanVelocity);

struct SizingInput {
    float meanVelocity = 0; // m/s, from the window's box
    float viscosity = 0;    // m²/s
    float density = 0;      // kg/m³
};

struct SectionSizingResult {
    SizingFailure failure = SizingFailure::None;
    int failedSection = 0;                 // record number of the section that failed
    float meanVelocity = 0;                // raised when the library's last pipe was too small
    std::string pipeMaterial;              // "STEEL"/"NOT_STEEL" of the last section sized
    std::vector<StatistRecord> statistics; // one per pipe of the library, in library order
};

// The pipe totals of a library, before any section is added.
std::vector<StatistRecord> NewStatistics(const std::vector<TubeRecord> &library);

// Sizes every section in order (records reset beforehand): chooses its pipe
// and writes velocity, Reynolds number, friction factor, specific
// resistance and pressure drop.  The pipe is the one the section is
// installed with: the first that reaches the required cross-section (the
// last when none does), and where that has a bore of 14 mm or less, a
// loop's pipe, the library's first pipe wider than 14 mm; the figures and
// the statistics are those of the pipe installed.  On a failure the sections before the
// failed one keep their results, the others stay as they were.
SectionSizingResult SizeSections(std::vector<DataResRecord> &sections, const std::vector<TubeRecord> &library,
                                 const SizingInput &input);

// A section installed with `pipe`: its size, cross-section and bore.
void InstallPipe(DataResRecord &section, const TubeRecord &pipe);

// The figures of a section at its flow on the pipe it is installed with
// (InstallPipe): velocity, Reynolds number, friction factor (Colebrook-
// White on the library's roughness), specific resistance and pressure drop,
// its fittings and its loops' drop included, each rounded as stored.  The
// sizing works out every section it chooses a pipe for with it.  The
// fittings' class (steel or not) goes to `pipeMaterial` once it is known.
SizingFailure SectionFigures(DataResRecord &section, const TubeRecord &pipe, float roughness,
                             const SizingInput &input, std::string *pipeMaterial = nullptr);

// Whether a pipe library's material counts as steel for the fittings'
// classes: "STEEL" exactly (blanks around it trimmed), or a material holding
// the library's Greek words for steel or iron ("ΧΑΛΥΒΑΣ", "ΣΙΔΗΡΟΣ").
bool IsSteelMaterial(const std::string &material);

} // namespace tervan
