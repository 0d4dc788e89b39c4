// The main window's building command: from the loop sheets to the building
// levels and the riser network.
#include "foundation/files.h"
#include "sheets/frmtervan.h"

namespace tervan {

void FrmTervan::CmdFull_Click() {
    commitGridEdit(); // the entries on screen go to the document first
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
    // the levels and the network read the sheets as stored: one store
    // brings the whole study up to date
    LockProperColumns();
    SaveTemporarData();
    stages_.OpenLevels(this, doc_.sheet().header.subject, doc_.separators());
}

} // namespace tervan
