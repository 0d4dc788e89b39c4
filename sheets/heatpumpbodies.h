// An existing study moved to a heat pump: its loops at a new supply
// temperature and a new temperature drop, body by body.
//
// Each loop's new flow is its load over the new drop, as the loop page
// computes a flow (LoopFlow, rounded as its box shows it, ShownFlow); the
// bodies keep the loop's bypass share α.  The bodies are worked by the check
// at a lower supply temperature (lowtempcheck.h) with the loop's flow times
// the factor G'/G: the same solve, the same tolerance, the same marks.
//
// Proposals.  The loop is walked a second time, down from its first body,
// with every proposed body in place of the one it replaces: a body that falls
// short there (beyond the tolerance) gets a proposal worked at its own place,
// with the water the bodies above it (proposed ones included) leave, and the
// walk goes on with the water the proposed body leaves.  So a body that covers
// its load with the installed bodies above it may fall short once they are
// replaced (they take more heat out of the water) and get a proposal too.
// A body nothing covers stays in the walk as it is.  The check's marks (the
// installed loop) and the proposals (the walked loop) are both kept.
//
// The proposal is the body of the loop's own category (the category its
// sheet was sized from) with the smallest output that covers the load at its
// place, among the bodies the user allows: with the length kept (a body under
// a window) the bodies of the installed length, with the height kept (under a
// sill) the installed type and the types of its height, else every body of
// the category.  A smaller output takes less heat out of the water, so the
// bodies below a replaced one lose the least.  On a tie: the installed type,
// then the installed length, then the shorter body, then the category's
// order.  A sectional body thus grows by sections where one more covers.
// "Nothing covers" is said of the category only when no body of it covers
// the load there; when some do but none of the kept length or height, that is
// what is said.  Heights and depths are the category records' own (Height,
// Width).  Lengths are the sizes the category allows (its least to its most
// steps, less its discontinuities), outputs at a mean excess of 60 K as the
// sheet sizes them (the built-in table for the classic sectional category).
//
// Units as the check's: kcal/h, kg/h (= l/h of water), °C; lengths in m,
// velocities in m/s, friction in mm water column.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"
#include "foundation/numbers.h"
#include "sheets/loopprintout.h"
#include "sheets/lowtempcheck.h"
#include "sheets/lowtempinput.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// What the user asks of the conversion.
// What a replacing body must keep of the installed one.
enum class KeptDimension {
    None,   // any body of the category
    Length, // the installed length (a body under a window)
    Height, // the installed height (a body under a sill)
};

struct HeatPumpTarget {
    double supply = 55;          // °C, the new supply temperature
    double loopDrop = 10;        // K, the loops' new temperature drop
    double tolerancePercent = 0; // a body short by more of its load is marked, as in the check
    KeptDimension keep = KeptDimension::None;
    // m/s: a loop pipe faster at its new flow is marked.  The study's limit
    // is the network's velocity setting, the mean water velocity its
    // sections are sized to (NetworkResults::meanVelocity, the section
    // records' MeanVelocity; 1 m/s until the network is calculated).
    double velocityLimit = 1.0;
};

// The bodies one category offers, as the proposals choose among them.
struct ProposalCategory {
    std::int16_t number = 0;
    // The classic sectional category: outputs per section from the built-in
    // table, 40 mm a section (as the sheet sizes it).
    bool sectional = false;
    std::vector<SomaTypeRecord> records; // in the file's order
};

struct HeatPumpInput {
    std::vector<CheckLoop> loops; // as the check builds them (CheckLoopsOf)
    std::vector<LoopPage> pages;  // the same loops' stored sheets, in the same order
    std::vector<ProposalCategory> categories;
    Separators seps = kGreekSeparators; // of the loop-pipe texts
    // A damaged body load of the study: the check refuses it, and so does
    // the conversion (no loops).
    std::optional<DamagedLoad> damaged;
};

// The input of the stored study in `folder` whose pages are `pages` (as
// ReadLoopPages reads them), and of the stored study itself.  The latter
// throws RecordFileError when a study file cannot be read; its pages' loop
// rows hold only what the conversion reads of them (their place, label,
// room temperature, load, type, body, output and length).  The categories
// are read from the folder's category files (RecordFileError when one
// cannot be read).
HeatPumpInput HeatPumpInputOf(std::vector<LoopPage> pages, const std::filesystem::path &folder);
HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder);
// The same of the stored sheets `sheets` read already (ReadStoredSheets).
HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder, const std::vector<SheetRecord> &sheets);

// The stored loop rows of `folder` with only the fields the conversion
// reads of them (see HeatPumpInputOf).  Throws RecordFileError when the
// file cannot be read.
std::vector<LoopRecord> ReadHeatPumpRows(const std::filesystem::path &folder);
// The same rows as stored, their texts' bytes undecoded: a large study's
// rows held so take a fifth of the room of loop rows until they go into
// its pages (HeatPumpPagesOf).
struct HeatPumpRow {
    std::int16_t SheetNo = 0;
    std::int16_t Row = 0;
    float RoomTemp = 0, Load = 0, BodyOutput = 0, BodyLength = 0;
    std::array<char, 5> label{};
    std::array<char, 15> type{}, body{};
    // The loop row of these fields as ReadHeatPumpRows reads it.
    LoopRecord record() const;
};
std::vector<HeatPumpRow> ReadStoredHeatPumpRows(const std::filesystem::path &folder);
// The pages of `sheets` with their rows of `rows`, as LoopPagesOf makes
// them of the same rows read by ReadHeatPumpRows.
std::vector<LoopPage> HeatPumpPagesOf(const std::vector<SheetRecord> &sheets,
                                      const std::vector<HeatPumpRow> &rows,
                                      const std::vector<CategoryEntry> &categories, const StudySizing &sizing,
                                      const CategoryExponents &exponents);
// The categories of the stored sheets `sheets` as the conversion proposes
// bodies of them, each number's first file of `listed` read once (none
// for a number no file carries).  Throws RecordFileError when one cannot
// be read.
std::vector<ProposalCategory> ReadProposalCategories(const std::vector<CategoryEntry> &listed,
                                                     const std::vector<SheetRecord> &sheets);
// The input of `pages` of what the folder holds, read already: the check's
// figures and the categories (ReadProposalCategories of the pages' sheets).
HeatPumpInput HeatPumpInputOf(std::vector<LoopPage> pages, const CheckFolder &folder,
                              const std::vector<ProposalCategory> &categories);

// How a proposal differs from the installed body (the first that holds).
enum class ProposalKind {
    SameLength,     // another type of the installed length
    Taller,         // a taller type of the same depth, another length
    MorePanels,     // a panel type of the same height with more panels, another length
    SameTypeLonger, // the installed panel type, longer
    NoneFits,       // nothing of the category covers the load there
    MoreSections,   // the installed sectional type, more sections
    MoreColumns,    // a sectional type of the same height with more columns, another length
    OtherType,      // another type of another height and depth
    NoneOfLength,   // bodies of the category cover the load there, none of the installed length
    NoneOfHeight,   // bodies of the category cover the load there, none of the installed height
    NoCategory,     // the loop's category is not among the categories (nothing to propose)
};

struct BodyProposal {
    ProposalKind kind = ProposalKind::NoneFits;
    std::string type;        // the category record's type name
    std::string designation; // as the sheet writes it, e.g. "22/600/1400"
    double output60 = 0;     // kcal/h at a mean excess of 60 K
    double length = 0;       // m
    std::int16_t units = 0;  // steps or sections
    double output = 0;       // kcal/h at its place at the new temperatures
    bool fits() const {
        return kind != ProposalKind::NoneFits && kind != ProposalKind::NoneOfLength &&
               kind != ProposalKind::NoneOfHeight && kind != ProposalKind::NoCategory;
    }
};

struct HeatPumpBody {
    // The installed body at the new temperatures with the installed bodies
    // above it: the check's own figures and mark.
    BodyCheck installed;
    // In the walk with the proposals in place: the water reaching it, the
    // output of what stands there (the proposed body, or the installed one
    // where it stays) and the water after it.
    double tempIn = 0;
    double output = 0;
    double loopTempAfter = 0;
    // A proposal for a body short in that walk (none for a body that covers
    // its load there); `changes` when a body that fits replaces it.
    std::optional<BodyProposal> proposal;
    bool changes() const { return proposal && proposal->fits(); }
};

// What changes among some bodies (a loop, the building).
struct BodyChangeCount {
    int changes = 0;         // bodies replaced by a proposal that fits
    int noneFits = 0;        // bodies short with nothing to replace them
    int stays = 0;           // bodies that stay as they are (noneFits included)
    double newOutput = 0;    // kcal/h: the outputs of the replacing bodies at the new temperatures
    double newOutput60 = 0;  // kcal/h: the same bodies at a mean excess of 60 K
    int markedInstalled = 0; // bodies the check marks with the installed bodies
};

struct HeatPumpLoop {
    std::int16_t sheetNo = 0;
    std::string loopNo;
    LoopSkip skip = LoopSkip::None;
    double load = 0;        // kcal/h, the sheet's
    double oldFlow = 0;     // kg/h, as designed
    double newFlow = 0;     // kg/h: load over the new drop, as the loop page rounds a flow
    double flowFactor = 0;  // newFlow / oldFlow
    double bypassShare = 1; // α
    std::vector<HeatPumpBody> bodies;
    double returnTemp = 0;          // °C after the last body, installed bodies
    double convertedReturnTemp = 0; // °C after the last body, proposals in place
    BodyChangeCount count;
    // kcal/h: the loop's output at the new temperatures, with the installed
    // bodies and with the proposals in place (what stands in the walk)
    double installedOutput = 0;
    double newOutput = 0;
    // Whether the bodies that stand in the walk cover the loop's load within
    // the tolerance.
    bool covered = false;

    // The loop pipe at the old and the new flow (none when its text is no
    // loop-pipe size).
    bool pipeKnown = false;
    std::string pipe;
    double oldVelocity = 0, newVelocity = 0; // m/s
    double oldSpecific = 0, newSpecific = 0; // mm water column per m
    double oldFriction = 0, newFriction = 0; // mm water column, the loop page's total
    bool overVelocity = false;               // newVelocity above the limit
    bool checked() const { return skip == LoopSkip::None; }
};

struct HeatPumpBodies {
    HeatPumpTarget target;
    std::vector<HeatPumpLoop> loops; // one per loop of the input, in its order
    BodyChangeCount building;        // over the checked loops
    int loopsOverVelocity = 0;
    int loopsChecked = 0;
};

// The whole conversion of the input's loops at the target.  A target
// without a positive drop leaves every loop unchecked (NoFlow).
HeatPumpBodies ConvertForHeatPump(const HeatPumpInput &input, const HeatPumpTarget &target);

// The Greek texts of a proposal's kind (what the window and the pages show).
const char *ProposalKindText(ProposalKind kind);
// What a body nothing covers shows in place of a proposal.
inline constexpr char kNoneFitsText[] = "Κανένα σώμα της κατηγορίας δεν καλύπτει το φορτίο";
inline constexpr char kNoneOfLengthText[] = "Κανένα σώμα του ίδιου μήκους δεν καλύπτει το φορτίο";
inline constexpr char kNoneOfHeightText[] = "Κανένα σώμα του ίδιου ύψους δεν καλύπτει το φορτίο";
inline constexpr char kNoCategoryText[] = "Η κατηγορία σωμάτων του φύλλου δεν βρέθηκε";

} // namespace tervan
