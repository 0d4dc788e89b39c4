// A study handed to the main window from outside (the command line, the file
// manager's double click): one of the study list opens as choosing it there
// does; one lying elsewhere is brought into the list under its name after
// asking, then opened; a damaged set or a name the list refuses is refused.
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "apps/study/studyworkfiles.h"
#include "platform/handover.h"
#include "platform/messagebox.h"
#include "sheets/studyfiles.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/handoverclient.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The set `<folder>/<name>.sht` (with its ".lps") of `sheets` example sheets.
fs::path MakeSet(const fs::path &folder, const std::string &name, int sheets) {
    const fs::path scratch = folder / ("build-" + name);
    fs::create_directories(scratch);
    std::vector<StoredSheetSpec> specs;
    for (int n = 1; n <= sheets; ++n)
        specs.push_back(ExampleLoopSheet(n));
    WriteStudy(scratch, specs);
    const fs::path sht = folder / (name + kStudyExtension);
    fs::rename(scratch / kSheetsFile, sht);
    fs::rename(scratch / kLoopsFile, StudySetFile(sht, kLoopsExtension));
    fs::remove_all(scratch);
    return sht;
}

const QString kOutside = QStringLiteral("... ΜΕΛΕΤΗ ΕΚΤΟΣ ΚΑΤΑΛΟΓΟΥ ...");

} // namespace

class TstGivenStudy : public QObject {
    Q_OBJECT
    MainWindow m;
    QTemporaryDir elsewhere;

    fs::path outside() const { return fs::path(elsewhere.path().toStdString()); }
    fs::path studyFolder() { return StudyFolder(m.folder()); }

    void start() {
        m.prepare();
        for (const auto &e : fs::directory_iterator(outside()))
            fs::remove_all(e.path());
        fs::create_directories(studyFolder());
    }

private slots:
    void cleanup() { m.w.reset(); }

    void aStudyOfTheListOpensWithoutAQuestion() {
        start();
        const fs::path sht = MakeSet(studyFolder(), "Πολυκατοικία", 2);
        OPEN_MAIN(m);
        BoxWatcher boxes;
        // the file manager hands the path as it sees it: through "..", relative
        const fs::path given = studyFolder() / ".." / "TVLFiles" / "Πολυκατοικία.sht";
        QVERIFY(m.w->OpenGivenStudy(given));
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
        QCOMPARE(m.doc().studyFile(), sht);
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QCOMPARE(Bytes(m.folder() / kSheetsFile), Bytes(sht));
    }

    // Asked, copied whole under its own name, opened from the list; the
    // original is left as it was.
    void aStudyFromElsewhereIsBroughtInAfterAsking() {
        start();
        const fs::path source = MakeSet(outside(), "Μονοκατοικία", 3);
        Put(StudySetFile(source, kLevelsExtension), std::string());
        OPEN_MAIN(m);
        const std::string sheets = Bytes(source), loops = Bytes(StudySetFile(source, kLoopsExtension));

        ModalSeen asked;
        answerNextBox(kNoText, &asked);
        QVERIFY(!m.w->OpenGivenStudy(source));
        QVERIFY(asked.seen);
        QCOMPARE(asked.title, kOutside);
        QVERIFY2(asked.text.contains(QStringLiteral("< Μονοκατοικία >")), qPrintable(asked.text));
        QVERIFY(!fs::exists(studyFolder() / "Μονοκατοικία.sht"));
        QVERIFY(m.doc().studyFile().empty());

        answerNextBox(kYesText, &asked);
        QVERIFY(m.w->OpenGivenStudy(source));
        const fs::path copy = studyFolder() / "Μονοκατοικία.sht";
        QCOMPARE(Bytes(copy), sheets);
        QCOMPARE(Bytes(studyFolder() / "Μονοκατοικία.lps"), loops);
        QVERIFY(!fs::exists(studyFolder() / "Μονοκατοικία.unf")); // an empty level file is no levels
        QCOMPARE(m.doc().studyFile(), copy);
        QCOMPARE(fs::file_size(m.folder() / kSheetsFile), std::uintmax_t(3 * 196));
        QCOMPARE(Bytes(source), sheets);
        // the study list shows it
        const auto listed = MakeCurrentStudiesFile(m.folder(), studyFolder(), ComposedStudyWorkFiles());
        QCOMPARE(listed.size(), size_t(1));
    }

    // A study of that name in the list is replaced only when the user says so,
    // and then wholly: a companion the new set lacks goes.
    void aStudyOfTheSameNameIsReplacedOnlyAfterAsking() {
        start();
        const fs::path old = MakeSet(studyFolder(), "Κτίριο", 1);
        Put(StudySetFile(old, kLevelsExtension), std::string(4 * 1024, 'L'));
        const std::string oldSheets = Bytes(old);
        const fs::path source = MakeSet(outside(), "Κτίριο", 2);
        OPEN_MAIN(m);

        QList<ModalSeen> seen;
        answerModals({kYesText, kNoText}, &seen);
        QVERIFY(!m.w->OpenGivenStudy(source));
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].text.contains(QStringLiteral("ΥΠΑΡΧΕΙ ΗΔΗ ΜΕΛΕΤΗ ΜΕ ΤΗΝ ΟΝΟΜΑΣΙΑ < Κτίριο >")),
                 qPrintable(seen[1].text));
        QCOMPARE(Bytes(old), oldSheets);
        QVERIFY(fs::exists(StudySetFile(old, kLevelsExtension)));

        seen.clear();
        answerModals({kYesText, kYesText}, &seen);
        QVERIFY(m.w->OpenGivenStudy(source));
        QCOMPARE(Bytes(old), Bytes(source));
        QVERIFY(!fs::exists(StudySetFile(old, kLevelsExtension)));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QCOMPARE(fs::file_size(m.folder() / kSheetsFile), std::uintmax_t(2 * 196));
    }

    // Refused with the reason, before any question, nothing copied or opened.
    void whatCannotBeBroughtInIsRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told");
        QTest::newRow("loops missing")
            << QStringLiteral("Χαλασμένη.sht") << QStringLiteral("lps") << QStringLiteral("< .lps >");
        QTest::newRow("sheets cut") << QStringLiteral("Κομμένη.sht") << QStringLiteral("sht")
                                    << QStringLiteral("< .sht >");
        QTest::newRow("levels torn") << QStringLiteral("Στάθμες.sht") << QStringLiteral("unf")
                                     << QStringLiteral("< .unf >");
        QTest::newRow("hidden name") << QStringLiteral("~Πρόχειρη.sht") << QString()
                                     << QStringLiteral("< . > ή < ~ >");
        QTest::newRow("name outside Greek and Latin")
            << QStringLiteral("Здание.sht") << QString() << QStringLiteral("ΕΚΤΟΣ ΤΩΝ ΕΛΛΗΝΙΚΩΝ");
        QTest::newRow("not a study") << QStringLiteral("Σημειώσεις.txt") << QString()
                                     << QStringLiteral("ΔΕΝ ΕΙΝΑΙ ΑΡΧΕΙΟ ΜΕΛΕΤΗΣ");
        QTest::newRow("missing") << QStringLiteral("Ανύπαρκτη.sht") << QStringLiteral("all")
                                 << QStringLiteral("ΔΕΝ ΒΡΕΘΗΚΕ");
    }
    void whatCannotBeBroughtInIsRefused() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(QString, told);
        start();
        const fs::path made = MakeSet(outside(), "set", 2);
        const fs::path source = outside() / file.toStdString();
        fs::rename(made, source);
        fs::rename(StudySetFile(made, kLoopsExtension), StudySetFile(source, kLoopsExtension));
        if (damage == QStringLiteral("lps"))
            fs::remove(StudySetFile(source, kLoopsExtension));
        else if (damage == QStringLiteral("sht"))
            fs::resize_file(source, 300);
        else if (damage == QStringLiteral("unf"))
            Put(StudySetFile(source, kLevelsExtension), "torn");
        else if (damage == QStringLiteral("all"))
            fs::remove(source);
        OPEN_MAIN(m);

        BoxWatcher boxes;
        QVERIFY(!m.w->OpenGivenStudy(source));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen[0].text.contains(told), qPrintable(boxes.seen[0].text));
        QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("ΔΕΝ ΑΝΟΙΧΤΗΚΕ")),
                 qPrintable(boxes.seen[0].text));
        QVERIFY(fs::is_empty(studyFolder()));
        QVERIFY(m.doc().studyFile().empty());
        QVERIFY(!fs::exists(m.folder() / kSheetsFile));
    }

    // The study on screen, changed and never saved, is asked about before
    // anything else, as before the study list; cancelling its save stops
    // the open.
    void aStudyLeftOpenIsAskedAboutFirst() {
        start();
        const fs::path source = MakeSet(outside(), "Νέα", 1);
        OPEN_MAIN(m);
        m.fillHeader(QStringLiteral("ΓΡΑΦΕΙΟ"));
        m.typeBody(1, QStringLiteral("Γ1"), QStringLiteral("900"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QVERIFY(m.doc().studyChanged());

        // Yes, then the save name cancelled: the open study stays on screen
        QString second;
        onNextModal([&second](QWidget *question) {
            onNextModal([&second](QWidget *name) {
                second = name->objectName();
                answerModal(name, QStringLiteral("Άκυρο"));
            });
            answerModal(question, kYesText);
        });
        QVERIFY(!m.w->OpenGivenStudy(source));
        QCOMPARE(second, QStringLiteral("FrmSaveName"));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΓΡΑΦΕΙΟ"));
        QVERIFY(fs::is_empty(studyFolder()));

        // No: the study on screen is dropped, the given one brought in
        QList<ModalSeen> seen;
        answerModals({kNoText, kYesText}, &seen);
        QVERIFY(m.w->OpenGivenStudy(source));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, kOutside);
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QVERIFY(!m.doc().studyChanged());
    }

    // A ".lps" or ".unf" opened from the file manager stands for the study
    // of its set, in the list or from elsewhere.
    void aCompanionFileOpensItsStudy_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("extension");
        QTest::newRow("loops of a listed study") << true << QString::fromLatin1(kLoopsExtension);
        QTest::newRow("levels of a study from elsewhere") << false << QString::fromLatin1(kLevelsExtension);
    }
    void aCompanionFileOpensItsStudy() {
        QFETCH(bool, listed);
        QFETCH(QString, extension);
        start();
        const fs::path sht = MakeSet(listed ? studyFolder() : outside(), "Μονοκατοικία", 3);
        Put(StudySetFile(sht, kLevelsExtension), std::string());
        OPEN_MAIN(m);
        BoxWatcher boxes(kYesText);
        QVERIFY(m.w->OpenGivenStudy(StudySetFile(sht, extension.toLatin1().constData())));
        if (listed) {
            QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, kOutside);
            QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("< Μονοκατοικία >")),
                     qPrintable(boxes.seen[0].text));
        }
        QCOMPARE(m.doc().studyFile(), studyFolder() / "Μονοκατοικία.sht");
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
    }

    // A study opened while the program runs, handed over by the second
    // start: the running window opens it as one given on its command line,
    // asking about the study left open first.  While one of its dialogs is
    // open nothing is opened, and the user is told.
    void aStudyHandedOverOpensInTheRunningWindow() {
        start();
        const fs::path listed = MakeSet(studyFolder(), "Πολυκατοικία", 2);
        OPEN_MAIN(m);
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("tervanel.socket"));
        HandOverServer server;
        QVERIFY(server.listen(socket));
        OpenHandedOverFiles(server, m.w.get(), [this](const fs::path &file) { m.w->OpenGivenStudy(file); });

        m.fillHeader(QStringLiteral("ΓΡΑΦΕΙΟ"));
        m.typeBody(1, QStringLiteral("Γ1"), QStringLiteral("900"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.doc().studyChanged());
        ModalSeen asked;
        answerNextBox(kNoText, &asked);
        QCOMPARE(HandOverAsASecondStart(socket, StudySetFile(listed, kLoopsExtension)), QByteArray("y"));
        QTRY_COMPARE(m.doc().studyFile(), listed);
        QVERIFY(asked.seen);
        QVERIFY(asked.buttons.contains(kNoText)); // the question about the study on screen
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QTRY_VERIFY(m.w->isActiveWindow());

        // a dialog open: the user is told, the study on screen stays
        const fs::path other = MakeSet(studyFolder(), "Μονοκατοικία", 1);
        QDialog dialog(m.w.get());
        dialog.setModal(true);
        dialog.show();
        ModalSeen told;
        answerNextBox(kOkText, &told);
        QCOMPARE(HandOverAsASecondStart(socket, other), QByteArray("y"));
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(QStringLiteral("< Μονοκατοικία.sht > ΔΕΝ ΑΝΟΙΧΤΗΚΕ")),
                 qPrintable(told.text));
        QCOMPARE(m.doc().studyFile(), listed);
        dialog.close();
    }

    // A study just handed over is the study as saved: handing over another
    // right after it asks nothing about it, whether it came from the list
    // or from elsewhere, wherever the cursor was left, and with the user in
    // another window when it came.
    void aStudyJustHandedOverIsNoUnsavedStudy_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<bool>("away");
        for (const bool listed : {true, false}) {
            const char *from = listed ? "from the list" : "from elsewhere";
            QTest::addRow("%s", from) << listed << QString() << QString() << false;
            QTest::addRow("%s, three sheets", from)
                << listed << QStringLiteral("three-sheets") << QString() << false;
            QTest::addRow("%s, the user in another window", from) << listed << QString() << QString() << true;
            for (const char *box : {"TxtThema", "TxtTempDrop", "TxtLoopLength", "TxtBypassShare"}) {
                QTest::addRow("%s, the cursor in %s", from, box)
                    << listed << QString() << QString::fromLatin1(box) << false;
                QTest::addRow("%s, the cursor in %s, the user away", from, box)
                    << listed << QString() << QString::fromLatin1(box) << true;
            }
        }
    }
    void aStudyJustHandedOverIsNoUnsavedStudy() {
        QFETCH(bool, listed);
        QFETCH(QString, example);
        QFETCH(QString, cursor);
        QFETCH(bool, away);
        start();
        const fs::path first = MakeSet(listed ? studyFolder() : outside(), "Πολυκατοικία", 2);
        if (!example.isEmpty()) {
            const fs::path from = fs::path(TERVAN_STUDIES_DIR) / example.toStdString();
            for (const char *ext : {".sht", ".lps"})
                fs::copy_file(from / (std::string("Μελέτη") + ext),
                              first.parent_path() / (std::string("Πολυκατοικία") + ext),
                              fs::copy_options::overwrite_existing);
        }
        const fs::path second = MakeSet(studyFolder(), "Μονοκατοικία", 1);
        OPEN_MAIN(m);
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("tervanel.socket"));
        HandOverServer server;
        QVERIFY(server.listen(socket));
        OpenHandedOverFiles(server, m.w.get(), [this](const fs::path &file) { m.w->OpenGivenStudy(file); });
        if (!cursor.isEmpty()) {
            auto *box = m.w->findChild<QLineEdit *>(cursor);
            QVERIFY(box);
            QTest::mouseClick(box, Qt::LeftButton);
            QTRY_VERIFY(box->hasFocus());
        }
        QWidget other; // the file manager the user double-clicks in
        const auto goAway = [&] {
            if (!away)
                return;
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
        };

        goAway();
        {
            ModalWatcher boxes(kYesText); // a study from elsewhere is brought in
            QCOMPARE(HandOverAsASecondStart(socket, first), QByteArray("y"));
            QTRY_COMPARE(m.doc().studyFile(), studyFolder() / "Πολυκατοικία.sht");
            QTRY_VERIFY(m.w->isActiveWindow());
            QCOMPARE(boxes.seen.size(), listed ? 0 : 1);
        }
        QVERIFY(!m.doc().studyChanged());

        goAway();
        // a question would be answered «Όχι», nothing left waiting
        ModalWatcher boxes(kNoText);
        QCOMPARE(HandOverAsASecondStart(socket, second), QByteArray("y"));
        QTRY_COMPARE(m.doc().studyFile(), second);
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QVERIFY(!m.doc().studyChanged());
    }
};

QTEST_MAIN(TstGivenStudy)
#include "tst_givenstudy.moc"
