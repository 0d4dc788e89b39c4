// The main window's building command: from the loop sheets to the building
// levels and the riser network.
#include "foundation/files.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"

namespace tervan {

void FrmTervan::CmdFull_Click() {
    const FileState stored = FileExistsLen(folder_ / kSheetsFile);
    if (!stored.exists)
        return;
    if (stored.length == 0) {
        DeleteFileIfExists(folder_ / kSheetsFile);
        return;
    }
    switch (CheckIfOkToProceed()) {
    case Proceed::Ok:
        break;
    case Proceed::GridIncomplete:
        UnarMessages(-6);
        focusGrid();
        return;
    case Proceed::HeaderMissing:
        focusGrid();
        return;
    }
    // the levels and the network read the sheets as stored
    SaveTemporarData();
    LockProperColumns();
    SaveTemporarData();
    stages_.OpenLevels(this, Trimmed(ui.TxtThema->text()), doc_.separators());
}

} // namespace tervan
