// The boiler room's equipment: boiler, burner, circulator, water content,
// expansion vessel, safety valve, chimney and fuel tank, sized from the
// network's results and the fixed tables below.  Plain C++: the inputs come
// as a value, the results as texts in the display patterns of the equipment
// grid.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "network/networkrecords.h"
#include "network/pumpduty.h"
#include "network/pumpplotdata.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// What the boiler room takes over from the network stage, the levels and
// the study when it opens.
struct BoilerRoomInputs {
    std::string LoadText;         // the network window's total load, as shown ("#,###.00")
    std::string LoadFile;         // the work file that load was summed from
    float CirculatorFlow = 0;     // the pump flow of the last calculation, m³/h
    float CirculatorHead = 0;     // the pump head, mm water column
    float MeanWaterTemp = 0;      // °C
    std::int16_t LevelCount = 0;  // heated levels (1 after a one-level calculation)
    std::int16_t BoilerLevel = 0; // -1 below level 1, n on level n, LevelCount + 1 above the top
    std::string PumpSide;         // "Go" or "Return"
    std::string StudyTitle;
    std::string DesignerName;
    Separators separators = kGreekSeparators;
    // The pump chosen off its curve, for its page (none: none chosen).
    std::optional<PumpPlotData> PumpPlot;
    // The study's one pump duty where it balances its loops with a valve
    // series (none: it does not, and the circulator's rows are all there is).
    std::optional<PumpDesignDuty> Duty;
};

// --- the fixed tables, in their order --------------------------------------
inline constexpr std::array<std::int32_t, 39> kStandardBoilers = {
    20000,   25000,   30000,   35000,   40000,   45000,   50000,   60000,   70000,  90000,
    100000,  120000,  135000,  150000,  180000,  200000,  250000,  300000,  350000, 400000,
    450000,  500000,  550000,  600000,  650000,  700000,  750000,  800000,  850000, 900000,
    1000000, 1250000, 1350000, 1500000, 1650000, 1800000, 2000000, 2300000, 2500000};
inline constexpr std::array<std::int16_t, 18> kStandardVessels = {
    1, 8, 12, 18, 25, 35, 50, 80, 110, 140, 200, 250, 320, 400, 420, 525, 640, 1000};
inline constexpr std::array<std::int16_t, 15> kStandardChimneys = {100, 125, 150, 180, 200, 230, 250, 300,
                                                                   350, 400, 450, 500, 550, 600, 650};
struct ExpansionRow {
    int temperature; // °C
    float coefficient;
};
inline constexpr std::array<ExpansionRow, 14> kWaterExpansion = {{{10, 0.0004f},
                                                                  {20, 0.0018f},
                                                                  {30, 0.0044f},
                                                                  {40, 0.0079f},
                                                                  {50, 0.0121f},
                                                                  {60, 0.0171f},
                                                                  {70, 0.0228f},
                                                                  {80, 0.0296f},
                                                                  {85, 0.0321f},
                                                                  {90, 0.0359f},
                                                                  {95, 0.0394f},
                                                                  {100, 0.0435f},
                                                                  {110, 0.0515f},
                                                                  {120, 0.0603f}}};

// --- the single steps ---------------------------------------------------------
// The boiler for the required output qr: the first standard output that
// reaches it, else qr rounded to a whole number.
double SelectBoiler(float qr);
// The water's cubic expansion coefficient at a mean temperature (clamped to
// the table's 10 .. 120 °C).
float InterpolateCubXpans(float meanWaterTemp);
// The static height of the installation, m.
float GetStaticHeight(std::int16_t levelCount, std::int16_t boilerLevel);
// The chimney's height, m.
float ChimneyHeight(std::int16_t levelCount, std::int16_t boilerLevel);
// The chimney coefficient for the required output and the chimney height.
int ChimneyCoefficient(float qr, float height);
// The expansion vessel for the total vessel volume v and the initial
// pressure p0; beyond 1000 l the list goes on in steps of 1000 l.  Empty
// for a volume that is not a number or beyond any vessel.
std::optional<std::int32_t> ChooseVessel(float v, float p0);
// The first standard chimney diameter above d; beyond 650 mm the list goes
// on in steps of 50 mm.  Empty for a diameter that is not a number or
// beyond any chimney.
std::optional<std::int32_t> ChooseChimneyDiameter(float d);
// The safety valve's size text for the boiler output (empty above 2 500 000).
std::string ValveSizeText(double boilerOutput);
// The fuel tank for the required output.
std::string FuelTankText(float qr);
// A number in the plain form: a point, at most 7 significant digits, no
// trailing zeros.
std::string PlainNumber(float value);
// A 32-bit figure in a display pattern: rounded from its 7-significant-digit
// reading, halves away from zero.
std::string ShowFigure(float value, int decimals, const Separators &seps);
// The same without group separators (the number cells of a grid).
std::string ShowFixedFigure(float value, int decimals, const Separators &seps);

// --- the expansion vessel -------------------------------------------------
// The vessel for an installation's water at a mean water temperature: the
// water's expansion, the pressures from the static height and the standard
// vessel above the total volume.
struct ExpansionVesselSizing {
    float water = 0;           // l
    float meanWaterTemp = 0;   // °C
    float coefficient = 0;     // the water's cubic expansion
    float expansion = 0;       // l
    float initialPressure = 0; // bar (the static height)
    float finalPressure = 0;   // bar
    float pressureFactor = 0;
    float totalVolume = 0;                // l
    std::optional<std::int32_t> vessel;   // l; none beyond any vessel
    std::optional<float> workingPressure; // bar, with the chosen vessel
};
ExpansionVesselSizing SizeExpansionVessel(float water, float meanWaterTemp, std::int16_t levelCount,
                                          std::int16_t boilerLevel);

// --- the whole sizing -----------------------------------------------------
inline constexpr int kEquipmentRows = 16;

// The bounds of the values the sizing takes from the work files: beyond
// them a record is damaged, whatever wrote it.
inline constexpr float kMaxInnerDiameter = 2000; // mm
inline constexpr float kMaxPipeLength = 100000;  // m of one pipe's sections
inline constexpr float kMaxWater = 100000000;    // l, of one record and of a file's sum
inline constexpr double kMaxLoad = 1e9;          // kcal/h, the network's total load

// The water the sizing reads from the study's files.
struct StudyWater {
    float loops = 0;               // the loops' water, l
    std::int32_t sheetCount = 0;   // records of "SHEETS.TMP"
    std::optional<float> pipes;    // the pipes' water, l; none without "STATIST.TMP"
    std::int32_t statistCount = 0; // records of "STATIST.TMP"
    // The file that could not be read, or held a value no study has (a
    // damaged file): the pipes' water is then missing.
    std::optional<std::string> unreadable;
};
// Reads "SHEETS.TMP" and "STATIST.TMP" of the program folder (read-only; a
// missing file is never created, a partial last record is ignored).  A file
// that cannot be read or holds a damaged record is named in `unreadable`.
StudyWater ReadStudyWater(const std::filesystem::path &folder);
// The same of the stored sheets and the statistics (none: no "STATIST.TMP"),
// read already.
StudyWater StudyWaterOf(const std::vector<SheetRecord> &sheets,
                        const std::optional<std::vector<StatistRecord>> &statistics);

// The installation's water as the sizing counts it: the loops, the pipes
// and the water of the boiler chosen for the load (kcal/h).  None without
// the pipes' water.
std::optional<float> BoilerRoomWater(const StudyWater &water, double loadKcalPerHour);

struct EquipmentResult {
    std::array<std::string, kEquipmentRows> captions;
    std::array<std::string, kEquipmentRows> values; // empty: not reached
    float BoilerRoomLoad = 0;
    float BurnerConsumption = 0;
    double BoilerOutput = 0;
    std::optional<float> ExpansionVolume; // l
    std::optional<float> PressureFactor;
    bool complete = false; // false: the pipes' water was missing, rows 6-16 empty
    // The load was not a figure (not finite, negative or beyond kMaxLoad: a
    // damaged work file): only the circulator's rows 4 and 5 are filled.
    bool loadDamaged = false;
    // The study's duty with the valves, "Q_d × H_d" (m³/h, m), where the
    // inputs carry one; empty otherwise.
    std::string dutyWithValves;
};

// The captions of the two rows the duty with the valves adds after the
// sixteen rows (the circulator's rows 4 and 5 stay the calculation's,
// without the valves, each row in its place).
inline constexpr const char *kWithoutValvesCaption = "ΟΙ ΓΡΑΜΜΕΣ 4 ΚΑΙ 5: ΧΩΡΙΣ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ ";
inline constexpr const char *kWithValvesCaption = "ΜΕ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ, [m³/h × m Υ.Σ.] ";

// The rows of the equipment grid in their order: the 16 rows, and after
// them the two rows of the duty with the valves where there is one.
struct EquipmentRow {
    std::string caption;
    std::string value;
    int row = 0; // 1 .. kEquipmentRows; 0: a row of the duty with the valves
};
std::vector<EquipmentRow> EquipmentRowsOf(const EquipmentResult &equipment);

// The captions of the equipment grid's column 1.
const std::array<std::string, kEquipmentRows> &EquipmentCaptions();

EquipmentResult SizeEquipment(const BoilerRoomInputs &in, const StudyWater &water);
inline EquipmentResult SizeEquipment(const BoilerRoomInputs &in, const std::filesystem::path &folder) {
    return SizeEquipment(in, ReadStudyWater(folder));
}

} // namespace tervan
