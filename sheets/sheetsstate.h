// What the loop sheets keep of the open study between commands.  The
// program's study (apps/study) holds one of these beside the parts of the
// later stages and resets each in one place for a new study.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numbers.h"
#include "sheets/lowtempcheck.h"
#include "sheets/studyfiles.h"

class QWidget;

namespace tervan {

struct DesignerChoice;

struct SheetsState {
    std::int16_t CurrentSheet = 0;     // the sheet on screen
    std::int16_t SheetCount = 0;       // sheets stored
    bool StudyChanged = false;         // changes since the study was last saved
    bool InputColumnsUnlocked = false; // F2 has unlocked the first three columns
    std::string CurrentStudyFile;      // the ".sht" of the study last opened or saved

    // A new study: nothing stored, nothing changed.  The sheet on screen
    // (its category and calculated marker included) is the document's.
    void Reset() {
        SheetCount = 0;
        StudyChanged = false;
        InputColumnsUnlocked = false;
        CurrentStudyFile.clear();
    }
};

// What the building command finds once the levels window has closed.
enum class LevelsOutcome {
    Cancelled,      // left with Esc
    LoopsLeft,      // loops lie on no level: back to the sheets
    NetworkReady,   // every loop placed, the network files built
    NetworkRefused, // every loop placed, but the network could not be built (told)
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
    virtual LevelsOutcome OpenLevels(QWidget *parent, const std::string &title, const Separators &seps) = 0;
    // Shows the network window modally over `parent` once the levels built
    // the network files; `designer` names the designer on its printout.
    virtual void OpenNetwork(QWidget *parent, DesignerChoice &designer, const Separators &seps) = 0;
    // A new study: every stage (the sheets' state included) resets its part.
    virtual void InitializeVariables() = 0;
    // The network's sections are to be built again (an open, a discard).
    virtual void ClearNetworkSections() = 0;
    // The work files of the whole study, every stage's.
    virtual const StudyWorkFiles &WorkFiles() const = 0;
    // The loops of each building level, for the check at a lower supply
    // temperature (none: the study has no levels).
    virtual std::vector<LoopGroup> LoopsByLevel() const { return {}; }
};

} // namespace tervan
