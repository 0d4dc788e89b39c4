// The main window's catalogue command: the category editor over the main
// window, and the sizing from what it saved.
#include <QFileDialog>
#include <QMessageBox>
#include <functional>

#include "catalogue/categories.h"
#include "catalogue/categorystore.h"
#include "catalogue/categoryworkbook.h"
#include "catalogue/somatyperecord.h"
#include "platform/messagebox.h"
#include "platform/workbook.h"
#include "sheets/sheetrecords.h"
#include "tests/sheets/mainwindow.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kPanels = QStringLiteral("Θερμαντικά Σώματα Πάνελ Χάλυβα");

// Types into a grid cell of whatever window holds the grid.
void typeGridCell(SpreadGrid *grid, int row, int col, const QString &text) {
    // after a modal window closes, its window is the active one again first
    QTRY_COMPARE(QApplication::activeWindow(), grid->window());
    grid->setFocus(Qt::OtherFocusReason);
    grid->setActiveCell(row, col);
    typeText(grid, text);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor ? editor : grid, Qt::Key_Return);
    QTRY_VERIFY(!grid->isEditing());
}

// Runs `handler` on the next message box, passing over the other modal
// windows (the editor itself, while it works between two boxes).
void onNextBox(std::function<void(QMessageBox *)> handler) {
    onNextModal([handler](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            handler(box);
        else
            onNextBox(handler);
    });
}

} // namespace

class TstSomaType : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void initTestCase() { QVERIFY(m.dir.isValid()); }
    void cleanup() { m.w.reset(); }

    void aBodyIsSizedFromTheEditedCategory() {
        m.prepare();
        OPEN_MAIN(m);
        const int panels = m.ui.CboSomata->findText(kPanels);
        QVERIFY(panels >= 0);
        m.ui.CboSomata->setCurrentIndex(panels);
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("900"), QStringLiteral("20"),
                   QStringLiteral("22/600"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 11), QStringLiteral("22/600/600"));

        // the editor: open the panel category, halve the output of 22/600, save it over its file
        bool edited = false;
        QString savedText;
        onNextModal([&](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("FrmSomaTypeMaker"));
            onNextModal([](QWidget *chooser) {
                CHILD(list, chooser, QListWidget, QStringLiteral("LstSomaType"));
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text().startsWith(kPanels))
                        list->setCurrentRow(i);
                {
                    CHILD(c, chooser, QPushButton, QStringLiteral("CmdSelect"));
                    c->click();
                }
            });
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdOpen"));
                c->click();
            }
            CHILD(grid, w, SpreadGrid, QStringLiteral("fpSpread1"));
            QCOMPARE(grid->maxRows(), 20);
            QCOMPARE(grid->text(11, 1), QStringLiteral("22/600"));
            QCOMPARE(grid->text(11, 2), Seps(QStringLiteral("189,00")));
            typeGridCell(grid, 11, 2, QStringLiteral("100"));

            onNextModal([&savedText](QWidget *d) {
                auto *dialog = qobject_cast<QFileDialog *>(d);
                QVERIFY(dialog);
                CHILD(fileName, dialog, QLineEdit, QStringLiteral("fileNameEdit"));
                fileName->setText(QStringLiteral("Πάνελ Χάλυβα.ths"));
                // the dialog asks before replacing the file, then the editor tells
                onNextBox([&savedText](QMessageBox *confirm) {
                    onNextBox([&savedText](QMessageBox *told) {
                        savedText = told->text();
                        QTest::keyClick(told, Qt::Key_Return);
                    });
                    confirm->button(QMessageBox::Yes)->click();
                });
                static_cast<QDialog *>(dialog)->accept();
            });
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdSave"));
                c->click();
            }
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdExit"));
                c->click();
            }
            edited = true;
        });
        m.click(m.ui.CmdSomaType);
        QTRY_VERIFY(edited);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(savedText,
                 QStringLiteral("Δημιουργήθηκε το Αρχείο < Πάνελ Χάλυβα.ths >, στο Main Folder τού "
                                "Προγράμματος"));

        // the file keeps its number; the main window keeps the category and sizes from the new figures
        const auto recs = ReadSomaFile(m.folder() / "Πάνελ Χάλυβα.ths");
        QCOMPARE(recs.size(), size_t(16));
        QCOMPARE(recs[10].UnitOutput, 100.0f);
        QCOMPARE(recs[10].CategoryNumber, std::int16_t(2));
        QVERIFY(!fs::exists(WorkCopyPath(m.folder())));
        QCOMPARE(m.ui.CboSomata->currentText(), kPanels);
        QCOMPARE(m.w->document().category(), std::int16_t(2));
        QCOMPARE(ReadSomaFile(m.folder() / kSizingCopyFile)[10].UnitOutput, 100.0f);
        m.key(Qt::Key_F10);
        QCOMPARE(m.grid()->text(1, 11), QStringLiteral("22/600/1000")); // 189 -> 100 per step: 6 -> 10 steps
    }

    void aDeletedCategoryLeavesTheListAfterTheEditor() {
        m.prepare();
        OPEN_MAIN(m);
        QVERIFY(m.ui.CboSomata->findText(kPanels) >= 0);
        const int before = m.ui.CboSomata->count();
        // the panel file is moved away while the editor is open
        onNextModal([this](QWidget *w) {
            QCOMPARE(DeleteCategoryToBackup(m.folder(), "Πάνελ Χάλυβα.ths", S(kPanels)),
                     DeleteResult::Deleted);
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdExit"));
                c->click();
            }
        });
        m.click(m.ui.CmdSomaType);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m.ui.CboSomata->count(), before - 1);
        QCOMPARE(m.ui.CboSomata->findText(kPanels), -1);
        QCOMPARE(m.w->document().category(), std::int16_t(1));
    }

    // A workbook imported under a name of its own takes a new number; saved
    // over the file of the sheet's category, that file carries the new number
    // and the sheets sized from it no longer name it.  Like a save of a new
    // exponent, the calculated sheets of the number are marked for a new
    // calculation, the results on screen go, and the user is told which.
    void aRenumberedCategoryMarksItsSheets() {
        m.prepare();
        OPEN_MAIN(m);
        const int panels = m.ui.CboSomata->findText(kPanels);
        QVERIFY(panels >= 0);
        m.ui.CboSomata->setCurrentIndex(panels);
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("900"), QStringLiteral("20"),
                   QStringLiteral("22/600"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QVERIFY(m.w->SaveTemporarData());
        QCOMPARE(ReadStoredSheets(m.folder()).at(0).Calculated, -1.0f);
        QCOMPARE(ReadStoredSheets(m.folder()).at(0).Category, 2.0f);

        // the panels' workbook under a name no category file has, exponent 1,50
        const fs::path book = m.folder() / kExchangeFolder / "Πάνελ νέα.xlsx";
        fs::create_directories(book.parent_path());
        QVERIFY(WriteWorkbook(book, CategoryWorkbook(ReadSomaFile(m.folder() / "Πάνελ Χάλυβα.ths"), 1.5)));

        bool edited = false;
        ModalSeen told;
        onNextModal([&](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("FrmSomaTypeMaker"));
            onNextModal([&](QWidget *d) {
                auto *dialog = qobject_cast<QFileDialog *>(d);
                QVERIFY(dialog);
                dialog->selectFile(QString::fromStdString(book.string()));
                static_cast<QDialog *>(dialog)->accept();
            });
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdImportFromXL"));
                c->click();
            }
            onNextModal([](QWidget *d) {
                auto *dialog = qobject_cast<QFileDialog *>(d);
                QVERIFY(dialog);
                CHILD(fileName, dialog, QLineEdit, QStringLiteral("fileNameEdit"));
                fileName->setText(QStringLiteral("Πάνελ Χάλυβα.ths"));
                onNextBox([](QMessageBox *confirm) {
                    onNextBox([](QMessageBox *saved) { QTest::keyClick(saved, Qt::Key_Return); });
                    confirm->button(QMessageBox::Yes)->click();
                });
                static_cast<QDialog *>(dialog)->accept();
            });
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdSave"));
                c->click();
            }
            answerNextBox(kOkText, &told); // what the main window tells afterwards
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdExit"));
                c->click();
            }
            edited = true;
        });
        m.click(m.ui.CmdSomaType);
        QTRY_VERIFY(edited);
        QTRY_VERIFY(told.seen);
        QVERIFY(!QApplication::activeModalWidget());
        const std::int16_t renumbered = ReadSomaFile(m.folder() / "Πάνελ Χάλυβα.ths").at(0).CategoryNumber;
        QVERIFY(renumbered != 2);
        QVERIFY2(told.text.contains(
                     QStringLiteral("κατηγορία 2 («Πάνελ Χάλυβα.ths») έγινε κατηγορία %1").arg(renumbered)),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("Τα φύλλα 1 ")), qPrintable(told.text));
        QCOMPARE(ReadStoredSheets(m.folder()).at(0).Calculated, 0.0f);
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 11), QString());
        QVERIFY(m.w->document().studyChanged());
    }
};

QTEST_MAIN(TstSomaType)
#include "tst_somatype.moc"
