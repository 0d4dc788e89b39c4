// The example studies of tests/studies, end to end through the main window:
// each is opened from the study list, every sheet calculated again (F10) and
// left (Page Down), and the study saved under its own name; the saved files
// must equal the expected ones byte for byte.
//
// TERVAN_RECORD_STUDIES=1 writes the studies and their expected files anew
// (after a deliberate change of the results; review the difference).
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/messagebox.h"
#include "tests/support/filebytes.h"
#include "sheets/studyfiles.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kStudies = TERVAN_STUDIES_DIR;
const char *kName = "Μελέτη";

using tervan::test::Bytes;

bool Recording() {
    return qEnvironmentVariableIsSet("TERVAN_RECORD_STUDIES");
}

StoredSheetSpec Sheet(const std::string &owner, const char *pipe, float category, int bodies,
                      const char *type, float firstLoad) {
    StoredSheetSpec s;
    s.sheet.Subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12";
    s.sheet.Ownership = owner;
    s.sheet.LoopNo = "1";
    s.sheet.TempDrop = 20;
    s.sheet.InletTemp = 85;
    s.sheet.Pipe = pipe;
    s.sheet.LoopLength = 24.5f;
    s.sheet.Category = category;
    s.sheet.Calculated = 0; // calculated by the test
    for (int r = 1; r <= bodies; ++r)
        s.bodies.push_back({"Χ" + std::to_string(r), firstLoad + 100.0f * static_cast<float>(r - 1),
                            r % 3 == 0 ? 18.0f : 20.0f, type, "", 0});
    return s;
}

// The input sets of the example studies.
std::vector<StoredSheetSpec> ExampleStudy(const std::string &name) {
    std::vector<StoredSheetSpec> out;
    if (name == "one-sheet") {
        out.push_back(Sheet("ΔΙΑΜΕΡΙΣΜΑ Α1", "Φ16x1", 1, 4, "II/905", 900));
    } else if (name == "three-sheets") {
        out.push_back(Sheet("ΔΙΑΜΕΡΙΣΜΑ Α1", "Φ16x1", 1, 3, "II/905", 800));
        out.push_back(Sheet("ΔΙΑΜΕΡΙΣΜΑ Β1", "Φ18x1", 2, 5, "22/600", 700));
        out.push_back(Sheet("ΚΑΤΑΣΤΗΜΑ", "Φ18x1", 1, 8, "II/655", 600));
    } else {
        for (int s = 1; s <= 100; ++s)
            out.push_back(Sheet("ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(s), s % 2 ? "Φ16x1" : "Φ18x1", 1, 1 + s % 8,
                                s % 3 ? "II/905" : "III/505", 500.0f + static_cast<float>(s)));
    }
    return out;
}

} // namespace

class TstExampleStudies : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void cleanup() { m.w.reset(); }

    void openRecalculateSave_data() {
        QTest::addColumn<QString>("study");
        QTest::addColumn<int>("sheets");
        QTest::newRow("one sheet") << "one-sheet" << 1;
        QTest::newRow("three sheets, two categories, both pipes") << "three-sheets" << 3;
        QTest::newRow("100 sheets") << "hundred-sheets" << 100;
    }

    void openRecalculateSave() {
        QFETCH(QString, study);
        QFETCH(int, sheets);
        const fs::path dir = kStudies / study.toStdString();
        const std::string base = kName;
        if (Recording()) {
            fs::create_directories(dir / "expected");
            const fs::path scratch = dir / "scratch";
            fs::create_directories(scratch);
            WriteStudy(scratch, ExampleStudy(study.toStdString()));
            fs::copy_file(scratch / kSheetsFile, dir / (base + ".sht"), fs::copy_options::overwrite_existing);
            fs::copy_file(scratch / kLoopsFile, dir / (base + ".lps"), fs::copy_options::overwrite_existing);
            fs::remove_all(scratch);
        }
        m.prepare();
        const fs::path saved = StudyFolder(m.folder());
        fs::create_directories(saved);
        for (const char *ext : {".sht", ".lps"})
            fs::copy_file(dir / (base + ext), saved / (base + ext));
        OPEN_MAIN(m);

        OpenFromNextList(0);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(int(m.doc().sheetCount()), sheets);

        QStringList frictions; // the loop's total friction resistance after each F10
        for (int s = 1; s <= sheets; ++s) {
            QCOMPARE(m.doc().currentSheet(), std::int16_t(s));
            // no message may come up: one that does is told and closed
            QString unexpected;
            QTimer watch;
            connect(&watch, &QTimer::timeout, [&unexpected] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    unexpected = box->text();
                    box->close();
                }
            });
            watch.start(10);
            m.key(Qt::Key_F10);
            watch.stop();
            QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("sheet %1: %2").arg(s).arg(unexpected)));
            QVERIFY2(m.w->document().calculated(), qPrintable(QStringLiteral("sheet %1").arg(s)));
            frictions << m.ui.TxtFriction->text();
            if (s < sheets)
                m.key(Qt::Key_PageDown);
        }
        onNextModal([](QWidget *name) {
            // the name the study was opened under is offered
            CHILD(box, name, QLineEdit, QStringLiteral("TxtStudyName"));
            if (box->text() == QString::fromUtf8(kName)) {
                CHILD(c, name, QPushButton, QStringLiteral("CmdOK"));
                c->click();
            } else {
                CHILD(c, name, QPushButton, QStringLiteral("CmdCancel"));
                c->click();
            }
        });
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(!m.doc().studyChanged());

        for (const char *ext : {".sht", ".lps"}) {
            const fs::path result = saved / (base + ext), expected = dir / "expected" / (base + ext);
            if (Recording())
                fs::copy_file(result, expected, fs::copy_options::overwrite_existing);
            QVERIFY2(Bytes(result) == Bytes(expected), ext);
        }
        QVERIFY(!fs::exists(saved / (base + ".unf")));

        // the main window showed each loop's friction as its page prints it
        for (int s = 1; s <= sheets; ++s) {
            const QString page = PageFriction(m.folder(), static_cast<std::int16_t>(s), m.doc().separators());
            QVERIFY2(!page.isEmpty(), qPrintable(QStringLiteral("sheet %1").arg(s)));
            QCOMPARE(frictions[s - 1], page);
        }
    }
};

QTEST_MAIN(TstExampleStudies)
#include "tst_examplestudies.moc"
