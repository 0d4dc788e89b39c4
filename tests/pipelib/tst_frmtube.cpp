// The pipe-library editor through its real windows, headless: systems chosen
// in the list, boxes typed, buttons clicked, the change confirmation, the
// deletion question and the rename dialog answered as a user would.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/text.h"
#include "tests/pipelib/pipesystems.h"
#include "tests/support/filebytes.h"
#include "pipelib/frmtube.h"
#include "pipelib/pipefiles.h"
#include "platform/messagebox.h"
#include "tests/support/guitest.h"
#include "tests/support/tabwalk.h"
#include "tools/seedpipes.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

QByteArray Checksum(const fs::path &p) {
    const std::string b = Bytes(p);
    return QCryptographicHash::hash(QByteArray(b.data(), qsizetype(b.size())), QCryptographicHash::Sha256);
}

const QString kYes = QStringLiteral("Ναι");
const QString kSave = QStringLiteral("ΝΑ \"ΣΩΘΟΥΝ\" ΟΙ ΑΛΛΑΓΕΣ");
const QString kIgnore = QStringLiteral("ΝΑ \"ΑΓΝΟΗΘΟΥΝ\" ΟΙ ΑΛΛΑΓΕΣ");

// What the change dialogs answered by answerChange showed: how many came,
// and the name, caption and lines of the last.
struct ChangeAsked {
    int times = 0;
    QString objectName, caption;
    QStringList lines;
};

// Answers the next change dialog with the button `button` ("CmdSave",
// "CmdIgnore"; empty: Escape), keeping what it showed in `asked`.
void answerChange(ChangeAsked &asked, const QString &button) {
    onNextModal([&asked, button](QWidget *d) {
        ++asked.times;
        asked.objectName = d->objectName();
        asked.caption = d->windowTitle();
        MODAL_CHILD(list, d, QListWidget, QStringLiteral("List1"));
        asked.lines.clear();
        for (int i = 0; i < list->count(); ++i)
            asked.lines << list->item(i)->text();
        if (button.isEmpty()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        MODAL_CHILD(press, d, QPushButton, button);
        press->click();
    });
}

} // namespace

class TstFrmTube : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    fs::path dir_;
    std::unique_ptr<FrmTube> window_;

    FrmTube *open(TubeVariant variant = TubeVariant::Canalis) {
        window_ = std::make_unique<FrmTube>(dir_, variant);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            return nullptr;
        return window_.get();
    }

    // Picks the system of `file` in the list, as a click on its row.
    bool choose(FrmTube *w, const std::string &file) {
        auto *kind = child<QComboBox>(w, QStringLiteral("CboKind"));
        if (!kind)
            return false;
        const int row = kind->findData(QString::fromStdString(file));
        if (row < 0)
            return false;
        kind->setCurrentIndex(row);
        emit kind->activated(row);
        return true;
    }

    void click(FrmTube *w, const char *name) {
        CHILD(b, w, QPushButton, QLatin1String(name));
        b->click();
    }

    // Starts a new system titled `title` with the first material and one
    // stored entry.
    bool newSystemWithOneEntry(FrmTube *w, const QString &title) {
        auto *cmdNew = child<QPushButton>(w, QStringLiteral("CmdNew"));
        auto *kind = child<QLineEdit>(w, QStringLiteral("TxtKind"));
        auto *material = child<QComboBox>(w, QStringLiteral("CboMaterial"));
        auto *next = child<QPushButton>(w, QStringLiteral("CmdNext"));
        if (!cmdNew || !kind || !material || !next)
            return false;
        cmdNew->click();
        typeIntoBox(kind, title);
        material->setFocus();
        emit material->activated(0);
        const std::pair<const char *, const char *> boxes[] = {
            {"Text2", "16"}, {"Text4", "16"}, {"Text6", "12"}, {"Text10", "113"}, {"Text12", "0,1"}};
        for (const auto &[name, text] : boxes)
            if (!typeIntoBox(w, QLatin1String(name), Seps(QString::fromUtf8(text))))
                return false;
        next->click();
        return fs::exists(dir_ / "0002.fvt");
    }

private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        dir_ = tmp_->path().toStdString();
        Beep(0);
    }
    void cleanup() {
        if (window_) {
            // nothing pending: leave without questions
            window_->hide();
            window_.reset();
        }
        tmp_.reset();
    }

    // A double-click on the lower frame opens the about box; the frame
    // shows the version the package and --version give.
    void aboutBoxFromTheLowerFrame() {
        WriteSystem(dir_ / "0001.fvt", "ΧΑΛΚΟΣ", 3);
        FrmTube *w = open();
        QVERIFY(w);
        CHILD(version, w, QLabel, QStringLiteral("LblVERSION"));
        QCOMPARE(version->text(), QStringLiteral("Έκδοση " TERVAN_EXPECTED_VERSION));
        CHILD(frame, w, QFrame, QStringLiteral("SSFrame1"));
        const QPoint free = FreePoint(frame);
        QVERIFY(!free.isNull());
        QCOMPARE(ModalOpenedByDoubleClick(frame, free), QStringLiteral("FrmVers"));
    }

    void listShowsTitlesByFileAndDamagedFilesByName() {
        WriteSystem(dir_ / "0001.fvt", "ΧΑΛΚΟΣ", 3);
        WriteSystem(dir_ / "0002.FVT", "ΧΑΛΥΒΑΣ", 2);
        std::ofstream(dir_ / "0003.fvt", std::ios::binary) << std::string(385, 'x');
        auto *w = open();
        QVERIFY(w);
        CHILD(kind, w, QComboBox, "CboKind");
        QCOMPARE(kind->count(), 3);
        QCOMPARE(kind->itemText(0), QStringLiteral("ΧΑΛΚΟΣ"));
        QCOMPARE(kind->itemText(1), QStringLiteral("ΧΑΛΥΒΑΣ"));
        QVERIFY(kind->itemText(2).startsWith(QStringLiteral("0003.fvt")));
        QCOMPARE(kind->currentIndex(), -1); // nothing chosen after loading

        // the damaged file cannot be chosen and is left as it was
        ModalSeen seen;
        answerNextModal(QStringLiteral("OK"), &seen);
        QVERIFY(choose(w, "0003.fvt"));
        QTRY_VERIFY(seen.seen);
        QCOMPARE(fs::file_size(dir_ / "0003.fvt"), 385u);

        QVERIFY(choose(w, "0002.FVT"));
        CHILD(total, w, QLabel, "LblTotal");
        CHILD(nominal, w, QLineEdit, "Text2");
        CHILD(area, w, QLineEdit, "Text10");
        QCOMPARE(total->text(), QStringLiteral("2"));
        QCOMPARE(nominal->text(), QStringLiteral("DN1"));
        QCOMPARE(area->text(), Seps(QStringLiteral("201,00")));
    }

    void insertAtEntryOneThenUndoLeavesTheFileAsItWas() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 5);
        const std::string before = Bytes(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(ins, w, QPushButton, "CmdIns");
        ins->click();
        QCOMPARE(ins->text(), QStringLiteral("ΑΚΥΡΩΣΗ"));
        QCOMPARE(fs::file_size(dir_ / "0001.fvt"), 6u * 128);
        CHILD(nominal, w, QLineEdit, "Text2");
        QVERIFY(nominal->text().isEmpty());
        ins->click(); // undo
        QCOMPARE(ins->text(), QStringLiteral("Παρεμβολή"));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);

        // an inserted entry left unfilled is undone when the user moves on
        ins->click();
        click(w, "CmdNext");
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);

        // a filled one stays, numbered in place
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("2"));
        click(w, "CmdFirst");
        ins->click();
        typeIntoBox(nominal, QStringLiteral("DN0"));
        typeIntoBox(w, QStringLiteral("Text4"), QStringLiteral("20"));
        typeIntoBox(w, QStringLiteral("Text6"), QStringLiteral("15"));
        typeIntoBox(w, QStringLiteral("Text10"), QStringLiteral("177"));
        typeIntoBox(w, QStringLiteral("Text12"), Seps(QStringLiteral("1,2")));
        click(w, "CmdNext");
        const auto entries = ReadPipeEntries(dir_ / "0001.fvt");
        QCOMPARE(entries.size(), size_t(6));
        QCOMPARE(TrimBlanks(entries[0].NomiDiameter), std::string("DN0"));
        QCOMPARE(TrimBlanks(entries[1].NomiDiameter), std::string("DN1"));
        for (size_t i = 0; i < entries.size(); ++i)
            QCOMPARE(int(entries[i].RecordNumber), int(i) + 1);
        QCOMPARE(TrimBlanks(entries[0].Titlos), std::string("Σ"));
    }

    void deleteEntryThreeOfFiveRenumbers() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 5);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(go, w, QComboBox, "CboGoTo");
        go->setCurrentIndex(2);
        emit go->activated(2);
        ModalSeen seen;
        answerNextModal(kYes, &seen);
        click(w, "CmdDel");
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
        QVERIFY(seen.text.contains(QStringLiteral("!! Η Καταχώρηση Νο : < 3 >, ΘΑ ΔΙΑΓΡΑΦΕΙ !!")));
        const auto entries = ReadPipeEntries(dir_ / "0001.fvt");
        QCOMPARE(entries.size(), size_t(4));
        const char *nominal[] = {"DN1", "DN2", "DN4", "DN5"};
        for (size_t i = 0; i < 4; ++i) {
            QCOMPARE(int(entries[i].RecordNumber), int(i) + 1);
            QCOMPARE(TrimBlanks(entries[i].NomiDiameter), std::string(nominal[i]));
        }
        // the old entry 4 is shown as entry 3
        QCOMPARE(childText(w, QStringLiteral("Text2")), QStringLiteral("DN4"));
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("3"));

        // No deletes nothing; the last entry of a system is never deleted
        answerNextModal(QStringLiteral("Όχι"));
        click(w, "CmdDel");
        QCOMPARE(ReadPipeEntries(dir_ / "0001.fvt").size(), size_t(4));
        WriteSystem(dir_ / "0002.fvt", "ΜΟΝΟ", 1);
        w->hide();
        window_.reset();
        w = open();
        QVERIFY(choose(w, "0002.fvt"));
        // the only entry is refused at once, without the question first
        ModalSeen only;
        answerNextModal(QStringLiteral("OK"), &only);
        click(w, "CmdDel");
        QTRY_VERIFY(only.seen);
        QCOMPARE(only.text, QStringLiteral("Η ΜΟΝΑΔΙΚΗ ΚΑΤΑΧΩΡΗΣΗ ΕΝΟΣ ΤΥΠΟΥ ΣΩΛΗΝΩΝ ΔΕΝ ΔΙΑΓΡΑΦΕΤΑΙ"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(fs::file_size(dir_ / "0002.fvt"), 128u);
    }

    void roughnessToAllChangesOnlyTheRoughnessBytes() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 10);
        const std::string before = Bytes(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(go, w, QComboBox, "CboGoTo");
        go->setCurrentIndex(3);
        emit go->activated(3);
        CHILD(all, w, QCheckBox, "Chk_Rough_All");
        all->setChecked(true);
        CHILD(rough, w, QLineEdit, "Text120");
        typeIntoBox(rough, Seps(QStringLiteral("0,2")));
        ChangeAsked asked;
        answerChange(asked, QStringLiteral("CmdSave"));
        const QStringList &lines = asked.lines;
        click(w, "CmdNext");
        QTRY_COMPARE(lines.size(), 1);
        QCOMPARE(lines[0], Seps(QStringLiteral("ΤΡΑΧΥΤΗΤΑ ΣΩΛΗΝΟΣ -> Από [ 0,0450 ], έγινε [ 0,2 ]")));
        const std::string after = Bytes(dir_ / "0001.fvt");
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            const size_t offset = i % 128;
            if (offset < 120 || offset >= 124)
                QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("byte %1 changed").arg(i)));
        }
        for (const TubeRecord &t : ReadPipeEntries(dir_ / "0001.fvt"))
            QCOMPARE(t.Roughness, 0.2f);
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("5"));
    }

    void roughnessAndSpecificWeightTogetherBothGoToAll() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 4);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(roughAll, w, QCheckBox, QStringLiteral("Chk_Rough_All"));
        CHILD(weightAll, w, QCheckBox, QStringLiteral("Chk_SG_All"));
        roughAll->setChecked(true);
        weightAll->setChecked(true);
        CHILD(autoSave, w, QCheckBox, "ChkAutoSave");
        QVERIFY(autoSave->isEnabled());
        autoSave->setChecked(true); // stored without the dialog
        typeIntoBox(w, QStringLiteral("Text120"), Seps(QStringLiteral("0,1")));
        typeIntoBox(w, QStringLiteral("TxtSpecGrav"), QStringLiteral("7800"));
        CHILD(nominal, w, QLineEdit, QStringLiteral("Text2"));
        QTest::keyClick(nominal, Qt::Key_PageDown);
        for (const TubeRecord &t : ReadPipeEntries(dir_ / "0001.fvt")) {
            QCOMPARE(t.Roughness, 0.1f);
            QCOMPARE(t.SpecGrav, 7800.0f);
        }
    }

    // A figure with no reading left in a box is refused once, with the
    // field's message, by every key that leaves the entry as by Tab: the
    // figure before is put back, the entry stays, the file is untouched.
    void aMalformedFigureIsRefusedOncePerKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    }
    void aMalformedFigureIsRefusedOncePerKey() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WriteSystem(dir_ / "0001.fvt", "Σ", 3);
        const QByteArray before = Checksum(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(nominal, w, QLineEdit, QStringLiteral("Text2"));
        QTest::keyClick(nominal, Qt::Key_PageDown);
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("2"));
        const std::pair<const char *, const char *> fields[] = {{"Text4", "< Εξωτερική Διάμετρος Σωλήνος >"},
                                                                {"Text6", "< Εσωτερική Διάμετρος Σωλήνος >"}};
        for (const auto &[name, caption] : fields) {
            CHILD(figure, w, QLineEdit, QLatin1String(name));
            const QString shown = figure->text();
            typeIntoBox(figure, Seps(QStringLiteral("2,2,5")));
            QVERIFY(figure->hasFocus());
            QList<ModalSeen> seen;
            {
                BoxWatcher boxes;
                QTest::keyClick(figure, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                processPending();
                seen = boxes.seen;
            }
            QCOMPARE(seen.size(), 1);
            QVERIFY2(seen[0].text.contains(QString::fromUtf8(caption)), qPrintable(seen[0].text));
            QCOMPARE(figure->text(), shown);
            QTRY_VERIFY(figure->hasFocus());
            QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("2"));
        }
        QCOMPARE(Checksum(dir_ / "0001.fvt"), before);
    }

    // A pasted title keeps what the files keep; every character left out
    // is named once in one refusal (an emoji's skin tone goes with it).
    void aPastedTitleNamesEveryCharacterLeftOut() {
        WriteSystem(dir_ / "0001.fvt", "Α", 2);
        auto *w = open();
        QVERIFY(w);
        CHILD(cmdNew, w, QPushButton, "CmdNew");
        CHILD(title, w, QLineEdit, "TxtKind");
        cmdNew->click();
        title->setFocus(Qt::OtherFocusReason);
        QApplication::clipboard()->setText(QStringLiteral("Χαλκός 👍🏽 Łódź ß Ł"));
        ModalSeen told;
        answerNextBox(QStringLiteral("OK"), &told);
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(answered(told));
        QCOMPARE(title->text(), QStringLiteral("Χαλκός  odz  "));
        QVERIFY2(told.text.contains(QStringLiteral("Οι χαρακτήρες «👍», «Ł», «ß» δεν γράφονται")),
                 qPrintable(told.text));
        // one left out is named alone
        title->clear();
        QApplication::clipboard()->setText(QStringLiteral("Łódź"));
        answerNextBox(QStringLiteral("OK"), &told);
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(answered(told));
        QCOMPARE(title->text(), QStringLiteral("odz"));
        QVERIFY2(told.text.contains(QStringLiteral("Ο χαρακτήρας «Ł» δεν γράφεται")), qPrintable(told.text));
    }

    void changeDialogListsTheChangedFieldsAndEscStoresNothing() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 3);
        const std::string before = Bytes(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        typeIntoBox(w, QStringLiteral("Text4"), Seps(QStringLiteral("21,5")));
        typeIntoBox(w, QStringLiteral("Text12"), Seps(QStringLiteral("1,5"))); // the same value
        typeIntoBox(w, QStringLiteral("Text2"), QStringLiteral("dn1"));
        ChangeAsked asked;
        answerChange(asked, QString());
        const QStringList &lines = asked.lines;
        const QString &caption = asked.caption, &dialogName = asked.objectName;
        click(w, "CmdNext");
        QTRY_COMPARE(lines.size(), 2);
        QCOMPARE(dialogName, QStringLiteral("FrmQ1"));
        QCOMPARE(caption, QStringLiteral("Αλλαγές στα Δεδομένα της < τρέχουσας > Καταχώρησης !!"));
        QCOMPARE(lines[0], QStringLiteral("ΟΝΟΜΑΣΤΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ DN1 ], έγινε [ dn1 ]"));
        QCOMPARE(lines[1], Seps(QStringLiteral("ΕΞΩΤΕΡΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ 21,00 ], έγινε [ 21,5 ]")));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);
        // the window moved on to entry 2
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("2"));
    }

    // Without a mouse: both editors walked round with Tab and back with
    // Shift+Tab; the rename dialog likewise, Esc leaving it; in the change
    // dialog Enter stores wherever the focus stands.
    void theEditorsWorkFromTheKeyboard() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 3);
        const QStringList head = {"CboKind", "Cmd_FontMinus", "Cmd_FontPlus", "Text2",
                                  "Text4",   "Text6",         "Text10",       "Text12"};
        const QStringList tail = {"CmdFirst", "CmdPrev", "CmdNext", "CmdLast",     "CboGoTo",   "CmdIns",
                                  "CmdDel",   "CmdNew",  "CmdOut",  "ChkAutoSave", "CmdMakeXL", "CboKind"};
        const QStringList canalisRound =
            head + QStringList{"Text120", "TxtSpecGrav", "Chk_Rough_All", "Chk_SG_All", "CmdChangeName"} +
            tail;
        const QStringList mainRound = head + QStringList{"TxtSpecGrav", "Chk_Rough_All", "Chk_SG_All"} + tail;
        for (const TubeVariant variant : {TubeVariant::Canalis, TubeVariant::Main}) {
            auto *w = open(variant);
            QVERIFY(w);
            QVERIFY(choose(w, "0001.fvt"));
            CHILD(kind, w, QComboBox, "CboKind");
            const QStringList round = TabRound(kind);
            QCOMPARE(round, variant == TubeVariant::Main ? mainRound : canalisRound);
            QCOMPARE(TabRound(kind, true), Reversed(round));
            window_->hide();
            window_.reset();
        }
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        QStringList renameRound;
        bool renameLeft = false;
        onNextModal([&](QWidget *d) {
            MODAL_CHILD(newName, d, QLineEdit, QStringLiteral("TxtNewName"));
            renameRound = TabRound(newName);
            QTest::keyClick(newName, Qt::Key_Escape);
            renameLeft = !d->isVisible();
            if (!renameLeft)
                closeModal(d);
        });
        CHILD(changeName, w, QPushButton, "CmdChangeName");
        changeName->setFocus();
        QTest::keyClick(changeName, Qt::Key_Return);
        QTRY_VERIFY(renameLeft);
        QCOMPARE(renameRound, (QStringList{"TxtNewName", "CmdOK", "CboKind", "TxtNewName"}));

        typeIntoBox(w, QStringLiteral("Text4"), Seps(QStringLiteral("21,5")));
        bool asked = false;
        onNextModal([&](QWidget *d) {
            MODAL_CHILD(ignore, d, QPushButton, QStringLiteral("CmdIgnore"));
            asked = true;
            ignore->setFocus();
            QTest::keyClick(ignore, Qt::Key_Return);
        });
        CHILD(next, w, QPushButton, "CmdNext");
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Return);
        QTRY_VERIFY(asked);
        QCOMPARE(ReadPipeEntry(dir_ / "0001.fvt", 1)->OutDiameter, 21.5f);
    }

    void pendingEditsAreAskedAboutWhenAnotherSystemIsChosen() {
        WriteSystem(dir_ / "0001.fvt", "Α", 3);
        WriteSystem(dir_ / "0002.fvt", "Β", 3);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        typeIntoBox(w, QStringLiteral("Text4"), QStringLiteral("30"));
        ChangeAsked seen;
        answerChange(seen, QStringLiteral("CmdSave"));
        QVERIFY(choose(w, "0002.fvt"));
        QTRY_VERIFY(seen.times > 0);
        QCOMPARE(seen.objectName, QStringLiteral("FrmQ1"));
        QCOMPARE(ReadPipeEntry(dir_ / "0001.fvt", 1)->OutDiameter, 30.0f);
        QCOMPARE(ReadPipeEntry(dir_ / "0002.fvt", 1)->OutDiameter, 21.0f);
        QCOMPARE(childText(w, QStringLiteral("Text4")), Seps(QStringLiteral("21,00")));
    }

    void lastAtTheLastEntryAndClosingAskAboutPendingEdits() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 3);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        click(w, "CmdLast");
        CHILD(outer, w, QLineEdit, "Text4");
        typeIntoBox(outer, QStringLiteral("40"));
        ChangeAsked changes;
        const int &asked = changes.times;
        answerChange(changes, QStringLiteral("CmdSave"));
        click(w, "CmdLast");
        QTRY_COMPARE(asked, 1);
        QCOMPARE(ReadPipeEntry(dir_ / "0001.fvt", 3)->OutDiameter, 40.0f);

        // a refused entry kept by the user keeps the window open; a sound one
        // is asked about
        typeIntoBox(outer, QStringLiteral("0"));
        QList<ModalSeen> refused;
        answerModals({kSave, QStringLiteral("OK")}, &refused);
        w->close();
        QTRY_COMPARE(refused.size(), 2);
        QVERIFY(w->isVisible());
        typeIntoBox(outer, QStringLiteral("41"));
        answerChange(changes, QStringLiteral("CmdSave"));
        w->close();
        QTRY_COMPARE(asked, 2);
        QVERIFY(!w->isVisible());
        QCOMPARE(ReadPipeEntry(dir_ / "0001.fvt", 3)->OutDiameter, 41.0f);
    }

    void newSystemTakesTheFirstFreeNumber() {
        WriteSystem(dir_ / "0001.fvt", "Α", 2);
        WriteSystem(dir_ / "0002.fvt", "Β", 2);
        WriteSystem(dir_ / "0004.fvt", "Δ", 2);
        std::ofstream(dir_ / kMaterialFile, std::ios::binary) << MaterialFileText({"ΧΑΛΚΟΣ", "ΧΑΛΥΒΑΣ"});
        const QByteArray sum4 = Checksum(dir_ / "0004.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(cmdNew, w, QPushButton, "CmdNew");
        cmdNew->click();
        QCOMPARE(cmdNew->text(), QStringLiteral("Τέλος των Καταχωρήσεων"));
        CHILD(title, w, QLineEdit, "TxtKind");
        QVERIFY(title->isVisible());
        CHILD(material, w, QComboBox, "CboMaterial");
        QCOMPARE(material->count(), 2); // emptied before it is filled
        typeIntoBox(title, QStringLiteral("ΝΕΟΣ ΤΥΠΟΣ"));
        // the material: a new one, appended to the list once
        material->setFocus();
        material->setEditText(QStringLiteral("PVC"));
        emit material->activated(material->currentIndex());
        auto type = [&](const char *name, const QString &text) { typeIntoBox(w, QLatin1String(name), text); };
        type("Text2", QStringLiteral("16"));
        type("Text4", QStringLiteral("16"));
        type("Text6", QStringLiteral("12"));
        type("Text10", QStringLiteral("113"));
        type("Text12", Seps(QStringLiteral("0,1")));
        click(w, "CmdNext");
        QVERIFY(fs::exists(dir_ / "0003.fvt"));
        QCOMPARE(fs::file_size(dir_ / "0003.fvt"), 128u);
        type("Text2", QStringLiteral("20"));
        type("Text4", QStringLiteral("20"));
        type("Text6", QStringLiteral("16"));
        type("Text10", QStringLiteral("201"));
        cmdNew->click(); // ends the system, storing the typed entry
        QCOMPARE(cmdNew->text(), QStringLiteral("Νέα Καταχώρηση Σωλήνων"));
        const auto entries = ReadPipeEntries(dir_ / "0003.fvt");
        QCOMPARE(entries.size(), size_t(2));
        for (const TubeRecord &t : entries) {
            QCOMPARE(TrimBlanks(t.Titlos), std::string("ΝΕΟΣ ΤΥΠΟΣ"));
            QCOMPARE(TrimBlanks(t.Material), std::string("PVC"));
        }
        QCOMPARE(entries[1].RecordNumber, std::int16_t(2));
        QCOMPARE(Checksum(dir_ / "0004.fvt"), sum4);
        QCOMPARE(ReadMaterials(dir_), (std::vector<std::string>{"ΧΑΛΚΟΣ", "ΧΑΛΥΒΑΣ", "PVC"}));
        CHILD(kind, w, QComboBox, "CboKind");
        QCOMPARE(kind->currentData().toString(), QStringLiteral("0003.fvt"));
        QCOMPARE(kind->currentText(), QStringLiteral("ΝΕΟΣ ΤΥΠΟΣ"));

        // a new system may not take another system's title, and one ended
        // with nothing stored leaves no file
        cmdNew->click();
        typeIntoBox(title, QStringLiteral("Β"));
        material->setFocus();
        emit material->activated(0);
        type("Text2", QStringLiteral("16"));
        type("Text4", QStringLiteral("16"));
        type("Text6", QStringLiteral("12"));
        type("Text10", QStringLiteral("113"));
        type("Text12", Seps(QStringLiteral("0,1")));
        ModalSeen seen;
        answerNextModal(QStringLiteral("OK"), &seen);
        click(w, "CmdNext");
        QTRY_VERIFY(seen.seen);
        QVERIFY(seen.text.contains(QStringLiteral("ΥΠΑΡΧΕΙ ΗΔΗ")));
        QVERIFY(!fs::exists(dir_ / "0005.fvt"));
        for (const char *name : {"Text2", "Text4", "Text6", "Text10"})
            type(name, QString());
        cmdNew->click();
        QVERIFY(!fs::exists(dir_ / "0005.fvt"));
        QCOMPARE(Checksum(dir_ / "0004.fvt"), sum4);
    }

    void appendAfterTheLastEntry() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 2);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        click(w, "CmdLast");
        ModalSeen seen;
        answerNextModal(kYes, &seen);
        click(w, "CmdNext");
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("Νέα Καταχώρηση Σωλήνος (στον ίδιο Τύπο Σωλήνων) ;"));
        CHILD(cmdNew, w, QPushButton, "CmdNew");
        QCOMPARE(cmdNew->text(), QStringLiteral("Τέλος των Νέων Καταχωρήσεων"));
        auto type = [&](const char *name, const QString &text) { typeIntoBox(w, QLatin1String(name), text); };
        // a repeated nominal size is refused; nothing is stored
        type("Text2", QStringLiteral("DN2"));
        type("Text4", QStringLiteral("40"));
        type("Text6", QStringLiteral("30"));
        type("Text10", QStringLiteral("707"));
        const int beeps = BeepCount();
        click(w, "CmdNext");
        QCOMPARE(BeepCount(), beeps + 2);
        QCOMPARE(ReadPipeEntries(dir_ / "0001.fvt").size(), size_t(2));
        type("Text2", QStringLiteral("DN3"));
        cmdNew->click(); // ending append mode stores the typed entry
        const auto entries = ReadPipeEntries(dir_ / "0001.fvt");
        QCOMPARE(entries.size(), size_t(3));
        QCOMPARE(TrimBlanks(entries[2].NomiDiameter), std::string("DN3"));
        QCOMPARE(TrimBlanks(entries[2].Material), std::string("ΧΑΛΥΒΑΣ"));
        QCOMPARE(childText(w, QStringLiteral("Lblaa")), QStringLiteral("3"));
    }

    void renameRewritesTheTitleOnlyAndRefusesBadTitles() {
        WriteSystem(dir_ / "0001.fvt", "ΠΡΩΤΟ", 3);
        WriteSystem(dir_ / "0002.fvt", "ΔΕΥΤΕΡΟ", 25);
        const std::string before = Bytes(dir_ / "0002.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0002.fvt"));
        struct Step {
            QString typed;
            QString message; // empty: accepted
        };
        const QList<Step> steps = {
            {QStringLiteral("   "), QStringLiteral("ΔΕΝ ΓΙΝΕΤΑΙ ΑΠΟΔΕΚΤΗ Η ΝΕΑ ΟΝΟΜΑΣΙΑ")},
            {QStringLiteral("ΔΕΥΤΕΡΟ "), QStringLiteral("ΔΕΝ ΥΠΑΡΧΕΙ ΔΙΑΦΟΡΑ ΣΤΙΣ ΟΝΟΜΑΣΙΕΣ")},
            {QStringLiteral("ΠΡΩΤΟ"), QStringLiteral("ΥΠΑΡΧΕΙ ΗΔΗ ΤΥΠΟΣ ΣΩΛΗΝΩΝ ΜΕ ΑΥΤΗ ΤΗΝ ΟΝΟΜΑΣΙΑ")},
            {QStringLiteral("Δεύτερο Νέο"), QString()},
        };
        QStringList messages;
        QString oldName;
        onNextModal([&](QWidget *d) {
            MODAL_CHILD(newName, d, QLineEdit, QStringLiteral("TxtNewName"));
            MODAL_CHILD(ok, d, QPushButton, QStringLiteral("CmdOK"));
            MODAL_CHILD(old, d, QLineEdit, QStringLiteral("TxtOldName"));
            oldName = old->text();
            for (const Step &s : steps) {
                newName->setText(s.typed);
                if (!s.message.isEmpty()) {
                    ModalSeen *seen = new ModalSeen;
                    answerNextModal(QStringLiteral("OK"), seen);
                    ok->click();
                    messages << seen->text;
                    delete seen;
                } else {
                    ok->click();
                }
            }
            d->close();
        });
        click(w, "CmdChangeName");
        QCOMPARE(oldName, QStringLiteral("ΔΕΥΤΕΡΟ"));
        QCOMPARE(messages, (QStringList{steps[0].message, steps[1].message, steps[2].message}));
        const std::string after = Bytes(dir_ / "0002.fvt");
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            if (i % 128 >= 78)
                QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("byte %1 changed").arg(i)));
        for (const TubeRecord &t : ReadPipeEntries(dir_ / "0002.fvt"))
            QCOMPARE(TrimBlanks(t.Titlos), std::string("Δεύτερο Νέο"));
        CHILD(kind, w, QComboBox, "CboKind");
        QCOMPARE(kind->itemText(1), QStringLiteral("Δεύτερο Νέο"));
        QCOMPARE(kind->currentIndex(), 1);
        QCOMPARE(TrimBlanks(ReadPipeEntry(dir_ / "0001.fvt", 1)->Titlos), std::string("ΠΡΩΤΟ"));
    }

    void mainProgramCopyShowsEveryDigitAndHasNoRename() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 2);
        auto *w = open(TubeVariant::Main);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("FrmTbM"));
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(area, w, QLineEdit, "Text8");
        CHILD(rough, w, QLineEdit, "Text12");
        QCOMPARE(area->text(), QStringLiteral("201"));
        QCOMPARE(rough->text(), Seps(QStringLiteral("0,045")));
        QVERIFY(area->isReadOnly());
        QVERIFY(!w->findChild<QLineEdit *>(QStringLiteral("Text120")));
        CHILD(changeName, w, QPushButton, QStringLiteral("CmdChangeName"));
        QVERIFY(!changeName->isVisible());
        // a change of 0.001 mm shows in every digit and is asked about
        typeIntoBox(w, QStringLiteral("Text4"), Seps(QStringLiteral("21,001")));
        ChangeAsked asked;
        answerChange(asked, QStringLiteral("CmdSave"));
        const QStringList &lines = asked.lines;
        click(w, "CmdNext");
        QTRY_COMPARE(lines.size(), 1);
        QCOMPARE(lines[0], Seps(QStringLiteral("ΕΞΩΤΕΡΙΚΗ ΔΙΑΜΕΤΡΟΣ -> Από [ 21 ], έγινε [ 21,001 ]")));
        QCOMPARE(ReadPipeEntry(dir_ / "0001.fvt", 1)->OutDiameter, 21.001f);
    }

    void emptyFolderOffersNothingToMoveInsertOrDelete() {
        auto *w = open();
        QVERIFY(w);
        CHILD(kind, w, QComboBox, "CboKind");
        QCOMPARE(kind->count(), 0);
        const int beeps = BeepCount();
        for (const char *name : {"CmdFirst", "CmdPrev", "CmdNext", "CmdLast", "CmdIns", "CmdDel"})
            click(w, name);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(BeepCount(), beeps);
        QVERIFY(fs::is_empty(dir_));
        // Ctrl+Shift+Alt+F12 twice leaves the spreadsheet button as it was
        CHILD(xl, w, QPushButton, "CmdMakeXL");
        const bool shown = xl->isVisible();
        QTest::keyClick(w, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(xl->isVisible(), !shown);
        QTest::keyClick(w, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(xl->isVisible(), shown);
    }

    void mainProgramOpensItsCopyModally() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 2);
        QString name;
        int systems = 0;
        onNextModal([&](QWidget *d) {
            name = d->objectName();
            MODAL_CHILD(kind, d, QComboBox, QStringLiteral("CboKind"));
            systems = kind->count();
            d->close();
        });
        ShowPipeLibrary(nullptr, dir_);
        QCOMPARE(name, QStringLiteral("FrmTbM"));
        QCOMPARE(systems, 1);
    }

    void innerDiameterGivesWholeSquareMillimetres() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 2);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(inner, w, QLineEdit, "Text6");
        CHILD(area, w, QLineEdit, "Text10");
        typeIntoBox(inner, Seps(QStringLiteral("21,6")));
        CHILD(rise, w, QLineEdit, QStringLiteral("Text12"));
        rise->setFocus();
        QTRY_COMPARE(area->text(), Seps(QStringLiteral("366,000")));
        // letters never reach a number box
        QTest::keyClick(area, Qt::Key_A);
        QCOMPARE(area->text().contains(QLatin1Char('a')), false);
    }

    // An invalid edit: the change dialog comes first; "ignore" drops it and
    // moves on, "save" is refused with one line saying what is wrong.
    void invalidEditOffersIgnoreFirstAndSaysWhatIsWrong() {
        WriteSystem(dir_ / "0001.fvt", "Σ", 3);
        const std::string before = Bytes(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        CHILD(outer, w, QLineEdit, "Text4");
        CHILD(entry, w, QLabel, "Lblaa");
        typeIntoBox(outer, QStringLiteral("0"));
        QList<ModalSeen> seen;
        answerModals({kSave, QStringLiteral("OK")}, &seen);
        click(w, "CmdNext");
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[0].objectName, QStringLiteral("FrmQ1"));
        QVERIFY2(seen[1].text.contains(QStringLiteral("Εξωτερική Διάμετρος Σωλήνος")),
                 qPrintable(seen[1].text));
        QVERIFY(!seen[1].text.contains(QLatin1Char('\r')));
        QCOMPARE(entry->text(), QStringLiteral("1"));
        QTRY_COMPARE(QApplication::focusWidget(), outer);
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);

        seen.clear();
        answerModals({kIgnore}, &seen);
        click(w, "CmdNext");
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(entry->text(), QStringLiteral("2"));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);

        // with auto-save there is no dialog: the line alone
        CHILD(autoSave, w, QCheckBox, "ChkAutoSave");
        autoSave->setChecked(true);
        if (!typeIntoBox(w, QStringLiteral("Text2"), QStringLiteral("DN1")))
            return;
        seen.clear();
        answerModals({QStringLiteral("OK")}, &seen);
        click(w, "CmdNext");
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen[0].text.contains(QStringLiteral("Ονομαστική Διάμετρος")));
        QCOMPARE(entry->text(), QStringLiteral("2"));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);
    }

    // A title changed after the last stored entry is kept when the new
    // system ends (by its button or by closing the window); an emptied title
    // is refused.
    void endingANewSystemKeepsTheTitleTypedLast() {
        for (const bool byClosing : {false, true}) {
            for (const auto &f : fs::directory_iterator(dir_))
                fs::remove(f.path());
            WriteSystem(dir_ / "0001.fvt", "Α", 2);
            std::ofstream(dir_ / kMaterialFile, std::ios::binary) << MaterialFileText({"ΧΑΛΚΟΣ"});
            auto *w = open();
            QVERIFY(w);
            QVERIFY(newSystemWithOneEntry(w, QStringLiteral("ΠΡΩΤΟΣ")));
            CHILD(title, w, QLineEdit, "TxtKind");
            CHILD(cmdNew, w, QPushButton, "CmdNew");
            typeIntoBox(title, QString());
            ModalSeen seen;
            answerNextModal(QStringLiteral("OK"), &seen);
            cmdNew->click();
            QTRY_VERIFY(seen.seen);
            QCOMPARE(seen.text, QStringLiteral("Καταχωρήστε την Ονομασία του Νέου Τύπου Σωλήνων"));
            QCOMPARE(cmdNew->text(), QStringLiteral("Τέλος των Καταχωρήσεων"));
            typeIntoBox(title, QStringLiteral("ΔΕΥΤΕΡΟΣ"));
            if (byClosing) {
                w->close();
                QVERIFY(!w->isVisible());
            } else {
                cmdNew->click();
                QCOMPARE(cmdNew->text(), QStringLiteral("Νέα Καταχώρηση Σωλήνων"));
                QCOMPARE(childText(w, QStringLiteral("CboKind")), QStringLiteral("ΔΕΥΤΕΡΟΣ"));
            }
            const auto entries = ReadPipeEntries(dir_ / "0002.fvt");
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(TrimBlanks(entries[0].Titlos), std::string("ΔΕΥΤΕΡΟΣ"));
            window_.reset();
        }
    }

    // The material and nominal boxes take no more than the records keep;
    // the closed material list is browsed with the arrows and a material is
    // chosen with Enter or from the open list, the focus going on to the
    // nominal diameter.
    void materialListIsBrowsedBeforeChoosing() {
        WriteSystem(dir_ / "0001.fvt", "Α", 2);
        std::ofstream(dir_ / kMaterialFile, std::ios::binary)
            << MaterialFileText({"ΧΑΛΚΟΣ", "ΧΑΛΥΒΑΣ", "PVC"});
        auto *w = open();
        QVERIFY(w);
        CHILD(cmdNew, w, QPushButton, "CmdNew");
        CHILD(title, w, QLineEdit, "TxtKind");
        CHILD(material, w, QComboBox, "CboMaterial");
        CHILD(shown, w, QLineEdit, "TxtMaterial");
        CHILD(nominal, w, QLineEdit, "Text2");
        cmdNew->click();
        typeIntoBox(title, QStringLiteral("ΝΕΟΣ"));
        QTest::keyClick(title, Qt::Key_Return);
        QTRY_VERIFY(material->hasFocus());
        QTest::keyClick(material, Qt::Key_Down);
        QTest::keyClick(material, Qt::Key_Down);
        QTest::keyClick(material, Qt::Key_Up);
        QCOMPARE(material->currentText(), QStringLiteral("ΧΑΛΥΒΑΣ"));
        QVERIFY(material->isVisible()); // nothing chosen yet
        QVERIFY(material->hasFocus());
        QTest::keyClick(material, Qt::Key_Return);
        QVERIFY(material->isHidden());
        QCOMPARE(shown->text(), QStringLiteral("ΧΑΛΥΒΑΣ"));
        QTRY_COMPARE(QApplication::focusWidget(), nominal);

        // what the records keep: 12 characters of each
        typeIntoBox(nominal, QStringLiteral("DN15 1/2\" ΒΑΡΕΟΣ"));
        QCOMPARE(nominal->text(), QStringLiteral("DN15 1/2\" ΒΑ"));
        w->hide();
        window_.reset();

        // a choice from the open list with the mouse
        w = open();
        QVERIFY(w);
        cmdNew = child<QPushButton>(w, QStringLiteral("CmdNew"));
        material = child<QComboBox>(w, QStringLiteral("CboMaterial"));
        nominal = child<QLineEdit>(w, QStringLiteral("Text2"));
        if (!cmdNew || !material || !nominal)
            return;
        cmdNew->click();
        if (!typeIntoBox(w, QStringLiteral("TxtKind"), QStringLiteral("ΝΕΟΣ")))
            return;
        material->setFocus();
        typeIntoBox(material->lineEdit(), QStringLiteral("ΑΝΟΞΕΙΔΩΤΟΣ ΧΑΛΥΒΑΣ 316"));
        QCOMPARE(material->currentText(), QStringLiteral("ΑΝΟΞΕΙΔΩΤΟΣ "));
        material->showPopup();
        QAbstractItemView *view = material->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(material->isHidden());
        QCOMPARE(childText(w, QStringLiteral("TxtMaterial")), QStringLiteral("PVC"));
        QTRY_COMPARE(QApplication::focusWidget(), nominal);
    }

    // The shipped systems' titles fit the system list at its font.
    void shippedTitlesFitTheList() {
        seed::WriteSeedPipes(dir_);
        auto *w = open();
        QVERIFY(w);
        CHILD(kind, w, QComboBox, "CboKind");
        QVERIFY(kind->count() >= 4);
        QStyleOptionComboBox option;
        option.initFrom(kind);
        option.editable = kind->isEditable();
        const int room =
            kind->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, kind)
                .width();
        const QFontMetrics metrics(kind->font());
        for (int i = 0; i < kind->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(kind->itemText(i)) <= room, qPrintable(kind->itemText(i)));
    }
};

QTEST_MAIN(TstFrmTube)
#include "tst_frmtube.moc"
