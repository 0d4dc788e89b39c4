// «ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ» through the real main window: the three-sheet building
// of tests/studies opened in the main window with the study's commands,
// placed on its levels and its network calculated in the real network
// window; then F8, in each power unit, chosen from the main window's menu
// and from the bill window's own list.  The window's tables must be the
// study's bill, the exported workbook must read back as the same tables,
// the loads must follow the unit while the study's files stay as they were,
// and Esc must close the window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <map>

#include "apps/study/billofquantities.h"
#include "apps/study/frmbillofquantities.h"
#include "apps/study/studycommands.h"
#include "apps/study/studysnapshot.h"
#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/networkrecords.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "platform/usersettings.h"
#include "platform/workbook.h"
#include "platform/workbookprogress.h"
#include "tests/sheets/mainwindow.h"
#include "tests/studies/levelsstage.h"
#include "tests/support/filebytes.h"
#include "tests/support/fileopens.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kStudies = TERVAN_STUDIES_DIR;
const fs::path kSeed = TERVAN_SEED_DIR;
const char *const kGrids[4] = {"GrdPipes", "GrdFittings", "GrdBodies", "GrdBoilerRoom"};

// The bytes of every file under a folder but the user's settings, by name.
std::map<std::string, std::string> StudyBytes(const fs::path &folder) {
    std::map<std::string, std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != "tervanel.ini")
            out[fs::relative(e.path(), folder).string()] = Bytes(e.path());
    return out;
}

// A window's four tables as their grids show them: each row's cells.
using Shown = std::vector<std::vector<std::vector<QString>>>;

Shown ShownTables(QWidget *window) {
    Shown out;
    for (const char *name : kGrids) {
        auto *g = window->findChild<SpreadGrid *>(QString::fromLatin1(name));
        std::vector<std::vector<QString>> rows;
        if (g)
            for (int r = 1; r <= g->lastDataRow(); ++r) {
                std::vector<QString> cells;
                for (int c = 1; c <= g->maxCols(); ++c)
                    cells.push_back(g->text(r, c));
                rows.push_back(cells);
            }
        out.push_back(rows);
    }
    return out;
}

// The bill's tables as a window of `columns` per table would show them.
Shown Expected(const std::vector<BillTable> &tables) {
    Shown out;
    for (const BillTable &t : tables) {
        std::vector<std::vector<QString>> rows;
        for (const auto &cells : t.rows) {
            std::vector<QString> row;
            for (size_t c = 0; c < t.headings.size(); ++c)
                row.push_back(c < cells.size() ? Q(cells[c].text) : QString());
            rows.push_back(row);
        }
        out.push_back(rows);
    }
    return out;
}

// Where the workbook differs from `tables` (each table's title, its
// headings, then its rows; figures as numbers): empty when it does not.
QString WorkbookDifference(const SheetValues &sheet, const std::vector<BillTable> &tables) {
    int row = 1;
    for (const BillTable &t : tables) {
        while (row <= sheet.lastRow() && CellText(sheet.at(row, 1)) != t.title)
            ++row;
        if (row > sheet.lastRow())
            return QStringLiteral("no table «%1»").arg(Q(t.title));
        ++row;
        for (size_t c = 0; c < t.headings.size(); ++c)
            if (CellText(sheet.at(row, static_cast<int>(c + 1))) != t.headings[c])
                return QStringLiteral("heading %1 of «%2»").arg(c + 1).arg(Q(t.title));
        ++row;
        for (const auto &cells : t.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const CellValue &v = sheet.at(row, static_cast<int>(c + 1));
                const BillCell &want = cells[c];
                const bool same = want.number ? v.kind == CellValue::Kind::Number &&
                                                    std::abs(v.number - *want.number) < 1e-9
                                              : CellText(v) == want.text;
                if (!same)
                    return QStringLiteral("%1: «%2», not «%3»")
                        .arg(Q(CellName(row, static_cast<int>(c + 1))), Q(CellText(v)), Q(want.text));
            }
            ++row;
        }
    }
    return {};
}

} // namespace

class TstBillWindow : public QObject {
    Q_OBJECT

    MainWindow m;
    QTemporaryDir out_;

    fs::path outDir() const { return fs::path(out_.path().toStdString()); }

    // The building revived in the main window with the study's commands,
    // placed on three levels (boiler on level 2, pump on the return) and
    // its network calculated in its window with copper pipes at 75 °C and
    // 0,8 m/s.
    QList<QAction *> openCalculatedBuilding() {
        m.prepare();
        fs::copy(kSeed, m.folder(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        const fs::path saved = kStudies / "three-sheets" / "expected";
        fs::copy_file(saved / "Μελέτη.sht", m.folder() / kSheetsFile);
        fs::copy_file(saved / "Μελέτη.lps", m.folder() / kLoopsFile);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        m.open();
        if (QTest::currentTestFailed())
            return {};
        const QList<QAction *> actions = AddStudyCommands(*m.w, *m.stages, m.folder());
        LevelsHandover handover;
        const std::vector<LevelPlan> levels = {
            {{3}, LevelFittings(1, 3.0f, 2, 0, {1, 0, 0, 0, 0, 0, 0, 0})},
            {{1}, LevelFittings(2, 2.9f, 0, 1, {0, 0, 0, 1, 0, 0, 0, 0})},
            {{2}, LevelFittings(3, 3.1f, 1, 1, {1, 0, 1, 0, 0, 0, 0, 0}, 0, 1.5f)},
        };
        const std::string placed =
            PlaceOnLevels(m.folder(), levels, 2, kPumpOnReturn, m.study->levels, handover);
        if (!placed.empty()) {
            QTest::qFail(placed.c_str(), __FILE__, __LINE__);
            return {};
        }
        m.stages->KeepLevelsHandover(handover);
        NetworkDocument doc(m.study->network, handover, m.folder(), SystemSeparators());
        FrmUnarFloors window(doc, nullptr, m.w.get());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        auto *pipes = window.findChild<QComboBox *>(QStringLiteral("CboPipes"));
        for (size_t i = 0; pipes && i < doc.libraries().entries.size(); ++i)
            if (doc.libraries().entries[i].number == 2) {
                pipes->setCurrentIndex(static_cast<int>(i));
                emit pipes->activated(static_cast<int>(i));
            }
        typeIntoBox(&window, QStringLiteral("TxtMeanTemp"), QStringLiteral("75"));
        typeIntoBox(&window, QStringLiteral("TxtMeanVel"), Q(FormatNumberText(0.8, SystemSeparators())));
        clickButton(&window, QStringLiteral("CmdCalculate"));
        if (!doc.calculated())
            QTest::qFail("the network was not calculated", __FILE__, __LINE__);
        window.accept();
        m.w->activateWindow();
        if (!QTest::qWaitForWindowActive(m.w.get()))
            QTest::qFail("the main window is not active", __FILE__, __LINE__);
        return actions;
    }

    // F8 on the main window: the bill's window is handed to `inside`, then
    // closed with Esc.
    void withBill(const std::function<void(QWidget *)> &inside) {
        bool closed = false;
        onModalNamed(QStringLiteral("FrmBillOfQuantities"), [&](QWidget *w) {
            inside(w);
            QTest::keyClick(w, Qt::Key_Escape);
            closed = !w->isVisible();
        });
        m.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
        QTest::keyClick(m.grid(), Qt::Key_F8);
        QTRY_VERIFY(closed);
    }

private slots:
    void initTestCase() { QVERIFY(out_.isValid()); }

    // F8 in each unit: the tables are the study's bill in that unit, the
    // loads follow the unit, the workbook reads back as the tables, the
    // setting is kept and the main window's menu follows it, the study's
    // files stay as they were, and Esc closes the window.
    void billInEachUnit() {
        const QList<QAction *> actions = openCalculatedBuilding();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(LoadPowerUnits(m.folder()), PowerUnits::KcalPerHour);
        const auto before = StudyBytes(m.folder());
        const Separators seps = SystemSeparators();

        enum class Way { AsItIs, MainMenu, BillList };
        struct Case {
            const char *name;
            PowerUnits units;
            Way way;
            const char *action; // the main window's menu entry of the unit
            const char *unit;   // what the boiler's load ends with
        };
        const Case cases[] = {
            {"kcal/h, the default", PowerUnits::KcalPerHour, Way::AsItIs, "ActPowerUnits_kcal_h", " kcal/h"},
            {"kW from the main window's menu", PowerUnits::Kw, Way::MainMenu, "ActPowerUnits_kW", " kW"},
            {"both from the bill's list", PowerUnits::Both, Way::BillList, "ActPowerUnits_both", " kW)"},
        };
        QStringList boilerLoads;
        for (const Case &c : cases) {
            if (c.way == Way::MainMenu) {
                QAction *act = nullptr;
                for (QAction *a : actions)
                    if (a->objectName() == QLatin1String(c.action))
                        act = a;
                QVERIFY2(act, c.action);
                act->trigger();
            }
            const fs::path xlsx =
                outDir() / ("Προμέτρηση " + std::to_string(boilerLoads.size() + 1) + ".xlsx");
            Shown shown;
            QString units, told;
            bool closed = false;
            onModalNamed(QStringLiteral("FrmBillOfQuantities"), [&](QWidget *w) {
                auto *list = w->findChild<QComboBox *>(QStringLiteral("CboPowerUnits"));
                if (!list)
                    return;
                if (c.way == Way::BillList) {
                    list->setCurrentIndex(2);
                    emit list->activated(2);
                }
                units = list->currentText();
                shown = ShownTables(w);
                QList<ModalSeen> seen;
                answerFileDialog(Q(xlsx.string()), {QStringLiteral("OK")}, &seen);
                clickButton(w, QStringLiteral("CmdExport"));
                if (!seen.isEmpty())
                    told = seen.first().text;
                QTest::keyClick(w, Qt::Key_Escape);
                closed = !w->isVisible();
            });
            m.w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
            {
                // the command takes the study as the main window shows it
                // first (the sheet on screen stored, the loads checked),
                // then one look at the study for the window, whatever the
                // unit chosen in it and the export
                std::map<std::string, int> takeFirst;
                {
                    const RecordOpenCounter first;
                    QVERIFY(m.w->takeShownStudy());
                    takeFirst = first.all();
                }
                const RecordOpenCounter opens;
                QTest::keyClick(m.grid(), Qt::Key_F8);
                QTRY_VERIFY2(!shown.empty(), c.name);
                QVERIFY2(closed, c.name);
                for (const char *file : {kSheetsFile, kLoopsFile, kStatistFile})
                    QVERIFY2(opens.of(file) == 1 + takeFirst[file], file);
                for (const auto &[file, n] : opens.all())
                    QVERIFY2(n <= 1 + takeFirst[file], file.c_str());
            }
            QVERIFY2(!QApplication::activeModalWidget(), c.name);

            // the window's tables are the study's bill in the chosen unit
            QCOMPARE(LoadPowerUnits(m.folder()), c.units);
            QCOMPARE(units, Q(PowerUnitsCaption(c.units)));
            const std::vector<BillTable> tables =
                BillTables(MakeBill(m.stages->Snapshot().billSources(seps), c.units, seps), seps);
            QCOMPARE(tables.size(), size_t(4));
            QVERIFY2(shown == Expected(tables), c.name);
            QVERIFY2(!shown[0].empty() && !shown[2].empty() && !shown[3].empty(), c.name);

            // the boiler's load in the chosen unit; kW is kcal/h / 859,845
            const QString load = shown[3][0][1];
            QVERIFY2(load.endsWith(QLatin1String(c.unit)), qPrintable(load));
            QVERIFY2(!boilerLoads.contains(load), qPrintable(load));
            boilerLoads << load;

            // the main window's menu shows the unit in use
            for (QAction *a : actions)
                if (a->objectName().startsWith(QLatin1String("ActPowerUnits_")))
                    QCOMPARE(a->isChecked(), a->objectName() == QLatin1String(c.action));

            // the workbook reads back as the window's tables
            QVERIFY2(told.contains(Q(xlsx.string())), qPrintable(told));
            const WorkbookRead read = ReadWorkbook(xlsx);
            QCOMPARE(read.status, WorkbookReadStatus::Read);
            const SheetValues *sheet = read.book.sheet("ΠΡΟΜΕΤΡΗΣΗ");
            QVERIFY(sheet);
            const QString difference = WorkbookDifference(*sheet, tables);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        // kcal/h and kW of the same load: 1 kW = 859,845 kcal/h
        const double kcal = ParseNumber(S(boilerLoads[0]).substr(0, S(boilerLoads[0]).find(' ')), seps);
        const double kw = ParseNumber(S(boilerLoads[1]).substr(0, S(boilerLoads[1]).find(' ')), seps);
        QVERIFY2(std::abs(kw - kcal / 859.845) < 0.005, qPrintable(boilerLoads.join(QLatin1String(" | "))));
        QCOMPARE(boilerLoads[2],
                 boilerLoads[0] + QStringLiteral(" (") + boilerLoads[1] + QStringLiteral(")"));
        // the study's files are as they were
        QVERIFY(StudyBytes(m.folder()) == before);
    }

    // The export shows the workbook's progress (at once here): «Ακύρωση»
    // writes no file, leaves an earlier workbook at the target as it was
    // and tells nothing; let run, the workbook is written and told.
    void aStoppedExportLeavesNoFile() {
        openCalculatedBuilding();
        if (QTest::currentTestFailed())
            return;
        SetWorkbookProgressDelayForTest(0);
        const fs::path folder = outDir() / "σταματημένη";
        fs::create_directories(folder);
        const fs::path fresh = folder / "Νέα.xlsx", earlier = folder / "Παλιά.xlsx";
        std::ofstream(earlier, std::ios::binary) << "earlier";
        ProgressAnswer answer(QStringLiteral("DlgWorkbookProgress"));
        qApp->installEventFilter(&answer);
        QList<ModalSeen> told;
        withBill([&](QWidget *w) {
            for (const fs::path &target : {fresh, earlier}) {
                answerFileDialog(Q(target.string()),
                                 target == earlier ? QStringList{QStringLiteral("&Ναι")} : QStringList{});
                clickButton(w, QStringLiteral("CmdExport"));
                QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == w);
            }
            answer.stop = false;
            answerFileDialog(Q(fresh.string()), {QStringLiteral("OK")}, &told);
            clickButton(w, QStringLiteral("CmdExport"));
        });
        if (QTest::currentTestFailed())
            return;
        qApp->removeEventFilter(&answer);
        SetWorkbookProgressDelayForTest(300);
        QCOMPARE(answer.seen, 3);
        QCOMPARE(Bytes(earlier), std::string("earlier"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains(Q(fresh.string())), qPrintable(told[0].text));
        QCOMPARE(ReadWorkbook(fresh).status, WorkbookReadStatus::Read);
        // nothing of the stopped ones is left beside them
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (std::vector<std::string>{"Νέα.xlsx", "Παλιά.xlsx"}));
    }

    // The workbook is never written over a file of the study nor of the
    // program: each typed in the export's dialog is refused aloud, naming
    // it, the dialog stays for another name, and they stay as they were.
    void exportNeverOverTheStudy() {
        openCalculatedBuilding();
        if (QTest::currentTestFailed())
            return;
        std::ofstream(m.folder() / "Pumps.txt", std::ios::binary) << "TERVAN PUMPS 1\n";
        const auto before = StudyBytes(m.folder());
        const fs::path xlsx = outDir() / "Προμέτρηση αλλού.xlsx";
        const struct {
            fs::path target;
            QString told;
        } refusals[] = {
            {m.folder() / kSheetsFile, QStringLiteral("είναι αρχείο της μελέτης")},
            {m.folder() / "Pumps.txt", QStringLiteral("είναι αρχείο του προγράμματος")},
            {m.folder() / "CategoryExponents.txt", QStringLiteral("είναι αρχείο του προγράμματος")},
            {m.folder() / "Κατηγορία.ths", QStringLiteral("είναι αρχείο του προγράμματος")},
        };
        std::optional<std::string> kept[std::size(refusals)];
        for (size_t i = 0; i < std::size(refusals); ++i)
            if (fs::exists(refusals[i].target))
                kept[i] = Bytes(refusals[i].target);
        QList<ModalSeen> refused[std::size(refusals)], told;
        withBill([&](QWidget *w) {
            for (size_t i = 0; i < std::size(refusals); ++i)
                answerFileDialog(Q(refusals[i].target.string()), {QStringLiteral("OK")}, &refused[i]);
            answerFileDialog(Q(xlsx.string()), {QStringLiteral("OK")}, &told);
            clickButton(w, QStringLiteral("CmdExport"));
        });
        if (QTest::currentTestFailed())
            return;
        for (size_t i = 0; i < std::size(refusals); ++i) {
            QCOMPARE(refused[i].size(), 1);
            QVERIFY2(refused[i][0].text.contains(
                         QStringLiteral("«%1» %2").arg(Q(refusals[i].target.string()), refusals[i].told)),
                     qPrintable(refused[i][0].text));
        }
        for (size_t i = 0; i < std::size(refusals); ++i) {
            QCOMPARE(fs::exists(refusals[i].target), kept[i].has_value());
            if (kept[i])
                QCOMPARE(Bytes(refusals[i].target), *kept[i]);
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains(Q(xlsx.string())), qPrintable(told[0].text));
        QCOMPARE(ReadWorkbook(xlsx).status, WorkbookReadStatus::Read);
        QVERIFY(StudyBytes(m.folder()) == before);
    }
};

QTEST_MAIN(TstBillWindow)
#include "tst_billwindow.moc"
