// «ΕΠΙΛΟΓΗ ΚΥΚΛΟΦΟΡΗΤΗ» through the real windows and the study's own glue
// (StudyStages::OpenNetwork): the network window of the small building of
// balancingstudy.h, «ΥΠΟΛΟΓΙΣΜΟΙ», CmdBalancing, its CmdPump on the system
// curve it balanced (the head with the index loop's valve, worked by hand
// in test_studybalancing), a pump picked, kept in the study's side file
// and shown again at the next opening; then the boiler room offers the
// pump's page and the study's report holds its part.  Under the run's
// locale: the numbers in the user's separators.
#include <QPlainTextEdit>
#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "apps/study/study.h"
#include "apps/study/studyreport.h"
#include "network/networkchoices.h"
#include "network/pumpchoice.h"
#include "apps/study/frmheatpump.h"
#include "boilerroom/equipment.h"
#include "apps/study/heatpumpstudy.h"
#include "apps/study/studysnapshot.h"
#include "platform/desktop.h"
#include "platform/designerlist.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "tests/studies/balancingstudy.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;

// What the pump window showed.
struct Shown {
    QString duty, chosen;
    std::vector<QString> pumps, marks;
    int current = -1;
};

} // namespace

class TstPumpWindow : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    fs::path dir;
    Study study;
    std::unique_ptr<StudyStages> stages;
    LevelsHandover handover;
    DesignerChoice designer;

    // Opens the network window as the program does; `inside` runs in it.
    void inNetworkWindow(const std::function<void(QWidget *)> &inside) {
        bool opened = false;
        onModalNamed(QStringLiteral("FrmUnarFloors"), [&](QWidget *w) {
            opened = true;
            inside(w);
            closeModal(w);
        });
        stages->OpenNetwork(nullptr, designer, SystemSeparators());
        QVERIFY(opened);
    }

    // In the network window: the balancing window, then its CmdPump; `then`
    // runs on the pump's window before it is closed.
    static void pumpWindow(QWidget *network, Shown &shown, const std::function<void(QWidget *)> &then) {
        bool balancing = false, pump = false;
        onModalNamed(QStringLiteral("FrmBalancing"), [&](QWidget *b) {
            balancing = true;
            onModalNamed(QStringLiteral("FrmPumpChoice"), [&](QWidget *w) {
                pump = true;
                shown.duty = childText(w, QStringLiteral("LblDuty"));
                if (auto *grid = w->findChild<QTableView *>(QStringLiteral("GrdPumps"))) {
                    const QAbstractItemModel *m = grid->model();
                    for (int r = 0; r < m->rowCount(); ++r) {
                        shown.pumps.push_back(m->index(r, PumpColPump).data().toString() +
                                              QStringLiteral(" / ") +
                                              m->index(r, PumpColSpeed).data().toString());
                        shown.marks.push_back(m->index(r, PumpColMark).data().toString());
                    }
                    shown.current = grid->currentIndex().row();
                }
                if (then)
                    then(w);
                shown.chosen = childText(w, QStringLiteral("LblChosen"));
                closeModal(w);
            });
            clickButton(b, QStringLiteral("CmdPump"));
            closeModal(b);
        });
        clickButton(network, QStringLiteral("CmdBalancing"));
        QVERIFY(balancing);
        QVERIFY(pump);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        dir = folder_.path().toStdString();
        QCOMPARE(WriteBalancingStudy(dir, kSeed, handover), std::string());
        QCOMPARE(WriteValveCatalogue(dir, ValveCatalogue{{BalancingValve()}}), std::optional<std::string>());
        stages = std::make_unique<StudyStages>(study, dir);
        stages->KeepLevelsHandover(handover);
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
    }

    void pickedKeptAndPrinted() {
        Shown first, again;
        int chosenRow = -1;
        QString networkFlow, networkHead; // the calculation's duty as the network window shows it
        inNetworkWindow([&](QWidget *w) {
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtMeanTemp"), QStringLiteral("80")));
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtMeanVel"), QStringLiteral("1")));
            QVERIFY(clickButton(w, QStringLiteral("CmdCalculate")));
            if (auto *flow = w->findChild<QLineEdit *>(QStringLiteral("TxtPumpFlowRate")))
                networkFlow = flow->text();
            if (auto *head = w->findChild<QLineEdit *>(QStringLiteral("TxtPumpHeight")))
                networkHead = head->text();
            pumpWindow(w, first, [&](QWidget *p) {
                auto *grid = p->findChild<QTableView *>(QStringLiteral("GrdPumps"));
                QVERIFY(grid);
                // the last pump that reaches the duty, by a double-click
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    if (grid->model()->index(r, PumpColMark).data().toString().isEmpty())
                        chosenRow = r;
                QVERIFY(chosenRow > 0);
                const QPoint at = grid->visualRect(grid->model()->index(chosenRow, PumpColPump)).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            });
        });
        if (QTest::currentTestFailed())
            return;
        // the duty: the head with the index loop's valve (1.152,183 mm, worked
        // by hand in test_studybalancing) and the calculation's head without
        // it (1.062,86 mm), both with the margin of 10 %, as is the flow
        const QRegularExpression dutyText(
            QStringLiteral("Q_d = ([0-9.,]+) m³/h, H_d = ([0-9.,]+) m με τις βάνες ρύθμισης — "
                           "Q = ([0-9.,]+) m³/h, H = ([0-9.,]+) m \\(χωρίς τις βάνες ρύθμισης\\)"));
        const QRegularExpressionMatch duty = dutyText.match(first.duty);
        QVERIFY2(duty.hasMatch(), qPrintable(first.duty));
        const QString qd = duty.captured(1), hd = duty.captured(2), partQ = duty.captured(3),
                      partH = duty.captured(4);
        QCOMPARE(hd, Seps(QStringLiteral("1,27")));
        QCOMPARE(partH, Seps(QStringLiteral("1,2")));
        QCOMPARE(first.pumps.size(), size_t{18}); // the shipped six pumps' speeds
        QCOMPARE(first.current, 0);
        const QString picked = first.pumps[static_cast<size_t>(chosenRow)];
        const NetworkChoices kept = ReadNetworkChoices(dir).choices;
        QCOMPARE(Q(kept.pump + " / " + kept.pumpSpeed), picked);
        QCOMPARE(kept.valveSeries, std::string()); // the series was never picked

        // shown again at the next opening, the cursor on it
        inNetworkWindow([&](QWidget *w) {
            QVERIFY(clickButton(w, QStringLiteral("CmdCalculate")));
            pumpWindow(w, again, {});
        });
        QCOMPARE(again.current, chosenRow);
        QVERIFY2(again.chosen.contains(Q(kept.pump)), qPrintable(again.chosen));

        // the boiler room offers the pump's page; its grid keeps the
        // calculation's rows as the network window shows them and gives the
        // duty with the valves after them, the pump window's figures
        bool offered = false;
        QString boilerFlow, boilerHead, boilerDuty, boilerWithout;
        inNetworkWindow([&](QWidget *w) {
            QVERIFY(clickButton(w, QStringLiteral("CmdCalculate")));
            onModalNamed(QStringLiteral("FrmZudadiz_NewShort"), [&](QWidget *b) {
                if (auto *grid = b->findChild<SpreadGrid *>(QStringLiteral("fpSpread3"))) {
                    boilerFlow = grid->text(4, 2);
                    boilerHead = grid->text(5, 2);
                    // the sixteen rows in their places, the duty with the valves after them
                    boilerWithout = grid->text(kEquipmentRows + 1, 1);
                    boilerDuty = grid->text(kEquipmentRows + 2, 1) + QStringLiteral(": ") +
                                 grid->text(kEquipmentRows + 2, 2);
                }
                onModalNamed(QStringLiteral("FrmPrintPages"), [&](QWidget *pages) {
                    offered = pages->findChild<QRadioButton *>(QStringLiteral("SSOpt4")) != nullptr;
                    closeModal(pages);
                });
                clickButton(b, QStringLiteral("CmdPrint"));
                closeModal(b);
            });
            clickButton(w, QStringLiteral("CmdBoiler"));
        });
        QVERIFY(offered);
        // the network window writes ",4" where the others write "0,4"
        QVERIFY2(!networkFlow.isEmpty() && boilerFlow.endsWith(networkFlow) && partQ == boilerFlow,
                 qPrintable(networkFlow + " " + boilerFlow + " " + partQ));
        QVERIFY2(!networkHead.isEmpty() && boilerHead.endsWith(networkHead) && partH == boilerHead,
                 qPrintable(networkHead + " " + boilerHead + " " + partH));
        QVERIFY2(boilerWithout.contains(QStringLiteral("ΧΩΡΙΣ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ")),
                 qPrintable(boilerWithout));
        QCOMPARE(boilerDuty, QStringLiteral("ΜΕ ΤΙΣ ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ, [m³/h × m Υ.Σ.] : ") + qd +
                                 QStringLiteral(" × ") + hd);

        // the report's part, right after «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ»
        ReportSettings settings;
        settings.seps = SystemSeparators(); // as the windows show them
        const StudyReport r(stages->ReportData(settings));
        std::vector<ReportPart> parts;
        for (const ReportEntry &e : r.contents())
            if (e.firstPage > 0)
                parts.push_back(e.part);
        const auto at = std::find(parts.begin(), parts.end(), ReportPart::Pump);
        QVERIFY(at != parts.end() && at != parts.begin() && *(at - 1) == ReportPart::Balancing);

        // the report's duty page, its pump part and the boiler room's
        // equipment page read the pump window's figures
        const std::vector<ReportTable> dutyPage = ReportTables(r.data(), ReportPart::PumpDuty);
        QCOMPARE(dutyPage.size(), size_t{1});
        const auto value = [](const ReportTable &t, const QString &label) {
            for (const QStringList &row : t.rows)
                if (row.value(0).startsWith(label))
                    return row.value(1);
            return QStringLiteral("(no row «%1»)").arg(label);
        };
        const std::vector<ReportTable> pumpPart = ReportTables(r.data(), ReportPart::Pump);
        QVERIFY(!pumpPart.empty());
        const ReportTable &chosenPump = pumpPart[0];
        for (const ReportTable *t : {&dutyPage[0], &chosenPump}) {
            QCOMPARE(value(*t, QStringLiteral("Παροχή σχεδιασμού Q_d")), qd);
            QCOMPARE(value(*t, QStringLiteral("Μανομετρικό H_d")), hd);
            QCOMPARE(value(*t, QStringLiteral("Παροχή χωρίς τις βάνες ρύθμισης")), partQ);
            QCOMPARE(value(*t, QStringLiteral("Μανομετρικό χωρίς τις βάνες ρύθμισης")), partH);
            QCOMPARE(value(*t, QStringLiteral("Παροχή στο σημείο λειτουργίας")),
                     value(chosenPump, QStringLiteral("Παροχή στο σημείο λειτουργίας")));
        }
        QVERIFY(r.data().boilerRoom);
        QVERIFY2(
            r.data().boilerRoom->equipmentLines.join(QChar('\n')).contains(qd + QStringLiteral(" × ") + hd),
            qPrintable(r.data().boilerRoom->equipmentLines.join(QChar('\n'))));
        // the move to a heat pump over the same study, in its window: the
        // loops balanced at the new flows with the study's series, solved on
        // the pump just chosen; the report then carries the same lines
        HeatPumpDocument hp(
            HeatPumpStudyOf(TakeStudySnapshot(dir, study.network, handover, SnapshotFor::HeatPump)), dir);
        FrmHeatPump heatPump(hp, QString(), dir, SystemSeparators());
        heatPump.show();
        QVERIFY(heatPump.runCheck());
        auto *networkLines = heatPump.findChild<QPlainTextEdit *>(QStringLiteral("TxtNetworkLines"));
        QVERIFY(networkLines);
        const QString lines = networkLines->toPlainText();
        QVERIFY2(lines.contains(QStringLiteral("Ρύθμιση βρόχων στις νέες παροχές")), qPrintable(lines));
        QVERIFY2(lines.contains(QStringLiteral("Επίλυση στην καμπύλη του κυκλοφορητή")), qPrintable(lines));
        heatPump.close();
        const StudyReport withHeatPump(stages->ReportData(settings));
        QVERIFY(withHeatPump.data().heatPump);
        QStringList reported;
        for (const std::string &l : withHeatPump.data().heatPump->sections[2].lines)
            reported << Q(l);
        QVERIFY2(reported.join(QChar('\n')).contains(QStringLiteral("Επίλυση στην καμπύλη του κυκλοφορητή")),
                 qPrintable(reported.join(QChar('\n'))));
    }
};

QTEST_MAIN(TstPumpWindow)
#include "tst_pumpwindow.moc"
