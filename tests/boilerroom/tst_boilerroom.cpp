// The boiler-room window over a program folder of its own: the equipment
// grid, the network table, the picture, the page choice and the printed
// pages (on the recording surface and to PDF), the keys and the about box.
#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QPdfWriter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

#include "boilerroom/boilerpages.h"
#include "boilerroom/boilerprint.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/frmzudadiz.h"
#include "boilerroom/frmprintpages.h"
#include <QPainter>
#include "boilerroom/picturename.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/support/closedcells.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QStringList kValues = [] {
    QStringList values;
    for (const std::string &text : kTwoLevelEquipmentTexts)
        values << QString::fromStdString(text);
    return values;
}();
const QString kSubject = QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12");

BoilerRoomInputs Inputs() {
    return TwoLevelInputs(kSubject.toStdString(), "  ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ  ");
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

// The smallest rectangle holding every pixel `isInk` takes (JPEG noise
// aside, everything not near white is ink).
QRect InkBox(
    const QImage &img, const std::function<bool(QRgb)> &isInk = [](QRgb c) { return qGray(c) < 200; }) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isInk(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The width a text takes when drawn: its advance, or further where its last
// letter overhangs it (italics).
double InkWidth(const QFontMetricsF &fm, const QString &text) {
    return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right());
}

constexpr int kDpi = 200;

// A page drawn as on a printer of kDpi dots an inch.
QImage RenderPage(BoilerPage page, const BoilerPrintout &out) {
    QImage img(qRound(11906 / 1440.0 * kDpi), qRound(16838 / 1440.0 * kDpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(kDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kDpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    PainterSurface surface(p);
    DrawBoilerPage(surface, page, out);
    p.end();
    return img;
}

// A printer surface that also keeps every text with its box and font, and
// measures ink widths (italic overhang included) on its device, in twips.
class MeasuringSurface : public PainterSurface {
public:
    struct Item {
        QRectF place;
        QString text;
        QFont font;
    };
    explicit MeasuringSurface(QPainter &p) : PainterSurface(p), painter_(p) {}
    std::vector<Item> items;
    void text(const QRectF &twips, const QString &text, const QFont &font, int alignment) override {
        items.push_back(Item{twips, text, font});
        PainterSurface::text(twips, text, font, alignment);
    }
    double inkWidth(const QString &text, const QFont &font) const {
        const QFontMetricsF fm(font, painter_.device());
        return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right()) * 1440.0 /
               painter_.device()->logicalDpiX();
    }

private:
    QPainter &painter_;
};

// A printer surface whose printer reports unprintable edges of its own.
class EdgedSurface : public PainterSurface {
public:
    EdgedSurface(QPainter &p, const QMarginsF &edges) : PainterSurface(p), edges_(edges) {}
    QMarginsF unprintableMargins() const override { return edges_; }

private:
    QMarginsF edges_;
};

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

    // Nothing of a drawing touches the picture's edges: the boiler on the
    // roof, its pump and the level numbers stand clear of the border.
    void seedPicturesKeepAMargin() {
        for (const std::string &name : AllImageNames()) {
            const QString path =
                QString::fromStdString((fs::path(TERVAN_SEED_DIR) / "GFX" / (name + ".jpg")).string());
            const QImage img = QImage(path).convertToFormat(QImage::Format_RGB32);
            QVERIFY2(!img.isNull(), qPrintable(path));
            const QRect ink = InkBox(img);
            QVERIFY2(!ink.isEmpty(), qPrintable(path));
            const QMargins margin(ink.left(), ink.top(), img.width() - 1 - ink.right(),
                                  img.height() - 1 - ink.bottom());
            QVERIFY2(margin.left() >= 3 && margin.top() >= 3 && margin.right() >= 3 && margin.bottom() >= 3,
                     qPrintable(QStringLiteral("%1: ink from (%2, %3) to (%4, %5) in %6 x %7")
                                    .arg(path)
                                    .arg(ink.left())
                                    .arg(ink.top())
                                    .arg(ink.right())
                                    .arg(ink.bottom())
                                    .arg(img.width())
                                    .arg(img.height())));
            // the boiler (its orange body) is drawn whole, with the pump next to it
            const QRect boiler = InkBox(img, [](QRgb c) {
                return qRed(c) > 200 && qGreen(c) > 170 && qGreen(c) < 240 && qBlue(c) < 170;
            });
            QVERIFY2(boiler.width() >= 25 && boiler.height() >= 20, qPrintable(path));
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

    // On a screen tall enough the equipment grid shows its 16 rows whole and
    // every control stays inside the window; on the smallest screen the
    // window keeps its size and the grid scrolls.
    void allEquipmentRowsOnATallScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("all");
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << true;
        QTest::newRow("1024 x 768") << QSize(1024, 768) << false;
    }
    void allEquipmentRowsOnATallScreen() {
        QFETCH(QSize, screen);
        QFETCH(bool, all);
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        SetScreenPixelsForTest(screen);
        FrmZudadiz_NewShort w(doc);
        SetScreenPixelsForTest(QSize());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CHILD(grid3, &w, SpreadGrid, "fpSpread3");
        const QRect last = grid3->visualRect(grid3->model()->index(kEquipmentRows - 1, 1));
        QCOMPARE(!last.isEmpty() && last.bottom() < grid3->viewport()->height(), all);
        for (QWidget *c : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(w.rect().contains(c->geometry()), qPrintable(c->objectName()));
        if (all) {
            QVERIFY(w.height() + 80 <= screen.height());
            CHILD(grid2, &w, SpreadGrid, "fpSpread2");
            QVERIFY(grid3->geometry().bottom() < grid2->geometry().top());
        } else {
            QCOMPARE(w.size(), TwipsRect(0, 0, 11385, 10470).size());
        }
    }

    // A load beyond a float (a damaged file summed into it) is named in the
    // same box; the rows sized on it stay empty, never «inf».
    void damagedLoadIsNamed_data() {
        QTest::addColumn<QString>("loadFile"); // what the network names as its source
        QTest::addColumn<QString>("named");
        QTest::newRow("sheets") << QString(kSheetsFile) << QString(kSheetsFile);
        QTest::newRow("source not given: the section file") << QString() << QString(kEdgeFinalFile);
    }
    void damagedLoadIsNamed() {
        QFETCH(QString, loadFile);
        QFETCH(QString, named);
        BoilerRoomInputs in = Inputs();
        in.LoadText = "1.000.000.000.000.000.000.000.000.000.000.000.000.000,00";
        in.LoadFile = loadFile.toStdString();
        BoilerRoomDocument doc(in, state_, folder_);
        FrmZudadiz_NewShort w(doc);
        ModalSeen seen;
        answerNextModal(kOkText, &seen);
        w.show();
        QTRY_VERIFY(seen.seen);
        QVERIFY2(seen.text.contains(QStringLiteral("«%1»").arg(named)), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QStringLiteral("φορτίο")), qPrintable(seen.text));
        CHILD(grid3, &w, SpreadGrid, "fpSpread3");
        for (int r = 1; r <= 16; ++r)
            QCOMPARE(grid3->text(r, 2), r == 4 || r == 5 ? kValues[r - 1] : QString());
        CHILD(grid2, &w, SpreadGrid, "fpSpread2");
        QCOMPARE(grid2->text(1, 5), QStringLiteral("3,50")); // the section file itself is whole
        for (const QString &line : doc.printout().equipmentLines)
            QVERIFY2(!line.contains(QStringLiteral("inf"), Qt::CaseInsensitive), qPrintable(line));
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
            QVERIFY(qAbs(item.place.center().x() - 11906 / 2.0) < 1);
            QVERIFY(item.place.width() > eq.textWidth(item.text, font) + 200);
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
        QCOMPARE(sketch.items[2].text, QStringLiteral("ΣΧΗΜΑΤΙΚΗ ΔΙΑΤΑΞΗ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ"));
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

    // The equipment and sketch pages drawn as a printer draws them, with the
    // page font in Arial's widths: no ink lies outside the frame, and the
    // centred titles are whole (as wide as the same text drawn free).  The
    // network page's texts stay inside their cells.
    void pagesStayInsideTheirFrames() {
        QCOMPARE(QFontInfo(BoilerPageFont()).family(), QStringLiteral("Liberation Sans"));
        BoilerRoomInputs large = Inputs();
        large.LoadText = "1.500.000,00";
        large.LevelCount = 6;
        large.BoilerLevel = -1;
        large.StudyTitle = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΕΠΙ ΤΗΣ ΛΕΩΦΟΡΟΥ ΒΑΣΙΛΙΣΣΗΣ ΣΟΦΙΑΣ 124";
        for (const BoilerRoomInputs &in : {Inputs(), large}) {
            BoilerRoomDocument doc(in, state_, folder_);
            doc.load();
            const BoilerPrintout out = doc.printout();
            for (BoilerPage page : {BoilerPage::Equipment, BoilerPage::Sketch}) {
                const QString name =
                    page == BoilerPage::Equipment ? QStringLiteral("equipment") : QStringLiteral("sketch");
                const QImage img = RenderPage(page, out);
                const double px = kDpi / 1440.0; // pixels per twip
                const QRect frame(QPoint(qFloor(1400 * px) - 2, qFloor(1000 * px) - 2),
                                  QPoint(qCeil(10600 * px) + 2, qCeil(15900 * px) + 2));
                const QRect ink = InkBox(img);
                QVERIFY2(frame.contains(ink),
                         qPrintable(QStringLiteral("%1 page: ink from (%2, %3) to (%4, %5) twips, the frame "
                                                   "runs from (1400, 1000) to (10600, 15900)")
                                        .arg(name)
                                        .arg(ink.left() / px, 0, 'f', 0)
                                        .arg(ink.top() / px, 0, 'f', 0)
                                        .arg(ink.right() / px, 0, 'f', 0)
                                        .arg(ink.bottom() / px, 0, 'f', 0)));
                // the titles: the same ink as the text drawn with nothing to cut it
                const QFont font = BoilerPageFont();
                QImage free(img.size(), QImage::Format_RGB32);
                free.fill(Qt::white);
                free.setDotsPerMeterX(img.dotsPerMeterX());
                free.setDotsPerMeterY(img.dotsPerMeterY());
                QPainter p(&free);
                p.setFont(font);
                p.setPen(Qt::black);
                QStringList titles{out.designerCaption.trimmed(), out.subjectCaption.trimmed()};
                QList<double> tops{kDesignerLineY, kSubjectLineY};
                if (page == BoilerPage::Sketch) {
                    titles << QString::fromUtf8(kSketchHeading);
                    tops << kSketchHeadingY;
                }
                const QFontMetricsF fm(font, &free);
                for (int t = 0; t < titles.size(); ++t) {
                    const double x = (free.width() - fm.horizontalAdvance(titles[t])) / 2;
                    p.drawText(QPointF(x, tops[t] * px + fm.ascent()), titles[t]);
                }
                p.end();
                for (int t = 0; t < titles.size(); ++t) {
                    const QRect band(qCeil(1400 * px) + 2, qCeil(tops[t] * px), qFloor(9200 * px) - 4,
                                     qCeil(fm.height()));
                    const QRect drawn = InkBox(img.copy(band));
                    const QRect whole = InkBox(free.copy(band));
                    QVERIFY2(
                        !whole.isEmpty() && qAbs(drawn.left() - whole.left()) <= 1 &&
                            qAbs(drawn.right() - whole.right()) <= 1,
                        qPrintable(QStringLiteral("%1 page, \"%2\": drawn from x %3 to %4 px, whole from "
                                                  "%5 to %6 px")
                                       .arg(name, titles[t])
                                       .arg(drawn.left())
                                       .arg(drawn.right())
                                       .arg(whole.left())
                                       .arg(whole.right())));
                }
            }

            // the network page, as a PDF of 1200 dots an inch measures it:
            // every line of a cell inside its cell, which leaves 30 twips on
            // either side of its text
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            QPdfWriter device(&pdf);
            device.setResolution(1200);
            device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter p(&device);
            MeasuringSurface net(p);
            DrawBoilerPage(net, BoilerPage::Network, out);
            p.end();
            QVERIFY(net.items.size() > 12);
            for (const auto &item : net.items) {
                if (item.place.left() < kNetworkLeft)
                    continue; // the header above the table
                // a heading line wraps between its words where it must
                const double room = item.place.width() - 60;
                int lines = 0;
                for (const QString &line : item.text.split(QLatin1Char('\n'))) {
                    QString current;
                    ++lines;
                    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                        QVERIFY2(net.inkWidth(word, item.font) <= room,
                                 qPrintable(QStringLiteral("\"%1\" needs %2 twips, its cell has %3")
                                                .arg(word)
                                                .arg(net.inkWidth(word, item.font) + 60)
                                                .arg(item.place.width())));
                        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                        if (!current.isEmpty() && net.inkWidth(longer, item.font) > room) {
                            ++lines;
                            current = word;
                        } else {
                            current = longer;
                        }
                    }
                }
                QVERIFY2(lines * net.lineHeight(item.font) <= item.place.height() + 1,
                         qPrintable(QStringLiteral("\"%1\" takes %2 lines").arg(item.text).arg(lines)));
            }
        }
    }

    // Every sheet of the network page keeps its ink 5 mm from each edge of
    // the paper, or as far as the printer reports it cannot print: a full
    // sheet of rows, and a designer and subject wider than the page.
    void networkPageInsideThePrintableArea_data() {
        QTest::addColumn<QMarginsF>("printer"); // its unprintable edges, twips
        QTest::newRow("prints to the edge") << QMarginsF();
        QTest::newRow("6 mm sides, 12.7 mm bottom") << QMarginsF(340, 340, 340, 720);
    }
    void networkPageInsideThePrintableArea() {
        QFETCH(QMarginsF, printer);
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        doc.load();
        BoilerPrintout out = doc.printout();
        out.designerName = QString(120, QChar(0x398)); // Θ
        out.studyTitle = QString(150, QLatin1Char('W'));
        out.sections.resize(120);
        for (size_t r = 0; r < out.sections.size(); ++r)
            for (size_t c = 0; c < out.sections[r].size(); ++c)
                out.sections[r][c] = c == 9 ? "DN 32 (1 1/4\")" : "-88888,88";
        const int sheets = BoilerPageSheets(BoilerPage::Network, out);
        QVERIFY(sheets >= 3);
        constexpr int dpi = 150;
        const double px = dpi / 1440.0;
        const QMarginsF edge(std::max(284.0, printer.left()), std::max(284.0, printer.top()),
                             std::max(284.0, printer.right()), std::max(284.0, printer.bottom()));
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            QImage img(qRound(11906 * px), qRound(16838 * px), QImage::Format_RGB32);
            img.setDotsPerMeterX(qRound(dpi / 0.0254));
            img.setDotsPerMeterY(qRound(dpi / 0.0254));
            img.fill(Qt::white);
            QPainter p(&img);
            EdgedSurface surface(p, printer);
            DrawBoilerPage(surface, BoilerPage::Network, out, sheet);
            p.end();
            const QRect ink = InkBox(img);
            // a frame on the edge itself may take the pixel it falls in
            const QRect inside(
                QPoint(qFloor(edge.left() * px), qFloor(edge.top() * px)),
                QPoint(qCeil(img.width() - edge.right() * px), qCeil(img.height() - edge.bottom() * px)));
            QVERIFY2(!ink.isEmpty() && inside.contains(ink),
                     qPrintable(QStringLiteral("sheet %1: ink from (%2, %3) to (%4, %5) twips, the printable "
                                               "area from (%6, %7) to (%8, %9)")
                                    .arg(sheet)
                                    .arg(ink.left() / px, 0, 'f', 0)
                                    .arg(ink.top() / px, 0, 'f', 0)
                                    .arg((ink.right() + 1) / px, 0, 'f', 0)
                                    .arg((ink.bottom() + 1) / px, 0, 'f', 0)
                                    .arg(edge.left())
                                    .arg(edge.top())
                                    .arg(11906 - edge.right())
                                    .arg(16838 - edge.bottom())));
        }
    }

    // A printer's own unprintable edges reach the pages through its layout.
    void printerEdgesAreRead() {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter device(&pdf);
        QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point,
                           QMarginsF(18, 9, 18, 36));
        layout.setMode(QPageLayout::FullPageMode);
        QVERIFY(device.setPageLayout(layout));
        QPainter p(&device);
        const QMarginsF edges = PainterSurface(p).unprintableMargins();
        p.end();
        QCOMPARE(edges, QMarginsF(360, 180, 360, 720));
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
            {"SSOpt2", {QStringLiteral("ΣΧΗΜΑΤΙΚΗ ΔΙΑΤΑΞΗ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ"), kSubject}},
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
            QVERIFY(!text.contains(QLatin1String("dodidirur"), Qt::CaseInsensitive)); // the program's name
            text.replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
            for (const QString &e : c.expected)
                QVERIFY2(text.contains(QString(e).replace(QRegularExpression(QStringLiteral("[ ]+")),
                                                          QStringLiteral(" "))),
                         qPrintable(c.option + QStringLiteral(": ") + e));
            QVERIFY(!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3);
        }
        QVERIFY(Snapshot(folder_) == before);
    }

    // The pump's page: offered only where the study chose a pump, printed
    // alone with its plot and its points in words.
    void pumpPageOnlyWithAChosenPump() {
        {
            BoilerRoomDocument doc(Inputs(), state_, folder_);
            QVERIFY(!doc.hasPump());
            FrmPrintPages d(state_, nullptr, doc.hasPump());
            QVERIFY(!d.findChild<QRadioButton *>(QStringLiteral("SSOpt4")));
        }
        BoilerRoomInputs in = Inputs();
        // H = 4 − 2Q² meets H = 1,28·(Q/0,8)² at its own point (1 m³/h, 2 m)
        in.PumpPlot = PumpPlotDataOf(
            Pump{"Δοκιμαστικός",
                 "Δ-1",
                 {PumpSpeed{"2", {{0, 4, 40}, {0.5, 3.5, 45}, {1, 2, 50}, {1.25, 0.875, 52}}}}},
            "2", SystemCurve{0.8, 1.28});
        BoilerRoomDocument doc(in, state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(print, &w, QPushButton, "CmdPrint");
        const QString pdf = QDir(out_.path()).filePath(QStringLiteral("pump.pdf"));
        bool dialogSeen = false;
        onPageDialog("SSOpt4", [&](QWidget *d) {
            PrintToPdf(pdf, &dialogSeen);
            QTest::keyClick(d, Qt::Key_Return);
        });
        print->click();
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QCOMPARE(PdfPages(pdf), 1);
        if (qEnvironmentVariableIsSet("TERVAN_KEEP_PUMP_PAGE"))
            QFile::copy(pdf, qEnvironmentVariable("TERVAN_KEEP_PUMP_PAGE"));
        const QString text = PdfRawText(pdf);
        for (const QString &e :
             {QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"),
              QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΗΣ : Δοκιμαστικός (Δ-1) - ΤΑΧΥΤΗΤΑ 2"), QStringLiteral("Q (m³/h)"),
              QStringLiteral("H (m)"), QStringLiteral("Σημείο σχεδιασμού : Qd = 0,80 m³/h Hd = 1,28 m"),
              QStringLiteral("Σημείο λειτουργίας : Q = 1,00 m³/h H = 2,00 m (125,0 % του Qd)")})
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" in: ") + text));
        QVERIFY(!state_.PrintPage4);
        // the equipment page is still the one the dialog opens on
        onPageDialog(nullptr, [&](QWidget *d) {
            MODAL_CHILD(first, d, QRadioButton, "SSOpt1");
            QVERIFY(first->isChecked());
            MODAL_CHILD(exit, d, QPushButton, "CmdExit");
            exit->click();
        });
        print->click();
        QVERIFY(!doc.pageChosen());
    }

    // A study that balances its loops: the circulator's rows stay the
    // calculation's (2,5 m³/h and 3.000 mm with the margins: 2,8 and 3,3),
    // and two rows after them say so and give the duty with the valves
    // (3.500 mm: 3,85 m), in the window, on the equipment page and on the
    // pump's page.
    void dutyWithTheValves() {
        BoilerRoomInputs in = Inputs(); // Greek separators, whatever the locale
        in.Duty = PumpDesignDutyOf(in.CirculatorFlow, in.CirculatorHead, 3500.0);
        in.PumpPlot =
            PumpPlotDataOf(Pump{"Δοκιμαστικός", "", {PumpSpeed{"2", {{0, 6, {}}, {2, 5, {}}, {4, 2, {}}}}}},
                           "2", in.Duty->system());
        BoilerRoomDocument doc(in, state_, folder_);
        doc.load();
        FrmZudadiz_NewShort w(doc);
        w.show();
        CHILD(grid, &w, SpreadGrid, "fpSpread3");
        QCOMPARE(grid->maxRows(), kEquipmentRows + 2);
        QCOMPARE(grid->text(4, 2), QStringLiteral("2,8"));
        QCOMPARE(grid->text(5, 2), QStringLiteral("3,3"));
        // every row of the sixteen in its place, the duty with the valves after them
        QVERIFY(grid->text(6, 1).contains(QStringLiteral("ΠΕΡΙΕΚΤΙΚΟΤΗΤΑ")));
        QCOMPARE(grid->text(kEquipmentRows + 1, 1),
                 QStringLiteral("ΟΙ ΓΡΑΜΜΕΣ 4 ΚΑΙ 5: ΧΩΡΙΣ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ "));
        QCOMPARE(grid->text(kEquipmentRows + 2, 1),
                 QStringLiteral("ΜΕ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ, [m³/h × m Υ.Σ.] "));
        QCOMPARE(grid->text(kEquipmentRows + 2, 2), QStringLiteral("2,75 × 3,85"));

        const BoilerPrintout out = doc.printout();
        QCOMPARE(out.equipmentLines.size(), 20);
        QVERIFY(out.equipmentLines[4].endsWith(QStringLiteral(" : 3,3")));
        QCOMPARE(out.equipmentLines[18],
                 QStringLiteral("...............ΟΙ ΓΡΑΜΜΕΣ 4 ΚΑΙ 5: ΧΩΡΙΣ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ "));
        QCOMPARE(out.equipmentLines[19],
                 QStringLiteral("...............ΜΕ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ, [m³/h × m Υ.Σ.] : ") +
                     QStringLiteral("2,75 × 3,85"));
        RecordingSurface pump;
        DrawBoilerPage(pump, BoilerPage::Pump, out);
        QStringList texts;
        for (const auto &item : pump.items)
            texts << item.text;
        for (const QString &e :
             {QStringLiteral("Σημείο σχεδιασμού, με τις βάνες ρύθμισης : Q_d = 2,75 m³/h  H_d = 3,85 m"),
              QStringLiteral("Q = 2,8 m³/h, H = 3,3 m (χωρίς τις βάνες ρύθμισης)")})
            QVERIFY2(texts.contains(e), qPrintable(texts.join('\n')));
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
            MODAL_CHILD(first, d, QRadioButton, "SSOpt1");
            MODAL_CHILD(exit, d, QPushButton, "CmdExit");
            QVERIFY(first->isChecked());
            exit->click();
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
            MODAL_CHILD(ok, d, QPushButton, "CmdOK");
            ok->click();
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
        CHILD(exit, &w, QPushButton, "CmdExit");
        exit->click();
        QVERIFY(!w.isVisible());
    }

    // A keyboard user reaches both commands: Tab leaves each grid for the
    // next control, Shift+Tab comes back, Enter presses the focused button,
    // Esc leaves as the exit button does.
    // Its tables only show figures: no cell takes typing, so the print and
    // exit commands never meet a half-typed cell.
    void noCellOfItsTablesTakesTyping() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (const char *name : {"fpSpread3", "fpSpread2"}) {
            CHILD(grid, &w, SpreadGrid, name);
            grid->setFocus(Qt::OtherFocusReason);
            const QString typed = CellTypedInto(grid, 3);
            QVERIFY2(typed.isEmpty(), qPrintable(typed));
        }
        QVERIFY(w.isVisible());
    }

    void keyboardWalksToTheCommands() {
        BoilerRoomDocument doc(Inputs(), state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        CHILD(grid2, &w, SpreadGrid, "fpSpread2");
        auto focusName = [] {
            QWidget *f = QApplication::focusWidget();
            return f ? f->objectName() : QStringLiteral("(none)");
        };
        QCOMPARE(focusName(), QStringLiteral("fpSpread3"));
        const QStringList forward = {"CmdPrint", "CmdExit", "fpSpread2", "fpSpread3"};
        for (const QString &next : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), next);
        }
        const QStringList back = {"fpSpread2", "CmdExit", "CmdPrint", "fpSpread3"};
        for (const QString &previous : back) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focusName(), previous);
        }
        // Tab from a cell inside the table leaves the cursor where it stood
        grid2->setFocus();
        grid2->setActiveCell(2, 3);
        QTest::keyClick(grid2, Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("fpSpread3"));
        QCOMPARE(grid2->activeRow(), 2);
        QCOMPARE(grid2->activeCol(), 3);

        // Enter on the print button opens the page choice; in it Tab reaches
        // its two buttons and Esc cancels
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("CmdPrint"));
        QStringList dialogWalk;
        bool opened = false;
        onNextModal([&](QWidget *d) {
            opened = true;
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitForWindowActive(d) || !d->focusWidget())
                return closeModal(d);
            for (int i = 0; i < 2; ++i) {
                QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
                dialogWalk << d->focusWidget()->objectName();
            }
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(opened);
        QCOMPARE(dialogWalk, QStringList({"CmdOK", "CmdExit"}));
        QVERIFY(!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3);
        QVERIFY(w.isVisible());

        // Esc, from a grid, closes the window
        grid2->setFocus();
        QTest::keyClick(grid2, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Every caption of the equipment grid shows its words and its unit whole,
    // and every value shows whole: the full stops before a caption are
    // leaders and may give way at the left.  A small and a large building.
    void equipmentTextsFitTheirCells_data() {
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("boilerLevel");
        QTest::newRow("two levels") << QStringLiteral("45.000,00") << 2 << 1;
        QTest::newRow("six levels, 1.5 Mcal/h, boiler below") << QStringLiteral("1.500.000,00") << 6 << -1;
    }

    void equipmentTextsFitTheirCells() {
        QFETCH(QString, load);
        QFETCH(int, levels);
        QFETCH(int, boilerLevel);
        BoilerRoomInputs in = Inputs();
        in.LoadText = load.toStdString();
        in.LevelCount = static_cast<std::int16_t>(levels);
        in.BoilerLevel = static_cast<std::int16_t>(boilerLevel);
        in.CirculatorFlow = 150;
        in.CirculatorHead = 12000;
        BoilerRoomDocument doc(in, state_, folder_);
        FrmZudadiz_NewShort w(doc);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CHILD(grid, &w, SpreadGrid, "fpSpread3");
        QVERIFY(!grid->text(16, 2).isEmpty());
        const QFontMetricsF fm(grid->font());
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int gridLine = grid->showGrid() ? 1 : 0;
        for (int c = 1; c <= 2; ++c) {
            const int x = grid->columnViewportPosition(c - 1);
            QVERIFY2(x >= 0 && x + grid->columnWidth(c - 1) <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("column %1 runs out of the grid").arg(c)));
        }
        for (int r = 1; r <= 16; ++r) {
            for (int c = 1; c <= 2; ++c) {
                const QString text = grid->text(r, c);
                const double room = grid->columnWidth(c - 1) - gridLine - 2 * margin;
                // the words and the unit (a caption without its leaders)
                const qsizetype words = c == 1 ? text.indexOf(QRegularExpression(QStringLiteral("[^.]"))) : 0;
                const QString needed = text.mid(words);
                QVERIFY2(InkWidth(fm, needed) <= room,
                         qPrintable(QStringLiteral("row %1 column %2: \"%3\" needs %4 px, the cell has %5")
                                        .arg(r)
                                        .arg(c)
                                        .arg(needed)
                                        .arg(InkWidth(fm, needed))
                                        .arg(room)));
                if (InkWidth(fm, text) > room) {
                    // the leaders give way at the left: drawn flush right, never elided
                    const QTableWidgetItem *it = grid->item(r - 1, c - 1);
                    QVERIFY(it && (it->textAlignment() & Qt::AlignRight));
                    QCOMPARE(grid->textElideMode(), Qt::ElideNone);
                }
            }
        }
    }

    // The page choice's options, notice and buttons show their whole text.
    void pageChoiceTextsFit_data() {
        QTest::addColumn<bool>("withPump");
        QTest::newRow("three pages") << false;
        QTest::newRow("the pump's page too") << true;
    }
    void pageChoiceTextsFit() {
        QFETCH(bool, withPump);
        FrmPrintPages d(state_, nullptr, withPump);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const char *name : {"SSOpt1", "SSOpt2", "SSOpt3", "SSOpt4"}) {
            if (!withPump && QLatin1String(name) == QLatin1String("SSOpt4"))
                continue;
            CHILD(option, &d, QRadioButton, name);
            QStyleOptionButton opt;
            opt.initFrom(option);
            opt.text = option->text();
            const QRect room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option);
            const double needed = InkWidth(QFontMetricsF(option->font()), option->text());
            QVERIFY2(
                needed <= room.width() && room.right() < option->width(),
                qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(name).arg(needed).arg(room.width())));
            QVERIFY(option->geometry().right() < d.width());
        }
        for (const char *name : {"Label1"}) {
            CHILD(label, &d, QLabel, name);
            const double needed = InkWidth(QFontMetricsF(label->font()), label->text());
            QVERIFY2(needed <= label->contentsRect().width(), name);
        }
        for (const char *name : {"CmdOK", "CmdExit"}) {
            CHILD(button, &d, QPushButton, name);
            QVERIFY2(InkWidth(QFontMetricsF(button->font()), button->text()) + 8 <= button->width(), name);
        }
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
