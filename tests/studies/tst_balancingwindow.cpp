// «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» through the real windows: the network window of the
// small building of balancingstudy.h, its command CmdBalancing (refused
// before «ΥΠΟΛΟΓΙΣΜΟΙ»), the balancing window over the study's glue with
// the program folder's valve series, the choice of a series kept in the
// study's side file, the workbook read back, and a folder without series.
// Under the run's locale: the numbers in the user's separators.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>

#include "apps/study/studybalancing.h"
#include "catalogue/categoryworkbook.h"
#include "network/balancingtable.h"
#include "network/boilerroomentry.h"
#include "network/frmbalancing.h"
#include "network/frmunarfloors.h"
#include "network/networkchoices.h"
#include "platform/desktop.h"
#include "platform/workbook.h"
#include "tests/studies/balancingstudy.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;

// The study's way from the network window to the balancing, as the
// program's own.
class Entry : public BoilerRoomEntry {
public:
    Entry(fs::path folder, const NetworkState &ns, const NetworkDocument &doc)
        : folder_(std::move(folder)), ns_(ns), doc_(doc) {}
    void OpenBoilerRoom(QWidget *) override {}
    void OpenBalancing(QWidget *parent) override {
        ShowStudyBalancing(parent, folder_, ns_, doc_.levels(), doc_.separators());
    }

private:
    fs::path folder_;
    const NetworkState &ns_;
    const NetworkDocument &doc_;
};

// What the balancing window showed.
struct Shown {
    QString head, valveHead, valveMessage, messages, source, series;
    int seriesCount = 0;
    bool seriesEnabled = false, pumpEnabled = true;
    std::vector<std::vector<QString>> cells;
    std::vector<bool> red;
};

Shown Look(QWidget *w) {
    Shown s;
    s.head = childText(w, QStringLiteral("LblHead"));
    s.valveHead = childText(w, QStringLiteral("LblValveHead"));
    s.valveMessage = childText(w, QStringLiteral("LblValveMessage"));
    s.source = childText(w, QStringLiteral("LblSource"));
    if (auto *t = w->findChild<QPlainTextEdit *>(QStringLiteral("TxtMessages")))
        s.messages = t->toPlainText();
    if (auto *c = w->findChild<QComboBox *>(QStringLiteral("CboValveSeries"))) {
        s.series = c->currentText();
        s.seriesCount = c->count();
        s.seriesEnabled = c->isEnabled();
    }
    if (auto *b = w->findChild<QPushButton *>(QStringLiteral("CmdPump")))
        s.pumpEnabled = b->isEnabled();
    if (auto *g = w->findChild<QTableView *>(QStringLiteral("GrdBalancing"))) {
        const QAbstractItemModel *m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            s.cells.emplace_back();
            for (int c = 0; c < m->columnCount(); ++c)
                s.cells.back().push_back(m->data(m->index(r, c)).toString());
            s.red.push_back(m->data(m->index(r, 0), Qt::ForegroundRole).isValid());
        }
    }
    return s;
}

QString Cell(const Shown &s, size_t row, BalancingCol col) {
    return s.cells[row][static_cast<size_t>(col)];
}

ValveCatalogue TwoSeries() {
    ValveCatalogue c;
    c.series.push_back(BalancingValve("Δοκιμαστική"));
    c.series.push_back(ValveSeries{"Μεγάλη", "M-20", 20, {{1, 0.5}, {2, 1.0}, {3, 2.0}, {4, 4.0}}});
    return c;
}

} // namespace

class TstBalancingWindow : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    fs::path dir;
    LevelsHandover handover;
    NetworkState ns;
    std::unique_ptr<NetworkDocument> doc;
    std::unique_ptr<Entry> entry;
    std::unique_ptr<FrmUnarFloors> window;

    // Clicks CmdBalancing and looks at the window it opens; `then` runs on it
    // before it is closed.
    bool OpenBalancing(Shown &shown, const std::function<void(QWidget *)> &then = {}) {
        bool opened = false;
        onNextModal([&](QWidget *w) {
            opened = w->objectName() == QStringLiteral("FrmBalancing");
            if (opened) {
                shown = Look(w);
                if (then)
                    then(w);
            }
            closeModal(w);
        });
        clickButton(window.get(), QStringLiteral("CmdBalancing"));
        processPending();
        return opened;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        dir = folder_.path().toStdString();
        QCOMPARE(WriteBalancingStudy(dir, kSeed, handover), std::string());
        QCOMPARE(WriteValveCatalogue(dir, TwoSeries()), std::optional<std::string>());
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        doc = std::make_unique<NetworkDocument>(ns, handover, dir, SystemSeparators());
        entry = std::make_unique<Entry>(dir, ns, *doc);
        window = std::make_unique<FrmUnarFloors>(*doc, entry.get(), nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanupTestCase() {
        window.reset();
        entry.reset();
        doc.reset();
    }

    // Before «ΥΠΟΛΟΓΙΣΜΟΙ» the command refuses as the boiler room's does.
    void refusedBeforeTheCalculation() {
        ModalSeen seen;
        answerNextBox(QString(), &seen);
        QVERIFY(clickButton(window.get(), QStringLiteral("CmdBalancing")));
        QVERIFY(answered(seen));
        QVERIFY2(seen.text.contains(QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ")), qPrintable(seen.text));
    }

    // The figures of the building worked by hand (test_studybalancing), in
    // the user's separators: loop 3 needs the most and is the index loop,
    // fully open; no loop is short, and the solve of the whole network
    // gives every loop within ±10 % of its flow, none in red.
    void theTableAfterTheCalculation() {
        QVERIFY(typeIntoBox(window.get(), QStringLiteral("TxtMeanTemp"), QStringLiteral("80")));
        QVERIFY(typeIntoBox(window.get(), QStringLiteral("TxtMeanVel"), QStringLiteral("1")));
        QVERIFY(clickButton(window.get(), QStringLiteral("CmdCalculate")));
        QVERIFY(doc->calculated());
        doc->finishReport();

        Shown s;
        QVERIFY(OpenBalancing(s));
        QCOMPARE(s.series, QStringLiteral("Δοκιμαστική"));
        QCOMPARE(s.seriesCount, 2);
        QVERIFY(s.valveMessage.isEmpty());
        QVERIFY(!s.pumpEnabled); // no pump's choice given
        QVERIFY2(s.head.contains(Seps(QStringLiteral("1.062,9 mm Υ.Σ. (10,42 kPa)"))), qPrintable(s.head));
        QVERIFY2(s.valveHead.contains(Seps(QStringLiteral("1.152,2 mm Υ.Σ. (11,30 kPa)"))),
                 qPrintable(s.valveHead));
        QVERIFY2(s.valveHead.contains(QStringLiteral("βρόχου 3")), qPrintable(s.valveHead));
        QVERIFY2(s.source.contains(Seps(QStringLiteral("1 bar = 10.197,16 mm Υ.Σ."))), qPrintable(s.source));
        QCOMPARE(s.cells.size(), size_t{3});
        QCOMPARE(Cell(s, 0, BalancingCol::Loop), QStringLiteral("1α"));
        QCOMPARE(Cell(s, 0, BalancingCol::Owner), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QCOMPARE(Cell(s, 0, BalancingCol::Presetting), QStringLiteral("5"));
        QCOMPARE(Cell(s, 0, BalancingCol::FullOpenDrop), Seps(QStringLiteral("57,8")));
        QCOMPARE(Cell(s, 1, BalancingCol::Level), QStringLiteral("1"));
        QCOMPARE(Cell(s, 1, BalancingCol::Flow), Seps(QStringLiteral("80,0")));
        QCOMPARE(Cell(s, 1, BalancingCol::AvailableMm), Seps(QStringLiteral("863,3")));
        QCOMPARE(Cell(s, 1, BalancingCol::AvailableKPa), Seps(QStringLiteral("8,47")));
        QCOMPARE(Cell(s, 1, BalancingCol::LoopDrop), Seps(QStringLiteral("484,0")));
        QCOMPARE(Cell(s, 1, BalancingCol::Excess), Seps(QStringLiteral("379,3")));
        QCOMPARE(Cell(s, 1, BalancingCol::Kv), Seps(QStringLiteral("0,415")));
        QCOMPARE(Cell(s, 1, BalancingCol::Presetting), QStringLiteral("3"));
        QCOMPARE(Cell(s, 1, BalancingCol::PresetFlow), Seps(QStringLiteral("77,1")));
        QCOMPARE(Cell(s, 2, BalancingCol::Level), QStringLiteral("2"));
        QCOMPARE(Cell(s, 2, BalancingCol::Presetting), QStringLiteral("πλήρως ανοικτή"));
        QCOMPARE(Cell(s, 2, BalancingCol::FullOpenDrop), Seps(QStringLiteral("89,6")));
        // the solve's flow and share of G on every row, within ±10 %
        for (size_t r = 0; r < 3; ++r) {
            const TypedNumber share =
                ReadTypedNumber(Cell(s, r, BalancingCol::SolvedShare).toStdString(), SystemSeparators());
            QVERIFY2(share.ok() && share.value >= 90 && share.value <= 110,
                     qPrintable(Cell(s, r, BalancingCol::SolvedShare)));
            QVERIFY(!Cell(s, r, BalancingCol::SolvedFlow).isEmpty());
        }
        QCOMPARE(s.red, (std::vector<bool>{false, false, false}));
        QVERIFY2(s.messages.contains(QStringLiteral("Επίλυση του δικτύου με τις προρυθμίσεις")),
                 qPrintable(s.messages));
        QVERIFY2(!s.messages.contains(QStringLiteral("λείπουν")), qPrintable(s.messages));
        // nothing chosen yet: the study has no side file of its choices
        QVERIFY(!fs::exists(dir / kNetworkChoicesFile));
    }

    // Another series picked: the table follows at once and the choice is
    // kept in the study's side file, shown again at the next opening.
    void theSeriesChosenIsKept() {
        Shown before, after;
        QVERIFY(OpenBalancing(before, [&](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>(QStringLiteral("CboValveSeries"));
            QVERIFY(combo);
            combo->setCurrentIndex(1);
            emit combo->activated(1);
            after = Look(w);
        }));
        QCOMPARE(after.series, QStringLiteral("Μεγάλη"));
        // the larger valve fully open takes less of the head (loop 3 still
        // needs the most: 312,56 + 750,0 + 14,3 = 1.076,9 mm); loop 2 has
        // 788,0 mm, where Kv 0,5 gives 82,3 l/h (+2,8 %), its first presetting
        QCOMPARE(Cell(after, 1, BalancingCol::Presetting), QStringLiteral("1"));
        QCOMPARE(ReadNetworkChoices(dir).choices.valveSeries, "Μεγάλη");
        Shown again;
        QVERIFY(OpenBalancing(again));
        QCOMPARE(again.series, QStringLiteral("Μεγάλη"));
    }

    // The table to a workbook: numbers as numbers, the index loop's
    // presetting as its text, the heads above, the solve's columns.
    void theWorkbookHoldsNumbers() {
        const fs::path xlsx = dir / "ρύθμιση.xlsx";
        FrmBalancing::SetExportPathChooserForTest(
            [&](QWidget *) { return QString::fromStdString(xlsx.string()); });
        ModalSeen told;
        Shown s;
        QVERIFY(OpenBalancing(s, [&](QWidget *w) {
            answerNextBox(QString(), &told);
            clickButton(w, QStringLiteral("CmdWorkbook"));
        }));
        FrmBalancing::SetExportPathChooserForTest({});
        QVERIFY2(told.text.contains(QStringLiteral("γράφτηκε")), qPrintable(told.text));
        const WorkbookRead read = ReadWorkbook(xlsx);
        QCOMPARE(read.status, WorkbookReadStatus::Read);
        const SheetValues &sheet = read.book.sheets.at(0);
        // the heading row, then a row per loop
        int heading = 0;
        for (int r = 1; r <= sheet.lastRow() && !heading; ++r)
            if (CellText(sheet.at(r, 1)) == "Βρόχος")
                heading = r;
        QVERIFY(heading > 0);
        const auto number = [&](int loop, BalancingCol c) {
            const CellValue &v = sheet.at(heading + loop, static_cast<int>(c) + 1);
            return v.kind == CellValue::Kind::Number ? v.number : -1.0;
        };
        QCOMPARE(CellText(sheet.at(heading + 1, 1)), std::string("1α"));
        QCOMPARE(CellText(sheet.at(heading + 3, static_cast<int>(BalancingCol::Presetting) + 1)),
                 std::string(kFullyOpenText));
        QCOMPARE(number(2, BalancingCol::Flow), 80.0);
        QCOMPARE(number(2, BalancingCol::LoopDrop), 484.0);
        QCOMPARE(number(2, BalancingCol::Level), 1.0);
        // the index loop 3: its own 750,0 and the larger valve fully open
        // (Kv 4) at 150 l/h
        QVERIFY(std::abs(number(3, BalancingCol::AvailableMm) - 750.0 - DropThrough(4.0, 150)) < 0.01);
        QVERIFY(std::abs(number(3, BalancingCol::Excess) - DropThrough(4.0, 150)) < 0.01);
        QCOMPARE(number(2, BalancingCol::Presetting), 1.0); // the series chosen: «Μεγάλη»
        QVERIFY(number(3, BalancingCol::Kv) > 0);
        for (int loop = 1; loop <= 3; ++loop) {
            const double share = number(loop, BalancingCol::SolvedShare);
            QVERIFY2(share >= 90 && share <= 110, qPrintable(QString::number(share)));
        }
    }

    // The workbook question opens in the program's exchange folder, as every
    // other export does: a bare name typed is written there, not in the
    // working folder.
    void theWorkbookQuestionOpensInTheExchangeFolder() {
        const QString name = QStringLiteral("Ρύθμιση Β");
        const fs::path working = fs::current_path() / "Ρύθμιση Β.xlsx";
        QList<ModalSeen> then;
        Shown s;
        QVERIFY(OpenBalancing(s, [&](QWidget *w) {
            answerFileDialog(name, {QStringLiteral("OK")}, &then);
            clickButton(w, QStringLiteral("CmdWorkbook"));
        }));
        QVERIFY(!then.isEmpty() && then.front().seen);
        QVERIFY2(then.front().text.contains(QStringLiteral("γράφτηκε")), qPrintable(then.front().text));
        const fs::path exchange = dir / kExchangeFolder / "Ρύθμιση Β.xlsx";
        QVERIFY2(then.front().text.contains(QString::fromStdString(exchange.string())),
                 qPrintable(then.front().text));
        QCOMPARE(ReadWorkbook(exchange).status, WorkbookReadStatus::Read);
        QVERIFY(!fs::exists(working));
    }

    // A long study's columns are as wide as the view's own fit over every
    // row makes them, though the window measures one row per shape of cell:
    // a wide owner far down, figures of every size, a starved loop.
    void theColumnsFitEveryRow() {
        BalancingResult r;
        r.partHeadMm = r.headMm = 1834.5;
        for (int i = 0; i < 500; ++i) {
            LoopBalance b;
            b.loop.sheet = i + 1;
            b.loop.loopNo = std::to_string(i + 1) + (i % 3 ? "" : "α");
            b.loop.owner =
                i == 377 ? "ΔΙΑΜΕΡΙΣΜΑ ΜΕ ΠΟΛΥ ΜΑΚΡΥ ΟΝΟΜΑ ΙΔΙΟΚΤΗΤΗ" : "ΔΙΑΜ. " + std::to_string(i);
            b.loop.flowLh = 3.0 + i * 37.1;
            b.loop.dropMm = 12.5 + i;
            b.level = i + 1;
            b.availableMm = 1834.5 - i * 3.3;
            b.excessMm = b.availableMm - b.loop.dropMm;
            b.kv = 0.01 * (i + 1);
            b.starved = i == 420;
            b.missingMm = b.starved ? 1234.5 : 0;
            r.loops.push_back(b);
        }
        BalancingSource source;
        source.folder = dir;
        source.balance = [&r](const ValveSeries &) { return r; };
        FrmBalancing w(source, SystemSeparators(), nullptr);
        auto *grid = w.findChild<QTableView *>(QStringLiteral("GrdBalancing"));
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 500);
        QTableView every;
        every.setFont(grid->font());
        every.horizontalHeader()->setFont(grid->horizontalHeader()->font());
        every.verticalHeader()->hide();
        every.setModel(grid->model());
        every.resizeColumnsToContents();
        // the last column stretches to the view's edge
        for (int c = 0; c + 1 < grid->model()->columnCount(); ++c)
            QVERIFY2(grid->columnWidth(c) == every.columnWidth(c),
                     qPrintable(QStringLiteral("column %1: %2 against %3")
                                    .arg(c)
                                    .arg(grid->columnWidth(c))
                                    .arg(every.columnWidth(c))));
    }

    // A folder without valve series: told so, Kv only, no presettings.
    void noValveSeriesKvOnly() {
        fs::remove(dir / kValveSeriesFile);
        Shown s;
        QVERIFY(OpenBalancing(s));
        QVERIFY(!s.seriesEnabled);
        QCOMPARE(s.seriesCount, 0);
        QVERIFY2(s.valveMessage.contains(QStringLiteral("δεν έχει σειρές βαλβίδων")),
                 qPrintable(s.valveMessage));
        QVERIFY(s.valveHead.isEmpty());
        QCOMPARE(Cell(s, 1, BalancingCol::Kv), Seps(QStringLiteral("0,474")));
        for (size_t r = 0; r < s.cells.size(); ++r) {
            QVERIFY(Cell(s, r, BalancingCol::Presetting).isEmpty());
            QVERIFY(Cell(s, r, BalancingCol::PresetFlow).isEmpty());
        }
        QVERIFY(!s.red[2]);
        QCOMPARE(WriteValveCatalogue(dir, TwoSeries()), std::optional<std::string>());
    }
};

QTEST_MAIN(TstBalancingWindow)
#include "tst_balancingwindow.moc"
