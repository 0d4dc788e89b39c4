// The main window's building command: from the loop sheets to the building
// levels and the riser network.
#include "foundation/numbers.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"
#include "sheets/messages.h"

namespace tervan {

void FrmTervan::CmdFull_Click() {
    // the stages sum the stored loads: a damaged one stops them, told
    // before the sheet on screen is stored over it
    if (const auto damaged = doc_.damagedLoad()) {
        const NumberedMessage m = DamagedLoadMessage(kLoopsFile, damaged->sheet, damaged->row, true);
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (!commitGridEdit()) // the entries on screen go to the document first
        return;
    if (doc_.checkSheetStore() != SheetDocument::SheetStoreState::Holding)
        return;
    // the levels and the network read the sheets as stored
    if (!MoveOn())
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
