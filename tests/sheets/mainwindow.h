// The main window opened on a program folder of its own, with the helpers
// the window tests type and click through.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/study/study.h"
#include "platform/desktop.h"
#include "sheets/frmtervan.h"
#include "tests/support/guitest.h"

namespace tervan::test {

class MainWindow {
public:
    QTemporaryDir dir;
    std::unique_ptr<Study> study;
    std::unique_ptr<StudyStages> stages;
    SheetsState *st = nullptr;
    std::unique_ptr<FrmTervan> w;
    TervanUi ui; // the window's controls, found by their names

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    SpreadGrid *grid() { return ui.fpSpread1; }

    // The controls of a main window, each found by its name.
    static TervanUi FindControls(QWidget *w) {
        TervanUi u;
        u.Txta_a = w->findChild<QLineEdit *>(QStringLiteral("Txta_a"));
        u.TxtThema = w->findChild<QLineEdit *>(QStringLiteral("TxtThema"));
        u.TxtOwnership = w->findChild<QLineEdit *>(QStringLiteral("TxtOwnership"));
        u.TxtLoopNo = w->findChild<QLineEdit *>(QStringLiteral("TxtLoopNo"));
        u.TxtLoopLoad = w->findChild<QLineEdit *>(QStringLiteral("TxtLoopLoad"));
        u.TxtTempDrop = w->findChild<QLineEdit *>(QStringLiteral("TxtTempDrop"));
        u.TxtFlow = w->findChild<QLineEdit *>(QStringLiteral("TxtFlow"));
        u.TxtVelocity = w->findChild<QLineEdit *>(QStringLiteral("TxtVelocity"));
        u.TxtSFR = w->findChild<QLineEdit *>(QStringLiteral("TxtSFR"));
        u.TxtLoopLength = w->findChild<QLineEdit *>(QStringLiteral("TxtLoopLength"));
        u.TxtOrigTemp = w->findChild<QLineEdit *>(QStringLiteral("TxtOrigTemp"));
        u.TxtOtherRes = w->findChild<QLineEdit *>(QStringLiteral("TxtOtherRes"));
        u.LblCircuit = w->findChild<QLabel *>(QStringLiteral("LblCircuit"));
        u.LblWait = w->findChild<QLabel *>(QStringLiteral("LblWait"));
        u.CboPipes = w->findChild<QComboBox *>(QStringLiteral("CboPipes"));
        u.CboSomata = w->findChild<QComboBox *>(QStringLiteral("CboSomata"));
        u.fpSpread1 = w->findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
        u.CmdNew = w->findChild<QPushButton *>(QStringLiteral("CmdNew"));
        u.CmdDeleteSheet = w->findChild<QPushButton *>(QStringLiteral("CmdDeleteSheet"));
        u.CmdOneRowUp = w->findChild<QPushButton *>(QStringLiteral("CmdOneRowUp"));
        u.CmdOneRowDn = w->findChild<QPushButton *>(QStringLiteral("CmdOneRowDn"));
        u.CmdFirst = w->findChild<QPushButton *>(QStringLiteral("CmdFirst"));
        u.CmdPrev = w->findChild<QPushButton *>(QStringLiteral("CmdPrev"));
        u.CmdNext = w->findChild<QPushButton *>(QStringLiteral("CmdNext"));
        u.CmdLast = w->findChild<QPushButton *>(QStringLiteral("CmdLast"));
        u.CmdAddSpaces = w->findChild<QPushButton *>(QStringLiteral("CmdAddSpaces"));
        u.CmdCalc = w->findChild<QPushButton *>(QStringLiteral("CmdCalc"));
        u.CmdRemoveSpaces = w->findChild<QPushButton *>(QStringLiteral("CmdRemoveSpaces"));
        u.CmdSomaType = w->findChild<QPushButton *>(QStringLiteral("CmdSomaType"));
        u.CmdOpen = w->findChild<QPushButton *>(QStringLiteral("CmdOpen"));
        u.CmdSave = w->findChild<QPushButton *>(QStringLiteral("CmdSave"));
        u.CmdPreview = w->findChild<QPushButton *>(QStringLiteral("CmdPreview"));
        u.CmdPrint = w->findChild<QPushButton *>(QStringLiteral("CmdPrint"));
        u.Cmd_Client = w->findChild<QPushButton *>(QStringLiteral("Cmd_Client"));
        u.CmdFull = w->findChild<QPushButton *>(QStringLiteral("CmdFull"));
        u.CmdDeleteColumn = w->findChild<QPushButton *>(QStringLiteral("CmdDeleteColumn"));
        u.CmdDeleteRow = w->findChild<QPushButton *>(QStringLiteral("CmdDeleteRow"));
        u.CmdEditCols = w->findChild<QPushButton *>(QStringLiteral("CmdEditCols"));
        u.CmdPaste = w->findChild<QPushButton *>(QStringLiteral("CmdPaste"));
        u.AscendingList = w->findChild<QListWidget *>(QStringLiteral("AscendingList"));
        u.FileList = w->findChild<QListWidget *>(QStringLiteral("FileList"));
        u.LblSheetNo = w->findChild<QLabel *>(QStringLiteral("LblSheetNo"));
        u.LblOwnership = w->findChild<QLabel *>(QStringLiteral("LblOwnership"));
        u.LblLoopNo = w->findChild<QLabel *>(QStringLiteral("LblLoopNo"));
        u.LblLoopLoad = w->findChild<QLabel *>(QStringLiteral("LblLoopLoad"));
        u.LblTempDrop = w->findChild<QLabel *>(QStringLiteral("LblTempDrop"));
        u.LblFlow = w->findChild<QLabel *>(QStringLiteral("LblFlow"));
        u.LblPipes = w->findChild<QLabel *>(QStringLiteral("LblPipes"));
        u.LblVelocity = w->findChild<QLabel *>(QStringLiteral("LblVelocity"));
        u.LblSFR = w->findChild<QLabel *>(QStringLiteral("LblSFR"));
        u.LblLoopLength = w->findChild<QLabel *>(QStringLiteral("LblLoopLength"));
        u.LblOrigTemp = w->findChild<QLabel *>(QStringLiteral("LblOrigTemp"));
        u.LblOtherRes = w->findChild<QLabel *>(QStringLiteral("LblOtherRes"));
        u.LblUnitLoopLoad = w->findChild<QLabel *>(QStringLiteral("LblUnitLoopLoad"));
        u.LblUnitTempDrop = w->findChild<QLabel *>(QStringLiteral("LblUnitTempDrop"));
        u.LblUnitFlow = w->findChild<QLabel *>(QStringLiteral("LblUnitFlow"));
        u.LblUnitPipes = w->findChild<QLabel *>(QStringLiteral("LblUnitPipes"));
        u.LblUnitVelocity = w->findChild<QLabel *>(QStringLiteral("LblUnitVelocity"));
        u.LblUnitSFR = w->findChild<QLabel *>(QStringLiteral("LblUnitSFR"));
        u.LblUnitLoopLength = w->findChild<QLabel *>(QStringLiteral("LblUnitLoopLength"));
        u.LblUnitOrigTemp = w->findChild<QLabel *>(QStringLiteral("LblUnitOrigTemp"));
        u.LblUnitOtherRes = w->findChild<QLabel *>(QStringLiteral("LblUnitOtherRes"));
        u.ShapeHeader = w->findChild<QFrame *>(QStringLiteral("ShapeHeader"));
        u.ShapeSheetArrows = w->findChild<QFrame *>(QStringLiteral("ShapeSheetArrows"));
        u.ShapeOpenSave = w->findChild<QFrame *>(QStringLiteral("ShapeOpenSave"));
        u.ShapePrint = w->findChild<QFrame *>(QStringLiteral("ShapePrint"));
        u.ShapeFull = w->findChild<QFrame *>(QStringLiteral("ShapeFull"));
        return u;
    }

    // A fresh program folder holding the loop-pipe list and, with `seed`,
    // the catalogues the program installs.
    void prepare(bool seed = true) {
        w.reset();
        for (const auto &e : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(e.path());
        std::ofstream(folder() / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                       "16x1\r\n\xD6"
                                                                       "18x1\r\n";
        if (seed) {
            for (const auto &e : std::filesystem::directory_iterator(TERVAN_SEED_DIR))
                if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
                    std::filesystem::copy_file(e.path(), folder() / e.path().filename());
        }
    }

    void open() {
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        study = std::make_unique<Study>();
        stages = std::make_unique<StudyStages>(*study, folder());
        st = &study->sheets;
        w = std::make_unique<FrmTervan>(*st, *stages, folder());
        ui = FindControls(w.get());
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Types into a box as the user would: click in it, select all, type.
    void typeBox(QLineEdit *box, const QString &text) {
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        typeIntoBox(box, text);
    }

    void leaveBox() {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, Qt::Key_Tab);
    }

    void typeCell(int row, int col, const QString &text) {
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        grid()->setFocus(Qt::OtherFocusReason);
        grid()->setActiveCell(row, col);
        typeText(grid(), text);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : grid(), Qt::Key_Return);
        QTRY_VERIFY(!grid()->isEditing());
    }

    void fillHeader(const QString &owner = QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α1"),
                    const QString &loop = QStringLiteral("1"), const QString &length = QStringLiteral("25")) {
        typeBox(ui.TxtOwnership, owner);
        typeBox(ui.TxtLoopNo, loop);
        typeBox(ui.TxtLoopLength, length);
        leaveBox();
    }

    void typeBody(int row, const QString &name, const QString &load, const QString &room,
                  const QString &type) {
        typeCell(row, 1, name);
        typeCell(row, 2, load);
        typeCell(row, 3, room);
        typeCell(row, 10, type);
    }

    // A key to the window, answering the modal windows it opens in order.
    void key(int k, const QStringList &answers = {}, QList<ModalSeen> *seen = nullptr,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!answers.isEmpty())
            answerModals(answers, seen);
        QTest::keyClick(grid(), Qt::Key(k), mods);
    }

    void click(QPushButton *button, const QStringList &answers = {}, QList<ModalSeen> *seen = nullptr) {
        if (!answers.isEmpty())
            answerModals(answers, seen);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList row(int r, std::initializer_list<int> cols) {
        QStringList out;
        for (int c : cols)
            out << grid()->text(r, c);
        return out;
    }
};

} // namespace tervan::test
