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
    // the levels and the network read the sheets as stored
    if (!MoveOn())
        return;
    stages_.OpenLevels(this, doc_.sheet().header.subject, doc_.separators());
}

} // namespace tervan
