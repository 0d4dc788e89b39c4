// The main window's building command: from the loop sheets to the building
// levels and the riser network.
#include "foundation/numbers.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"
#include "sheets/messages.h"

namespace tervan {

bool FrmTervan::takeShownStudy() {
    if (!commitGridEdit()) // the entries on screen go to the document first
        return false;
    // the stages sum the stored loads: a damaged one stops them, told
    // before the sheet on screen is stored over it
    if (const auto damaged = doc_.damagedLoad()) {
        const NumberedMessage m = DamagedLoadMessage(kLoopsFile, damaged->sheet, damaged->row, true);
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    // nothing stored and nothing typed: the command says what it says of
    // an empty study
    if (doc_.sheet().lastRow() == 0 && doc_.checkSheetStore() != SheetDocument::SheetStoreState::Holding)
        return true;
    // the stages read the sheets as stored
    return MoveOn();
}

void FrmTervan::CmdFull_Click() {
    if (!takeShownStudy())
        return;
    if (doc_.checkSheetStore() != SheetDocument::SheetStoreState::Holding)
        return;
    const LevelsResult levels = stages_.OpenLevels(this, doc_.sheet().header.subject, doc_.separators());
    if (levels.studyChanged)
        doc_.markStudyChanged();
    if (levels.outcome != LevelsOutcome::NetworkReady)
        return;
    stages_.OpenNetwork(this, designer_, doc_.separators());
    // the sheet on screen is the current one again
    doc_.setCurrentSheet(shownSheetNumber());
}

} // namespace tervan
