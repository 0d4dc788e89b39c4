#include "sheets/frmtervan.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

#include "catalogue/categories.h"
#include "foundation/files.h"
#include "platform/cellvalidator.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/windowhelpers.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/windowkeys.h"
#include "sheets/bodysizing.h"
#include "sheets/looppipes.h"
#include "sheets/messages.h"
#include "catalogue/categories.h"
#include "sheets/unarmessages.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

const QString kPasteHint =
    QStringLiteral("ΠΑΤΗΣΤΕ Το ΠΛΗΚΤΡΟ < F5 >, ΓΙΑ ΑΝΤΙΓΡΑΦΗ ΣΤΑ ΕΠΙΛΕΓΜΕΝΑ ΚΕΛΛΙΑ, ΤΗΣ ΑΝΩ ΤΟΥ 1ου ΤΙΜΗΣ");

const QString kNoCalcTitle = QStringLiteral("... ! ΔΕΝ ΘΑ ΓΙΝΟΥΝ ΟΙ ΥΠΟΛΟΓΙΣΜΟΙ");
const QString kStopLine = QStringLiteral("... ΟΙ ΥΠΟΛΟΓΙΣΜΟΙ ΣΤΑΜΑΤΟΥΝ !...");

} // namespace

FrmTervan::FrmTervan(LaterStages &stages, const std::filesystem::path &programFolder, QWidget *parent)
    : QWidget(parent), stages_(stages), doc_(programFolder, stages.WorkFiles()) {
    setObjectName(QStringLiteral("FrmTervan"));
    ui.setupUi(this);
    KeepActiveColours(this);
    title_ = windowTitle();
    stages_.SetStudyFileSource([this] { return doc_.studyFile(); });

    headerBoxes_ = {ui.TxtThema,    ui.TxtOwnership,  ui.TxtLoopNo,   ui.TxtTempDrop,
                    ui.TxtOrigTemp, ui.TxtLoopLength, ui.TxtOtherRes, ui.TxtBypassShare};
    connectPrintouts();
    // the window sees the keys and focus changes of its own controls first
    watchChildren(this);

    // what the dialogs change on the document comes back on screen
    connect(&doc_, &SheetDocument::rowsChanged, this, &FrmTervan::showRows);
    connect(&doc_, &SheetDocument::figuresChanged, this, &FrmTervan::showFigures);
    connect(&doc_, &SheetDocument::sheetNumberChanged, this,
            [this] { ui.Txta_a->setText(QString::number(doc_.sheet().header.sheetNo)); });
    connect(&doc_, &SheetDocument::bodiesCleared, this, [this] {
        DeleteSpreadData();
        showRows();
    });
    connect(&doc_, &SheetDocument::rowRemoved, this, [this](int row) {
        ui.fpSpread1->deleteRow(row);
        FIXData_in_Combo(1); // the row that came in at the bottom
        focusGrid();
        showRows();
    });
    connect(&doc_, &SheetDocument::categoryChosen, this, [this](std::int16_t number) {
        doc_.setCategory(number);
        if (ui.CboSomata->count() > 0)
            ui.CboSomata->setCurrentIndex(CategoryIndexOf(number)); // as the user's own choice
    });

    connect(ui.CmdCalc, &QPushButton::clicked, this, &FrmTervan::CmdCalc_Click);
    connect(ui.CmdSomaType, &QPushButton::clicked, this, &FrmTervan::CmdSomaType_Click);
    connect(ui.CmdFull, &QPushButton::clicked, this, &FrmTervan::CmdFull_Click);
    connect(ui.CmdHeatLoad, &QPushButton::clicked, this, &FrmTervan::CmdHeatLoad_Click);
    connect(ui.CmdLowTemp, &QPushButton::clicked, this, &FrmTervan::CmdLowTemp_Click);
    connect(ui.CmdHeatPump, &QPushButton::clicked, this, &FrmTervan::CmdHeatPump_Click);
    connect(ui.CmdNew, &QPushButton::clicked, this, &FrmTervan::CmdNew_Click);
    connect(ui.CmdOpen, &QPushButton::clicked, this, &FrmTervan::CmdOpen_Click);
    connect(ui.CmdSave, &QPushButton::clicked, this, &FrmTervan::CmdSave_Click);
    connect(ui.CmdFirst, &QPushButton::clicked, this, &FrmTervan::CmdFirst_Click);
    connect(ui.CmdPrev, &QPushButton::clicked, this, &FrmTervan::CmdPrev_Click);
    connect(ui.CmdNext, &QPushButton::clicked, this, &FrmTervan::CmdNext_Click);
    connect(ui.CmdLast, &QPushButton::clicked, this, &FrmTervan::CmdLast_Click);
    connect(ui.CmdDeleteSheet, &QPushButton::clicked, this, &FrmTervan::CmdDeleteSheet_Click);
    connect(ui.CmdAddSpaces, &QPushButton::clicked, this, &FrmTervan::CmdAddSpaces_Click);
    connect(ui.CmdRemoveSpaces, &QPushButton::clicked, this, &FrmTervan::CmdRemoveSpaces_Click);
    connect(ui.CmdOneRowUp, &QPushButton::clicked, this, &FrmTervan::CmdOneRowUp_Click);
    connect(ui.CmdOneRowDn, &QPushButton::clicked, this, &FrmTervan::CmdOneRowDn_Click);
    connect(ui.CboSomata, &QComboBox::currentIndexChanged, this, &FrmTervan::CboSomata_Click);
    // the method's text names the exponent of the category chosen
    connect(ui.CboSomata, &QComboBox::currentIndexChanged, this, &FrmTervan::showSizing);
    connect(ui.CboSizingMethod, &QComboBox::activated, this, &FrmTervan::sizingMethodChosen);
    connect(ui.fpSpread1, &SpreadGrid::blockSelected, this, [this](int row1, int col1, int row2, int col2) {
        selColFirst_ = col1;
        selRowFirst_ = row1;
        selColLast_ = col2;
        selRowLast_ = row2;
        setWindowTitle(kPasteHint);
    });
    connect(ui.CboPipes, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { FindPipeArea(text); });
    connect(ui.fpSpread1, &SpreadGrid::cellChanged, this, [this](int row, int col) {
        readScreen();
        SomethingHasChanged_Spread(row, col);
    });
    connect(ui.fpRooms, &SpreadGrid::cellChanged, this, &FrmTervan::roomCellChanged);
    connect(ui.CmdRoomsCheck, &QPushButton::clicked, this, [this] {
        if (!commitGridEdit())
            return;
        SaveTemporarData(); // the sheet on screen counts as stored
        std::string text;
        try {
            text = doc_.roomsCheckText();
        } catch (const std::exception &e) {
            text = e.what();
        }
        tellRooms(text.empty() ? std::string("Κάθε θερμαινόμενος χώρος έχει σώμα και τα σώματά του καλύπτουν "
                                             "τις απώλειές του.")
                               : text);
    });
    connect(ui.fpSpread1, &SpreadGrid::cellClicked, this, [this](int row, int col) {
        ui.fpSpread1->setAddressed(row, col);
        rememberCellValue(row, col);
    });
    connect(ui.fpSpread1, &SpreadGrid::leaveCell, this, [this](int, int, int newRow, int newCol) {
        if (windowTitle() != title_)
            setWindowTitle(title_);
        ui.fpSpread1->setAddressed(newRow, newCol);
        rememberCellValue(newRow, newCol);
    });
}

FrmTervan::~FrmTervan() {
    stages_.SetStudyFileSource({});
}

// ---------------------------------------------------------------------------
// start-up

void FrmTervan::Form_Load() {
    // a change a crash interrupted, before anything is read
    const StartRecovery recovered = doc_.recoverAtStart();
    // centred, 200 twips lower than centred
    CenterForm(this, -200, 0);

    if (ScreenTooSmall()) {
        ShowMessage(this, QStringLiteral("... ΠΡΟΣΟΧΗ ..."),
                    QStringLiteral("... Η Ανάλυση της Οθόνης, πρέπει να είναι τουλάχιστον 1024 x 768 ...\r"
                                   "... για σωστή απεικόνιση των Οθονών τού Προγράμματος ..."),
                    MsgIcon::Critical, MsgButtons::Ok);
    }
    tellRecovery(recovered);

    ui.setupGrid();
    doc_.setSeparators(SystemSeparators());
    ui.fpSpread1->setSeparators(doc_.separators());
    ui.fpSpread1->setReplaceTyping(true);

    doc_.setCurrentSheet(1);
    ui.Txta_a->setText(QStringLiteral("1"));
    ui.TxtOrigTemp->setText(QStringLiteral("85"));
    ui.TxtBypassShare->setText(pattern(kFullBypassShare, 2));
    inputColumnsUnlocked_ = true;

    loadLoopPipes();

    ui.TxtThema->setText(QStringLiteral("ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ"));
    RenameFiles(".unr", ".jpg");

    categoryStartUp();
    SetComboDropWidth(ui.CboSomata);
    SetComboDropHeight(this, ui.CboSomata);

    interruptedStudy();
    readScreen();
}

void FrmTervan::loadLoopPipes() {
    const auto pipes = doc_.loopPipes();
    const QSignalBlocker block(ui.CboPipes);
    ui.CboPipes->clear();
    for (const auto &p : pipes)
        ui.CboPipes->addItem(Q(p));
    if (ui.CboPipes->count() > 0)
        ui.CboPipes->setCurrentIndex(0);
    FindPipeArea(ui.CboPipes->currentText());
}

void FrmTervan::FIXData_in_Combo(int count) {
    const int rows = ui.fpSpread1->maxRows();
    for (int r = std::max(1, rows - count + 1); r <= rows; ++r)
        ui.fpSpread1->setListItems(r, 10, somaTypeNames_);
}

// ---------------------------------------------------------------------------
// helpers

std::optional<double> FrmTervan::typedValue(const QString &text, bool wholeOnly) const {
    const TypedNumber read = ReadTyped(text, doc_.separators(), wholeOnly);
    if (read.reading == TypedReading::Number || read.reading == TypedReading::Empty)
        return read.value; // an empty box is 0
    return std::nullopt;
}

std::int16_t FrmTervan::shownSheetNumber() const {
    const std::optional<double> n = typedValue(ui.Txta_a->text(), true);
    return n ? static_cast<std::int16_t>(*n) : doc_.sheet().header.sheetNo;
}

void FrmTervan::restoreBox(QLineEdit *box, const QString &text) {
    box->setText(text);
    // the focus is still on its way to the next control: take it back once
    // it has arrived
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

QString FrmTervan::numText(float value) const {
    return Q(FormatNumberText(value, doc_.separators()));
}

QString FrmTervan::pattern(double value, int decimals, bool zeroDigit) const {
    return Q(FormatPattern(value, decimals, zeroDigit, doc_.separators()));
}

void FrmTervan::focusGrid() {
    ui.fpSpread1->setFocus(Qt::OtherFocusReason);
}

void FrmTervan::rememberCellValue(int row, int col) {
    if (row < 1 || col < 1)
        return;
    if (col == 2)
        cellLoadBefore_ =
            static_cast<std::int32_t>(RoundHalfEven(typedValue(ui.fpSpread1->text(row, 2)).value_or(0)));
    else if (col == 3)
        cellTempBefore_ = static_cast<float>(typedValue(ui.fpSpread1->text(row, 3)).value_or(0));
}

bool FrmTervan::commitGridEdit() {
    // an open cell editor hands its text to the grid before a command runs
    // (a text the cell refuses is told and stops the command), and the
    // entries go to the document
    if (!ui.fpSpread1->commitEdit())
        return false;
    finishSubjectBox();
    const bool taken = takeTypedBox();
    readScreen();
    return taken;
}

bool FrmTervan::isNumberBox(const QObject *box) const {
    return box == ui.TxtLoopLength || box == ui.TxtOtherRes || box == ui.TxtTempDrop ||
           box == ui.TxtOrigTemp || box == ui.TxtBypassShare;
}

bool FrmTervan::takeTypedBox() {
    // A command key never moves the cursor out of the box: the box is read
    // here the way leaving it reads it, with the same message for a text it
    // refuses.  The box keeps the cursor, and what it holds now is what the
    // next leave compares with.
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!box || !isNumberBox(box) || checkingBox_)
        return true;
    checkingBox_ = true;
    const bool taken = boxFocusOut(box);
    checkingBox_ = false;
    if (taken)
        rememberBox(box);
    return taken;
}

void FrmTervan::finishSubjectBox() {
    // a command started by a key in the subject box (a page move, a save, a
    // print) takes a subject the user typed there as leaving the box would:
    // into every sheet, before the sheet on screen is stored and the next one
    // shown.  A subject the window showed itself (an open) is no typing.
    QLineEdit *box = ui.TxtThema;
    if (box->hasFocus() && box->isModified())
        boxFocusOut(box);
}

void FrmTervan::FindPipeArea(const QString &pipe) {
    const auto p = tervan::FindPipeArea(S(pipe), doc_.separators());
    loopPipeDiameter_ = p ? p->diameter : 0.0f;
    loopPipeArea_ = p ? p->area : 0.0f;
}

// ---------------------------------------------------------------------------
// messages

bool FrmTervan::UnarMessages(std::int16_t code) {
    return ShowUnarMessage(this, code);
}

// ---------------------------------------------------------------------------
// checks and calculation

std::int16_t FrmTervan::GetLastDataRow() {
    LoopSheet &sheet = doc_.sheet();
    for (;;) {
        const int n = sheet.lastRow();
        int empty = 0;
        for (int r = 1; r <= n && !empty; ++r)
            if (!sheet.rows[static_cast<size_t>(r - 1)].load)
                empty = r;
        if (!empty)
            return static_cast<std::int16_t>(n);
        ui.fpSpread1->deleteRow(empty);
        sheet.deleteRow(empty);
        doc_.roomRowDeleted(empty);
        FIXData_in_Combo(1);
        focusGrid();
    }
}

bool FrmTervan::CheckWrittenValues(CheckMode mode) {
    SpreadGrid *g = ui.fpSpread1;
    const int n = doc_.sheet().lastRow();
    std::vector<BodyRowTexts> rows;
    for (int r = 1; r <= n; ++r)
        rows.push_back({S(g->text(r, ColName)), S(g->text(r, ColLoad)), S(g->text(r, ColRoomTemp)),
                        S(g->text(r, ColType))});
    const auto failure = tervan::CheckWrittenValues(rows, mode, doc_.separators());
    if (!failure)
        return true;
    ShowMessage(this, Q(failure->title), Q(failure->text), MsgIcon::Critical, MsgButtons::Ok);
    if (failure->row > 0) {
        g->setAddressed(failure->row, failure->column);
        g->makeAddressedActive();
    }
    focusGrid();
    return false;
}

void FrmTervan::CmdCalc_Click() {
    if (!commitGridEdit())
        return;
    if (!CheckWrittenValues(CheckMode::Calculations)) {
        focusGrid();
        return;
    }
    calcInProgress_ = true;
    Calc();
    calcInProgress_ = false;
}

void FrmTervan::Calc() {
    const LoopHeader &h = doc_.sheet().header;
    if (h.ownership.empty()) {
        UnarMessages(-2);
        ui.TxtOwnership->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (h.loopNo.empty()) {
        UnarMessages(-3);
        ui.TxtLoopNo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (h.loopLength == 0.0f) {
        UnarMessages(-4);
        ui.TxtLoopLength->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int n = GetLastDataRow();
    if (n == 0) {
        UnarMessages(-1);
        return;
    }
    doc_.setCalculated(false);
    for (int r = 1; r <= n; ++r) {
        const BodyRow &row = doc_.sheet().rows[static_cast<size_t>(r - 1)];
        if (TrimBlanks(row.name).empty() || !row.load || !row.roomTemp || TrimBlanks(row.type).empty()) {
            UnarMessages(-1);
            return;
        }
    }
    CalculateData();
}

void FrmTervan::calculationFailed(int row, const QString &text) {
    SpreadGrid *g = ui.fpSpread1;
    if (row > 0)
        g->selectBlock(row, 1, row, g->maxCols());
    ShowMessage(this, kNoCalcTitle, text, MsgIcon::Information, MsgButtons::Ok);
    if (doc_.sheet().hasResults())
        doc_.markStudyChanged(); // the results the sheet had go
    DeleteResultsCells();
    doc_.setCalculated(false);
    DeleteLoopData();
    focusGrid();
}

void FrmTervan::CalculateData() {
    readScreen();
    // the exponents the study's sheets were sized with, followed first
    if (const std::string told = doc_.followExponents(); !told.empty()) {
        showSizing();
        tellSizing(told);
    }
    FindPipeArea(ui.CboPipes->currentText());
    LoopSheet &sheet = doc_.sheet();
    const int n = sheet.lastRow();
    std::vector<SomaTypeRecord> catalogue;
    if (sheet.header.category != 1)
        catalogue = doc_.sizingCatalogue();
    doc_.applySizing();
    const LoopResult res = CalculateLoop(sheet, n, catalogue, doc_.separators());

    switch (res.fault) {
    case LoopFault::None:
        break;
    case LoopFault::NoFlow:
        UnarMessages(-13);
        DeleteResultsCells();
        DeleteLoopData();
        ui.TxtTempDrop->setFocus(Qt::OtherFocusReason);
        return;
    case LoopFault::NoPipe:
        ShowMessage(this, kNoCalcTitle,
                    QStringLiteral("... ΔΕΝ έχετε επιλέξει έγκυρη ΔΙΑΜΕΤΡΟ ΣΩΛΗΝΩΝ ΚΥΚΛΩΜΑΤΟΣ ...\r") +
                        kStopLine,
                    MsgIcon::Information, MsgButtons::Ok, 2);
        DeleteResultsCells();
        DeleteLoopData();
        ui.CboPipes->setFocus(Qt::OtherFocusReason);
        return;
    case LoopFault::MeanNotAboveRoom:
        calculationFailed(
            res.faultRow,
            QStringLiteral("... Η Μέση Θερμοκρασία τού Νερού στο Σώμα της Σειράς Νο : < %1 >, ...\r"
                           "... ΔΕΝ ΥΠΕΡΒΑΙΝΕΙ την Επιθυμητή Θερμοκρασία τού Χώρου !...\r")
                    .arg(res.faultRow) +
                kStopLine);
        return;
    case LoopFault::Sizing: {
        const QString type = Q(TrimBlanks(sheet.rows[static_cast<size_t>(res.faultRow - 1)].type));
        QString text;
        switch (res.sizingFault) {
        case SizingFault::OutOfSeries:
            text = QStringLiteral("... Ο τύπος τού Σώματος, που έχει επιλεγεί ...\r"
                                  "... ΔΕΝ ΕΠΑΡΚΕΙ για την κάλυψη των Θερμικών αναγκών ...\r");
            break;
        case SizingFault::UnknownType:
            text = QStringLiteral("... Ο τύπος τού Σώματος < %1 > ...\r"
                                  "... ΔΕΝ ΥΠΑΡΧΕΙ στην Κατηγορία των Θερμαντικών Σωμάτων τού Φύλλου ...\r")
                       .arg(type);
            break;
        case SizingFault::BadCatalogue:
            text = QStringLiteral("... Τα στοιχεία τού τύπου < %1 > στον Κατάλογο των Σωμάτων ...\r"
                                  "... ΔΕΝ ΕΙΝΑΙ ΕΓΚΥΡΑ (Απόδοση, Πρώτο Σώμα ή Ασυνέχειες) ...\r")
                       .arg(type);
            break;
        case SizingFault::TooLarge:
        case SizingFault::None:
            text = QStringLiteral("... Το Φορτίο τού Σώματος ΥΠΕΡΒΑΙΝΕΙ ...\r"
                                  "... τα όρια μεγέθους τού τύπου < %1 > ...\r")
                       .arg(type);
            break;
        }
        calculationFailed(res.faultRow, text + kStopLine);
        return;
    }
    }

    doc_.applyResult(res, n);
    showRows();
    showFigures();
    // the results stand on screen; the store tells again when it cannot write
    if (const std::string error = doc_.markCalculated(); !error.empty())
        TellFileError(this, error);
}

void FrmTervan::DeleteResultsCells() {
    LoopSheet &sheet = doc_.sheet();
    sheet.figures.load.reset();
    const int n = GetLastDataRow();
    for (int r = 1; r <= n; ++r)
        sheet.rows[static_cast<size_t>(r - 1)].clearResults();
    showRows();
    showFigures();
}

void FrmTervan::DeleteLoopData() {
    doc_.sheet().figures.clear();
    showFigures();
}

void FrmTervan::SomethingHasChanged_Spread(int row, int col) {
    SpreadGrid *g = ui.fpSpread1;
    LoopSheet &sheet = doc_.sheet();
    BodyRow &changed = sheet.rows[static_cast<size_t>(row - 1)];
    g->setAddressed(g->activeRow(), g->activeCol());
    if (col == ColType && doc_.calculated()) {
        if (!changed.load || *changed.load == 0.0f) {
            changed.type.clear();
            showRows();
            focusGrid();
            return;
        }
        for (BodyRow &r : sheet.rows)
            r.body.reset();
        showRows();
        SaveTemporarData();
        Calc();
        SaveTemporarData();
        return;
    }
    if (col == ColLoad && doc_.calculated()) {
        if (changed.load.value_or(0.0f) != static_cast<float>(cellLoadBefore_)) {
            doc_.markStudyChanged();
            DeleteResultsCells();
            doc_.setCalculated(false);
        }
        return;
    }
    if (col == ColRoomTemp && doc_.calculated()) {
        if (changed.roomTemp.value_or(0.0f) != cellTempBefore_) {
            doc_.markStudyChanged();
            DeleteResultsCells();
            doc_.setCalculated(false);
        }
    }
}

// ---------------------------------------------------------------------------
// header boxes

bool FrmTervan::handleBoxKey(QLineEdit *box, QKeyEvent *key) {
    const QString text = key->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (box == ui.TxtThema)
        return false;
    if (box == ui.TxtOwnership || box == ui.TxtLoopNo) {
        if (enter) {
            focusNextChild();
            return true;
        }
        return text == QLatin1String("+") || text == QLatin1String("-");
    }
    // numeric boxes
    if (enter) {
        focusGrid();
        return true;
    }
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || text.at(0).category() == QChar::Other_Control)
        return false; // navigation and editing keys
    const QChar ch = text.at(0);
    if (text.size() == 1 && ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return false;
    // Both separators pass, in the boxes of whole numbers too: the reading
    // of the text when the box is left decides what they are, and tells a
    // decimal where only whole numbers go.
    if (text.size() == 1 && (ch == QLatin1Char('.') || ch == QLatin1Char(',')))
        return false;
    return true; // refused
}

void FrmTervan::rememberBox(QLineEdit *box) {
    rememberedBox_ = box;
    boxBefore_ = box->text();
    // the box holds a text its leave took (or the program's own)
    if (box == ui.TxtTempDrop)
        tempDropBefore_ =
            static_cast<float>(typedValue(box->text(), true).value_or(doc_.sheet().header.tempDrop));
    else if (box == ui.TxtOrigTemp)
        origTempBefore_ =
            static_cast<float>(typedValue(box->text(), true).value_or(doc_.sheet().header.inletTemp));
    else if (box == ui.TxtBypassShare)
        bypassBefore_ = doc_.sheet().header.bypassShare;
    else if (box == ui.TxtThema)
        themaBefore_ = TrimBlanks(S(box->text()));
}

void FrmTervan::boxFocusIn(QLineEdit *box) {
    rememberBox(box);
    if (box == ui.TxtLoopLength || box == ui.TxtOtherRes)
        box->setText(Q(StripGroupSeparators(S(box->text()), doc_.separators())));
    QTimer::singleShot(0, box, [box] {
        if (box->hasFocus())
            SelectAllActive(box);
    });
}

bool FrmTervan::temperatureBoxLeft(QLineEdit *box, double low, double high, std::int16_t code, float before) {
    const TypedNumber read = ReadTyped(box->text(), doc_.separators(), true);
    if (read.reading == TypedReading::NotWhole) {
        TellNumberRefused(this, read.reading, box->text(), doc_.separators());
        restoreBox(box, numText(before));
        return false;
    }
    // an empty box is 0, a text with no reading is out of the range
    const double v = read.reading == TypedReading::Malformed ? std::nan("") : read.value;
    if (!(v >= low && v <= high)) {
        UnarMessages(code);
        restoreBox(box, numText(before));
        return false;
    }
    box->setText(numText(static_cast<float>(v)));
    if (static_cast<float>(v) != before && doc_.calculated()) {
        if (UnarMessages(-5)) {
            doc_.markStudyChanged();
            readScreen();
            DeleteResultsCells();
            doc_.setCalculated(false);
            DeleteLoopData();
        } else {
            box->setText(numText(before));
        }
        focusGrid();
    }
    return true;
}

bool FrmTervan::boxFocusOut(QLineEdit *box) {
    if (box == ui.TxtLoopLength || box == ui.TxtOtherRes) {
        const bool length = box == ui.TxtLoopLength;
        const std::optional<double> v = ReadBoxNumber(this, box->text(), doc_.separators(), false);
        if (!v) {
            restoreBox(box, boxBefore_);
            return false;
        }
        box->setText(length ? pattern(*v, 1) : *v == 0.0 ? QString() : pattern(*v, 2));
        // the loop's friction follows its lengths
        readScreen();
        showFigures();
    } else if (box == ui.TxtTempDrop) {
        return temperatureBoxLeft(box, 8, 30, -13, tempDropBefore_);
    } else if (box == ui.TxtOrigTemp) {
        return temperatureBoxLeft(box, 30, 90, -14, origTempBefore_);
    } else if (box == ui.TxtBypassShare) {
        return bypassBoxLeft();
    } else if (box == ui.TxtThema) {
        const std::string now = TrimBlanks(S(box->text()));
        if (now != themaBefore_) {
            doc_.markStudyChanged();
            if (const std::string error = doc_.rewriteSubject(S(box->text())); !error.empty())
                TellFileError(this, error);
        }
        // the subject taken is the one the next leave compares with
        themaBefore_ = now;
        box->setModified(false);
    }
    return true;
}

// ---------------------------------------------------------------------------
// keys and events

bool FrmTervan::handleKey(QKeyEvent *key) {
    const auto mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    // a box that refuses its text stops the command (the key is spent)
    auto click = [this](QPushButton *b) {
        if (commitGridEdit())
            b->click();
        return true;
    };
    switch (key->key()) {
    case Qt::Key_S:
        if (ctrl)
            return click(ui.CmdSave);
        break;
    case Qt::Key_F12:
        if (shift)
            return click(ui.CmdSave);
        break;
    case Qt::Key_O:
        if (ctrl)
            return click(ui.CmdOpen);
        break;
    case Qt::Key_P:
        if (ctrl)
            return click(ui.CmdPrint);
        break;
    case Qt::Key_W:
        if (ctrl)
            return click(ui.CmdPreview);
        break;
    case Qt::Key_PageUp:
        return click(ui.CmdPrev);
    case Qt::Key_PageDown:
        return click(ui.CmdNext);
    case Qt::Key_Home:
        if (ctrl)
            return click(ui.CmdFirst);
        break;
    case Qt::Key_End:
        if (ctrl)
            return click(ui.CmdLast);
        break;
    case Qt::Key_F10:
        return click(ui.CmdCalc);
    case Qt::Key_F2:
        if (commitGridEdit())
            EditSomeCols();
        return true;
    case Qt::Key_Plus:
        if (keypad) {
            QCoreApplication::processEvents();
            return click(ui.CmdAddSpaces);
        }
        break;
    case Qt::Key_Minus:
        if (keypad) {
            QCoreApplication::processEvents();
            return click(ui.CmdRemoveSpaces);
        }
        break;
    case Qt::Key_F5: {
        if (!commitGridEdit())
            return true;
        const int col = ui.fpSpread1->activeCol();
        // a No to the results question leaves the key to the control
        if ((col == 2 || col == 3) && !resultsQuestion())
            return false;
        pasteKey();
        return true;
    }
    default:
        break;
    }
    return ManualKey(key);
}

void FrmTervan::watchChildren(QObject *root) {
    root->installEventFilter(this);
    for (QObject *child : root->children())
        if (child->isWidgetType())
            watchChildren(child);
}

bool FrmTervan::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        // controls made later (the grid's cell editor) are watched too
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watchChildren(child);
        return false;
    }
    if (type == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // the window sees every key of its own controls first
        if (w && w->window() == this && isEnabled() && !QApplication::activeModalWidget()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (handleKey(key))
                return true;
            if (auto *box = qobject_cast<QLineEdit *>(watched);
                box && headerBoxes_.contains(box) && handleBoxKey(box, key))
                return true;
        }
        return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || !headerBoxes_.contains(box))
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // switching windows is not leaving a box, nor coming back into it;
        // a box first given the cursor by the window's activation (the
        // subject box when the window opens) remembers what it holds, so
        // that its first leave compares with that
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
            if (type == QEvent::FocusIn && rememberedBox_ != box)
                rememberBox(box);
            return false;
        }
        if (type == QEvent::FocusIn) {
            boxFocusIn(box);
        } else if (!checkingBox_ && isVisible()) {
            checkingBox_ = true;
            boxFocusOut(box);
            checkingBox_ = false;
            rememberedBox_ = nullptr;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// the sheet on screen

void FrmTervan::readScreen() {
    LoopSheet &sheet = doc_.sheet();
    LoopHeader &h = sheet.header;
    h.sheetNo = shownSheetNumber();
    h.subject = Trimmed(ui.TxtThema->text());
    h.ownership = Trimmed(ui.TxtOwnership->text());
    h.loopNo = Trimmed(ui.TxtLoopNo->text());
    // A number box is read the one way: a text it refuses leaves the value
    // before (its leave, or the command's, tells the user and puts it back).
    auto read = [this](const QLineEdit *box, bool wholeOnly, float &field) {
        if (const std::optional<double> v = typedValue(box->text(), wholeOnly))
            field = static_cast<float>(*v);
    };
    read(ui.TxtTempDrop, true, h.tempDrop);
    read(ui.TxtOrigTemp, true, h.inletTemp);
    h.pipe = Trimmed(ui.CboPipes->currentText());
    read(ui.TxtLoopLength, false, h.loopLength);
    read(ui.TxtOtherRes, false, h.otherRes);
    // the box holds an accepted share (its leave refuses any other)
    if (const std::optional<double> share = typedValue(ui.TxtBypassShare->text());
        share && !ui.TxtBypassShare->text().trimmed().isEmpty() && BypassShareAccepted(*share))
        h.bypassShare = ShownFigure(*share, 2);

    // the entries of the grid; the results are the sheet's own
    SpreadGrid *g = ui.fpSpread1;
    const int addrRow = g->addressedRow(), addrCol = g->addressedCol();
    // a number cell holds the text its commit took, in the grid's own form
    auto number = [&](int r, int c, std::optional<float> before) -> std::optional<float> {
        const QString t = g->text(r, c);
        if (t.isEmpty())
            return std::nullopt;
        const std::optional<double> v = typedValue(t);
        return v ? std::optional<float>(static_cast<float>(*v)) : before;
    };
    for (int r = 1; r <= kBodyRows; ++r) {
        BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        row.name = S(g->text(r, ColName));
        row.load = number(r, ColLoad, row.load);
        row.roomTemp = number(r, ColRoomTemp, row.roomTemp);
        row.type = S(g->text(r, ColType));
    }
    g->setAddressed(addrRow, addrCol); // reading moves no cell
}

void FrmTervan::showRows() {
    SpreadGrid *g = ui.fpSpread1;
    auto put = [g](int r, int c, const QString &text) {
        if (g->text(r, c) != text)
            g->setText(r, c, text);
    };
    auto putNumber = [&](int r, int c, std::optional<float> v) {
        if (v)
            g->setNumber(r, c, *v);
        else
            put(r, c, QString());
    };
    const int addrRow = g->addressedRow(), addrCol = g->addressedCol();
    const LoopSheet &sheet = doc_.sheet();
    for (int r = 1; r <= kBodyRows && r <= g->maxRows(); ++r) {
        const BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        put(r, ColName, Q(row.name));
        putNumber(r, ColLoad, row.load);
        putNumber(r, ColRoomTemp, row.roomTemp);
        putNumber(r, ColRunningSum, row.runningSum);
        if (row.temps) {
            g->setNumber(r, ColTempIn, row.temps->tempIn);
            g->setNumber(r, ColTempOut, row.temps->tempOut);
            g->setNumber(r, ColTempMean, row.temps->tempMean);
            g->setNumber(r, ColFactor, row.temps->factor);
            g->setNumber(r, ColEquivalentLoad, row.temps->equivalentLoad);
        } else {
            for (int c = ColTempIn; c <= ColEquivalentLoad; ++c)
                put(r, c, QString());
        }
        put(r, ColType, Q(row.type));
        if (row.body) {
            put(r, ColBody, Q(TrimBlanks(row.body->designation)));
            g->setNumber(r, ColBodyOutput, row.body->output);
            if (row.body->surface > 0)
                g->setNumber(r, ColBodySurface, row.body->surface);
            else
                put(r, ColBodySurface, QString());
            g->setNumber(r, ColBodyLength, row.body->length);
        } else {
            for (int c = ColBody; c <= ColBodyLength; ++c)
                put(r, c, QString());
        }
    }
    g->setAddressed(addrRow, addrCol);
    showRoomRows();
}

void FrmTervan::showRoomRows() {
    const bool shownBefore = !ui.fpRooms->isHidden();
    ui.showRoomsGrid(this, doc_.hasRooms() || !doc_.roomLinks().bodies.empty());
    if (ui.fpRooms->isHidden()) {
        if (shownBefore) // no cell locked for a room any more
            LockProperColumns();
        return;
    }
    SpreadGrid *rooms = ui.fpRooms;
    SpreadGrid *g = ui.fpSpread1;
    QStringList choices{QString()}; // the empty choice: no room, a typed load
    for (const std::string &room : doc_.roomChoices())
        choices << Q(room);
    const int addrRow = g->addressedRow(), addrCol = g->addressedCol();
    for (int r = 1; r <= kBodyRows; ++r) {
        const RoomLink *link = doc_.roomOfRow(r);
        rooms->setListItems(r, TervanUi::kRoomCol, choices);
        const QString room = link ? Q(RoomText(link->room)) : QString();
        if (rooms->text(r, TervanUi::kRoomCol) != room)
            rooms->setText(r, TervanUi::kRoomCol, room);
        if (link && link->share)
            rooms->setNumber(r, TervanUi::kShareCol, *link->share);
        else if (!rooms->text(r, TervanUi::kShareCol).isEmpty())
            rooms->setText(r, TervanUi::kShareCol, QString());
        // a body naming a room takes its load and temperature from it
        for (const int c : {static_cast<int>(ColLoad), static_cast<int>(ColRoomTemp)})
            if (g->isLocked(r, c) != (link || !inputColumnsUnlocked_))
                g->setLocked(r, c, link || !inputColumnsUnlocked_);
    }
    g->setAddressed(addrRow, addrCol);
}

void FrmTervan::roomCellChanged(int row, int col) {
    if (row < 1 || row > kBodyRows || !doc_.building())
        return;
    SpreadGrid *rooms = ui.fpRooms;
    const RoomLink *link = doc_.roomOfRow(row);
    const QString roomText = rooms->text(row, TervanUi::kRoomCol).trimmed();
    std::optional<RoomRef> room;
    if (!roomText.isEmpty()) {
        room = RoomOfText(*doc_.building(), S(roomText));
        if (!room) {
            ShowMessage(this, QStringLiteral("... ΧΩΡΟΣ ΤΟΥ ΣΩΜΑΤΟΣ ..."),
                        QStringLiteral("Ο χώρος «%1» δεν υπάρχει στο κτίριο της μελέτης· διαλέξτε έναν από "
                                       "τον κατάλογο ή αφήστε το κελί κενό για φορτίο που πληκτρολογείτε.")
                            .arg(roomText),
                        MsgIcon::Warning, MsgButtons::Ok);
            showRoomRows(); // the text refused is put back
            return;
        }
    }
    std::optional<double> share;
    if (col == TervanUi::kShareCol || link) {
        const QString t = rooms->text(row, TervanUi::kShareCol).trimmed();
        if (!t.isEmpty())
            share = typedValue(t);
    }
    readScreen(); // the entries typed on the sheet stay
    const bool wasCalculated = doc_.calculated();
    doc_.setRoomOfRow(row, room, share);
    if (wasCalculated && !doc_.calculated())
        DeleteResultsCells();
    if (!room) // a typed load again: the cells unlocked as the others of the row
        LockProperColumns();
    Set_TotalLoaD();
    refreshLoopFigures();
}

void FrmTervan::roomsSaved(const Building &before) {
    if (!commitGridEdit())
        return;
    readScreen();
    const bool wasCalculated = doc_.calculated();
    tellRooms(doc_.followRooms(before));
    if (wasCalculated && !doc_.calculated())
        DeleteResultsCells();
    showRows();
    Set_TotalLoaD();
    refreshLoopFigures();
}

void FrmTervan::tellRooms(const std::string &text) {
    if (!text.empty())
        ShowMessage(this, QStringLiteral("... ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ ΧΩΡΩΝ ..."), Q(text), MsgIcon::Information,
                    MsgButtons::Ok);
}

void FrmTervan::showFigures() {
    const LoopFigures &f = doc_.sheet().figures;
    ui.TxtLoopLoad->setText(f.load ? pattern(*f.load, 0, false) : QString());
    ui.TxtFlow->setText(f.flow ? pattern(*f.flow, 1, !f.storedFlow) : QString());
    ui.TxtVelocity->setText(f.velocity ? pattern(*f.velocity, 2) : QString());
    ui.TxtSFR->setText(f.specificResistance ? pattern(*f.specificResistance, 2) : QString());
    // the total friction resistance of the loop, as the page of the sheet prints it
    ui.TxtFriction->setText(f.specificResistance
                                ? Q(FrictionText(LoopResistanceOf(doc_.sheet()).friction, doc_.separators()))
                                : QString());
}

void FrmTervan::showHeader() {
    const LoopHeader &h = doc_.sheet().header;
    ui.TxtThema->setText(Q(h.subject));
    ui.TxtOwnership->setText(Q(h.ownership));
    ui.Txta_a->setText(QString::number(h.sheetNo));
    ui.TxtLoopNo->setText(Q(h.loopNo));
    ui.TxtTempDrop->setText(numText(h.tempDrop));
    ui.TxtLoopLength->setText(pattern(h.loopLength, 1));
    ui.TxtOrigTemp->setText(numText(h.inletTemp));
    ui.TxtOtherRes->setText(pattern(h.otherRes, 2));
    ui.TxtBypassShare->setText(pattern(h.bypassShare, 2));
    // a box the cursor stays in compares its next leave with the sheet shown
    if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && headerBoxes_.contains(box))
        rememberBox(box);
    showSizing();
}

// ---------------------------------------------------------------------------
// the sizing method and the bypass share

void FrmTervan::showSizing() {
    const int index = doc_.sizing().method == SizingMethod::Characteristic ? 1 : 0;
    if (ui.CboSizingMethod->currentIndex() != index) {
        const QSignalBlocker quiet(ui.CboSizingMethod);
        ui.CboSizingMethod->setCurrentIndex(index);
    }
    ui.LblSizingMethod->setText(Q(doc_.sizingText()));
    // with a share below 1 the outlet column is not the next row's inlet:
    // the line under the button bar, the share's box and the grid say why
    const QString note = Q(BypassOutletNote(doc_.sheet().header.bypassShare, doc_.separators()))
                             .replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (bypassToolTip_.isNull())
        bypassToolTip_ = ui.TxtBypassShare->toolTip();
    ui.TxtBypassShare->setToolTip(note.isEmpty() ? bypassToolTip_
                                                 : bypassToolTip_ + QStringLiteral("\n") + note);
    ui.LblBypassShare->setToolTip(note);
    ui.fpSpread1->setToolTip(note);
    ui.showBypassNote(this, Q(BypassOutletLine(doc_.sheet().header.bypassShare, doc_.separators())));
}

void FrmTervan::tellSizing(const std::string &text) {
    if (!text.empty())
        ShowMessage(this, QStringLiteral("... ΜΕΘΟΔΟΣ ΔΙΑΣΤΑΣΙΟΛΟΓΗΣΗΣ ..."), Q(text), MsgIcon::Information,
                    MsgButtons::Ok);
}

void FrmTervan::sizingMethodChosen(int index) {
    const SizingMethod method = index == 1 ? SizingMethod::Characteristic : SizingMethod::Linear;
    if (method == doc_.sizing().method)
        return;
    readScreen(); // the entries on screen stay
    if (doc_.calculated() || doc_.studyStored()) {
        const NumberedMessage q = SizingMethodQuestion();
        if (ShowMessage(this, Q(q.title), Q(q.text), MsgIcon::Question, MsgButtons::YesNo) !=
            MsgResult::Yes) {
            showSizing();
            return;
        }
    }
    const std::string error = doc_.setSizingMethod(method);
    DeleteResultsCells();
    DeleteLoopData();
    showRows();
    showSizing();
    if (!error.empty())
        TellFileError(this, error);
}

bool FrmTervan::bypassBoxLeft() {
    QLineEdit *box = ui.TxtBypassShare;
    const float before = bypassBefore_;
    const TypedNumber read = ReadTyped(box->text(), doc_.separators(), false);
    if (read.reading == TypedReading::NotWhole) {
        TellNumberRefused(this, read.reading, box->text(), doc_.separators());
        restoreBox(box, pattern(before, 2));
        return false;
    }
    const double v = read.reading == TypedReading::Malformed || box->text().trimmed().isEmpty()
                         ? std::nan("")
                         : ShownValue(read.value, 2);
    if (!BypassShareAccepted(v)) {
        const NumberedMessage m = BypassShareRangeMessage();
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        restoreBox(box, pattern(before, 2));
        return false;
    }
    box->setText(pattern(v, 2));
    const float share = static_cast<float>(v);
    if (share == before)
        return true;
    if (doc_.calculated()) {
        if (!UnarMessages(-5)) {
            box->setText(pattern(before, 2));
            focusGrid();
            return true;
        }
        readScreen();
        DeleteResultsCells();
        doc_.setCalculated(false);
        DeleteLoopData();
        focusGrid();
    }
    doc_.markStudyChanged();
    doc_.sheet().header.bypassShare = share;
    showSizing();
    return true;
}

} // namespace tervan
