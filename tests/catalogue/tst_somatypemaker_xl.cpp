// The category editor's spreadsheet exchange through its buttons,
// offscreen: export, import and save-as give the category back but its
// number; refused workbooks change nothing.
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "tests/support/xlsxnumbers.h"
#include "tests/support/filebytes.h"
#include "catalogue/categorystore.h"
#include "catalogue/categoryworkbook.h"
#include "catalogue/frmsomatypemaker.h"
#include "catalogue/somatyperecord.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/spreadgrid.h"
#include "tests/support/guitest.h"

// A number text with the window's decimal separator in place of the comma.
#define L(text)                                                                                              \
    QString(QStringLiteral(text)).replace(QLatin1Char(','), QLatin1Char(w_->document().separators().decimal))

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const std::string kPanel = "Πάνελ Χάλυβα.ths";

using tervan::test::Bytes;

} // namespace

class TstSomaTypeMakerXL : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<FrmSomaTypeMaker> w_;
    SpreadGrid *grid_ = nullptr;

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    fs::path exchange() const { return folder() / kExchangeFolder; }

    // `exponents`: the side file of the exponents the folder holds (none when empty).
    void seedAndOpen(const std::string &exponents = {}) {
        w_.reset();
        for (const auto &e : fs::directory_iterator(folder()))
            fs::remove_all(e.path());
        for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
            if (e.path().extension() == ".ths")
                fs::copy_file(e.path(), folder() / e.path().filename());
        fs::copy_file(fs::path(TERVAN_SEED_DIR) / kBasicMaster, folder() / kClassicCategoryFile);
        if (!exponents.empty())
            std::ofstream(folder() / kCategoryExponentsFile, std::ios::binary) << exponents;
        w_ = std::make_unique<FrmSomaTypeMaker>(folder());
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        grid_ = child<SpreadGrid>(w_.get(), QStringLiteral("fpSpread1"));
        QVERIFY(grid_);
    }

    void click(const char *name) {
        auto *b = child<QPushButton>(w_.get(), QLatin1String(name));
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
    }
    void cleanup() { w_.reset(); }

    void exportImportAndSaveAsGiveTheCategoryBackButItsNumber() {
        seedAndOpen();
        const fs::path original = folder() / kPanel;
        QVERIFY(w_->document().open(kPanel));
        const std::int16_t number = ReadSomaFile(original).front().CategoryNumber;

        QList<ModalSeen> seen;
        answerFileDialog(QStringLiteral("Πάνελ Χάλυβα"), {kOkText}, &seen);
        click("CmdExportToXL");
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QCOMPARE(seen[0].title, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"));
        QCOMPARE(seen[0].text, QStringLiteral("Δημιουργήθηκε το Αρχείο < Πάνελ Χάλυβα.xlsx >, στο Folder < "
                                              "HXCH_XL Files > τού Προγράμματος"));
        const fs::path workbook = exchange() / "Πάνελ Χάλυβα.xlsx";
        QVERIFY(fs::exists(workbook));
        const XmlNumbers xml = WorkbookXmlNumbers(workbook);
        QCOMPARE(xml.faults, std::string()); // points, whatever the locale
        QVERIFY(xml.withDecimals > 0);
        const std::string workbookBytes = Bytes(workbook);
        QVERIFY(!w_->document().changed());

        answerFileDialog(QStringLiteral("Πάνελ Χάλυβα.xlsx"));
        click("CmdImportFromXL");
        QTRY_VERIFY(w_->document().changed());
        // the workbook is named like a category of the folder: its number
        QCOMPARE(w_->document().sheet().header.number, number);
        QCOMPARE(w_->document().proposedFile(), kPanel);
        QCOMPARE(Bytes(workbook), workbookBytes);

        seen.clear();
        QString proposed;
        answerFileDialog(QStringLiteral("Αντίγραφο.ths"), {kOkText}, &seen, &proposed);
        click("CmdSave");
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QCOMPARE(proposed, QString::fromStdString(kPanel));
        const fs::path copy = folder() / "Αντίγραφο.ths";
        QVERIFY(fs::exists(copy));
        std::vector<SomaTypeRecord> expected = ReadSomaFile(original);
        const std::int16_t newNumber = ReadSomaFile(copy).front().CategoryNumber;
        QVERIFY(newNumber != number);
        for (SomaTypeRecord &r : expected)
            r.CategoryNumber = newNumber;
        WriteSomaFile(dir_.path().toStdString() + "/expected.bin", expected);
        QCOMPARE(Bytes(copy), Bytes(folder() / "expected.bin"));
        QCOMPARE(Bytes(workbook), workbookBytes); // the source workbook is never written
    }

    void aWorkbookOfNoCategoryNameGetsANewNumber() {
        seedAndOpen();
        fs::create_directories(exchange());
        fs::copy_file(fs::path(TERVAN_FIXTURE_DIR) / "other_catalogue.xlsx", exchange() / "other.xlsx");
        const auto categories = ListCategoryFiles(folder()).size();
        answerFileDialog(QStringLiteral("other.xlsx"));
        click("CmdImportFromXL");
        QTRY_VERIFY(w_->document().changed());
        QCOMPARE(w_->document().sheet().header.number, std::int16_t(categories + 1));
        QCOMPARE(grid_->text(2, 1), QStringLiteral("700"));
        QCOMPARE(grid_->lastDataRow(), 3);
        QCOMPARE(QString::fromStdString(w_->document().sheet().header.meanTemp), QStringLiteral("60"));
    }

    void refusedWorkbooksChangeNothing() {
        seedAndOpen();
        QVERIFY(w_->document().open(kPanel));
        fs::create_directories(exchange());
        // a count of 0
        SomaTypeRecord r;
        r.SomaType = "Α";
        std::vector<Workbook> sheets = CategoryWorkbook({r}, 1.30);
        sheets[1].cells = {NumberCell(kCountRow, kCountCol, 0)};
        QVERIFY(WriteWorkbook(exchange() / "zero.xlsx", sheets));
        // a password-protected workbook (an encrypted container)
        std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        ole += std::string(200, '\0');
        for (char c : std::string("EncryptedPackage"))
            ole += std::string{c, '\0'};
        std::ofstream(exchange() / "locked.xlsx", std::ios::binary) << ole;

        struct Case {
            QString file;
            QString says;
        };
        std::vector<Case> cases = {Case{"zero.xlsx", QStringLiteral("Φύλλο < Sheet2 >, Κελί < IV1 >")},
                                   Case{"locked.xlsx", QStringLiteral("προστατεύεται με Κωδικό")}};
        // damaged and hostile packages: told by name, never a crash
        for (const char *name : {"charref_beyond_unicode.xlsx", "rels_open_tag.xlsx", "packed_3gib.xlsx",
                                 "bad_reference.xlsx"}) {
            fs::copy_file(fs::path(TERVAN_FIXTURE_DIR) / "hostile" / name, exchange() / name);
            cases.push_back(
                Case{QString::fromUtf8(name),
                     QStringLiteral("ΤΟ ΑΡΧΕΙΟ < %1 >, ΔΕΝ ΔΙΑΒΑΖΕΤΑΙ ΩΣ ΒΙΒΛΙΟ Excel").arg(name)});
        }

        const int rows = grid_->lastDataRow();
        const QString first = grid_->text(1, 1);
        std::map<fs::path, std::string> files;
        for (const auto &e : fs::recursive_directory_iterator(folder()))
            if (e.is_regular_file())
                files[e.path()] = Bytes(e.path());
        for (const Case &c : cases) {
            QList<ModalSeen> seen;
            answerFileDialog(c.file, {kOkText}, &seen);
            click("CmdImportFromXL");
            QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
            QVERIFY2(seen[0].text.contains(c.says), qPrintable(seen[0].text));
            QVERIFY(!w_->document().changed());
            QCOMPARE(grid_->lastDataRow(), rows);
            QCOMPARE(grid_->text(1, 1), first);
        }
        for (const auto &[path, bytes] : files)
            QVERIFY2(Bytes(path) == bytes, qPrintable(QString::fromStdString(path.string())));
    }

    // The exponent of the category: typed, saved to the folder's side file
    // (the category file keeps its bytes); one out of its range refused.
    // The workbook carries it out and back.
    void anExponentIsTypedAndSavedBesideTheCategory() {
        seedAndOpen();
        const fs::path original = folder() / kPanel;
        const std::string before = Bytes(original);
        QVERIFY(w_->document().open(kPanel));
        auto *exponent = child<QLineEdit>(w_.get(), QStringLiteral("TxtExponent"));
        QVERIFY(exponent);
        QCOMPARE(exponent->text(), L("1,30"));

        // refused outside 1,00 - 2,00: told, and the box gets back what it held
        for (const QString &typed : {L("2,5"), L("0,9"), QStringLiteral("0")}) {
            QList<ModalSeen> seen;
            answerModals({kOkText}, &seen);
            typeIntoBox(exponent, typed);
            QTest::keyClick(exponent, Qt::Key_Tab);
            QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
            QVERIFY2(seen[0].text.contains(QStringLiteral("1,00 ΚΑΙ 2,00")), qPrintable(seen[0].text));
            QCOMPARE(exponent->text(), L("1,30"));
        }
        QVERIFY(!w_->document().changed());
        // the bounds themselves are taken
        for (const QString &typed : {L("2,00"), L("1,00")}) {
            typeIntoBox(exponent, typed);
            QTest::keyClick(exponent, Qt::Key_Tab);
            QCOMPARE(exponent->text(), typed);
        }

        typeIntoBox(exponent, L("1,25"));
        QTest::keyClick(exponent, Qt::Key_Tab);
        QCOMPARE(exponent->text(), L("1,25"));
        QVERIFY(w_->document().changed());

        // exported with the category, and brought back by the import into a
        // category opened afresh (whose own exponent is still 1,30)
        QList<ModalSeen> told;
        answerFileDialog(QStringLiteral("Πάνελ n"), {kOkText}, &told);
        click("CmdExportToXL");
        QTRY_VERIFY(!told.isEmpty() && told[0].seen);
        QVERIFY(fs::exists(exchange() / "Πάνελ n.xlsx"));
        QVERIFY(w_->document().open(kPanel));
        QTRY_COMPARE(exponent->text(), L("1,30"));
        answerFileDialog(QStringLiteral("Πάνελ n.xlsx"));
        click("CmdImportFromXL");
        QTRY_COMPARE(exponent->text(), L("1,25"));
        QVERIFY(w_->document().changed());
        // saved as a category of its own: the exponent beside it, by its file
        QVERIFY(w_->document().writeWorkCopy());
        QVERIFY(w_->document().commit("Πάνελ 125.ths"));
        QCOMPARE(CategoryExponent(folder(), "Πάνελ 125.ths"), 1.25);
        QCOMPARE(CategoryExponent(folder(), kPanel), 1.30);
        QCOMPARE(Bytes(original), before);
    }

    // A damaged side file of the exponents is told when the editor shows, and
    // the next save of an exponent keeps the values it still holds.
    void aDamagedExponentsFileIsToldAndItsValuesKept() {
        ModalSeen told;
        answerNextBox(kOkText, &told);
        seedAndOpen("TERVAN EXPONENTS 1\n1.2\tother.ths\nbroken\n");
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(QLatin1String(kCategoryExponentsFile)), qPrintable(told.text));
        QVERIFY(w_->document().open(kPanel));
        auto *exponent = child<QLineEdit>(w_.get(), QStringLiteral("TxtExponent"));
        QVERIFY(exponent);
        typeIntoBox(exponent, L("1,40"));
        QTest::keyClick(exponent, Qt::Key_Tab);
        QVERIFY(w_->document().writeWorkCopy());
        QVERIFY(w_->document().commit(kPanel));
        QCOMPARE(CategoryExponent(folder(), kPanel), 1.40);
        QCOMPARE(CategoryExponent(folder(), "other.ths"), 1.20);
    }

    void anEmptyGridExportsNothing() {
        seedAndOpen();
        click("CmdExportToXL");
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!fs::exists(exchange()) || fs::is_empty(exchange()));
    }
};

QTEST_MAIN(TstSomaTypeMakerXL)
#include "tst_somatypemaker_xl.moc"
