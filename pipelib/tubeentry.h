// One pipe entry as the editor shows it and takes it back: the seven texts
// of its boxes, the fields a user changed, the checks of a new entry and the
// lines of the change confirmation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "pipelib/tuberecord.h"

namespace tervan {

// The stand-alone editor shows every figure in a mask of fixed decimals;
// the main program's copy shows every digit (number text).
enum class TubeVariant { Canalis, Main };

// The compared fields, in the order of their change codes -1 .. -7.
enum class TubeField { Nominal, Out, In, Area, Weight, Roughness, SpecGrav };
inline constexpr int kTubeFields = 7;

// The change code of a field (-1 .. -7).
inline int ChangeCodeOf(TubeField f) {
    return -(static_cast<int>(f) + 1);
}

// The texts of the entry rows, indexed by TubeField.
using TubeTexts = std::array<std::string, kTubeFields>;

// Decimals of a field's mask in the stand-alone editor (Nominal: none).
int MaskDecimals(TubeField f);

// A figure in the form its box shows it.
std::string ShownFigure(float value, TubeField f, TubeVariant variant, const Separators &seps);

// The texts the boxes show for an entry (trimmed nominal diameter, figures in
// their form).
TubeTexts ShownTexts(const TubeRecord &entry, TubeVariant variant, const Separators &seps);

// The number parser of the editor: a text the reading of typed numbers
// reads gives that number; any other the program-wide parser's ("----" is
// no number, 0).
double ParsePipeNumber(std::string_view text, const Separators &seps);

// The float member of a figure field (nullptr for Nominal).
float TubeRecord::*FigureMember(TubeField f);

// The entry the boxes hold, taken back over the entry they showed: a box
// whose text still reads as the value shown keeps the stored figure to its
// last digit; a changed box gives its typed value (the cross-section rounded
// half up to two decimals).  `changed` receives every field whose typed value
// differs from the one shown (letter case counts in the nominal diameter),
// so no typed change is lost however many fields changed at once.
struct TakenEntry {
    TubeRecord entry;
    std::vector<TubeField> changed;
};
TakenEntry TakeEntry(const TubeRecord &shownEntry, const TubeTexts &shown, const TubeTexts &boxes,
                     TubeVariant variant, const Separators &seps);

// The highest change code of a set (0 for none), as the old single code told.
int ChangeCodeOf(const std::vector<TubeField> &changed);

// The line of the change confirmation for a changed field: its prefix, the
// text shown before, " ], έγινε [ ", the new value and " ]".
std::string ChangeLine(TubeField f, const TubeTexts &shown, const TubeRecord &now, const Separators &seps);

// The cross-section of an inner diameter: pi D² / 4 rounded half up to a
// whole mm² (the stored files and the network rely on this rounding).
double AreaOfInnerDiameter(double innerDiameter);

// The cross-section as it is stored: half up to two decimals.
float StoredArea(double area);

// Where the check of a typed entry stopped.
enum class EntryCheck { Passed, Nominal, Out, In, Area, Weight, Roughness, SpecGrav };

// Checks a new, appended or edited entry: the nominal diameter is present and
// (when `previousNominal` is given) differs from the one before; the outer and
// inner diameters and two more figures (stand-alone: cross-section and weight;
// main program: weight and roughness) hold one decimal separator at most and
// are not 0.
EntryCheck CheckEntry(const TubeTexts &boxes, const std::string *previousNominal, TubeVariant variant,
                      const Separators &seps);

// The same check for an entry held as figures (an imported one): the
// nominal diameter is present and differs from `previousNominal`; the figures
// the editor's boxes check are above 0 (those boxes take no minus sign), and
// no figure is negative or beyond a number.
EntryCheck CheckEntryFigures(const TubeRecord &entry, const std::string *previousNominal,
                             TubeVariant variant);

// One Greek line saying what a failed check found.
std::string EntryCheckText(EntryCheck check);

// The text of the deletion question for entry n.
std::string DeleteQuestion(int entryNumber);

} // namespace tervan

namespace tervan {

// A new entry (appended, inserted, or of a new system) as its boxes hold it:
// every figure typed, the cross-section rounded half up to two decimals.
TubeRecord EntryFromBoxes(const TubeTexts &boxes, const Separators &seps);

// Whether any box of a new entry holds a typed text (the nominal diameter,
// the diameters or the cross-section: the boxes every new entry starts
// empty).
bool AnythingTyped(const TubeTexts &boxes);

} // namespace tervan
