// The study's life on the main window: save and open through the real
// windows, a new study, the exit, the study an earlier run left, the keys,
// the about box and the programs log.
#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/frmvers.h"
#include "tests/support/filebytes.h"
#include "platform/messagebox.h"
#include "platform/programslog.h"
#include "platform/recordcommit.h"
#include "platform/spreadsheetprogram.h"
#include "sheets/frmoldstudy.h"
#include "sheets/frmopensave.h"
#include "sheets/frmsavename.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "apps/study/studyworkfiles.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/storedstudy.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kCancel = QStringLiteral("ΑΚΥΡΩΣΗ");
const QString kNotSaved = QStringLiteral("!! Η ΜΕΛΕΤΗ ΔΕΝ ΣΩΘΗΚΕ !!");

using tervan::test::Bytes;

const std::vector<std::string> &WorkFiles() {
    return ComposedStudyWorkFiles().all;
}

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Receives what the program hands to the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QUrl url;
public slots:
    void open(const QUrl &u) { url = u; }
};

// Clicks the button `text` of a window.
void Press(QWidget *w, const QString &text) {
    for (auto *b : w->findChildren<QAbstractButton *>())
        if (b->text() == text) {
            b->click();
            return;
        }
}

} // namespace

class TstStudy : public QObject {
    Q_OBJECT
    MainWindow m;

    // A calculated sheet of two bodies on screen.
    void twoBodies(const QString &owner) {
        m.fillHeader(owner);
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.typeBody(2, QStringLiteral("Α2"), QStringLiteral("800"), QStringLiteral("18"),
                   QStringLiteral("II/655"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
    }

    QStringList sheetOnScreen() {
        QStringList out{m.ui.Txta_a->text(),          m.ui.TxtOwnership->text(), m.ui.TxtLoopNo->text(),
                        m.ui.TxtLoopLoad->text(),     m.ui.TxtFlow->text(),      m.ui.CboPipes->currentText(),
                        m.ui.CboSomata->currentText()};
        for (int r = 1; r <= 3; ++r)
            out << m.row(r, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
        return out;
    }

    fs::path studyFolder() { return StudyFolder(m.folder()); }

private slots:
    void cleanup() { m.w.reset(); }

    void saveAndOpenRoundTrip() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        const QStringList sheet1 = sheetOnScreen();
        QVERIFY(m.doc().studyChanged());

        // Ctrl+S: the sheet is stored, then the set written under the name
        NameNextSave(QStringLiteral("Κτίριο Α"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        const fs::path sht = studyFolder() / "Κτίριο Α.sht";
        QTRY_VERIFY(fs::exists(sht));
        QCOMPARE(Bytes(sht), Bytes(m.folder() / kSheetsFile));
        QCOMPARE(Bytes(studyFolder() / "Κτίριο Α.lps"), Bytes(m.folder() / kLoopsFile));
        QCOMPARE(fs::file_size(sht), std::uintmax_t(2 * 196));
        QVERIFY(!fs::exists(studyFolder() / "Κτίριο Α.unf"));
        QVERIFY(!m.doc().studyChanged());
        QCOMPARE(m.doc().studyFile().string(), sht.string());

        // a new study: the data question, no save question (nothing changed);
        // every stage's state is reset
        m.study->network.Results = NetworkResults{};
        m.study->boilerRoom.PrintPage2 = true;
        QList<ModalSeen> seen;
        m.click(m.ui.CmdNew, {kYesText}, &seen);
        QTRY_VERIFY(seen[0].seen);
        QVERIFY(seen[0].text.contains(QStringLiteral("Νέα Μελέτη")));
        QTRY_VERIFY(!fs::exists(m.folder() / kSheetsFile));
        for (const std::string &f : WorkFiles())
            if (std::string(f) != "ThisSomataFile.tmp") // made again for the category on screen
                QVERIFY2(!fs::exists(m.folder() / f), f.c_str());
        QVERIFY(fs::exists(m.folder() / "ThisSomataFile.tmp"));
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("1"));
        QCOMPARE(m.ui.TxtOwnership->text(), QString());
        QCOMPARE(m.ui.TxtTempDrop->text(), QStringLiteral("20"));
        QCOMPARE(m.grid()->text(1, 1), QString());
        QVERIFY(m.doc().studyFile().empty());
        QCOMPARE(m.doc().sheetCount(), std::int16_t(0));
        QVERIFY(!m.study->network.Results);
        QVERIFY(!m.study->boilerRoom.PrintPage2);
        QVERIFY(!m.w->inputColumnsUnlocked());

        // Ctrl+O: the study list, then sheet 1 back exactly
        m.study->network.Results = NetworkResults{};
        QStringList lines;
        OpenFromNextList(0, &lines);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(2));
        QCOMPARE(lines, (QStringList{QStringLiteral("ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ"), QStringLiteral("#1")}));
        QCOMPARE(sheetOnScreen(), sheet1);
        QCOMPARE(Bytes(m.folder() / kSheetsFile), Bytes(sht));
        QCOMPARE(Bytes(m.folder() / kLoopsFile), Bytes(studyFolder() / "Κτίριο Α.lps"));
        QVERIFY(!m.doc().studyChanged());
        QCOMPARE(m.doc().studyFile().string(), sht.string());
        QVERIFY(!m.study->network.Results); // built again from the levels
        QVERIFY(fs::exists(m.folder() / kStudiesIndexFile));
        m.key(Qt::Key_PageDown);
        QTRY_COMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
    }

    // An open stopped at its progress leaves the study open before, its
    // files and the window as they were; left to run, the next one opens.
    void anOpenStoppedAtItsProgressChangesNothing() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        NameNextSave(QStringLiteral("Κτίριο Α"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        const fs::path sht = studyFolder() / "Κτίριο Α.sht";
        QTRY_VERIFY(fs::exists(sht));
        // the study open now differs from the set: a second sheet
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(2));
        m.study->network.Results = NetworkResults{};
        auto files = [](const fs::path &folder) {
            std::map<std::string, std::string> out;
            for (const auto &e : fs::directory_iterator(folder))
                if (e.is_regular_file())
                    out[e.path().filename().string()] = Bytes(e.path());
            return out;
        };
        const auto work = files(m.folder()), set = files(studyFolder());
        const QStringList onScreen = sheetOnScreen();

        SetOpenProgressDelayForTest(0);
        ProgressStopper stop(QStringLiteral("DlgOpenProgress"));
        qApp->installEventFilter(&stop);
        const bool opened = m.w->OpenFile(sht);
        qApp->removeEventFilter(&stop);
        QVERIFY(!opened);
        QVERIFY(stop.shown);
        QCOMPARE(stop.title, QStringLiteral("ΑΝΟΙΓΜΑ ΜΕΛΕΤΗΣ"));
        QVERIFY(stop.hasCancel);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(files(m.folder()) == work); // no scratch file left either
        QVERIFY(files(studyFolder()) == set);
        QCOMPARE(m.doc().sheetCount(), std::int16_t(2));
        QCOMPARE(sheetOnScreen(), onScreen);
        QVERIFY(m.doc().studyChanged());
        QVERIFY(m.study->network.Results);

        // left to run, the set is opened
        QVERIFY(m.w->OpenFile(sht));
        SetOpenProgressDelayForTest(1000);
        QCOMPARE(m.doc().sheetCount(), std::int16_t(1));
        QCOMPARE(Bytes(m.folder() / kSheetsFile), Bytes(sht));
        QVERIFY(!m.doc().studyChanged());
        QVERIFY(!m.study->network.Results);
    }

    // A name longer than the study list keeps is refused, not cut.
    void longStudyNameIsRefusedNotCut() {
        m.prepare();
        m.open();
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        const QString longName(97, QLatin1Char('M'));
        QList<ModalSeen> seen;
        int typed = 0;
        onNextModal([&](QWidget *w) {
            MODAL_CHILD(box, w, QLineEdit, QStringLiteral("TxtStudyName"));
            MODAL_CHILD(ok, w, QPushButton, QStringLiteral("CmdOK"));
            box->selectAll();
            QTest::keyClicks(box, longName);
            typed = int(box->text().size());
            answerModals({kOkText}, &seen);
            NameNextSave(QStringLiteral("Α"));
            ok->click();
        });
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(fs::exists(studyFolder() / "Α.sht"));
        QCOMPARE(typed, 97);
        QVERIFY2(seen[0].text.contains(QStringLiteral("ΠΟΛΥ ΜΕΓΑΛΗ")), qPrintable(seen[0].text));
        for (const auto &e : fs::directory_iterator(studyFolder()))
            QVERIFY2(!e.path().filename().string().starts_with("MMM"), e.path().c_str());
    }

    void saveNamesAndOverwrites() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        // a path is refused and the name asked again; then a plain name
        QList<ModalSeen> seen;
        onNextModal([&seen](QWidget *w) {
            {
                CHILD(c, w, QLineEdit, QStringLiteral("TxtStudyName"));
                c->setText(QStringLiteral("../έξω"));
            }
            answerModals({kOkText}, &seen);
            NameNextSave(QStringLiteral("Α"));
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdOK"));
                c->click();
            }
        });
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(fs::exists(studyFolder() / "Α.sht"));
        QVERIFY(seen[0].text.contains(QStringLiteral("< .. >")));
        QVERIFY(!fs::exists(m.folder() / "έξω.sht"));
        QVERIFY(!fs::exists(m.folder().parent_path() / "έξω.sht"));

        // another study of the folder is not written over without a Yes
        const std::string other = Bytes(studyFolder() / "Α.sht");
        fs::copy_file(studyFolder() / "Α.sht", studyFolder() / "Β.sht");
        Put(studyFolder() / "Β.sht", "old");
        m.typeCell(1, 2, QStringLiteral("1200")); // a change: results go
        m.key(Qt::Key_F10);
        QList<ModalSeen> asked;
        onNextModal([&asked](QWidget *w) {
            {
                CHILD(c, w, QLineEdit, QStringLiteral("TxtStudyName"));
                c->setText(QStringLiteral("Β"));
            }
            answerModals({kNoText}, &asked);
            onNextModal([](QWidget *again) { // asked again: cancelled
                {
                    CHILD(c, again, QPushButton, QStringLiteral("CmdCancel"));
                    c->click();
                }
            });
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdOK"));
                c->click();
            }
        });
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(asked[0].seen);
        QVERIFY(asked[0].text.contains(QStringLiteral("ΥΠΑΡΧΕΙ ΗΔΗ ΜΕΛΕΤΗ")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Bytes(studyFolder() / "Β.sht"), std::string("old"));
        QCOMPARE(Bytes(studyFolder() / "Α.sht"), other);
        QVERIFY(m.doc().studyChanged());

        // the study's own name is saved over without a question
        NameNextSave(QStringLiteral("Α"));
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(!m.doc().studyChanged());
        QCOMPARE(Bytes(studyFolder() / "Α.sht"), Bytes(m.folder() / kSheetsFile));
        QVERIFY(Bytes(studyFolder() / "Α.sht") != other);
    }

    void aSaveThatCannotCompleteSaysSo() {
        m.prepare();
        Put(m.folder() / "TVLFiles", "a file where the study folder belongs");
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        QList<ModalSeen> seen;
        onNextModal([&seen](QWidget *w) {
            {
                CHILD(c, w, QLineEdit, QStringLiteral("TxtStudyName"));
                c->setText(QStringLiteral("Α"));
            }
            answerModals({kOkText}, &seen);
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdOK"));
                c->click();
            }
        });
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(seen[0].seen);
        QCOMPARE(seen[0].title, kNotSaved);
        QVERIFY(seen[0].text.contains(QStringLiteral("ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΕΓΓΡΑΦΗ")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.doc().studyChanged());
        QVERIFY(m.doc().studyFile().empty());
        QVERIFY(fs::exists(m.folder() / kSheetsFile)); // the study is still in the work files
    }

    void aSaveOfDamagedWorkFilesIsRefusedAndChangesNothing() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        fs::create_directories(studyFolder());
        Put(studyFolder() / "Α.sht", "the old set");
        Put(m.folder() / ComposedStudyWorkFiles().levels, std::string(600, 'L')); // no whole level records
        QList<ModalSeen> seen;
        onNextModal([&seen](QWidget *w) {
            MODAL_CHILD(name, w, QLineEdit, QStringLiteral("TxtStudyName"));
            MODAL_CHILD(ok, w, QPushButton, QStringLiteral("CmdOK"));
            name->setText(QStringLiteral("Α"));
            answerModals({kYesText, kOkText}, &seen); // replace the old set? yes
            ok->click();
        });
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(seen.size() == 2 && seen[1].seen);
        QCOMPARE(seen[1].title, kNotSaved);
        QVERIFY2(seen[1].text.contains(QStringLiteral("ΚΑΤΕΣΤΡΑΜΜΕΝΑ")), qPrintable(seen[1].text));
        QVERIFY2(seen[1].text.contains(QStringLiteral("< .unf >")), qPrintable(seen[1].text));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Bytes(studyFolder() / "Α.sht"), std::string("the old set"));
        QCOMPARE(std::distance(fs::directory_iterator(studyFolder()), fs::directory_iterator()), 1);
        QVERIFY(m.doc().studyChanged());
        QVERIFY(m.doc().studyFile().empty());
    }

    void openAsksToSaveAChangedStudy() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        // Yes, then the name cancelled: the sheet is stored, the list not shown
        QString second;
        onNextModal([&second](QWidget *question) {
            onNextModal([&second](QWidget *name) {
                second = name->objectName();
                {
                    CHILD(c, name, QPushButton, QStringLiteral("CmdCancel"));
                    c->click();
                }
            });
            Press(question, kYesText);
        });
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(second, QStringLiteral("FrmSaveName"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        QCOMPARE(fs::file_size(m.folder() / kLoopsFile), std::uintmax_t(8 * 298));
        const std::string sheets = Bytes(m.folder() / kSheetsFile);

        // No: straight to the list; Esc there opens nothing
        QString list;
        onNextModal([&list](QWidget *question) {
            onNextModal([&list](QWidget *w) {
                list = w->objectName();
                QTest::keyClick(w, Qt::Key_Escape);
            });
            Press(question, kNoText);
        });
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(list, QStringLiteral("FrmOpenSave_M"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Bytes(m.folder() / kSheetsFile), sheets);
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));
        QVERIFY(m.doc().studyChanged());
    }

    void aDamagedStudyIsRefused() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        NameNextSave(QStringLiteral("Καλή"));
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(fs::exists(studyFolder() / "Καλή.sht"));
        fs::copy_file(studyFolder() / "Καλή.sht", studyFolder() / "Χαλασμένη.sht");
        Put(studyFolder() / "Χαλασμένη.lps", "short");
        const QStringList before = sheetOnScreen();
        const std::string sheets = Bytes(m.folder() / kSheetsFile);

        QList<ModalSeen> seen;
        onNextModal([&seen](QWidget *w) {
            CHILD(list, w, QListWidget, QStringLiteral("LstStudies"));
            list->setCurrentRow(1); // "Χαλασμένη" after "Καλή"
            answerModals({kOkText}, &seen);
            {
                CHILD(c, w, QPushButton, QStringLiteral("CmdOpenSave"));
                c->click();
            }
        });
        m.click(m.ui.CmdOpen);
        QTRY_VERIFY(seen[0].seen);
        QVERIFY(seen[0].text.contains(QStringLiteral(".lps")));
        QVERIFY(seen[0].text.contains(QStringLiteral("Χαλασμένη")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(sheetOnScreen(), before);
        QCOMPARE(Bytes(m.folder() / kSheetsFile), sheets);
    }

    // A marker of the study folder that fails its check is set aside by the
    // save or the study list that finds it, and the user is told where.
    void aStudyFolderMarkerSetAsideIsTold() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        fs::create_directories(studyFolder());
        const auto told = [this](const QString &text) {
            QVERIFY2(text.contains(QStringLiteral("ΔΕΝ ολοκληρώθηκε")), qPrintable(text));
            QVERIFY2(text.contains(QString::fromStdString(studyFolder().string())), qPrintable(text));
            QVERIFY(!fs::exists(studyFolder() / kCommitMarker));
            bool named = false;
            for (const auto &e : fs::directory_iterator(studyFolder())) {
                const std::string name = e.path().filename().string();
                if (name.starts_with("COMMIT-") && e.path().extension() == ".BAD" &&
                    text.contains(QString::fromStdString(name)))
                    named = Bytes(e.path()) == "not a marker";
            }
            QVERIFY2(named, qPrintable(text));
        };

        // the save: told after the set is written
        Put(studyFolder() / kCommitMarker, "not a marker");
        QList<ModalSeen> seen;
        NameNextSave(QStringLiteral("Κτίριο"), {kOkText}, &seen);
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        told(seen[0].text);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(fs::exists(studyFolder() / "Κτίριο.sht"));
        QVERIFY(!m.doc().studyChanged());
        std::vector<fs::path> aside;
        for (const auto &e : fs::directory_iterator(studyFolder()))
            if (e.path().extension() == ".BAD")
                aside.push_back(e.path());
        QCOMPARE(aside.size(), size_t(1));
        fs::remove(aside[0]);

        // the study list: told before the list shows, which then opens
        Put(studyFolder() / kCommitMarker, "not a marker");
        ModalSeen first;
        onNextModal([&first](QWidget *w) {
            first.seen = true;
            first.objectName = w->objectName();
            if (auto *box = qobject_cast<QMessageBox *>(w))
                first.text = box->text();
            OpenFromNextList(0);
            Press(w, kOkText);
        });
        m.doc().setCurrentSheet(0); // the open puts sheet 1 on screen again
        m.click(m.ui.CmdOpen);
        QTRY_VERIFY(first.seen);
        told(first.text);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(1));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // What a kill left in the program folder is dealt with at the start: a
    // marker that fails its check is set aside and told, the scratch files
    // of an interrupted change (an open's levels too) are swept.
    void theStartSweepsWhatAKillLeft() {
        m.prepare();
        for (const char *f : {"~UNARFLOORS.TMP", "~SHEETS.TMP", "~LOOPS.TMP", "~COMMIT.NEW"})
            Put(m.folder() / f, "half");
        Put(m.folder() / kCommitMarker, "not a marker");
        QList<ModalSeen> seen;
        answerModals({kOkText}, &seen);
        OPEN_MAIN(m);
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QVERIFY2(seen[0].text.contains(QStringLiteral("ΔΕΝ ολοκληρώθηκε")), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.contains(QStringLiteral(".BAD")), qPrintable(seen[0].text));
        for (const char *f : {"~UNARFLOORS.TMP", "~SHEETS.TMP", "~LOOPS.TMP", "~COMMIT.NEW", kCommitMarker})
            QVERIFY2(!fs::exists(m.folder() / f), f);
    }

    // A sound marker whose steps empty the study is finished, and the user
    // is told which files it emptied.
    void aRecoveryThatEmptiesTheStudyIsTold() {
        m.prepare();
        Put(m.folder() / kSheetsFile, std::string(196, 'S'));
        Put(m.folder() / kLoopsFile, std::string(8 * 298, 'L'));
        {
            FileCommit change(m.folder());
            change.cut(kSheetsFile, 0);
            change.remove(kSheetsFile);
            SetCommitHookForTest([](const char *step) {
                if (std::string(step) == "committed")
                    throw std::runtime_error("killed");
            });
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, change.commit());
            SetCommitHookForTest({});
        }
        QList<ModalSeen> seen;
        answerModals({kOkText}, &seen);
        OPEN_MAIN(m);
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QVERIFY2(seen[0].text.contains(QStringLiteral("SHEETS.TMP")), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.contains(QStringLiteral("ολοκληρώθηκε")), qPrintable(seen[0].text));
        QVERIFY(!fs::exists(m.folder() / kSheetsFile));
        QVERIFY(!fs::exists(m.folder() / kCommitMarker));
    }

    // A sound marker that cuts the study from three sheets to one is
    // finished, and the user is told of the sheets and loops it took away
    // before the study is offered for revival.
    void aRecoveryThatLeavesFewerSheetsIsTold() {
        m.prepare();
        std::vector<StoredSheetSpec> study(3);
        for (size_t i = 0; i < study.size(); ++i) {
            study[i].sheet.Ownership = "ΦΥΛΛΟ " + std::to_string(i + 1);
            study[i].sheet.LoopNo = "1";
            study[i].sheet.Pipe = "Φ16x1";
            study[i].sheet.LoopLength = 10;
            study[i].bodies.push_back({"Π1", 900, 20, "II/905", "II/905/9", 85});
        }
        WriteStudy(m.folder(), study);
        QCOMPARE(fs::file_size(m.folder() / kSheetsFile), std::uintmax_t(3 * 196));
        QCOMPARE(fs::file_size(m.folder() / kLoopsFile), std::uintmax_t(24 * 298));
        {
            FileCommit change(m.folder());
            change.cut(kSheetsFile, 196);
            change.cut(kLoopsFile, 8 * 298);
            SetCommitHookForTest([](const char *step) {
                if (std::string(step) == "committed")
                    throw std::runtime_error("killed");
            });
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, change.commit());
            SetCommitHookForTest({});
        }
        QList<ModalSeen> seen;
        answerModals({kOkText, QStringLiteral("ΝΑΙ")}, &seen);
        OPEN_MAIN(m);
        QTRY_VERIFY(seen.size() == 2 && seen[1].seen);
        for (const QString &part :
             {QStringLiteral("ολοκληρώθηκε"), QStringLiteral("λιγότερες"),
              QStringLiteral("SHEETS.TMP από 3 σε 1"), QStringLiteral("LOOPS.TMP από 24 σε 8")})
            QVERIFY2(seen[0].text.contains(part), qPrintable(seen[0].text));
        QCOMPARE(seen[1].objectName, QStringLiteral("FrmOldStudy"));
        QCOMPARE(m.doc().sheetCount(), std::int16_t(1));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΦΥΛΛΟ 1"));
        QVERIFY(!fs::exists(m.folder() / kCommitMarker));
    }

    void theFileDialogOpensToo() {
        m.prepare();
        fs::create_directories(studyFolder());
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Δ"));
        NameNextSave(QStringLiteral("Δ"));
        m.click(m.ui.CmdSave);
        QTRY_VERIFY(fs::exists(studyFolder() / "Δ.sht"));
        m.click(m.ui.CmdNew, {kYesText});
        QTRY_COMPARE(m.ui.TxtOwnership->text(), QString());

        QString filter, folder;
        onNextModal([&](QWidget *list) {
            onNextModal([&](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                if (!dialog) {
                    w->close();
                    return;
                }
                filter = dialog->nameFilters().join(QLatin1Char(';'));
                folder = dialog->directory().absolutePath();
                dialog->selectFile(QString::fromStdString((studyFolder() / "Δ.sht").string()));
                QMetaObject::invokeMethod(dialog, "accept");
            });
            {
                CHILD(c, list, QPushButton, QStringLiteral("CmdClassic"));
                c->click();
            }
        });
        m.click(m.ui.CmdOpen);
        QTRY_COMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Δ"));
        QCOMPARE(filter, QStringLiteral("Special Files (*.sht)"));
        QCOMPARE(folder, QString::fromStdString(studyFolder().string()));
    }

    // What the start-up finds of an earlier run, and what revive and discard
    // keep of the work files.
    void startUpRevivesOrDiscards() {
        for (const bool revive : {true, false}) {
            m.prepare();
            std::vector<StoredSheetSpec> study(2);
            study[0].sheet.Ownership = "ΠΑΛΙΟ 1";
            study[0].sheet.LoopNo = "1";
            study[0].sheet.Pipe = "Φ16x1";
            study[0].sheet.LoopLength = 10;
            study[0].sheet.Category = 0; // the classic category
            study[0].sheet.Calculated = -1;
            study[0].bodies.push_back({"Π1", 900, 20, "II/905", "II/905/9", 85});
            study[1] = study[0];
            WriteStudy(m.folder(), study);
            // every work file but the sizing side file (its own test is tst_sizing)
            for (size_t i = 3; i < WorkFiles().size(); ++i)
                Put(m.folder() / WorkFiles()[i], "x");
            QList<ModalSeen> seen;
            // revived, the links of the bodies to their rooms ("x") are told
            // damaged
            answerModals(revive ? QStringList{QStringLiteral("ΝΑΙ"), QStringLiteral("OK")}
                                : QStringList{QStringLiteral("ΟΧΙ")},
                         &seen);
            OPEN_MAIN(m);
            QVERIFY(seen[0].seen);
            QCOMPARE(seen[0].objectName, QStringLiteral("FrmOldStudy"));
            if (revive) {
                QTRY_VERIFY(seen[1].seen);
                QVERIFY2(seen[1].text.contains(QStringLiteral("«ROOMLINKS.TMP»")), qPrintable(seen[1].text));
                for (size_t i = 0; i < WorkFiles().size(); ++i)
                    QVERIFY2(fs::exists(m.folder() / WorkFiles()[i]) == (i < 9 && i != 2),
                             WorkFiles()[i].c_str());
                QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΠΑΛΙΟ 1"));
                QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Π1"));
                QCOMPARE(m.doc().sheetCount(), std::int16_t(2));
                QCOMPARE(m.w->document().category(), std::int16_t(1));
                QVERIFY(m.doc().studyChanged()); // the exit asks to save it
            } else {
                for (size_t i = 0; i < WorkFiles().size(); ++i)
                    if (i != 4)
                        QVERIFY2(!fs::exists(m.folder() / WorkFiles()[i]), WorkFiles()[i].c_str());
                // the sizing copy of the category on screen is made again
                QVERIFY(fs::exists(m.folder() / "ThisSomataFile.tmp"));
                QCOMPARE(m.ui.TxtOwnership->text(), QString());
                QCOMPARE(m.grid()->text(1, 1), QString());
                QCOMPARE(m.doc().sheetCount(), std::int16_t(0));
            }
            m.w.reset();
        }
    }

    // The recovery window: its lines centred on the longest with their own
    // shifts; Esc does not close it, Enter revives.
    void theRecoveryWindow() {
        FrmOldStudy w;
        const QStringList raw = {
            QStringLiteral("Στον Σκληρό Δίσκο τού Συστήματός σας,"),
            QStringLiteral("βρέθηκε μια ημιτελής Παλαιά Μελέτη, του Προγράμματος < Tervanel >."),
            QStringLiteral("Το Πρόγραμμα είναι σε θέση να < αναβιώσει > την Μελέτη αυτή."),
            QStringLiteral("ΘΕΛΕΤΕ ΝΑ ΚΑΝΕΤΕ ΚΑΤΙ ΤΕΤΟΙΟ ;"),
            QStringLiteral("... Εάν επιλέξετε < ΟΧΙ >, η Μελέτη θα χαθεί ΟΡΙΣΤΙΚΑ ! ...")};
        const int extra[] = {6, 0, 1, 12, 6};
        QCOMPARE(w.List1->count(), 5);
        for (int k = 0; k < 5; ++k) {
            const qsizetype pad = (raw[1].size() - raw[k].size()) / 2;
            QCOMPARE(w.List1->item(k)->text(),
                     QString(pad + extra[k], QLatin1Char(' ')) + raw[k] + QString(pad, QLatin1Char(' ')));
        }
        // no line is cut at the list's right edge
        const int room = w.List1->width() - 2 * w.List1->frameWidth();
        for (int k = 0; k < 5; ++k)
            QVERIFY2(w.List1->fontMetrics().horizontalAdvance(raw[k]) <= room, qPrintable(raw[k]));
        QCOMPARE(w.windowTitle(), QStringLiteral(" ... Βρέθηκε στον Σκληρό Δίσκο, Αρχείο Μελέτης ..."));
        QVERIFY(!w.Lbl_Wait->isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.choice(), FrmOldStudy::Choice::Revive);

        FrmOldStudy no;
        no.show();
        QVERIFY(QTest::qWaitForWindowExposed(&no));
        QTest::mouseClick(no.LblNo, Qt::LeftButton);
        QVERIFY(!no.isVisible());
        QCOMPARE(no.choice(), FrmOldStudy::Choice::Discard);
    }

    // The study dialogs without a mouse: Tab round their controls, Shift+Tab
    // back, Enter on the focused command or the default one, Esc cancels
    // where there is a cancel and stays where an answer is needed.
    void theStudyDialogsFromTheKeyboard() {
        {
            FrmSaveName name(QStringLiteral("Μελέτη"));
            name.show();
            QVERIFY(QTest::qWaitForWindowActive(&name));
            CHILD(box, &name, QLineEdit, "TxtStudyName");
            const QStringList round = TabRound(box);
            QCOMPARE(round, (QStringList{"TxtStudyName", "CmdOK", "CmdCancel", "TxtStudyName"}));
            QCOMPARE(TabRound(box, true), Reversed(round));
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(!name.isVisible());
            QCOMPARE(name.result(), int(QDialog::Accepted));
        }
        for (const auto &[key, result] :
             {std::pair{Qt::Key_Escape, QDialog::Rejected}, std::pair{Qt::Key_Return, QDialog::Accepted}}) {
            FrmSaveName name(QStringLiteral("Μελέτη"));
            name.show();
            QVERIFY(QTest::qWaitForWindowActive(&name));
            CHILD(cancel, &name, QPushButton, "CmdCancel");
            cancel->setFocus();
            QTest::keyClick(cancel, key); // Esc cancels, Enter is the default command
            QVERIFY(!name.isVisible());
            QCOMPARE(name.result(), int(result));
        }
        {
            m.prepare();
            FrmOpenSave_M list(m.folder(), ComposedStudyWorkFiles());
            list.show();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            CHILD(studies, &list, QListWidget, "LstStudies");
            const QStringList round = TabRound(studies);
            QCOMPARE(round, (QStringList{"LstStudies", "CmdOpenSave", "CmdClassic", "LstStudies"}));
            QCOMPARE(TabRound(studies, true), Reversed(round));
            QTest::keyClick(studies, Qt::Key_Escape);
            QVERIFY(!list.isVisible());
            QCOMPARE(list.result(), FrmOpenSave_M::Result::None);
        }
        {
            FrmOldStudy old;
            old.show();
            QVERIFY(QTest::qWaitForWindowActive(&old));
            const QStringList round = TabRound(old.Command1);
            QCOMPARE(round, (QStringList{"Command1", "Command2", "Command1"}));
            // Enter is the default answer wherever the focus stands, Space the focused one
            old.Command2->setFocus();
            QTest::keyClick(old.Command2, Qt::Key_Return);
            QVERIFY(!old.isVisible());
            QCOMPARE(old.choice(), FrmOldStudy::Choice::Revive);
            FrmOldStudy no;
            no.show();
            QVERIFY(QTest::qWaitForWindowActive(&no));
            no.Command2->setFocus();
            QTest::keyClick(no.Command2, Qt::Key_Space);
            QVERIFY(!no.isVisible());
            QCOMPARE(no.choice(), FrmOldStudy::Choice::Discard);
        }
    }

    void anOrphanSheetFileIsSetAsideAndAnEmptyOneDiscardedQuietly() {
        struct Case {
            const char *name;
            int sheets, loops; // -1 missing
            bool told;         // stored sheets: kept aside, and the user told
        } cases[] = {{"orphan sheets", 196, -1, true},
                     {"empty loops", 196, 0, true},
                     {"empty sheets", 0, 2384, false}};
        for (const Case &c : cases) {
            m.prepare();
            std::error_code ec;
            fs::remove_all(m.folder() / kSetAsideFolderName, ec);
            const std::string sheets(static_cast<size_t>(std::max(c.sheets, 0)), 'S');
            if (c.sheets >= 0)
                Put(m.folder() / kSheetsFile, sheets);
            if (c.loops >= 0)
                Put(m.folder() / kLoopsFile, std::string(static_cast<size_t>(c.loops), '\0'));
            Put(m.folder() / "STATIST.TMP", "x");
            const int beeps = BeepCount();
            QList<ModalSeen> seen;
            if (c.told)
                answerModals({kOkText}, &seen);
            OPEN_MAIN(m); // with no message expected, a modal window would never be answered
            if (c.told) {
                QTRY_VERIFY2(!seen.isEmpty() && seen[0].seen, c.name);
                QVERIFY2(seen[0].text.contains(QStringLiteral("φυλάχτηκαν ως")), qPrintable(seen[0].text));
                std::vector<fs::path> kept;
                for (const auto &e : fs::directory_iterator(m.folder() / kSetAsideFolderName))
                    kept.push_back(e.path());
                QCOMPARE(kept.size(), size_t(1 + (c.loops >= 0 ? 1 : 0)));
                const fs::path copy = kept[0].filename().string().starts_with("SHEETS") ? kept[0] : kept[1];
                QCOMPARE(Bytes(copy), sheets);
                QVERIFY2(seen[0].text.contains(QString::fromStdString(copy.filename().string())),
                         qPrintable(seen[0].text));
            } else {
                QCOMPARE(BeepCount(), beeps);
                QVERIFY(!fs::exists(m.folder() / kSetAsideFolderName));
            }
            QVERIFY2(!fs::exists(m.folder() / kSheetsFile), c.name);
            QVERIFY2(!fs::exists(m.folder() / kLoopsFile), c.name);
            QVERIFY2(!fs::exists(m.folder() / "STATIST.TMP"), c.name);
            QCOMPARE(m.doc().sheetCount(), std::int16_t(0));
            m.w.reset();
        }
    }

    void exitDeletesTheWorkFilesAfterTheQuestion() {
        // No: the study is not saved and its work files go; the pictures
        // of the program folder carry ".jpg" only while the program runs
        m.prepare();
        fs::create_directories(m.folder() / "GFX");
        Put(m.folder() / "GFX" / "boiler.unr", "picture");
        OPEN_MAIN(m);
        QVERIFY(fs::exists(m.folder() / "GFX" / "boiler.jpg"));
        QVERIFY(!fs::exists(m.folder() / "GFX" / "boiler.unr"));
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        for (size_t i = 2; i < WorkFiles().size(); ++i)
            Put(m.folder() / WorkFiles()[i], "x");
        QList<ModalSeen> seen;
        answerModals({kNoText}, &seen);
        m.w->close();
        QVERIFY(seen[0].seen);
        QVERIFY(seen[0].text.contains(QStringLiteral("ΔΕΝ ΕΧΕΙ < ΣΩΘΕΙ > ΣΕ ΑΡΧΕΙΟ")));
        for (const std::string &f : WorkFiles())
            QVERIFY2(!fs::exists(m.folder() / f), f.c_str());
        QVERIFY(!fs::exists(studyFolder()));
        QCOMPARE(Bytes(m.folder() / "GFX" / "boiler.unr"), std::string("picture"));
        QVERIFY(!fs::exists(m.folder() / "GFX" / "boiler.jpg"));

        // Yes, then the name cancelled: everything stays for the next start
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
        Put(m.folder() / "STATIST.TMP", "x");
        onNextModal([](QWidget *question) {
            onNextModal([](QWidget *name) {
                CHILD(cancel, name, QPushButton, QStringLiteral("CmdCancel"));
                cancel->click();
            });
            Press(question, kYesText);
        });
        m.w->close();
        QVERIFY(fs::exists(m.folder() / kSheetsFile));
        QVERIFY(fs::exists(m.folder() / kLoopsFile));
        QVERIFY(fs::exists(m.folder() / "STATIST.TMP"));
        QCOMPARE(FindInterruptedStudy(m.folder()), InterruptedStudy::Offer);

        // Yes and a name: saved, then the work files go
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Γ"));
        onNextModal([](QWidget *question) {
            NameNextSave(QStringLiteral("Έξοδος"));
            Press(question, kYesText);
        });
        m.w->close();
        QVERIFY(fs::exists(studyFolder() / "Έξοδος.sht"));
        QVERIFY(!fs::exists(m.folder() / kSheetsFile));

        // nothing changed: no question
        m.prepare();
        OPEN_MAIN(m);
        const int beeps = BeepCount();
        m.w->close();
        QCOMPARE(BeepCount(), beeps);
    }

    // Two calculated sheets saved as "Κτίριο": nothing is left to save.
    void savedTwoSheetStudy() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
        NameNextSave(QStringLiteral("Κτίριο"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(fs::exists(studyFolder() / "Κτίριο.sht"));
        QVERIFY(!m.doc().studyChanged());
    }

    // The message boxes the exit shows (each answered No).
    QList<ModalSeen> boxesOfExit() {
        BoxWatcher boxes(kNoText);
        m.w->close();
        return boxes.seen;
    }

    // Opening a study and paging through it changes nothing: neither the
    // next open nor the exit asks to save it.
    void pagingThroughAnOpenedStudyIsNoChange() {
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        const std::string saved = Bytes(studyFolder() / "Κτίριο.sht");
        for (int round = 0; round < 2; ++round) {
            // the open asks nothing: its first window is the study list
            QString first;
            onNextModal([&first](QWidget *w) {
                first = w->objectName();
                if (auto *question = qobject_cast<QMessageBox *>(w)) {
                    first = question->text();
                    OpenFromNextList(0);
                    answerModal(w, kNoText);
                    return;
                }
                MODAL_CHILD(list, w, QListWidget, QStringLiteral("LstStudies"));
                MODAL_CHILD(open, w, QPushButton, QStringLiteral("CmdOpenSave"));
                list->setCurrentRow(0);
                open->click();
            });
            m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
            QTRY_VERIFY(!first.isEmpty());
            QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(2));
            QCOMPARE(first, QStringLiteral("FrmOpenSave_M"));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            m.key(Qt::Key_PageDown);
            QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
            m.key(Qt::Key_PageUp);
            QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
            m.key(Qt::Key_End, {}, nullptr, Qt::ControlModifier);
            QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
            QVERIFY2(!m.doc().studyChanged(), qPrintable(QStringLiteral("round %1").arg(round)));
        }
        QCOMPARE(boxesOfExit().size(), 0);
        QCOMPARE(Bytes(studyFolder() / "Κτίριο.sht"), saved);
    }

    // A study opened from the list, and then again over the copy of that
    // open, leaves by «ΝΕΑ ΜΕΛΕΤΗ» or by the exit with nothing asked but the
    // new study's data question and nothing lost: the set stays as saved,
    // the work files and the copy's mark go, and the next start offers no
    // study and copies none.
    void anOpenedStudyLeavesWithNothingAskedOrLost_data() {
        QTest::addColumn<bool>("byNewStudy");
        QTest::newRow("ΝΕΑ ΜΕΛΕΤΗ") << true;
        QTest::newRow("exit") << false;
    }
    void anOpenedStudyLeavesWithNothingAskedOrLost() {
        QFETCH(bool, byNewStudy);
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        const fs::path sht = studyFolder() / "Κτίριο.sht", lps = studyFolder() / "Κτίριο.lps";
        const std::string sheets = Bytes(sht), loops = Bytes(lps);
        const fs::path mark = m.folder() / "OPENCOPY.TMP";
        for (int round = 0; round < 2; ++round) {
            OpenFromNextList(0);
            m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
            QTRY_VERIFY(fs::exists(mark));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QCOMPARE(Bytes(m.folder() / kSheetsFile), sheets);
            QVERIFY(Bytes(mark).find("Κτίριο.sht") != std::string::npos);
        }
        QList<ModalSeen> seen;
        if (byNewStudy) {
            ModalWatcher boxes(kYesText);
            m.click(m.ui.CmdNew);
            QTRY_VERIFY(!fs::exists(m.folder() / kSheetsFile));
            seen = boxes.seen;
            QCOMPARE(seen.size(), 1);
            QVERIFY2(seen[0].text.contains(QStringLiteral("Νέα Μελέτη")), qPrintable(seen[0].text));
        } else {
            seen = boxesOfExit();
            QCOMPARE(seen.size(), 0);
        }
        for (const char *f : {kSheetsFile, kLoopsFile, "OPENCOPY.TMP"})
            QVERIFY2(!fs::exists(m.folder() / f), f);
        QCOMPARE(Bytes(sht), sheets);
        QCOMPARE(Bytes(lps), loops);
        QVERIFY(RecoverWorkFilesAtStart(m.folder(), ComposedStudyWorkFiles()).ok);
        QCOMPARE(FindInterruptedStudy(m.folder()), InterruptedStudy::None);
        QVERIFY(!fs::exists(m.folder() / kSheetsFile));
    }

    // A print stores the sheet on screen: a store of the same figures after
    // a save leaves nothing to save.
    void printingAfterASaveIsNoChange() {
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        SetSpreadsheetSearchPath(QStringList{}); // the program's own pages
        qputenv("CUPS_SERVER", "127.0.0.1:9");   // and no printer
        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(dialogSeen);
        QVERIFY(!m.doc().studyChanged());
        QCOMPARE(boxesOfExit().size(), 0);
    }

    // What the user changes still asks: an ownership typed over is stored
    // by the move to the next sheet, and the exit asks to save the study.
    void aTypedChangeStillAsks() {
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QVERIFY(!m.doc().studyChanged());
        m.typeBox(m.ui.TxtOwnership, QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Γ"));
        m.key(Qt::Key_PageDown);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        QVERIFY(m.doc().studyChanged());
        const QList<ModalSeen> asked = boxesOfExit();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains(QStringLiteral("ΔΕΝ ΕΧΕΙ < ΣΩΘΕΙ >")), qPrintable(asked[0].text));
    }

    // A subject typed over and carried off by a key pressed in its box (a
    // page move) reaches every sheet, as leaving the box would: no sheet
    // keeps the old subject.
    void aSubjectTypedBeforeAPageMoveReachesEverySheet() {
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        const QString subject = QStringLiteral("ΝΕΟ ΘΕΜΑ");
        m.typeBox(m.ui.TxtThema, subject);
        QVERIFY(m.ui.TxtThema->hasFocus());
        QTest::keyClick(m.ui.TxtThema, Qt::Key_PageDown);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        QCOMPARE(m.ui.TxtThema->text(), subject);
        QVERIFY(m.doc().studyChanged());
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QCOMPARE(m.ui.TxtThema->text(), subject);
        const QList<ModalSeen> asked = boxesOfExit();
        QCOMPARE(asked.size(), 1);
    }

    // The subject box compares what it shows with what it showed when it
    // took the focus. A subject typed over marks the study; a study opened
    // with the focus in the box (Ctrl+O from it) brings its own subject,
    // which is no typing: neither the open nor leaving the box afterwards
    // marks the study, and the exit asks nothing.
    void aSubjectShownByAnOpenIsNoChange() {
        savedTwoSheetStudy();
        if (QTest::currentTestFailed())
            return;
        const QString first = m.ui.TxtThema->text();
        const QString second = QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ");
        m.typeBox(m.ui.TxtThema, second);
        m.leaveBox();
        QVERIFY2(m.doc().studyChanged(), "a typed subject marks the study");
        NameNextSave(QStringLiteral("Πολυκατοικία"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(fs::exists(studyFolder() / "Πολυκατοικία.sht"));
        QVERIFY(!m.doc().studyChanged());

        for (const QString &subject : {first, second}) {
            const QString shown = m.ui.TxtThema->text();
            QVERIFY(shown != subject);
            m.ui.TxtThema->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(m.ui.TxtThema->hasFocus());
            // the study list shows the subjects; the open asks nothing
            QStringList asked;
            onNextModal([subject, &asked](QWidget *w) {
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    asked << box->text();
                    return answerModal(w, kNoText);
                }
                MODAL_CHILD(list, w, QListWidget, QStringLiteral("LstStudies"));
                MODAL_CHILD(open, w, QPushButton, QStringLiteral("CmdOpenSave"));
                const QList<QListWidgetItem *> found = list->findItems(subject, Qt::MatchExactly);
                if (found.size() != 1)
                    return closeModal(w);
                list->setCurrentItem(found[0]);
                open->click();
            });
            QTest::keyClick(m.ui.TxtThema, Qt::Key_O, Qt::ControlModifier);
            QTRY_COMPARE(m.ui.TxtThema->text(), subject);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QCOMPARE(asked, QStringList{});
            QVERIFY(!m.doc().studyChanged());
            // back in the window, the focus leaves the box if the open left
            // it there
            QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
            if (m.ui.TxtThema->hasFocus())
                m.leaveBox();
            QVERIFY2(!m.doc().studyChanged(), qPrintable(subject));
        }
        QCOMPARE(boxesOfExit().size(), 0);
    }

    void newStudyKeepsAStudyWhoseSaveIsCancelled() {
        m.prepare();
        OPEN_MAIN(m);
        twoBodies(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        const std::string sheets = Bytes(m.folder() / kSheetsFile);
        // the data question Yes, the save question Yes, the name cancelled
        onNextModal([](QWidget *data) {
            onNextModal([](QWidget *save) {
                onNextModal([](QWidget *name) {
                    {
                        CHILD(c, name, QPushButton, QStringLiteral("CmdCancel"));
                        c->click();
                    }
                });
                Press(save, kYesText);
            });
            Press(data, kYesText);
        });
        m.click(m.ui.CmdNew);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(0);
        QVERIFY(fs::exists(m.folder() / kSheetsFile));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α"));
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));

        // No to the data question: nothing changes
        m.click(m.ui.CmdNew, {kNoText});
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));
    }

    void theKeyTable() {
        m.prepare();
        OPEN_MAIN(m);
        struct Key {
            const char *name;
            int key;
            Qt::KeyboardModifiers mods;
            QString expected; // title or objectName of the window the command opens
        } keys[] = {
            {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, kNotSaved},
            {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, kNotSaved},
            {"Shift+F12", Qt::Key_F12, Qt::ShiftModifier, kNotSaved},
            {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, QStringLiteral("FrmOpenSave_M")},
            {"F10", Qt::Key_F10, Qt::NoModifier, QStringLiteral("!! ΠΡΟΣΟΧΗ !!")},
            {"keypad +", Qt::Key_Plus, Qt::KeypadModifier,
             QStringLiteral("ΠΡΟΣΘΗΚΗ ΧΩΡΟΥ ή ΘΕΡΜΑΝΤΙΚΟΥ ΣΩΜΑΤΟΣ, ΣΤΗ ΛΙΣΤΑ")}, // the add-body dialog
        };
        for (const Key &k : keys) {
            QString seen;
            onNextModal([&seen](QWidget *w) {
                seen =
                    w->objectName() == QStringLiteral("FrmOpenSave_M") ? w->objectName() : w->windowTitle();
                w->close();
            });
            m.key(k.key, {}, nullptr, k.mods);
            QTRY_VERIFY2(!seen.isEmpty(), k.name);
            QCOMPARE(seen, k.expected);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }

        // Ctrl+V is no key of the window: a typed sheet stays as it is
        m.typeCell(1, 1, QStringLiteral("Α1"));
        m.grid()->setActiveCell(2, 1);
        const int beeps = BeepCount();
        m.key(Qt::Key_V, {}, nullptr, Qt::ControlModifier);
        QCOMPARE(m.grid()->text(2, 1), QString());
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(BeepCount(), beeps);

        // keypad −: the question of removing the body on the active row
        m.typeCell(1, 2, QStringLiteral("1000"));
        m.grid()->setActiveCell(1, 1);
        QList<ModalSeen> asked;
        m.key(Qt::Key_Minus, {kNoText}, &asked, Qt::KeypadModifier);
        QTRY_VERIFY(asked[0].seen);
        QVERIFY(asked[0].text.contains(QStringLiteral("ΘΑ ΔΙΑΓΡΑΦΕΙ Η ΤΡΕΧΟΥΣΑ")));
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));

        // F1: the manual, by its absolute path
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        m.key(Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(catcher.url.isLocalFile());
        QVERIFY(catcher.url.toLocalFile().endsWith(QStringLiteral("/TH.pdf")));
        QVERIFY(QFileInfo::exists(catcher.url.toLocalFile()));

        // a desktop that cannot show it: the user is told where it lies
        SetManualViewerForTest([](const QString &, const std::function<void()> &failed) { failed(); });
        QList<ModalSeen> told;
        m.key(Qt::Key_F1, {kOkText}, &told);
        SetManualViewerForTest({});
        QTRY_VERIFY(told.value(0).seen);
        QVERIFY2(told[0].text.contains(catcher.url.toLocalFile()), qPrintable(told[0].text));
    }

    void aboutBoxOnADoubleClick() {
        m.prepare();
        OPEN_MAIN(m);
        // a point of the window's free area
        const QPoint free = FreePoint(m.w.get());
        QVERIFY(!free.isNull());
        // not on a label
        bool opened = false;
        QTimer guard;
        connect(&guard, &QTimer::timeout, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        guard.start(10);
        QTest::mouseDClick(m.ui.LblFlow, Qt::LeftButton);
        guard.stop();
        QVERIFY(!opened);
        QString first, second, name;
        onNextModal([&](QWidget *w) {
            name = w->objectName();
            CHILD(text, w, QTextEdit, QStringLiteral("Text1"));
            first = text->toPlainText();
            QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(3, 3));
            second = text->toPlainText();
            {
                CHILD(c, w, QPushButton, QStringLiteral("SSCommand1"));
                c->click();
            }
        });
        QTest::mouseDClick(m.w.get(), Qt::LeftButton, {}, free);
        QTRY_COMPARE(name, QStringLiteral("FrmVers"));
        QCOMPARE(first, VersionText());
        QVERIFY(first.startsWith(QStringLiteral("< Version ")));
        QCOMPARE(second, GetWindowsVersionName());
        QVERIFY(!second.isEmpty());
    }

    void activationRecordsTheProgram() {
        m.prepare();
        OPEN_MAIN(m);
        const fs::path log = m.folder() / "data" / "KelmProgs.log";
        m.w->setProgramsLog(log);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        m.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
        QTRY_VERIFY(fs::exists(log));
        const auto records = ReadProgramsLog(log);
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(QString::fromStdString(records[0].Name).trimmed(), QStringLiteral("Tervanel"));
        QVERIFY(QString::fromStdString(records[0].Folder).trimmed().endsWith(QLatin1Char('/')));
    }
};

QTEST_MAIN(TstStudy)
#include "tst_study.moc"
