// The boiler-room window over a program folder of its own: the equipment
// grid, the network table, the picture, the page choice and the printed
// pages (on the recording surface and to PDF), the keys and the about box.
#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

#include "boilerroom/boilerpages.h"
#include "boilerroom/boilerprint.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/frmzudadiz.h"
#include "boilerroom/picturename.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QStringList kValues = {"45.000",
                             "60.000",
                             "6,67",
                             "2,8",
                             "3,3",
                             "208,02",
                             "70,0",
                             "0,02280",
                             "0,7",
                             "1,4",
                             "16,3",
                             "18",
                             "1,31",
                             "3/4 inch  - 2.2 bar",
                             "22 x 22 cm / Φ250 mm",
                             "1,00 m x 2,00 m x 1,00 m"};
const QString kSubject = QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12");

BoilerRoomInputs Inputs() {
    BoilerRoomInputs in;
    in.LoadText = "45.000,00";
    in.CirculatorFlow = 2.5f;
    in.CirculatorHead = 3000;
    in.MeanWaterTemp = 70;
    in.LevelCount = 2;
    in.BoilerLevel = 1;
    in.PumpSide = "Go";
    in.StudyTitle = kSubject.toStdString();
    in.DesignerName = "  ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ  ";
    return in;
}

// Every file of a folder with its bytes.
std::map<fs::path, QByteArray> Snapshot(const fs::path &folder) {
    std::map<fs::path, QByteArray> files;
    for (const auto &e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        QFile f(QString::fromStdString(e.path().string()));
        f.open(QIODevice::ReadOnly);
        files[e.path()] = f.readAll();
    }
    return files;
}

// Runs `handler` on the next modal window titled `title` (up to 5 s).
void onModalTitled(const QString &title, std::function<void(QWidget *)> handler, int tries = 500) {
    QTimer::singleShot(10, [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->windowTitle() == title) {
            handler(w);
            return;
        }
        if (tries > 0)
            onModalTitled(title, handler, tries - 1);
    });
}

class ManualCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TstBoilerRoom : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QTemporaryDir out_;
    fs::path folder_;
    BoilerRoomState state_;

    // A calculated study of two levels with the boiler on level 1.
    void writeStudy() {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "GFX");
        WriteSheetsWater(folder_, {30.5f, 19.5f});
        WriteStatist(folder_, {{20, 50}, {20, 50}}); // the last record counts as much as the first
        std::vector<FloorRecord> s;
        s.push_back(Section(1, "ANT/1  ", 3.5f, 1234.5f, 0.456f, "DN 20", 12.345f, 987.654f));
        FloorRecord body = Section(2, "  1/2  ", 0.01f, 600, 0.31f, "DN 15", 1.0f, -25.5f);
        body.LevelBody = 1;
        body.LevelLoad = 12345.678f;
        s.push_back(body);
        s.push_back(Section(3, "  2/ANT", 3.5f, 1234.5f, 0.456f, "DN 20", 12.0f, 0));
        WriteSections(folder_ / kEdgeFinalFile, s);
        for (const std::string &name : AllImageNames())
            fs::copy_file(fs::path(TERVAN_SEED_DIR) / "GFX" / (name + ".jpg"),
                          folder_ / "GFX" / (name + ".jpg"));
    }

    // Runs the page dialog on the next print command: `choose` picks the
    // option (nullptr: as it opens) and `confirm` the key or button.
    void onPageDialog(const char *option, const std::function<void(QWidget *)> &confirm) {
        onNextModal([=](QWidget *w) {
            if (w->objectName() != QLatin1String("FrmPrintPages")) {
                QFAIL("the page dialog did not open");
                return;
            }
            if (option) {
                MODAL_CHILD(o, w, QRadioButton, QLatin1String(option));
                o->setChecked(true);
            }
            confirm(w);
        });
    }

private slots:
    void initTestCase() {
        SetWaitScaleForTest(0);
        QVERIFY(tmp_.isValid() && out_.isValid());
        folder_ = fs::path(tmp_.path().toStdString()) / "program";
    }

    void init() {
        writeStudy();
        state_.Reset();
    }

    void seedPicturesLoad() {
        const auto names = AllImageNames();
        QCOMPARE(names.size(), size_t(66));
        for (const std::string &name : names) {
            const QString path =
                QString::fromStdString((fs::path(TERVAN_SEED_DIR) / "GFX" / (name + ".jpg")).string());
            const QImage img(path);
            QVERIFY2(!img.isNull(), qPrintable(path));
            QVERIFY2(QFileInfo(path).size() < 20000, qPrintable(path));
        }
    }

    void showsEquipmentSectionsAndPicture() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(man, &w, QLabel, "LblStudyMan");
        CHILD(thema, &w, QLabel, "LblThema");
        CHILD(grid3, &w, SpreadGrid, "fpSpread3");
        CHILD(grid2, &w, SpreadGrid, "fpSpread2");
        CHILD(img, &w, QLabel, "NetImg");
        QCOMPARE(w.windowTitle(), QStringLiteral("ΤΕΧΝΙΚΑ ΧΑΡΑΚΤΗΡΙΣΤΙΚΑ ΛΕΒΗΤΟΣΤΑΣΙΟΥ ΚΑΙ ΣΩΛΗΝΟΔΙΚΤΥΟΥ"));
        QCOMPARE(man->text(), QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"));
        QCOMPARE(thema->text(), kSubject);
        QCOMPARE(grid3->maxRows(), 16);
        for (int r = 1; r <= 16; ++r)
            QCOMPARE(grid3->text(r, 2), kValues[r - 1]);
        QCOMPARE(grid3->text(1, 1),
                 QStringLiteral(".................ΣΥΝΟΛΙΚΗ ΑΠΑΙΤΟΥΜΕΝΗ ΑΠΟΔΟΣΗ, [Kcal/h] "));
        QCOMPARE(grid3->text(16, 1),
                 QStringLiteral(".....................................ΔΙΑΣΤΑΣΕΙΣ ΔΕΞΑΜΕΝΗΣ ΚΑΥΣΙΜΟΥ "));

        QCOMPARE(grid2->maxRows(), 20);
        const QStringList row1 = {
            "1", "ANT", "/", "1", "3,50", "", "", "1234,50", "0,46", "DN 20          ", "12,35", "987,65"};
        const QStringList row2 = {"2",        "1",     "/",      "2",    "0,01",
                                  "12345,68", "ΝΑΙ",   "600,00", "0,31", "DN 15          ",
                                  "1,00",     "-25,50"};
        for (int c = 1; c <= 12; ++c) {
            QCOMPARE(grid2->text(1, c), row1[c - 1]);
            QCOMPARE(grid2->text(2, c), row2[c - 1]);
            QCOMPARE(grid2->text(4, c), QString());
        }
        QCOMPARE(grid2->text(3, 4), QStringLiteral("ANT"));
        QVERIFY(grid2->isLocked(1, 5)); // read-only
        QVERIFY(!img->pixmap().isNull());
        QCOMPARE(img->pixmap().toImage().size(),
                 QImage(QString::fromStdString((folder_ / "GFX/Unar2_1G.jpg").string())).size());

        // reopening gives the same contents
        BoilerRoomDocument again(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w2(again);
        CHILD(grid3b, &w2, SpreadGrid, "fpSpread3");
        CHILD(grid2b, &w2, SpreadGrid, "fpSpread2");
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 12; ++c)
                QCOMPARE(grid2b->text(r, c), grid2->text(r, c));
        for (int r = 1; r <= 16; ++r)
            QCOMPARE(grid3b->text(r, 2), grid3->text(r, 2));
    }

    void missingPipeResultsAndPicture() {
        fs::remove(folder_ / kStatistFile);
        fs::remove_all(folder_ / "GFX");
        const auto before = Snapshot(folder_);
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        ModalSeen seen;
        answerNextModal(kOkText, &seen);
        w.show();
        QTRY_VERIFY(seen.seen);
        QVERIFY(seen.text.contains(QStringLiteral("ΛΕΙΠΟΥΝ ΤΑ ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΩΝ ΣΩΛΗΝΩΣΕΩΝ")));
        CHILD(grid3, &w, SpreadGrid, "fpSpread3");
        CHILD(img, &w, QLabel, "NetImg");
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(grid3->text(r, 2), kValues[r - 1]);
        for (int r = 6; r <= 16; ++r)
            QCOMPARE(grid3->text(r, 2), QString());
        QVERIFY(img->pixmap().isNull());
        // the equipment page: the two extra lines carry no value
        const BoilerPrintout out = doc.printout();
        QCOMPARE(out.equipmentLines[8], QStringLiteral("...............ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : "));
        QVERIFY(Snapshot(folder_) == before);
        QVERIFY(!fs::exists(folder_ / kStatistFile));
    }

    // A work file that cannot be read (here a link to itself) or holds no
    // number is named in one box; the rows it fills stay empty and the
    // window goes on.
    void unreadableWorkFileIsNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("damage"); // a NaN in place of a value, else unreadable
        QTest::addColumn<bool>("sectionsEmpty");
        QTest::newRow("statist") << QString(kStatistFile) << false << false;
        QTest::newRow("sheets") << QString(kSheetsFile) << false << false;
        QTest::newRow("sections") << QString(kEdgeFinalFile) << false << true;
        QTest::newRow("nan diameter") << QString(kStatistFile) << true << false;
    }
    void unreadableWorkFileIsNamed() {
        QFETCH(QString, file);
        QFETCH(bool, damage);
        QFETCH(bool, sectionsEmpty);
        const fs::path path = folder_ / file.toStdString();
        if (damage) {
            WriteStatist(folder_, {{20, 50}, {std::nanf(""), 50}});
        } else {
            fs::remove(path);
            fs::create_symlink(path.filename(), path);
        }
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        ModalSeen seen;
        answerNextModal(kOkText, &seen);
        w.show();
        QTRY_VERIFY(seen.seen);
        QVERIFY2(seen.text.contains(QStringLiteral("«%1»").arg(file)), qPrintable(seen.text));
        CHILD(grid3, &w, SpreadGrid, "fpSpread3");
        CHILD(grid2, &w, SpreadGrid, "fpSpread2");
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(grid3->text(r, 2), kValues[r - 1]);
        for (int r = 6; r <= 16; ++r)
            QCOMPARE(grid3->text(r, 2), sectionsEmpty ? kValues[r - 1] : QString());
        QCOMPARE(grid2->text(1, 2), QStringLiteral("ANT"));
        QCOMPARE(grid2->text(1, 5), sectionsEmpty ? QString() : QStringLiteral("3,50"));
        for (int r = 1; r <= 16; ++r)
            QVERIFY(!grid3->text(r, 2).contains(QStringLiteral("nan")));
        CHILD(exit, &w, QPushButton, "CmdExit");
        QTest::mouseClick(exit, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void pagesOnTheRecordingSurface() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        doc.load();
        const BoilerPrintout out = doc.printout();
        const QFont font = BoilerPageFont();

        RecordingSurface eq;
        DrawBoilerPage(eq, BoilerPage::Equipment, out);
        QCOMPARE(eq.lines.size(), size_t(6));
        QCOMPARE(eq.lines[0].from, QPointF(1400, 1000));
        QCOMPARE(eq.lines[5].to, QPointF(10600, 2400));
        QCOMPARE(eq.items.size(), size_t(20));
        for (int i : {0, 1}) {
            const auto &item = eq.items[size_t(i)];
            QCOMPARE(item.place.top(), i == 0 ? 1300.0 : 1950.0);
            QVERIFY(qAbs(item.place.left() + eq.textWidth(item.text, font) / 2 - 11906 / 2.0) < 1);
        }
        QCOMPARE(eq.items[0].text, QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"));
        QCOMPARE(eq.items[1].text, kSubject);
        const double step = eq.lineHeight(font) + 300;
        for (int i = 0; i < 18; ++i) {
            const auto &item = eq.items[size_t(i + 2)];
            QCOMPARE(item.place.left(), 1600.0);
            QVERIFY(qAbs(item.place.top() - (2900 + i * step)) < 0.01);
        }
        QVERIFY(eq.items[2].text.endsWith(QStringLiteral(" : 45.000")));
        QVERIFY(eq.items[9].text.endsWith(QStringLiteral(" : 0,02280"))); // row 8
        QVERIFY(
            eq.items[10].text.startsWith(QStringLiteral("...............ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : 4,74")));
        QVERIFY(eq.items[13].text.startsWith(
            QStringLiteral("...............ΣΥΝΤΕΛΕΣΤΗΣ ΠΙΕΣΗΣ (ΚΑΘΑΡΟΣ ΑΡΙΘΜΟΣ) : 0,29")));
        QVERIFY(eq.items[14].text.endsWith(QStringLiteral(" : 16,3"))); // row 11

        RecordingSurface sketch;
        DrawBoilerPage(sketch, BoilerPage::Sketch, out);
        QCOMPARE(sketch.lines.size(), size_t(6));
        QCOMPARE(sketch.items.size(), size_t(3));
        QCOMPARE(sketch.items[2].text, QStringLiteral("ΣΧΗΜΑΤΙΚΗ ΔΙΑΤΑΞΗ DODIDIRUR ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ"));
        QCOMPARE(sketch.items[2].place.top(), 2600.0);
        QCOMPARE(sketch.pictures.size(), size_t(1));
        QCOMPARE(sketch.pictures[0].place, QRectF(3300, 3000, 7000, 12000));
        // at least 300 dots per inch of the page, both ways
        QVERIFY(sketch.pictures[0].size.width() >= 7000 / 1440.0 * 300);
        QVERIFY(sketch.pictures[0].size.height() >= 12000 / 1440.0 * 300);
        // without a picture the page prints without one
        BoilerPrintout none = out;
        none.picture = QImage();
        RecordingSurface bare;
        DrawBoilerPage(bare, BoilerPage::Sketch, none);
        QVERIFY(bare.pictures.empty());
        QCOMPARE(bare.items.size(), size_t(3));

        RecordingSurface net;
        DrawBoilerPage(net, BoilerPage::Network, out);
        const QStringList texts = net.texts(1);
        const QString designerLine = QStringLiteral("Μελετητής : ") + Q(Inputs().DesignerName);
        QCOMPARE(texts[0], QString((168 - designerLine.size()) / 2, QLatin1Char(' ')) + designerLine);
        QCOMPARE(texts[2], QString((160 - kSubject.size()) / 2, QLatin1Char(' ')) + kSubject);
        QVERIFY(texts.contains(QStringLiteral("ANT")));
        QVERIFY(texts.contains(QStringLiteral("-25,50")));
        QVERIFY(texts.contains(QStringLiteral("ΝΑΙ")));
        QVERIFY(!texts.contains(QStringLiteral("4"))); // no row headings: rows 4 to 20 are empty
        QCOMPARE(net.lines.size(), size_t(0));
        QCOMPARE(BoilerPageSheets(BoilerPage::Network, out), 1);

        // a long network runs on to further sheets, every row once
        BoilerPrintout longer = out;
        longer.sections.resize(90);
        for (size_t r = 0; r < 90; ++r)
            longer.sections[r][0] = QStringLiteral("S%1").arg(r + 1).toStdString();
        const int sheets = BoilerPageSheets(BoilerPage::Network, longer);
        QVERIFY(sheets >= 2);
        RecordingSurface all;
        for (int n = 1; n <= sheets; ++n) {
            all.page = n;
            DrawBoilerPage(all, BoilerPage::Network, longer, n);
        }
        QStringList printed;
        for (const auto &item : all.items)
            if (item.text.startsWith(QLatin1Char('S')) && item.text.size() <= 3)
                printed << item.text;
        QCOMPARE(printed.size(), 90);
        QCOMPARE(printed.last(), QStringLiteral("S90"));
        QVERIFY(all.texts(sheets).contains(QStringLiteral("S90")));
    }

    void printsEachPageToPdf() {
        const auto before = Snapshot(folder_);
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(print, &w, QPushButton, "CmdPrint");
        struct Case {
            const char *option;
            QStringList expected;
        } cases[] = {
            {"SSOpt1",
             {QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"), kSubject,
              QStringLiteral("ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : 4,74"), QStringLiteral("ΣΥΝΤΕΛΕΣΤΗΣ ΠΙΕΣΗΣ"),
              QStringLiteral("ΔΙΑΣΤΑΣΕΙΣ ΚΑΠΝΟΔΟΧΟΥ : 22 x 22 cm / Φ250 mm"),
              QStringLiteral("ΒΑΛΒΙΔΑ ΑΣΦΑΛΕΙΑΣ : 3/4 inch - 2.2 bar")}},
            {"SSOpt2", {QStringLiteral("ΣΧΗΜΑΤΙΚΗ ΔΙΑΤΑΞΗ DODIDIRUR ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ"), kSubject}},
            {"SSOpt3",
             {QStringLiteral("Μελετητής :"), kSubject, QStringLiteral("ANT"), QStringLiteral("987,65"),
              QStringLiteral("-25,50"), QStringLiteral("ΝΑΙ"), QStringLiteral("12345,68")}},
        };
        int n = 0;
        for (const Case &c : cases) {
            const QString pdf = QDir(out_.path()).filePath(QStringLiteral("page%1.pdf").arg(++n));
            bool dialogSeen = false;
            onPageDialog(c.option, [&](QWidget *d) {
                PrintToPdf(pdf, &dialogSeen);
                QTest::keyClick(d, Qt::Key_Return);
            });
            print->click();
            QTRY_VERIFY(dialogSeen);
            QTRY_VERIFY(QFileInfo::exists(pdf));
            QString text = PdfText(pdf);
            text.replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
            for (const QString &e : c.expected)
                QVERIFY2(text.contains(QString(e).replace(QRegularExpression(QStringLiteral("[ ]+")),
                                                          QStringLiteral(" "))),
                         qPrintable(c.option + QStringLiteral(": ") + e));
            QVERIFY(!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3);
        }
        QVERIFY(Snapshot(folder_) == before);
    }

    void cancelAndEscPrintNothing() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(print, &w, QPushButton, "CmdPrint");
        int opened = 0;
        // the dialog opens on the equipment page every time; Cancel, then Esc
        onPageDialog(nullptr, [&](QWidget *d) {
            ++opened;
            MODAL_CHILD(first, d, QRadioButton, QStringLiteral("SSOpt1"));
            MODAL_CHILD(third, d, QRadioButton, QStringLiteral("SSOpt3"));
            MODAL_CHILD(exit, d, QPushButton, QStringLiteral("CmdExit"));
            QVERIFY(first->isChecked());
            QCOMPARE(
                childText(d, QStringLiteral("Label1")),
                QStringLiteral("Η Εκτύπωση θα γίνει στον \"τρέχοντα\" (Default) Εκτυπωτή του συστήματος"));
            third->setChecked(true);
            exit->click();
        });
        print->click();
        QTRY_COMPARE(opened, 1);
        QVERIFY(!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3);
        onPageDialog("SSOpt2", [&](QWidget *d) {
            ++opened;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        print->click();
        QTRY_COMPARE(opened, 2);
        QVERIFY(!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3);
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no printer was asked for
        onPageDialog(nullptr, [&](QWidget *d) {
            ++opened;
            QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("SSOpt1"))->isChecked());
            d->findChild<QPushButton *>(QStringLiteral("CmdExit"))->click();
        });
        print->click();
        QTRY_COMPARE(opened, 3);
    }

    void failingJobKeepsTheFlag() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(print, &w, QPushButton, "CmdPrint");
        // the PDF file's folder disappears once the file was chosen
        const QString gone = QDir(out_.path()).filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(gone));
        const QString pdf = QDir(gone).filePath(QStringLiteral("page.pdf"));
        bool dialogSeen = false;
        ModalSeen error;
        onPageDialog("SSOpt2", [&](QWidget *d) {
            PrintToPdf(pdf, &dialogSeen, [gone] { QDir(gone).removeRecursively(); });
            onModalTitled(QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "), [&](QWidget *box) {
                error.seen = true;
                error.title = box->windowTitle();
                if (auto *m = qobject_cast<QMessageBox *>(box))
                    error.text = m->text();
                static_cast<QDialog *>(box)->accept();
            });
            d->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        });
        print->click();
        QTRY_VERIFY(error.seen);
        QVERIFY(dialogSeen);
        QCOMPARE(error.title, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "));
        QVERIFY(error.text.contains(QStringLiteral("Κάποιο σοβαρό σφάλμα προέκυψε")));
        QVERIFY(!state_.PrintPage1 && state_.PrintPage2 && !state_.PrintPage3);
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void f1OpensTheManual() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(grid, &w, SpreadGrid, "fpSpread2");
        ManualCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        grid->setFocus();
        grid->setActiveCell(2, 3);
        QTest::keyClick(grid, Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(catcher.urls[0].toLocalFile().endsWith(QStringLiteral("TH.pdf")));
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(grid->activeCol(), 3);
        QVERIFY(!grid->isEditing());
        // other keys have no effect of the window's own: Esc does not close it
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        CHILD(exit, &w, QPushButton, "CmdExit");
        exit->click();
        QVERIFY(!w.isVisible());
    }

    // last: a double-click that opens nothing leaves its answer armed a while
    void doubleClickOpensAboutOnBackgroundOnly() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CHILD(label, &w, QLabel, "LblThema");
        CHILD(grid, &w, SpreadGrid, "fpSpread3");
        QCOMPARE(ModalOpenedByDoubleClick(&w, FreePoint(&w)), QStringLiteral("FrmVers"));
        QCOMPARE(ModalOpenedByDoubleClick(label, QPoint(5, 5)), QString());
        QCOMPARE(ModalOpenedByDoubleClick(grid->viewport(), QPoint(5, 5)), QString());
    }
};

QTEST_MAIN(TstBoilerRoom)
#include "tst_boilerroom.moc"
