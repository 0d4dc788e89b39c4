#include "sheets/frmtervan.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

#include "foundation/files.h"
#include "foundation/windowhelpers.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "sheets/bodysizing.h"
#include "sheets/looppipes.h"
#include "sheets/messages.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }

const QString kPasteHint =
    QStringLiteral("ΠΑΤΗΣΤΕ Το ΠΛΗΚΤΡΟ < F5 >, ΓΙΑ ΑΝΤΙΓΡΑΦΗ ΣΤΑ ΕΠΙΛΕΓΜΕΝΑ ΚΕΛΛΙΑ, ΤΗΣ ΑΝΩ ΤΟΥ 1ου ΤΙΜΗΣ");

const QString kNoCalcTitle = QStringLiteral("... ! ΔΕΝ ΘΑ ΓΙΝΟΥΝ ΟΙ ΥΠΟΛΟΓΙΣΜΟΙ");
const QString kStopLine = QStringLiteral("... ΟΙ ΥΠΟΛΟΓΙΣΜΟΙ ΣΤΑΜΑΤΟΥΝ !...");

} // namespace

FrmTervan::FrmTervan(StudyState &state, const std::filesystem::path &programFolder,
                     QWidget *parent)
    : QWidget(parent), st_(state), folder_(programFolder) {
    setObjectName(QStringLiteral("FrmTervan"));
    ui.setupUi(this);
    title_ = windowTitle();

    headerBoxes_ = {ui.TxtThema,    ui.TxtOwnership,  ui.TxtLoopNo,  ui.TxtTempDrop,
                    ui.TxtOrigTemp, ui.TxtLoopLength, ui.TxtOtherRes};
    // the window sees the keys and focus changes of its controls first
    qApp->installEventFilter(this);

    connect(ui.CmdCalc, &QPushButton::clicked, this, &FrmTervan::CmdCalc_Click);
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
    connect(ui.fpSpread1, &SpreadGrid::blockSelected, this,
            [this](int col1, int row1, int col2, int row2) {
                selColFirst_ = col1;
                selRowFirst_ = row1;
                selColLast_ = col2;
                selRowLast_ = row2;
                setWindowTitle(kPasteHint);
            });
    connect(ui.CboPipes, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { FindPipeArea(text); });
    connect(ui.fpSpread1, &SpreadGrid::cellChanged, this, &FrmTervan::SomethingHasChanged_Spread);
    connect(ui.fpSpread1, &SpreadGrid::cellClicked, this, [this](int row, int col) {
        ui.fpSpread1->setAddressed(row, col);
        rememberCellValue(row, col);
    });
    connect(ui.fpSpread1, &SpreadGrid::leaveCell, this,
            [this](int, int, int newRow, int newCol) {
                if (windowTitle() != title_)
                    setWindowTitle(title_);
                ui.fpSpread1->setAddressed(newRow, newCol);
                rememberCellValue(newRow, newCol);
            });
}

FrmTervan::~FrmTervan() = default;

// ---------------------------------------------------------------------------
// start-up

void FrmTervan::Form_Load() {
    TryRecoverStudyFiles(folder_);   // a change a crash interrupted, before anything is read
    // centred, 200 twips lower than centred
    CenterForm(this, -200, 0);

    st_.ReturnCode = 0;
    CheckScreenSize(st_.ReturnCode);
    if (st_.ReturnCode == -1) {
        st_.ReturnCode = 0;
        ShowMessage(this, QStringLiteral("... ΠΡΟΣΟΧΗ ..."),
                    QStringLiteral("... Η Ανάλυση της Οθόνης, πρέπει να είναι τουλάχιστον 1024 x 768 ...\r"
                                   "... για σωστή απεικόνιση των Οθονών τού Προγράμματος ..."),
                    MsgIcon::Critical, MsgButtons::Ok);
    }

    ui.setupGrid();
    st_.seps = SystemSeparators();
    ui.fpSpread1->setSeparators(st_.seps);
    ui.fpSpread1->setReplaceTyping(true);

    st_.CurrentSheet = 1;
    ui.Txta_a->setText(QStringLiteral("1"));
    ui.TxtOrigTemp->setText(QStringLiteral("85"));
    st_.InputColumnsUnlocked = true;

    loadLoopPipes();

    ui.TxtThema->setText(QStringLiteral("ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ"));
    st_.StudyTitle = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ";

    categoryStartUp();
    SetComboDropWidth(ui.CboSomata);
    SetComboDropHeight(this, ui.CboSomata);

    // A study whose run did not end normally is still in the sheet files:
    // it is shown again (sheet 1) rather than written over by a new one.
    const FileState sheets = FileExistsLen(folder_ / kSheetsFile);
    const FileState loops = FileExistsLen(folder_ / kLoopsFile);
    if (sheets.length > 0 && loops.length > 0) {
        st_.CurrentSheet = 1;
        ShowStoredSheet();
    }
}

void FrmTervan::loadLoopPipes() {
    const auto pipes = ReadLoopPipes(folder_ / kLoopPipesFile, st_.seps);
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

double FrmTervan::num(const QString &text) { return st_.parse(S(text)); }

QString FrmTervan::numText(float value) const { return Q(FormatNumberText(value, st_.seps)); }

QString FrmTervan::pattern(double value, int decimals, bool zeroDigit) const {
    return Q(FormatPattern(value, decimals, zeroDigit, st_.seps));
}

void FrmTervan::focusGrid() { ui.fpSpread1->setFocus(Qt::OtherFocusReason); }

void FrmTervan::rememberCellValue(int row, int col) {
    if (row < 1 || col < 1)
        return;
    if (col == 2)
        cellLoadBefore_ = static_cast<std::int32_t>(RoundHalfEven(num(ui.fpSpread1->text(row, 2))));
    else if (col == 3)
        cellTempBefore_ = static_cast<float>(num(ui.fpSpread1->text(row, 3)));
}

void FrmTervan::commitGridEdit() {
    // an open cell editor hands its text to the grid before a command runs
    ui.fpSpread1->commitEdit();
}

void FrmTervan::FindPipeArea(const QString &pipe) {
    const auto p = tervan::FindPipeArea(S(pipe), st_.seps);
    loopPipeDiameter_ = p ? p->diameter : 0.0f;
    st_.LoopPipeArea = p ? p->area : 0.0f;
}

// ---------------------------------------------------------------------------
// messages

void FrmTervan::UnarMessages(std::int16_t code) {
    Beep(2);
    const auto m = UnarMessageText(code);
    if (!m)
        return;
    const MsgResult r =
        ShowMessage(this, Q(m->title), Q(m->text), m->stopIcon ? MsgIcon::Critical : MsgIcon::Information,
                    m->question ? MsgButtons::YesNo : MsgButtons::Ok);
    if (m->question)
        st_.Answer = r == MsgResult::Yes ? "YES" : "NO";
}

// ---------------------------------------------------------------------------
// checks and calculation

std::int16_t FrmTervan::GetLastDataRow() {
    SpreadGrid *g = ui.fpSpread1;
    for (;;) {
        const int n = g->lastDataRow();
        int empty = 0;
        for (int r = 1; r <= n && !empty; ++r)
            if (g->text(r, 2).isEmpty())
                empty = r;
        if (!empty)
            return static_cast<std::int16_t>(n);
        g->deleteRow(empty);
        FIXData_in_Combo(1);
        focusGrid();
    }
}

void FrmTervan::CheckWrittenValues(CheckMode mode) {
    SpreadGrid *g = ui.fpSpread1;
    const int n = g->lastDataRow();
    std::vector<BodyRowTexts> rows;
    for (int r = 1; r <= n; ++r)
        rows.push_back({S(g->text(r, 1)), S(g->text(r, 2)), S(g->text(r, 3)), S(g->text(r, 10))});
    const auto failure = tervan::CheckWrittenValues(rows, mode, st_.seps);
    if (!failure)
        return;
    ShowMessage(this, Q(failure->title), Q(failure->text), MsgIcon::Critical, MsgButtons::Ok);
    if (failure->row > 0) {
        g->setAddressed(failure->row, failure->column);
        g->makeAddressedActive();
    }
    st_.ReturnCode = -1;
    focusGrid();
}

void FrmTervan::CmdCalc_Click() {
    commitGridEdit();
    CheckWrittenValues(CheckMode::Calculations);
    if (st_.ReturnCode == -1) {
        st_.ReturnCode = 0;
        focusGrid();
        return;
    }
    calcInProgress_ = true;
    Calc();
    calcInProgress_ = false;
}

void FrmTervan::Calc() {
    if (TrimmedBlanks(ui.TxtOwnership->text()).isEmpty()) {
        UnarMessages(-2);
        ui.TxtOwnership->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TrimmedBlanks(ui.TxtLoopNo->text()).isEmpty()) {
        UnarMessages(-3);
        ui.TxtLoopNo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (num(ui.TxtLoopLength->text()) == 0.0) {
        UnarMessages(-4);
        ui.TxtLoopLength->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int n = GetLastDataRow();
    if (n == 0) {
        UnarMessages(-1);
        return;
    }
    st_.SheetCalculated = false;
    for (int r = 1; r <= n; ++r) {
        for (int c : {1, 2, 3, 10}) {
            if (TrimmedBlanks(ui.fpSpread1->text(r, c)).isEmpty()) {
                UnarMessages(-1);
                return;
            }
        }
    }
    CalculateData();
}

void FrmTervan::calculationFailed(int row, const QString &text) {
    SpreadGrid *g = ui.fpSpread1;
    if (row > 0)
        g->selectBlock(row, 1, row, g->maxCols());
    ShowMessage(this, kNoCalcTitle, text, MsgIcon::Information, MsgButtons::Ok);
    st_.StudyChanged = true;
    DeleteResultsCells();
    st_.SheetCalculated = false;
    DeleteLoopData();
    focusGrid();
}

void FrmTervan::CalculateData() {
    SpreadGrid *g = ui.fpSpread1;
    LoopInput in;
    in.tempDrop = static_cast<float>(num(ui.TxtTempDrop->text()));
    in.inletTemp = static_cast<float>(num(ui.TxtOrigTemp->text()));
    float total = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        total = static_cast<float>(total + num(g->text(r, 2)));
    in.totalLoad = total;
    FindPipeArea(ui.CboPipes->currentText());
    in.pipe = LoopPipe{loopPipeDiameter_, st_.LoopPipeArea};
    in.sectional = st_.SomaCategory == 1;
    const int n = g->lastDataRow();
    for (int r = 1; r <= n; ++r) {
        BodyInput b;
        const QString load = g->text(r, 2);
        b.hasLoad = !load.isEmpty();
        b.load = static_cast<float>(num(load));
        b.roomTemp = static_cast<float>(num(g->text(r, 3)));
        b.type = S(TrimmedBlanks(g->text(r, 10)));
        in.bodies.push_back(b);
    }

    std::vector<SomaTypeRecord> catalogue;
    if (!in.sectional)
        catalogue = ReadSomaFile(folder_ / "ThisSomataFile.tmp");
    const LoopResult res = CalculateLoop(in, catalogue, st_.seps);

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
        calculationFailed(res.faultRow,
                          QStringLiteral("... Η Μέση Θερμοκρασία τού Νερού στο Σώμα της Σειράς Νο : < %1 >, ...\r"
                                         "... ΔΕΝ ΥΠΕΡΒΑΙΝΕΙ την Επιθυμητή Θερμοκρασία τού Χώρου !...\r")
                                  .arg(res.faultRow) +
                              kStopLine);
        return;
    case LoopFault::Sizing: {
        const QString type = TrimmedBlanks(g->text(res.faultRow, 10));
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

    ui.TxtFlow->setText(pattern(res.flow, 1));
    ui.TxtVelocity->setText(pattern(res.velocity, 2));
    ui.TxtSFR->setText(pattern(res.specificResistance, 2));
    totalLoad_ = res.totalLoad;
    for (int r = 1; r <= n; ++r) {
        const BodyResult &b = res.rows[static_cast<size_t>(r - 1)];
        if (in.bodies[static_cast<size_t>(r - 1)].hasLoad)
            g->setNumber(r, 4, b.runningSum);
        putRowResults(r, b.tempIn, b.tempOut, b.tempMean, b.factor, b.equivalentLoad);
        if (b.sized)
            putSizedBody(r, &b.body);
    }
    ui.TxtLoopLoad->setText(pattern(totalLoad_, 0, false));

    const auto sheet = static_cast<std::int32_t>(RoundHalfEven(num(ui.Txta_a->text())));
    st_.SheetCount = static_cast<std::int16_t>(MarkSheetCalculated(folder_, sheet));
    st_.SheetCalculated = true;
}

void FrmTervan::DeleteResultsCells() {
    totalLoad_ = 0;
    ui.TxtLoopLoad->clear();
    const int n = GetLastDataRow();
    for (int r = 1; r <= n; ++r) {
        for (int c = 4; c <= 14; ++c)
            if (c != 10)
                ui.fpSpread1->setText(r, c, QString());
    }
}

void FrmTervan::DeleteLoopData() {
    ui.TxtLoopLoad->clear();
    ui.TxtFlow->clear();
    ui.TxtVelocity->clear();
    ui.TxtSFR->clear();
}

void FrmTervan::SomethingHasChanged_Spread(int row, int col) {
    SpreadGrid *g = ui.fpSpread1;
    g->setAddressed(g->activeRow(), g->activeCol());
    if (col == 10 && st_.SheetCalculated) {
        const QString load = g->text(row, 2);
        if (load.isEmpty() || num(load) == 0.0) {
            g->setText(row, 10, QString());
            focusGrid();
            return;
        }
        for (int r = 1; r <= g->maxRows(); ++r)
            for (int c = 11; c <= 14; ++c)
                g->setText(r, c, QString());
        SaveTemporarData();
        Calc();
        SaveTemporarData();
        return;
    }
    if (col == 2 && st_.SheetCalculated) {
        if (num(g->text(row, 2)) != static_cast<double>(cellLoadBefore_)) {
            st_.StudyChanged = true;
            DeleteResultsCells();
            st_.SheetCalculated = false;
        }
        return;
    }
    if (col == 3 && st_.SheetCalculated) {
        if (static_cast<float>(num(g->text(row, 3))) != cellTempBefore_) {
            st_.StudyChanged = true;
            DeleteResultsCells();
            st_.SheetCalculated = false;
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
        return false;   // navigation and editing keys
    const QChar ch = text.at(0);
    if (text.size() == 1 && ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return false;
    const bool decimalsAllowed = box == ui.TxtLoopLength || box == ui.TxtOtherRes;
    if (decimalsAllowed && text.size() == 1 && ch == QLatin1Char(st_.seps.decimal))
        return false;
    return true;   // refused
}

void FrmTervan::boxFocusIn(QLineEdit *box) {
    if (box == ui.TxtTempDrop)
        tempDropBefore_ = static_cast<float>(num(box->text()));
    else if (box == ui.TxtOrigTemp)
        origTempBefore_ = static_cast<float>(num(box->text()));
    else if (box == ui.TxtLoopLength || box == ui.TxtOtherRes)
        box->setText(Q(StripGroupSeparators(S(box->text()), st_.seps)));
    else if (box == ui.TxtThema)
        themaBefore_ = TrimBlanks(S(box->text()));
    QTimer::singleShot(0, box, [box] {
        if (box->hasFocus())
            SelectAllActive(box);
    });
}

void FrmTervan::temperatureBoxLeft(QLineEdit *box, double low, double high, std::int16_t code,
                                   float before) {
    const double v = num(box->text());
    if (v < low || v > high) {
        UnarMessages(code);
        box->setText(numText(before));
        // the focus is still on its way to the next control: take it back
        // once it has arrived
        QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (static_cast<float>(v) != before && st_.SheetCalculated) {
        UnarMessages(-5);
        if (st_.Answer == "YES") {
            st_.Answer.clear();
            st_.StudyChanged = true;
            DeleteResultsCells();
            st_.SheetCalculated = false;
            DeleteLoopData();
            focusGrid();
        } else if (st_.Answer == "NO") {
            st_.Answer.clear();
            box->setText(numText(before));
            focusGrid();
        }
    }
}

void FrmTervan::boxFocusOut(QLineEdit *box) {
    if (box == ui.TxtLoopLength) {
        box->setText(pattern(num(box->text()), 1));
    } else if (box == ui.TxtOtherRes) {
        const double v = num(box->text());
        box->setText(v == 0.0 ? QString() : pattern(v, 2));
    } else if (box == ui.TxtTempDrop) {
        temperatureBoxLeft(box, 8, 30, -13, tempDropBefore_);
    } else if (box == ui.TxtOrigTemp) {
        temperatureBoxLeft(box, 30, 90, -14, origTempBefore_);
    } else if (box == ui.TxtThema) {
        const std::string now = TrimBlanks(S(box->text()));
        if (now != themaBefore_) {
            st_.StudyChanged = true;
            RewriteSubject(folder_, S(box->text()));
        }
        st_.StudyTitle = now;
    }
}

// ---------------------------------------------------------------------------
// keys and events

bool FrmTervan::handleWindowKey(QKeyEvent *key) {
    const auto mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    auto click = [this](QPushButton *b) {
        commitGridEdit();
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
        commitGridEdit();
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
        commitGridEdit();
        const int col = ui.fpSpread1->activeCol();
        // a No to the results question leaves the key to the control
        if ((col == 2 || col == 3) && !resultsQuestion())
            return false;
        pasteKey();
        return true;
    }
    case Qt::Key_F1:
        OpenUserManual();
        return true;
    default:
        break;
    }
    return false;
}

bool FrmTervan::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // the window sees every key of its own controls first
        if (w && w->window() == this && isEnabled() && !QApplication::activeModalWidget()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (handleWindowKey(key))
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
        // switching windows is not leaving a box
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (type == QEvent::FocusIn) {
            boxFocusIn(box);
        } else if (!checkingBox_ && isVisible()) {
            checkingBox_ = true;
            boxFocusOut(box);
            checkingBox_ = false;
        }
    }
    return false;
}

} // namespace tervan
