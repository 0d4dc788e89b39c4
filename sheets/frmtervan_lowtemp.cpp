// The main window's commands for the rooms' heat loads, the check of the
// stored study at a lower supply temperature and its move to a heat pump.
#include "catalogue/categoryworkbook.h"
#include "foundation/numbers.h"
#include "heatload/frmheatload.h"
#include "heatload/roomsfile.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/frmlowtempcheck.h"
#include "sheets/frmtervan.h"
#include "sheets/lowtempinput.h"
#include "sheets/loopprintout.h"
#include "sheets/messages.h"
#include "sheets/unarmessages.h"

namespace tervan {

void FrmTervan::CmdLowTemp_Click() {
    // the check reads the sheets as stored, the one on screen stored first
    if (!takeShownStudy())
        return;
    if (doc_.checkSheetStore() != SheetDocument::SheetStoreState::Holding) {
        ShowMessage(this, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                    QStringLiteral("... Δεν υπάρχουν αποθηκευμένα Φύλλα Υπολογισμών για έλεγχο ..."),
                    MsgIcon::Information, MsgButtons::Ok, 1);
        return;
    }
    if (FrmLowTempCheck::ReadAfterShowing(doc_.folder())) {
        // a large study: the window at once, its loops read after
        try {
            designer_.LoadDesignerName();
        } catch (const std::exception &e) {
            TellFileError(this, e);
            return;
        }
        FrmLowTempCheck check(doc_.folder(), stages_.LoopsByLevel(), doc_.sheet().header.subject,
                              Q(designer_.DesignerName), doc_.folder() / kExchangeFolder, doc_.separators(),
                              this);
        ExecDialog(check);
        doc_.setCurrentSheet(shownSheetNumber());
        return;
    }
    CheckInput input;
    try {
        input = ReadCheckInput(doc_.folder());
        designer_.LoadDesignerName();
    } catch (const std::exception &e) {
        TellFileError(this, e);
        return;
    }
    if (input.damaged) { // the check never runs on a damaged load
        const NumberedMessage m =
            DamagedLoadMessage(kLoopsFile, input.damaged->sheet, input.damaged->row, false);
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    FrmLowTempCheck check(std::move(input.loops), stages_.LoopsByLevel(), doc_.sheet().header.subject,
                          Q(designer_.DesignerName), doc_.folder() / kExchangeFolder, doc_.separators(),
                          this);
    ExecDialog(check);
    // the sheet on screen is the current one again
    doc_.setCurrentSheet(shownSheetNumber());
}

void FrmTervan::CmdHeatLoad_Click() {
    // the rooms are the study's own: kept with it, the study marked changed;
    // the bodies that name a room whose load or temperature changed follow
    // it, their sheets marked for a new calculation and named; the bodies
    // of a renamed room keep naming it, their links renamed in the rooms'
    // own store
    RoomsRead was = ReadRooms(doc_.folder());
    RoomsStoreBeside beside;
    beside.more = [this](FileCommit &change, const std::vector<RoomRename> &renames) {
        AddRenamedLinks(change, doc_.folder(), renames);
    };
    beside.stored = [this, &was](const std::vector<RoomRename> &renames) {
        doc_.roomsRenamed(renames);
        if (was.building)
            RenameRooms(*was.building, renames);
    };
    designer_.LoadDesignerName();
    const bool written =
        FrmHeatLoad::Open(this, doc_.folder(), doc_.separators(), Q(doc_.sheet().header.subject),
                          Q(designer_.DesignerName), std::move(beside));
    doc_.setCurrentSheet(shownSheetNumber());
    if (!written)
        return;
    doc_.markStudyChanged();
    roomsSaved(was.building.value_or(Building{}));
}

void FrmTervan::CmdHeatPump_Click() {
    // the move reads the sheets as stored, the one on screen stored first
    if (!takeShownStudy())
        return;
    if (doc_.checkSheetStore() != SheetDocument::SheetStoreState::Holding) {
        ShowMessage(this, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                    QStringLiteral("... Δεν υπάρχουν αποθηκευμένα Φύλλα Υπολογισμών για έλεγχο ..."),
                    MsgIcon::Information, MsgButtons::Ok, 1);
        return;
    }
    designer_.LoadDesignerName();
    stages_.OpenHeatPump(this, designer_.DesignerName, doc_.separators());
    doc_.setCurrentSheet(shownSheetNumber());
}

} // namespace tervan
