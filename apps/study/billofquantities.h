// The bill of quantities of a study: the pipe metres per material and size
// of the loops (each sheet's loop length and pipe) and of the network (the
// calculation's statistics), the network's fittings and valves per kind and
// size, the heating bodies per category, type and size (and the sections of
// sectional bodies), and the boiler room's equipment as sized.  Plain
// values: the bill window, its workbook and the study's report all show the
// same `BillOfQuantities`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boilerroom/equipment.h"
#include "catalogue/categories.h"
#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "network/networkrecords.h"
#include "sheets/sheetrecords.h"

namespace tervan {

enum class BillPart { Loops, Network };

struct BillPipeRow {
    BillPart part = BillPart::Loops;
    std::string material; // the library's material; empty for the loops' pipes
    std::string size;     // "Φ16x1", "3/4\"", ...
    double metres = 0;
};

struct BillFittingRow {
    std::string kind; // "ΓΩΝΙΕΣ", "ΒΑΝΕΣ", ...
    std::string material;
    std::string size;
    double count = 0;
};

struct BillBodyRow {
    std::string category; // the category's name (its number when no file carries it)
    std::string type;
    std::string size; // the designation after the type: sections, or length in the category's unit
    int count = 0;    // bodies
    int sections = 0; // sectional bodies: count x sections; else 0
    bool sectional = false;
};

struct BillEquipmentRow {
    std::string item;
    std::string value;
};

struct BillOfQuantities {
    std::vector<BillPipeRow> pipes; // the loops' rows first, then the network's in library order
    std::vector<BillFittingRow> fittings;
    std::vector<BillBodyRow> bodies;
    std::vector<BillEquipmentRow> equipment;
    bool hasNetwork = false;    // the network was calculated (its statistics are in)
    bool hasBoilerRoom = false; // the boiler room's equipment is in

    // The metres of one part, one size (every material), or of all.
    double Metres(BillPart part) const;
    double Metres(const std::string &size) const;
    int BodyCount() const;
};

// What the bill is made of, as each stage's reader gives it.
struct BillSources {
    std::vector<SheetRecord> sheets;                      // the stored sheets in file order
    std::vector<std::vector<LoopRecord>> loops;           // each stored sheet's loop rows
    std::optional<std::vector<StatistRecord>> statistics; // none: no network calculated
    std::map<std::int16_t, std::string> categoryNames;    // category number -> name
    std::optional<EquipmentResult> equipment;             // none: the boiler room cannot be sized
};

// The classic sectional category's number.
inline constexpr std::int16_t kSectionalCategory = 1;

// The bill of `sources`.  The boiler's loads are shown in `units`; the
// other equipment figures as the boiler room shows them.
BillOfQuantities MakeBill(const BillSources &sources, PowerUnits units = PowerUnits::KcalPerHour,
                          const Separators &seps = kGreekSeparators);

// The sheets, their loops, the statistics and the category names of the
// program folder, each file read once (read-only; the equipment is left to
// the caller; a command takes them from its StudySnapshot).  Throws
// RecordFileError when a file cannot be read.
BillSources ReadBillSources(const std::filesystem::path &folder);
// The same of those files read already: the stored sheets and loop rows
// (ReadStoredLoops), the statistics (none: no file) and the category list.
BillSources BillSourcesOf(std::vector<SheetRecord> sheets, const std::vector<LoopRecord> &loops,
                          std::optional<std::vector<StatistRecord>> statistics,
                          const std::vector<CategoryEntry> &categories);

} // namespace tervan

#include "platform/workbook.h"

namespace tervan {

// The bill laid out as the window, the workbook and the report show it:
// four tables, each with its title, its column headings, its rows and a
// total row where the figures add up.
struct BillCell {
    std::string text;             // as shown (the screen's separators)
    std::optional<double> number; // a figure, for the workbook
    int decimals = 0;
};
struct BillTable {
    std::string title;
    std::vector<std::string> headings;
    std::vector<std::vector<BillCell>> rows; // the last row is the total where there is one
    std::string note;                        // why the table is empty, or what it leaves out
};
std::vector<BillTable> BillTables(const BillOfQuantities &bill, const Separators &seps);

// The bill as one worksheet; `subject` heads it.
Workbook BillWorkbook(const BillOfQuantities &bill, const std::string &subject, const Separators &seps);

} // namespace tervan
