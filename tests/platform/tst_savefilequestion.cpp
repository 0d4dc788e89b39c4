// The one save-file question: the suffix added to a name without one, the
// caption, folder and proposed name shown, and a target the program keeps
// refused aloud with the dialog left open for another name.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

class TstSaveFileQuestion : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QWidget owner;

    QString at(const QString &name) const { return dir.filePath(name); }

private slots:
    // the proposed name is of a file there, as a report written before
    void initTestCase() { QVERIFY(QFile(at(QStringLiteral("Πρόταση.pdf"))).open(QIODevice::WriteOnly)); }
    void cleanup() { SetSaveFileGuard({}); }

    // What the user types is what is written, with the suffix when the
    // name has none; a cancel is no name.
    void nameTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen"); // in the folder; empty: none
        QTest::newRow("no suffix") << QStringLiteral("Τεύχος") << QStringLiteral("Τεύχος.pdf");
        QTest::newRow("the suffix") << QStringLiteral("Τεύχος.pdf") << QStringLiteral("Τεύχος.pdf");
        QTest::newRow("in capitals") << QStringLiteral("ΤΕΥΧΟΣ.PDF") << QStringLiteral("ΤΕΥΧΟΣ.PDF");
        QTest::newRow("a suffix of its own") << QStringLiteral("Τεύχος.v2") << QStringLiteral("Τεύχος.v2");
        QTest::newRow("cancelled") << QString() << QString();
    }
    void nameTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QString proposed;
        QList<ModalSeen> none;
        answerFileDialog(typed.isEmpty() ? QString() : at(typed), {}, &none, &proposed);
        const QString got = AskSaveFileName(&owner, {QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ"), dir.path(),
                                                     QStringLiteral("Αρχεία PDF (*.pdf)"),
                                                     QStringLiteral("pdf"), QStringLiteral("Πρόταση.pdf")});
        QCOMPARE(got, chosen.isEmpty() ? QString() : at(chosen));
        if (!typed.isEmpty())
            QCOMPARE(proposed, QStringLiteral("Πρόταση.pdf"));
    }

    // A refused target is told over the dialog, in the dialog's caption, and
    // the dialog stays for another name; the question's own refusal comes
    // before the program's guard, and the name tested is the one with the
    // suffix.  Nothing is chosen until a name passes both.
    void refusedTargetsAreAskedAgain() {
        QStringList guarded;
        SetSaveFileGuard([&guarded](const fs::path &target) {
            guarded << Q(target.filename().string());
            return target.filename() == "SHEETS.TMP" || target.filename() == "Μελέτη.dxf"
                       ? QStringLiteral("Το αρχείο «%1» είναι αρχείο της μελέτης.").arg(Q(target.string()))
                       : QString();
        });
        const auto own = [](const fs::path &target) {
            return target.filename() == "Μελέτη.dxf" ? QStringLiteral("όχι εδώ") : QString();
        };
        QList<ModalSeen> first, second;
        answerFileDialog(at(QStringLiteral("SHEETS.TMP")), {QStringLiteral("OK")}, &first);
        answerFileDialog(at(QStringLiteral("Μελέτη")), {QStringLiteral("OK")}, &second);
        answerFileDialog(at(QStringLiteral("Σχέδιο")));
        const QString got =
            AskSaveFileName(&owner,
                            {QStringLiteral("Αποθήκευση ως DXF"), dir.path(),
                             QStringLiteral("Σχέδια DXF (*.dxf)"), QStringLiteral("dxf"), QString()},
                            own);
        QCOMPARE(got, at(QStringLiteral("Σχέδιο.dxf")));
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].title, QStringLiteral("Αποθήκευση ως DXF"));
        QCOMPARE(
            first[0].text,
            QStringLiteral("Το αρχείο «%1» είναι αρχείο της μελέτης.").arg(at(QStringLiteral("SHEETS.TMP"))));
        // "Μελέτη" is tested as "Μελέτη.dxf", by the question's own test first
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].text, QStringLiteral("όχι εδώ"));
        QCOMPARE(guarded, (QStringList{QStringLiteral("SHEETS.TMP"), QStringLiteral("Σχέδιο.dxf")}));
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("Σχέδιο.dxf")))); // the question writes nothing
    }
};

QTEST_MAIN(TstSaveFileQuestion)
#include "tst_savefilequestion.moc"
