// The main window's sheets: the store, showing a stored sheet, moving between
// sheets, deleting one, and editing the body grid.
#include <QApplication>
#include <QMessageBox>

#include "foundation/files.h"
#include "levels/levelfiles.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "sheets/frmtervan.h"
#include "sheets/frmunaradd.h"
#include "sheets/messages.h"
#include "sheets/sheetstore.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }
std::string Trimmed(const QString &s) { return TrimBlanks(S(s)); }

void TellFileError(QWidget *parent, const std::exception &e) {
    ShowMessage(parent, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                QStringLiteral("... ΣΦΑΛΜΑ ΣΤΑ ΑΡΧΕΙΑ ΕΡΓΑΣΙΑΣ ΤΗΣ ΜΕΛΕΤΗΣ ...\r") +
                    QString::fromLocal8Bit(e.what()),
                MsgIcon::Critical, MsgButtons::Ok, 2);
}

} // namespace

// ---------------------------------------------------------------------------
// emptying and sums

void FrmTervan::DeleteSpreadData() {
    ui.fpSpread1->clearBlock(1, 1, ui.fpSpread1->maxRows(), ui.fpSpread1->maxCols());
    ui.fpSpread1->setActiveCell(1, 1);
}

void FrmTervan::Set_TotalLoaD() {
    const int n = GetLastDataRow();
    double sum = 0;
    for (int r = 1; r <= n; ++r)
        sum += num(ui.fpSpread1->text(r, 2));
    ui.TxtLoopLoad->setText(pattern(sum, 0, false));
}

void FrmTervan::showRunningSums() {
    SpreadGrid *g = ui.fpSpread1;
    const int n = GetLastDataRow();
    totalLoad_ = 0;
    for (int r = 1; r <= n; ++r) {
        const QString load = g->text(r, 2);
        if (load.isEmpty())
            continue;
        totalLoad_ = static_cast<float>(totalLoad_ + num(load));
        g->setNumber(r, 4, totalLoad_);
    }
    ui.TxtLoopLoad->setText(pattern(totalLoad_, 0, false));
}

void FrmTervan::putRowResults(int row, float tempIn, float tempOut, float tempMean, float factor,
                              float equivalentLoad) {
    SpreadGrid *g = ui.fpSpread1;
    g->setNumber(row, 5, tempIn);
    g->setNumber(row, 6, tempOut);
    g->setNumber(row, 7, tempMean);
    g->setNumber(row, 8, factor);
    g->setNumber(row, 9, equivalentLoad);
}

void FrmTervan::putSizedBody(int row, const SizedBody *sized) {
    SpreadGrid *g = ui.fpSpread1;
    if (!sized) {
        for (int c = 11; c <= 14; ++c)
            g->setText(row, c, QString());
        return;
    }
    g->setText(row, 11, Q(TrimBlanks(sized->designation)));
    g->setNumber(row, 12, sized->output);
    if (sized->surface > 0)
        g->setNumber(row, 13, sized->surface);
    else
        g->setText(row, 13, QString());
    g->setNumber(row, 14, sized->length);
}

void FrmTervan::GetTotalSheetLoaD(float &load, float &output) {
    SpreadGrid *g = ui.fpSpread1;
    const int last = g->lastDataRow();
    load = last > 0 ? static_cast<float>(num(g->text(last, 4))) : 0.0f;
    double sum = 0;
    for (int r = 1; r <= last; ++r)
        sum += num(g->text(r, 12));
    output = static_cast<float>(sum);
}

// ---------------------------------------------------------------------------
// the store

void FrmTervan::SaveTemporarData() {
    SpreadGrid *g = ui.fpSpread1;
    const fs::path sheets = folder_ / kSheetsFile;
    if (g->lastDataRow() == 0) {
        const FileState f = FileExistsLen(sheets);
        if (!f.exists) {
            focusGrid();
            return;
        }
        if (f.length == 0)
            DeleteFileIfExists(sheets);
        UnarMessages(-12);
        const bool yes = st_.Answer == "YES";
        st_.Answer.clear();
        if (yes)
            CmdDeleteSheet_Click();
        focusGrid();
        return;
    }

    const auto n = static_cast<std::int16_t>(RoundHalfEven(num(ui.Txta_a->text())));
    const float flow = static_cast<float>(num(ui.TxtFlow->text()));
    const bool sectional = st_.SomaCategory == 1;
    const bool refresh = calcInProgress_ || st_.SheetCalculated;

    std::array<StoreRowInput, 8> rows;
    for (int r = 1; r <= 8; ++r) {
        StoreRowInput &in = rows[static_cast<size_t>(r - 1)];
        in.label = Trimmed(g->text(r, 1));
        in.load = static_cast<float>(num(g->text(r, 2)));
        in.roomTemp = static_cast<float>(num(g->text(r, 3)));
        in.type = Trimmed(g->text(r, 10));
    }
    std::vector<SomaTypeRecord> catalogue;
    if (refresh && !sectional)
        catalogue = ReadSomaFile(folder_ / "ThisSomataFile.tmp");
    const auto stored = ComputeStoredRows(rows, flow, static_cast<float>(num(ui.TxtOrigTemp->text())),
                                          refresh, sectional, catalogue);

    if (refresh) {
        for (int r = 1; r <= 8; ++r) {
            const StoredRow &row = stored[static_cast<size_t>(r - 1)];
            if (!row.body)
                break;
            putRowResults(r, row.tempIn, row.tempOut, row.tempMean, row.factor,
                          row.equivalentLoad);
            if (!rows[static_cast<size_t>(r - 1)].type.empty())
                putSizedBody(r, row.sized ? &row.sizing : nullptr);
        }
    }

    SheetRecord sheet;
    sheet.SheetNo = n;
    sheet.Subject = Trimmed(ui.TxtThema->text());
    sheet.Ownership = Trimmed(ui.TxtOwnership->text());
    sheet.LoopNo = Trimmed(ui.TxtLoopNo->text());
    sheet.Pipe = Trimmed(ui.CboPipes->currentText());
    sheet.Flow = flow;
    if (st_.LoopPipeArea > 0 && loopPipeDiameter_ > 0) {
        sheet.Velocity = LoopVelocity(flow, st_.LoopPipeArea);
        sheet.SpecificResistance = SpecificResistance(flow, loopPipeDiameter_);
    }
    sheet.LoopLength = static_cast<float>(num(ui.TxtLoopLength->text()));
    sheet.InletTemp = static_cast<float>(num(ui.TxtOrigTemp->text()));
    sheet.TempDrop = static_cast<float>(num(ui.TxtTempDrop->text()));
    sheet.OtherRes = static_cast<float>(num(ui.TxtOtherRes->text()));
    // the totals once every row has been refreshed
    GetTotalSheetLoaD(sheet.Load, sheet.Output);
    sheet.Category = st_.SomaCategory;
    sheet.Calculated = st_.SheetCalculated ? -1.0f : 0.0f;

    std::array<LoopRecord, 8> loops;
    for (int r = 1; r <= 8; ++r) {
        LoopRecord &l = loops[static_cast<size_t>(r - 1)];
        const StoredRow &row = stored[static_cast<size_t>(r - 1)];
        const StoreRowInput &in = rows[static_cast<size_t>(r - 1)];
        l.SheetNo = n;
        l.Subject = sheet.Subject;
        l.Ownership = sheet.Ownership;
        l.LoopNo = sheet.LoopNo;
        l.Pipe = sheet.Pipe;
        l.Row = static_cast<std::int16_t>(r);
        if (!row.body)
            continue;
        l.Label = in.label;
        l.RoomTemp = in.roomTemp;
        l.Load = in.load;
        l.TempIn = row.tempIn;
        l.TempOut = row.tempOut;
        l.TempMean = row.tempMean;
        l.Factor = row.factor;
        l.EquivalentLoad = row.equivalentLoad;
        l.Type = in.type;
        if (row.sized) {
            l.Body = TrimBlanks(row.sizing.designation);
            l.BodyOutput = row.sizing.output;
            l.BodySurface = row.sizing.surface;
            l.BodyLength = row.sizing.length;
        }
    }
    try {
        StoreSheetAndWater(folder_, sheet, loops, categoryFilePaths());
    } catch (const std::exception &e) {
        TellFileError(this, e);
    }
    st_.SheetCount = static_cast<std::int16_t>(StoredSheetCount(folder_));
}

// ---------------------------------------------------------------------------
// a stored sheet on screen

void FrmTervan::PutGenSheetData(const SheetRecord &sheet) {
    ui.TxtThema->setText(Q(TrimBlanks(sheet.Subject)));
    ui.TxtOwnership->setText(Q(TrimBlanks(sheet.Ownership)));
    ui.Txta_a->setText(QString::number(sheet.SheetNo));
    ui.TxtLoopNo->setText(Q(TrimBlanks(sheet.LoopNo)));
    ui.TxtFlow->setText(pattern(sheet.Flow, 1, false));
    ui.TxtTempDrop->setText(numText(sheet.TempDrop));
    ui.TxtVelocity->setText(pattern(sheet.Velocity, 2));
    ui.TxtSFR->setText(pattern(sheet.SpecificResistance, 2));
    ui.TxtLoopLength->setText(pattern(sheet.LoopLength, 1));
    ui.TxtOrigTemp->setText(numText(sheet.InletTemp));
    ui.TxtOtherRes->setText(pattern(sheet.OtherRes, 2));

    // the sheet's own loop pipe, so that a later store keeps its results
    const int pipe = ui.CboPipes->findText(Q(TrimBlanks(sheet.Pipe)));
    if (pipe >= 0 && pipe != ui.CboPipes->currentIndex())
        ui.CboPipes->setCurrentIndex(pipe);   // the change sets the pipe's bore
    FindPipeArea(ui.CboPipes->currentText());

    auto category = static_cast<std::int16_t>(RoundHalfEven(sheet.Category));
    if (category == 0)
        category = 1;
    st_.SomaCategory = category;
    selectSheetCategory(category, false);
}

void FrmTervan::PutLoopDataOnScreen(const LoopRecord &loop) {
    SpreadGrid *g = ui.fpSpread1;
    const int r = loop.Row;
    if (r < 1 || r > g->maxRows())
        return;
    const std::string label = TrimBlanks(loop.Label);
    if (label.empty()) {
        for (int c = 1; c <= 14; ++c)
            g->setText(r, c, QString());
    } else {
        g->setText(r, 1, Q(label));
        g->setNumber(r, 2, loop.Load);
        g->setNumber(r, 3, loop.RoomTemp);
        g->setText(r, 4, QString());
        g->setText(r, 10, Q(TrimBlanks(loop.Type)));
        if (st_.SheetCalculated) {
            putRowResults(r, loop.TempIn, loop.TempOut, loop.TempMean, loop.Factor,
                          loop.EquivalentLoad);
            const SizedBody body{TrimBlanks(loop.Body), loop.BodyOutput, loop.BodySurface,
                                 loop.BodyLength, 0};
            putSizedBody(r, &body);
        } else {
            // a sheet stored without valid results shows none
            for (int c : {5, 6, 7, 8, 9, 11, 12, 13, 14})
                g->setText(r, c, QString());
        }
    }
    st_.StudyTitle = Trimmed(ui.TxtThema->text());
}

void FrmTervan::ShowStoredSheet() {
    const auto sheet = ReadSheet(folder_, st_.CurrentSheet);
    st_.SheetCount = static_cast<std::int16_t>(StoredSheetCount(folder_));
    if (!sheet) {
        focusGrid();
        return;
    }
    PutGenSheetData(*sheet);
    // the stored marker tells whether the results are valid
    st_.SheetCalculated = sheet->Calculated == -1.0f;
    for (const LoopRecord &l : ReadSheetLoops(folder_, st_.CurrentSheet))
        PutLoopDataOnScreen(l);
    showRunningSums();
    if (!st_.SheetCalculated) {
        ui.TxtFlow->clear();
        ui.TxtVelocity->clear();
        ui.TxtSFR->clear();
    }
    focusGrid();
}

void FrmTervan::SetInitialValues() {
    ui.Txta_a->setText(QString::number(st_.CurrentSheet));
    DeleteLoopData();
    st_.SheetCalculated = false;
    ui.fpSpread1->clearBlock(1, 1, ui.fpSpread1->maxRows(), ui.fpSpread1->maxCols());
    selectSheetCategory(st_.SomaCategory, true);
    focusGrid();
}

// ---------------------------------------------------------------------------
// moving between sheets

void FrmTervan::CheckIfOkToProceed() {
    if (Trimmed(ui.TxtOwnership->text()).empty()) {
        UnarMessages(-2);
        st_.ReturnCode = -2;
        ui.TxtOwnership->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Trimmed(ui.TxtLoopNo->text()).empty()) {
        UnarMessages(-3);
        st_.ReturnCode = -2;
        ui.TxtLoopNo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (num(ui.TxtLoopLength->text()) == 0.0) {
        UnarMessages(-4);
        st_.ReturnCode = -2;
        ui.TxtLoopLength->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int last = GetLastDataRow();
    if (last == 0 && st_.CurrentSheet <= st_.SheetCount) {
        st_.ReturnCode = -1;
        return;
    }
    for (int r = 1; r <= last; ++r)
        for (int c = 1; c <= 14; ++c)
            if (c != 13 && ui.fpSpread1->text(r, c).isEmpty()) {
                st_.ReturnCode = -1;
                return;
            }
}

void FrmTervan::navigate(Target target) {
    commitGridEdit();
    st_.SheetCount = static_cast<std::int16_t>(StoredSheetCount(folder_));
    const bool nothing = (target == Target::First || target == Target::Prev)
                             ? st_.CurrentSheet == 1
                         : target == Target::Last
                             ? (st_.CurrentSheet == st_.SheetCount || st_.CurrentSheet == 0)
                             : false;
    if (nothing) {
        focusGrid();
        return;
    }
    if (ui.fpSpread1->lastDataRow() == 0) {
        const FileState f = FileExistsLen(folder_ / kSheetsFile);
        if (!f.exists) {
            focusGrid();
            return;
        }
        if (f.length == 0)
            DeleteFileIfExists(folder_ / kSheetsFile);
        deleteSheet();
        focusGrid();
        return;
    }
    st_.ReturnCode = 0;
    CheckIfOkToProceed();
    if (st_.ReturnCode == -1) {
        UnarMessages(-6);
        st_.ReturnCode = 0;
        focusGrid();
        return;
    }
    if (st_.ReturnCode == -2) {
        st_.ReturnCode = 0;
        focusGrid();
        return;
    }
    if (target == Target::Next)
        SaveTemporarData();
    LockProperColumns();
    SaveTemporarData();

    std::int16_t to = 1;
    switch (target) {
    case Target::First: to = 1; break;
    case Target::Prev: to = static_cast<std::int16_t>(st_.CurrentSheet - 1); break;
    case Target::Next: to = static_cast<std::int16_t>(st_.CurrentSheet + 1); break;
    case Target::Last: to = st_.SheetCount; break;
    }
    st_.CurrentSheet = to;
    if (st_.CurrentSheet <= st_.SheetCount) {
        ShowStoredSheet();
        return;
    }
    SetInitialValues();
    FrmUnarAdd add(*this);
    ExecDialog(add);
    st_.SheetCalculated = false;
    focusGrid();
}

void FrmTervan::CmdFirst_Click() { navigate(Target::First); }
void FrmTervan::CmdPrev_Click() { navigate(Target::Prev); }
void FrmTervan::CmdNext_Click() { navigate(Target::Next); }
void FrmTervan::CmdLast_Click() { navigate(Target::Last); }

void FrmTervan::CmdDeleteSheet_Click() {
    commitGridEdit();
    deleteSheet();
}

void FrmTervan::deleteSheet() {
    st_.SheetCount = static_cast<std::int16_t>(StoredSheetCount(folder_));
    if (st_.SheetCount == 0) {
        focusGrid();
        return;
    }
    const auto n = static_cast<std::int16_t>(RoundHalfEven(num(ui.Txta_a->text())));
    if (st_.SheetCount == 1 && n == 1) {
        focusGrid();   // the only sheet is never deleted
        return;
    }
    const bool levels = FileExists(folder_ / kFloorsFile);
    Beep(2);
    const NumberedMessage m = SheetDeletionQuestion(levels);
    const bool yes = ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::YesNo) ==
                     MsgResult::Yes;
    st_.Answer.clear();
    if (!yes) {
        focusGrid();
        return;
    }

    std::int16_t show = st_.CurrentSheet;
    if (n <= st_.SheetCount) {
        try {
            DeleteStoredSheet(folder_, n);
        } catch (const std::exception &e) {
            TellFileError(this, e);
            focusGrid();
            return;
        }
        show = static_cast<std::int16_t>(SheetShownAfterDeletion(n, st_.SheetCount));
        --st_.SheetCount;
    } else {
        show = st_.SheetCount;   // a new sheet that was never stored
    }
    DeleteSpreadData();
    st_.CurrentSheet = show;
    ShowStoredSheet();
    st_.StudyChanged = true;
    focusGrid();
    DiscardLevelsAndNetwork(folder_, st_);
}

// ---------------------------------------------------------------------------
// grid editing

bool FrmTervan::resultsQuestion() {
    if (!st_.SheetCalculated)
        return true;
    UnarMessages(-5);
    const bool yes = st_.Answer == "YES";
    st_.Answer.clear();
    if (!yes)
        return false;
    st_.StudyChanged = true;
    DeleteResultsCells();
    st_.SheetCalculated = false;
    DeleteLoopData();
    return true;
}

void FrmTervan::CopyUpperValues() {
    SpreadGrid *g = ui.fpSpread1;
    if (selRowFirst_ < 1)
        selRowFirst_ = selRowLast_ = g->activeRow();
    if (selColFirst_ < 1)
        selColFirst_ = selColLast_ = g->activeCol();
    const int activeRow = g->activeRow(), activeCol = g->activeCol();
    const int source = selRowFirst_ - 1;
    if (selColLast_ < 2 || source < 1)
        return;   // nothing above a block that starts on the first row
    QString texts[15];
    for (int c : {2, 3, 10})
        texts[c] = g->text(source, c);
    for (int r = selRowFirst_; r <= selRowLast_; ++r)
        for (int c : {2, 3, 10})
            if (selColFirst_ <= c && c <= selColLast_)
                g->setText(r, c, texts[c]);
    if (activeRow > selRowLast_)
        g->setAddressed(activeRow, activeCol);
    else
        g->setAddressed(selRowLast_, selColLast_);
    selRowFirst_ = selRowLast_ = selColFirst_ = selColLast_ = 0;
    focusGrid();
    st_.StudyChanged = true;
}

void FrmTervan::pasteKey() {
    const int col = ui.fpSpread1->activeCol();
    if (col == 2 || col == 3) {
        CopyUpperValues();   // the results question has been asked by the key
        setWindowTitle(title_);
    } else if (col == 10) {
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
    if (col < 1 || col > 3)
        return;
    if (g->text(g->activeRow(), col).isEmpty())
        return;
    const int last = GetLastDataRow();
    for (int r = 1; r <= last; ++r)
        for (int c = 1; c <= 3; ++c)
            g->setLocked(r, c, false);
    ui.TxtThema->setReadOnly(false);
}

void FrmTervan::LockProperColumns() {
    SpreadGrid *g = ui.fpSpread1;
    for (int r = 1; r <= g->maxRows(); ++r)
        for (int c = 1; c <= 3; ++c)
            g->setLocked(r, c, !st_.InputColumnsUnlocked);
    if (!st_.InputColumnsUnlocked)
        ui.TxtThema->setReadOnly(false);
}

void FrmTervan::refreshLoopFigures() {
    float g = 0;
    const float drop = static_cast<float>(num(ui.TxtTempDrop->text()));
    double total = 0;
    for (int r = 1; r <= ui.fpSpread1->maxRows(); ++r)
        total += num(ui.fpSpread1->text(r, 2));
    totalLoad_ = static_cast<float>(total);
    if (drop > 0)
        g = LoopFlow(totalLoad_, drop);
    ui.TxtFlow->setText(pattern(g, 1));
    if (st_.LoopPipeArea > 0 && loopPipeDiameter_ > 0) {
        ui.TxtVelocity->setText(pattern(LoopVelocity(g, st_.LoopPipeArea), 2));
        ui.TxtSFR->setText(pattern(SpecificResistance(g, loopPipeDiameter_), 2));
    } else {
        ui.TxtVelocity->clear();
        ui.TxtSFR->clear();
    }
}

void FrmTervan::CmdAddSpaces_Click() {
    commitGridEdit();
    if (!st_.SheetCalculated) {
        CheckWrittenValues(CheckMode::AddValues);
        if (st_.ReturnCode == -1) {
            st_.ReturnCode = 0;
            focusGrid();
            return;
        }
    } else if (!resultsQuestion()) {
        focusGrid();
        return;
    }
    SaveTemporarData();
    if (GetLastDataRow() == 8) {
        UnarMessages(-7);
        focusGrid();
        return;
    }
    FrmUnarAdd add(*this);
    ExecDialog(add);
    focusGrid();
}

void FrmTervan::CmdRemoveSpaces_Click() {
    commitGridEdit();
    SpreadGrid *g = ui.fpSpread1;
    const int last = GetLastDataRow();
    if (last == 0 || g->activeRow() > last) {
        focusGrid();
        return;
    }
    UnarMessages(-9);
    const bool yes = st_.Answer == "YES";
    st_.Answer.clear();
    if (!yes) {
        focusGrid();
        return;
    }
    if (st_.SheetCalculated) {
        st_.StudyChanged = true;
        DeleteResultsCells();
        st_.SheetCalculated = false;
    }
    SaveTemporarData();
    g->deleteRow(g->activeRow());
    FIXData_in_Combo(1);
    focusGrid();
    st_.StudyChanged = true;
    Set_TotalLoaD();
    refreshLoopFigures();
    focusGrid();
}

void FrmTervan::moveRow(int from, int to) {
    SpreadGrid *g = ui.fpSpread1;
    if (st_.SheetCalculated) {
        st_.StudyChanged = true;
        DeleteResultsCells();
        st_.SheetCalculated = false;
    }
    for (int c = 1; c <= 14; ++c) {
        const QString a = g->text(from, c), b = g->text(to, c);
        g->setText(from, c, b);
        g->setText(to, c, a);
    }
    g->setActiveCell(to, 1);
    st_.StudyChanged = true;
    SaveTemporarData();
    focusGrid();
}

void FrmTervan::CmdOneRowDn_Click() {
    commitGridEdit();
    const int last = ui.fpSpread1->lastDataRow(), r = ui.fpSpread1->activeRow();
    if (r >= last) {
        focusGrid();
        return;
    }
    moveRow(r, r + 1);
}

void FrmTervan::CmdOneRowUp_Click() {
    commitGridEdit();
    const int last = ui.fpSpread1->lastDataRow(), r = ui.fpSpread1->activeRow();
    if (r < 2) {
        focusGrid();
        return;
    }
    if (r > last)
        return;
    st_.Answer.clear();
    moveRow(r, r - 1);
}

} // namespace tervan
