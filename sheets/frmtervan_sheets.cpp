// The main window's sheets: the store, showing a stored sheet, moving between
// sheets, deleting one, and editing the body grid.
#include <QApplication>
#include <QMessageBox>

#include "catalogue/categories.h"
#include "foundation/files.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"
#include "sheets/frmunaradd.h"
#include "catalogue/categories.h"
#include "sheets/messages.h"
#include "sheets/unarmessages.h"
#include "sheets/sheetstore.h"

namespace fs = std::filesystem;

namespace tervan {

// ---------------------------------------------------------------------------
// emptying and sums

void FrmTervan::DeleteSpreadData() {
    doc_.sheet().clearBodies();
    ui.fpSpread1->clearBlock(1, 1, ui.fpSpread1->maxRows(), ui.fpSpread1->maxCols());
    ui.fpSpread1->setActiveCell(1, 1);
}

void FrmTervan::Set_TotalLoaD() {
    GetLastDataRow();
    doc_.sheet().figures.load = ShownFigure(SheetLoad(doc_.sheet()), 0);
    showFigures();
}

void FrmTervan::showRunningSums() {
    LoopSheet &sheet = doc_.sheet();
    const int n = GetLastDataRow();
    float total = 0;
    for (int r = 1; r <= n; ++r) {
        BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        if (!row.load)
            continue;
        total = static_cast<float>(static_cast<double>(total) + *row.load);
        row.runningSum = total;
    }
    sheet.figures.load = ShownFigure(total, 0);
    showRows();
    showFigures();
}

// ---------------------------------------------------------------------------
// the store

bool FrmTervan::SaveTemporarData() {
    readScreen();
    LoopSheet &sheet = doc_.sheet();
    if (sheet.lastRow() == 0) {
        if (doc_.checkSheetStore() == SheetDocument::SheetStoreState::Missing) {
            focusGrid();
            return true;
        }
        if (UnarMessages(-12))
            CmdDeleteSheet_Click();
        focusGrid();
        return true;
    }

    const bool refresh = calcInProgress_ || doc_.calculated();
    const SheetDocument::StoreOutcome out = doc_.store(refresh);
    if (refresh)
        showRows();
    if (!out.stored)
        TellFileError(this, out.error);
    tellRooms(out.reshared);
    return out.stored;
}

// ---------------------------------------------------------------------------
// a stored sheet on screen

bool FrmTervan::ShowStoredSheet() {
    if (!doc_.showStored()) {
        focusGrid();
        return false;
    }
    const LoopSheet &sheet = doc_.sheet();
    showHeader();

    // the sheet's own loop pipe, so that a later store keeps its results
    const int pipe = ui.CboPipes->findText(Q(sheet.header.pipe));
    if (pipe >= 0 && pipe != ui.CboPipes->currentIndex())
        ui.CboPipes->setCurrentIndex(pipe); // the change sets the pipe's bore
    FindPipeArea(ui.CboPipes->currentText());

    selectSheetCategory(sheet.header.category, false);

    showRows();
    showRunningSums();
    focusGrid();
    // a load the file holds that is not one is told, never dropped unsaid
    for (int r = 1; r <= kBodyRows; ++r) {
        const BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        if (row.load && !SoundBodyLoad(*row.load)) {
            const NumberedMessage m = DamagedLoadMessage(kLoopsFile, sheet.header.sheetNo, r, false);
            ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
            break;
        }
    }
    return true;
}

void FrmTervan::SetInitialValues() {
    ui.Txta_a->setText(QString::number(doc_.currentSheet()));
    DeleteLoopData();
    doc_.setCalculated(false);
    doc_.sheet().clearBodies();
    ui.fpSpread1->clearBlock(1, 1, ui.fpSpread1->maxRows(), ui.fpSpread1->maxCols());
    // no row of the new sheet names a room: no cell is kept locked for the
    // rooms of the sheet before, and its rooms' cells are emptied
    showRoomRows();
    selectSheetCategory(doc_.category(), true);
    readScreen();
    focusGrid();
}

// ---------------------------------------------------------------------------
// moving between sheets

FrmTervan::Proceed FrmTervan::CheckIfOkToProceed() {
    const LoopHeader &h = doc_.sheet().header;
    if (h.ownership.empty()) {
        UnarMessages(-2);
        ui.TxtOwnership->setFocus(Qt::OtherFocusReason);
        return Proceed::HeaderMissing;
    }
    if (h.loopNo.empty()) {
        UnarMessages(-3);
        ui.TxtLoopNo->setFocus(Qt::OtherFocusReason);
        return Proceed::HeaderMissing;
    }
    if (h.loopLength == 0.0f) {
        UnarMessages(-4);
        ui.TxtLoopLength->setFocus(Qt::OtherFocusReason);
        return Proceed::HeaderMissing;
    }
    const int last = GetLastDataRow();
    if (last == 0 && doc_.currentSheet() <= doc_.sheetCount())
        return Proceed::GridIncomplete;
    for (int r = 1; r <= last; ++r) {
        const BodyRow &row = doc_.sheet().rows[static_cast<size_t>(r - 1)];
        // every cell but the surface, which a body may not have
        const bool complete = !row.name.empty() && row.load && row.roomTemp && row.runningSum && row.temps &&
                              !row.type.empty() && row.body && !TrimBlanks(row.body->designation).empty();
        if (!complete)
            return Proceed::GridIncomplete;
    }
    return Proceed::Ok;
}

bool FrmTervan::proceedOrTell() {
    switch (CheckIfOkToProceed()) {
    case Proceed::Ok:
        return true;
    case Proceed::GridIncomplete:
        UnarMessages(-6);
        focusGrid();
        return false;
    case Proceed::HeaderMissing:
        return false;
    }
    return false;
}

bool FrmTervan::MoveOn() {
    if (!proceedOrTell()) {
        focusGrid(); // a move refused leaves the focus in the grid
        return false;
    }
    LockProperColumns();
    SaveTemporarData(); // once: the store brings the whole study up to date
    return true;
}

void FrmTervan::navigate(Target target) {
    if (!commitGridEdit())
        return;
    const std::int16_t current = doc_.currentSheet();
    const bool nothing = (target == Target::First || target == Target::Prev) ? current == 1
                         : target == Target::Last ? (current == doc_.sheetCount() || current == 0)
                                                  : false;
    if (nothing) {
        focusGrid();
        return;
    }
    if (doc_.sheet().lastRow() == 0) {
        if (doc_.checkSheetStore() == SheetDocument::SheetStoreState::Missing) {
            focusGrid();
            return;
        }
        deleteSheet();
        focusGrid();
        return;
    }
    if (!MoveOn())
        return;

    std::int16_t to = 1;
    switch (target) {
    case Target::First:
        to = 1;
        break;
    case Target::Prev:
        to = static_cast<std::int16_t>(current - 1);
        break;
    case Target::Next:
        to = static_cast<std::int16_t>(current + 1);
        break;
    case Target::Last:
        to = doc_.sheetCount(); // the sheet on screen was stored first
        break;
    }
    doc_.setCurrentSheet(to);
    if (to <= doc_.sheetCount()) {
        ShowStoredSheet();
        return;
    }
    SetInitialValues();
    openAddBodies();
    doc_.setCalculated(false);
    focusGrid();
}

void FrmTervan::openAddBodies() {
    readScreen();
    FrmUnarAdd add(doc_, this);
    ExecDialog(add);
    readScreen();
}

void FrmTervan::CmdFirst_Click() {
    navigate(Target::First);
}
void FrmTervan::CmdPrev_Click() {
    navigate(Target::Prev);
}
void FrmTervan::CmdNext_Click() {
    navigate(Target::Next);
}
void FrmTervan::CmdLast_Click() {
    navigate(Target::Last);
}

void FrmTervan::CmdDeleteSheet_Click() {
    if (!commitGridEdit())
        return;
    deleteSheet();
}

void FrmTervan::deleteSheet() {
    const std::int16_t count = doc_.sheetCount();
    if (count == 0) {
        focusGrid();
        return;
    }
    const std::int16_t n = doc_.sheet().header.sheetNo;
    if (count == 1 && n == 1) {
        focusGrid(); // the only sheet is never deleted
        return;
    }
    Beep(2);
    const NumberedMessage m = SheetDeletionQuestion(stages_.HaveLevels());
    const bool yes =
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::YesNo) == MsgResult::Yes;
    if (!yes) {
        focusGrid();
        return;
    }

    std::int16_t show = count; // a new sheet that was never stored: the last stored one
    std::string reshared;      // the sheets whose bodies took its rooms' shares
    if (n <= count) {
        if (const std::string error = doc_.deleteStored(n, &reshared); !error.empty()) {
            TellFileError(this, error);
            focusGrid();
            return;
        }
        show = static_cast<std::int16_t>(SheetShownAfterDeletion(n, count));
    }
    DeleteSpreadData();
    doc_.setCurrentSheet(show);
    ShowStoredSheet();
    doc_.markStudyChanged();
    tellRooms(reshared);
    focusGrid();
    stages_.DiscardLevelsAndNetwork();
}

// ---------------------------------------------------------------------------
// grid editing

bool FrmTervan::resultsQuestion() {
    if (!doc_.calculated())
        return true;
    if (!UnarMessages(-5))
        return false;
    doc_.markStudyChanged();
    DeleteResultsCells();
    doc_.setCalculated(false);
    DeleteLoopData();
    return true;
}

void FrmTervan::CopyUpperValues() {
    SpreadGrid *g = ui.fpSpread1;
    LoopSheet &sheet = doc_.sheet();
    if (selRowFirst_ < 1)
        selRowFirst_ = selRowLast_ = g->activeRow();
    if (selColFirst_ < 1)
        selColFirst_ = selColLast_ = g->activeCol();
    const int activeRow = g->activeRow(), activeCol = g->activeCol();
    const int source = selRowFirst_ - 1;
    if (selColLast_ < ColLoad || source < 1)
        return; // nothing above a block that starts on the first row
    const BodyRow above = sheet.rows[static_cast<size_t>(source - 1)];
    auto inBlock = [this](int c) { return selColFirst_ <= c && c <= selColLast_; };
    bool changed = false; // values copied over the same values are no change
    for (int r = selRowFirst_; r <= selRowLast_ && r <= kBodyRows; ++r) {
        BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        if (inBlock(ColLoad) && row.load != above.load) {
            row.load = above.load;
            changed = true;
        }
        if (inBlock(ColRoomTemp) && row.roomTemp != above.roomTemp) {
            row.roomTemp = above.roomTemp;
            changed = true;
        }
        if (inBlock(ColType) && row.type != above.type) {
            row.type = above.type;
            changed = true;
        }
    }
    showRows();
    if (activeRow > selRowLast_)
        g->setAddressed(activeRow, activeCol);
    else
        g->setAddressed(selRowLast_, selColLast_);
    selRowFirst_ = selRowLast_ = selColFirst_ = selColLast_ = 0;
    focusGrid();
    if (changed)
        doc_.markStudyChanged();
}

void FrmTervan::pasteKey() {
    const int col = ui.fpSpread1->activeCol();
    if (col == ColLoad || col == ColRoomTemp) {
        CopyUpperValues(); // the results question has been asked by the key
        setWindowTitle(title_);
    } else if (col == ColType) {
        CopyUpperValues();
        setWindowTitle(title_);
        SomethingHasChanged_Spread(ui.fpSpread1->activeRow(), col);
    }
    selRowFirst_ = selRowLast_ = selColFirst_ = selColLast_ = 0;
    focusGrid();
}

void FrmTervan::EditSomeCols() {
    SpreadGrid *g = ui.fpSpread1;
    const int col = g->addressedCol();
    if (col < ColName || col > ColRoomTemp)
        return;
    if (g->text(g->activeRow(), col).isEmpty())
        return;
    const int last = GetLastDataRow();
    for (int r = 1; r <= last; ++r)
        for (int c = ColName; c <= ColRoomTemp; ++c)
            g->setLocked(r, c, (c == ColLoad || c == ColRoomTemp) && doc_.roomOfRow(r));
    ui.TxtThema->setReadOnly(false);
}

void FrmTervan::LockProperColumns() {
    SpreadGrid *g = ui.fpSpread1;
    for (int r = 1; r <= g->maxRows(); ++r)
        for (int c = ColName; c <= ColRoomTemp; ++c)
            g->setLocked(r, c,
                         !inputColumnsUnlocked_ || ((c == ColLoad || c == ColRoomTemp) && doc_.roomOfRow(r)));
    if (!inputColumnsUnlocked_)
        ui.TxtThema->setReadOnly(false);
}

void FrmTervan::refreshLoopFigures() {
    LoopSheet &sheet = doc_.sheet();
    const float drop = sheet.header.tempDrop;
    const float g = drop > 0 ? ShownFlow(LoopFlow(SheetLoad(sheet), drop)) : 0.0f;
    sheet.figures.flow = g;
    sheet.figures.storedFlow = false;
    if (const auto f = FiguresInPipe(g, sheet.header.pipe, doc_.separators())) {
        sheet.figures.velocity = ShownFigure(f->velocity, 2);
        sheet.figures.specificResistance = ShownFigure(f->specificResistance, 2);
    } else {
        sheet.figures.velocity.reset();
        sheet.figures.specificResistance.reset();
    }
    showFigures();
}

void FrmTervan::CmdAddSpaces_Click() {
    if (!commitGridEdit())
        return;
    if (!doc_.calculated()) {
        if (!CheckWrittenValues(CheckMode::AddValues)) {
            focusGrid();
            return;
        }
    } else if (!resultsQuestion()) {
        focusGrid();
        return;
    }
    SaveTemporarData();
    if (GetLastDataRow() == kBodyRows) {
        UnarMessages(-7);
        focusGrid();
        return;
    }
    openAddBodies();
    focusGrid();
}

void FrmTervan::CmdRemoveSpaces_Click() {
    if (!commitGridEdit())
        return;
    SpreadGrid *g = ui.fpSpread1;
    const int last = GetLastDataRow();
    if (last == 0 || g->activeRow() > last) {
        focusGrid();
        return;
    }
    if (!UnarMessages(-9)) {
        focusGrid();
        return;
    }
    if (doc_.calculated()) {
        doc_.markStudyChanged();
        DeleteResultsCells();
        doc_.setCalculated(false);
    }
    SaveTemporarData();
    const int row = g->activeRow();
    g->deleteRow(row);
    doc_.sheet().deleteRow(row);
    doc_.roomRowDeleted(row);
    FIXData_in_Combo(1);
    focusGrid();
    doc_.markStudyChanged();
    Set_TotalLoaD();
    refreshLoopFigures();
    focusGrid();
}

void FrmTervan::moveRow(int from, int to) {
    if (doc_.calculated()) {
        doc_.markStudyChanged();
        DeleteResultsCells();
        doc_.setCalculated(false);
    }
    doc_.sheet().swapRows(from, to);
    doc_.roomRowsSwapped(from, to);
    showRows();
    ui.fpSpread1->setActiveCell(to, ColName);
    doc_.markStudyChanged();
    SaveTemporarData();
    focusGrid();
}

void FrmTervan::CmdOneRowDn_Click() {
    if (!commitGridEdit())
        return;
    const int last = doc_.sheet().lastRow(), r = ui.fpSpread1->activeRow();
    if (r >= last) {
        focusGrid();
        return;
    }
    moveRow(r, r + 1);
}

void FrmTervan::CmdOneRowUp_Click() {
    if (!commitGridEdit())
        return;
    const int last = doc_.sheet().lastRow(), r = ui.fpSpread1->activeRow();
    if (r < 2) {
        focusGrid();
        return;
    }
    if (r > last)
        return;
    moveRow(r, r - 1);
}

} // namespace tervan
