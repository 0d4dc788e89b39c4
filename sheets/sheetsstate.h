// What the sheets and the later stages of the study hand each other: the
// building command's outcome and the stages the sheets reach upward.  The
// sheets' own state (the sheet on screen, the stored-sheet count, "the study
// changed", the study's file) is SheetDocument's.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/numbers.h"
#include "sheets/lowtempcheck.h"
#include "sheets/studyfiles.h"

class QWidget;

namespace tervan {

struct DesignerChoice;

// What the building command finds once the levels window has closed.
enum class LevelsOutcome {
    Cancelled,      // left with Esc
    LoopsLeft,      // loops lie on no level: back to the sheets
    NetworkReady,   // every loop placed, the network files built
    NetworkRefused, // every loop placed, but the network could not be built (told)
};
struct LevelsResult {
    LevelsOutcome outcome = LevelsOutcome::Cancelled;
    bool studyChanged = false; // the levels changed the study (whatever the outcome)
};

// What the sheets hand to the later stages of the study (the building
// levels and the riser network), provided by the program that composes
// them: a sheet's deletion discards their work, which refers to sheet
// numbers, and the building command opens the levels.
class LaterStages {
public:
    virtual ~LaterStages() = default;
    // Whether the study has building levels.
    virtual bool HaveLevels() const = 0;
    // Discards the levels and every network work file.
    virtual void DiscardLevelsAndNetwork() = 0;
    // Shows the levels window modally over `parent` for the study subject
    // `title` and, when every loop was placed, builds the network files.
    virtual LevelsResult OpenLevels(QWidget *parent, const std::string &title, const Separators &seps) = 0;
    // Shows the network window modally over `parent` once the levels built
    // the network files; `designer` names the designer on its printout.
    virtual void OpenNetwork(QWidget *parent, DesignerChoice &designer, const Separators &seps) = 0;
    // A new study: every later stage resets its part.
    virtual void InitializeVariables() = 0;
    // The network's sections are to be built again (an open, a discard).
    virtual void ClearNetworkSections() = 0;
    // The work files of the whole study, every stage's.
    virtual const StudyWorkFiles &WorkFiles() const = 0;
    // The loops of each building level, for the check at a lower supply
    // temperature (none: the study has no levels).
    virtual std::vector<LoopGroup> LoopsByLevel() const { return {}; }
    // Shows the move of the stored study to a heat pump modally over
    // `parent` (`designer` signs its pages); a program without the later
    // stages has none.
    virtual void OpenHeatPump(QWidget *parent, const std::string &designer, const Separators &seps) {
        (void)parent, (void)designer, (void)seps;
    }
    // Where the later stages learn the file the open study was saved as or
    // opened from (the main window's document keeps it; empty for a study
    // never saved), to name the set's own side files; none: no window.
    virtual void SetStudyFileSource(std::function<std::filesystem::path()> source) { (void)source; }
};

} // namespace tervan
