// The move of the study to a heat pump as one check: what the user typed
// (boilerroom/heatpumpinputs.h, read from the boxes here), the study's
// loops and bodies at the new supply and drop (sheets/heatpumpbodies.h),
// the network calculated in this run at the new flows
// (network/heatpumpnetwork.h) and the heat pump for the building
// (boilerroom/heatpumpsizing.h); and the one table the window shows, the
// pages print and the workbook holds.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boilerroom/heatpumpinputs.h"
#include "boilerroom/heatpumpsizing.h"
#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "network/heatpumpnetwork.h"
#include "platform/workbook.h"
#include "sheets/heatpumpbodies.h"

namespace tervan {

struct StudySnapshot;

inline constexpr char kHeatPumpTitle[] = "ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ";
inline constexpr char kHeatPumpReportTitle[] = "ΜΕΤΑΤΡΟΠΗ ΣΕ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ";
inline constexpr char kHeatPumpNoNetwork[] =
    "Το δίκτυο δεν υπολογίστηκε σε αυτή τη χρήση του προγράμματος: τρέξτε πρώτα «ΥΠΟΛΟΓΙΣΜΟΙ» στο "
    "παράθυρο των κατακόρυφων σωλήνων για τον έλεγχο του δικτύου στις νέες παροχές.";

// The study as the check takes it, read once.
struct HeatPumpStudy {
    std::string subject;
    PowerUnits units = PowerUnits::KcalPerHour;
    HeatPumpInput bodies;
    // The network calculated in this run (its loops filled at each check);
    // none: `networkNote` says why.
    std::optional<NewFlowsInput> network;
    std::string networkNote;
    double networkVelocity = 1.0; // m/s, the network settings' limit
    StudyWater water;
    // The boiler room's expansion vessel: the water it counts and the mean
    // temperature it sizes at (the network calculated in this run); none
    // without the network or the pipes' water.
    std::optional<float> boilerRoomWater;
    float boilerRoomMeanTemp = 0;
    std::int16_t levelCount = 1, boilerLevel = 1;
    // The building's load from its rooms (kcal/h, the ventilation counted
    // once for the building); none for a study without rooms, whose heat
    // pump is sized on the loops' loads.
    std::optional<double> roomsLoad;
};
// Throws RecordFileError when a study file cannot be read.
HeatPumpStudy HeatPumpStudyOf(const StudySnapshot &snapshot);
// The same, the snapshot's loop rows taken into the study rather than copied.
HeatPumpStudy HeatPumpStudyOf(StudySnapshot &&snapshot);

struct HeatPumpCheck {
    HeatPumpInputs typed;
    double velocityLimit = 1.0; // as used: typed, else the network's
    HeatPumpBodies bodies;
    // the network at the new flows, its water at the new mean temperature
    std::optional<NewFlowsCheck> network;
    HeatPumpSizing sizing;
    double designLoad = 0; // kcal/h: the building's from its rooms, else the loops' loads
    bool designLoadFromRooms = false;
};
HeatPumpCheck CheckHeatPump(const HeatPumpStudy &study, const HeatPumpInputs &typed);

// ---- the boxes --------------------------------------------------------------

enum class HeatPumpEntry {
    Supply,
    LoopDrop,
    PumpDrop,
    DesignOutdoor,
    Point1Temp,
    Point1Power,
    Point2Temp,
    Point2Power,
    HeatingLimit,
    VelocityLimit,
    Tolerance,
};
inline constexpr int kHeatPumpEntryCount = 11;

// What a replacing body keeps, as the window's list offers it, in order.
inline constexpr KeptDimension kKeptChoices[] = {KeptDimension::None, KeptDimension::Length,
                                                 KeptDimension::Height};
const char *KeptDimensionText(KeptDimension keep);

// The value of an entry as its box shows it (an empty velocity limit: the
// network settings' one).
std::string HeatPumpEntryText(const HeatPumpInputs &in, HeatPumpEntry entry, const Separators &seps);
// The text of box `entry` read into `in` (ReadTypedNumber); empty when it
// was taken, else why not (Greek) and `in` unchanged; `unreadable` tells a
// text that is no number (a window tells it as every box's).  An empty
// velocity box takes the network settings' limit.
std::string ReadHeatPumpEntry(HeatPumpInputs &in, HeatPumpEntry entry, std::string_view text,
                              const Separators &seps, bool *unreadable = nullptr);

// ---- the table of screen, pages and workbook -------------------------------

struct HeatPumpCell {
    std::string text;
    std::optional<double> number; // the figure behind the text (the workbook's)
    bool marked = false;          // over a limit, short, nothing fits
};
struct HeatPumpSection {
    std::string name; // the tab's and the workbook sheet's
    std::vector<std::string> columns;
    std::vector<std::vector<HeatPumpCell>> rows;
    std::vector<std::string> lines; // below the table
};
struct HeatPumpTable {
    std::vector<std::string> heading;        // title, subject, the targets
    std::array<HeatPumpSection, 4> sections; // bodies, loops, network, heat pump
};
HeatPumpTable BuildHeatPumpTable(const HeatPumpStudy &study, const HeatPumpCheck &check,
                                 const Separators &seps);
// The same table without the rows of its first three parts (bodies, loops,
// network): HeatPumpRows gives them.
HeatPumpTable HeatPumpTableFrame(const HeatPumpStudy &study, const HeatPumpCheck &check,
                                 const Separators &seps);

// The rows of the table's first three parts one at a time, each formatted
// when asked, as BuildHeatPumpTable lays them out: a window shows a large
// study's rows without formatting them all.  It reads `study` and `check`,
// which outlive it unchanged.
class HeatPumpRows {
public:
    static constexpr int kParts = 3; // bodies, loops, network

    HeatPumpRows(const HeatPumpStudy &study, const HeatPumpCheck &check, const Separators &seps);

    size_t count(int part) const;
    std::vector<HeatPumpCell> row(int part, size_t r) const;
    // A few rows of `part` that hold the widest cells of every column: of
    // each column, the rows of its few longest distinct texts and of its
    // greatest and least figures; in row order, each once.
    std::vector<size_t> widest(int part) const;

private:
    struct Cell; // a cell before its figure is written
    template <class Each>
    void eachCell(int part, size_t r, Each &&each, bool loopCells = true) const;

    const HeatPumpStudy *study_;
    const HeatPumpCheck *check_;
    Separators seps_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bodies_; // (loop, body) of each body row
    std::vector<const CheckLoop *> sources_;                      // each loop's study record, or none
};
std::vector<Workbook> HeatPumpWorkbook(const HeatPumpTable &table);

} // namespace tervan

namespace tervan {

// What the window works on: the study read once, the entries as last
// accepted, the check shown.  The entries start from the study's side file
// (the defaults without one, or with one refused: `refusal` tells why).
class HeatPumpDocument {
public:
    HeatPumpDocument(HeatPumpStudy study, std::filesystem::path folder);
    // The same with the side file read already (ReadHeatPumpInputs).
    HeatPumpDocument(HeatPumpStudy study, std::filesystem::path folder, const HeatPumpInputsRead &entries);

    const HeatPumpStudy &study() const { return study_; }
    const HeatPumpInputs &inputs() const { return inputs_; }
    const std::optional<HeatPumpCheck> &check() const { return check_; }
    const std::string &refusal() const { return refusal_; }

    // The boxes' texts read in order, with what a replacing body keeps; the
    // first refused one is named (`refused`, from 0) with why (`unreadable`:
    // no number), or entries that do not hold together (`together`, the
    // first box named), and nothing changes.  Taken, the check runs and the
    // entries are kept in the side file; `keptError` tells when they could
    // not be (the check is shown all the same).  `letGo`, when given, is
    // called once the entries are taken, before the last check is let go
    // and the new one made (the two are never held together): whoever
    // shows the last check stops showing it there.
    struct Outcome {
        int refused = -1;
        bool unreadable = false;
        bool together = false;
        std::string message;
        std::string keptError;
        bool ok() const { return refused < 0; }
    };
    Outcome run(const std::array<std::string, kHeatPumpEntryCount> &texts, KeptDimension keep,
                const Separators &seps, const std::function<void()> &letGo = {});
    // The check of the entries as they are, kept nowhere (the window's
    // first look: a study whose user only looked keeps no side file).
    void look();

private:
    HeatPumpStudy study_;
    std::filesystem::path folder_;
    HeatPumpInputs inputs_;
    std::optional<HeatPumpCheck> check_;
    std::string refusal_;
};

} // namespace tervan
