// Every window of both programs in a filled state, as a user meets it:
// each is rendered to gallery/<objectName>-<state>.png in the build folder
// and its layout checked (the window with its frame inside a 1024 x 768
// screen, texts inside their places and readable, grid columns inside
// their viewports, button icons drawn).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "apps/study/frmbillofquantities.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/frmprintpages.h"
#include "boilerroom/frmzudadiz.h"
#include "boilerroom/picturename.h"
#include "catalogue/categories.h"
#include "catalogue/categorydocument.h"
#include "catalogue/categorystore.h"
#include "catalogue/frmsomaremake.h"
#include "catalogue/frmsomatypemaker.h"
#include "catalogue/frmunarsomata.h"
#include "heatload/constructions.h"
#include "heatload/frmheatload.h"
#include "heatload/places.h"
#include "levels/frmunaraccessories.h"
#include "levels/frmunarfloorsheets.h"
#include "levels/frmvrinlev.h"
#include "network/balancing.h"
#include "network/frmbalancing.h"
#include "network/frmerror.h"
#include "network/frmpumps.h"
#include "network/frmriserdiagram.h"
#include "network/frmvalveseries.h"
#include "network/frmpumpchoice.h"
#include "network/pumpcatalogue.h"
#include "pipelib/frmchangename.h"
#include "pipelib/frmq1.h"
#include "pipelib/frmtube.h"
#include "pipelib/frmxlrw.h"
#include "pipelib/tubedocument.h"
#include "platform/designerlist.h"
#include "platform/desktop.h"
#include "platform/frmclient.h"
#include "platform/frmclpass.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printpreview.h"
#include "platform/spreadsheetprogram.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/levels/levelswindows.h"
#include "tests/network/networkwindow.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/layoutcheck.h"
#include "tests/support/storedstudy.h"
#include "sheets/frmlowtempcheck.h"
#include "apps/study/frmheatpump.h"
#include "boilerroom/heatpumpinputs.h"
#include "sheets/frmunarsheets.h"
#include "sheets/unarmessages.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// Findings a window is known to have, each with its reason: logged, not
// failed, until the window is mended.  A control ending in '*' stands for
// every control it begins.
struct KnownFinding {
    const char *window;
    const char *control;
    LayoutCheck check;
    const char *reason;
};

// Our own windows are clean; what stays is Qt's own print dialog.
const std::vector<KnownFinding> kKnownFindings = {
    {"PrintDialog", "printRange", LayoutCheck::TextFits,
     "Qt's print dialog lays the page-range radio button out in a fixed grid column beside its spin "
     "box; Qt's Greek «Σελίδες από» is longer than its English text and is cut to «Σελίδες απ».  The "
     "programs turn page ranges off, so the button is greyed; the dialog's layout is Qt's."},
};

bool Matches(const QString &control, const char *pattern) {
    const QString p = QString::fromUtf8(pattern);
    return p.endsWith(u'*') ? control.startsWith(p.chopped(1)) : control == p;
}

bool IsKnown(const LayoutFinding &f) {
    for (const KnownFinding &k : kKnownFindings)
        if (f.window == QLatin1String(k.window) && Matches(f.control, k.control) && f.check == k.check)
            return true;
    return false;
}

// A loaded machine (CI runs the tests side by side) opens a window late:
// what is waited for is the window, never a time.
constexpr int kPatienceMs = 20000;
constexpr int kModalTries = kPatienceMs / 10;

// The word that stood in the place of the program's name while the texts
// were written: no window may show it.
QStringList PlaceholderTexts(QWidget *window) {
    static const QLatin1String word("dodidirur");
    QStringList found;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all) {
        QStringList texts{w->windowTitle(), w->toolTip(), w->statusTip(), w->accessibleName()};
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            texts << box->text();
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *m = view->model();
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    texts << m->index(r, c).data().toString();
        }
        for (const QString &t : texts)
            if (t.contains(word, Qt::CaseInsensitive))
                found << QStringLiteral("%1 / %2: «%3» shows a placeholder for the program's name")
                             .arg(window->objectName(), w->objectName(), t);
    }
    return found;
}

// The smallest screen the programs run on.  A window manager frames what
// a window paints (the offscreen platform draws no frame): the frame is
// allowed for at a usual size, a title bar and thin borders.
const QSize kSmallestScreen(1024, 768);
const QMargins kWindowFrame(4, 28, 4, 4);

// What is wrong when `window`, framed, does not fit `screen`: its close
// button, or its last controls, would lie off the screen.
QStringList OffScreen(const QWidget *window, const QSize &screen) {
    QSize framed = window->size().grownBy(kWindowFrame);
    if (window->frameGeometry().size() != window->size()) // a platform that frames its windows
        framed = window->frameGeometry().size();
    if (framed.width() <= screen.width() && framed.height() <= screen.height())
        return {};
    return {QStringLiteral("%1 / (the window) [fits the screen]: %2x%3 px with its frame (%4x%5 px "
                           "without) on a %6x%7 px screen")
                .arg(window->objectName())
                .arg(framed.width())
                .arg(framed.height())
                .arg(window->width())
                .arg(window->height())
                .arg(screen.width())
                .arg(screen.height())};
}

// Renders `window` to gallery/<objectName>-<state>.png and checks it (on
// `screen`, the one it was opened for); the findings not known come back.
QStringList Shoot(QWidget *window, const QString &state, const QSize &screen = kSmallestScreen) {
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    QDir().mkpath(QStringLiteral(TERVAN_GALLERY_DIR));
    const QString file = QStringLiteral(TERVAN_GALLERY_DIR "/%1-%2.png").arg(window->objectName(), state);
    if (!shot.save(file))
        return {QStringLiteral("%1: the picture could not be written to %2").arg(window->objectName(), file)};
    QStringList wrong = PlaceholderTexts(window) + OffScreen(window, screen);
    for (const LayoutFinding &f : CheckLayout(window, shot.toImage())) {
        if (IsKnown(f))
            qInfo("known: %s", qPrintable(Describe(f)));
        else
            wrong << Describe(f);
    }
    return wrong;
}

// Fails the running test with every finding, one a line.
#define EXPECT_CLEAN(findings)                                                                               \
    do {                                                                                                     \
        const QStringList found_ = (findings);                                                               \
        for (const QString &f_ : found_)                                                                     \
            qWarning("%s", qPrintable(f_));                                                                  \
        QVERIFY2(found_.isEmpty(), qPrintable(QStringLiteral("%1 findings (above)").arg(found_.size())));    \
    } while (false)

// Shoots the next modal window named `name`, then closes it (or hands it
// to `then`).
void ShootModal(const QString &name, const QString &state, QStringList *findings, bool *seen,
                std::function<void(QWidget *)> then = {}) {
    onModalNamed(
        name,
        [=](QWidget *w) {
            *seen = true;
            if (auto *riser = qobject_cast<FrmRiserDiagram *>(w))
                riser->diagram(); // shot with its drawing, once laid out
            *findings += Shoot(w, state);
            if (then)
                then(w);
            else
                closeModal(w);
        },
        kModalTries);
}

// A plain window that the boxes and dialogs are shown over.
struct OwnerWindow : QWidget {
    OwnerWindow() {
        setObjectName(QStringLiteral("FrmOwner"));
        resize(1000, 700);
        show();
    }
};

} // namespace

class TstGallery : public QObject {
    Q_OBJECT

    // The main window with a calculated sheet of a stored study of three,
    // and the dialogs it opens.
    void mainWindowAndItsDialogs() {
        MainWindow m;
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2, 6), ExampleLoopSheet(3)});
        DesignerList list;
        list.names = {"ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ", "Α. ΜΗΧΑΝΙΚΟΣ"};
        list.passwordField = std::string(20, ' ');
        WriteDesignerList(m.folder(), list);
        QStringList findings;
        bool oldSeen = false;
        ShootModal(QStringLiteral("FrmOldStudy"), QStringLiteral("found"), &findings, &oldSeen,
                   [](QWidget *w) {
                       if (auto *revive = w->findChild<QPushButton *>(QStringLiteral("Command1")))
                           revive->click();
                       else
                           closeModal(w);
                   });
        OPEN_MAIN(m);
        QVERIFY(oldSeen);
        // a loaded machine gives the window back late once the question is gone
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
        QVERIFY(QTest::qWaitForWindowActive(m.w.get(), kPatienceMs));
        m.fillHeader(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β2"), QStringLiteral("4"), QStringLiteral("32,5"));
        m.typeBody(1, QStringLiteral("ΣΑΛ1"), QStringLiteral("1850,5"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.typeBody(2, QStringLiteral("ΚΟΥΖ2"), QStringLiteral("900"), QStringLiteral("18"),
                   QStringLiteral("II/655"));
        m.typeBody(3, QStringLiteral("Σ23"), QStringLiteral("650"), QStringLiteral("24"),
                   QStringLiteral("II/905"));
        if (QTest::currentTestFailed())
            return; // a cell not typed: the calculation would stop at a message
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        findings += Shoot(m.w.get(), QStringLiteral("calculated"));

        const struct {
            const char *window;
            QPushButton *button;
            const char *state;
        } dialogs[] = {
            {"FrmCLient", m.ui.Cmd_Client, "list"},
            {"PrintPreview", m.ui.CmdPreview, "loops"},
            {"FrmUnarAdd", m.ui.CmdAddSpaces, "opened"}, // last: the sheet's results give way
        };
        BoxWatcher questions(kYesText);
        {
            FrmUnarSheets picker(m.w->document(), m.w.get(), false);
            picker.show();
            findings += Shoot(&picker, QStringLiteral("stored"));
        }
        // the study saved under a name, then the study list that shows it
        bool named = false;
        onModalNamed(
            QStringLiteral("FrmSaveName"),
            [&](QWidget *w) {
                named = true;
                MODAL_CHILD(box, w, QLineEdit, QStringLiteral("TxtStudyName"));
                MODAL_CHILD(ok, w, QPushButton, QStringLiteral("CmdOK"));
                box->setText(QStringLiteral("Πολυκατοικία οδού Αθηνάς 12"));
                findings += Shoot(w, QStringLiteral("typed"));
                ok->click();
            },
            kModalTries);
        m.click(m.ui.CmdSave);
        QTRY_VERIFY_WITH_TIMEOUT(named, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
        bool listed = false;
        ShootModal(QStringLiteral("FrmOpenSave_M"), QStringLiteral("studies"), &findings, &listed);
        m.click(m.ui.CmdOpen);
        QTRY_VERIFY_WITH_TIMEOUT(listed, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
        for (const auto &d : dialogs) {
            bool seen = false;
            ShootModal(QLatin1String(d.window), QLatin1String(d.state), &findings, &seen);
            m.click(d.button);
            QTRY_VERIFY2_WITH_TIMEOUT(seen, d.window, kPatienceMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
        }
        // a bypass share below 1: the line under the button bar says why the
        // outlet column is not the next body's inlet
        auto *share = m.w->findChild<QLineEdit *>(QStringLiteral("TxtBypassShare"));
        auto *note = m.w->findChild<QLabel *>(QStringLiteral("LblBypassNote"));
        QVERIFY(share && note);
        m.typeBox(share, QStringLiteral("0,5"));
        m.leaveBox();
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), kPatienceMs);
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        findings += Shoot(m.w.get(), QStringLiteral("bypass"));
        EXPECT_CLEAN(findings);
    }

    // A program folder of the seeded catalogues, pipe libraries and pictures.
    static void Seed(const fs::path &folder) {
        fs::copy(TERVAN_SEED_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

private slots:
    // The program's own preview is what the gallery shows: a spreadsheet
    // program on the machine would show the workbook in a window of its own.
    // No CUPS server is reached, whatever this machine has: the print path
    // is the one of a machine without a printer (the PDF question first).
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{});
        qputenv("CUPS_SERVER", "127.0.0.1:9");
    }

    void mainWindow() { mainWindowAndItsDialogs(); }

    // The windows the main window opens on their own: the about box, the
    // password of the designer list, the printer choice.
    void smallDialogs() {
        QStringList findings;
        {
            FrmVers about;
            about.show();
            findings += Shoot(&about, QStringLiteral("opened"));
        }
        {
            DesignerChoice choice;
            FrmCLPass pass(choice);
            pass.show();
            findings += Shoot(&pass, QStringLiteral("opened"));
        }
        {
            FrmPreview_Who who({QStringLiteral("HP LaserJet 1020"), QStringLiteral("Γραφείο - Έγχρωμος")},
                               QStringLiteral("HP LaserJet 1020"));
            who.show();
            findings += Shoot(&who, QStringLiteral("printers"));
        }
        EXPECT_CLEAN(findings);
    }

    // The program's message boxes over a window: the main window's numbered
    // messages, the missing spreadsheet program, a work file that cannot be
    // written.
    void messageBoxes() {
        OwnerWindow owner;
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        struct Box {
            QString state;
            std::function<void()> show;
        };
        std::vector<Box> boxes;
        for (int code = -14; code <= -1; ++code)
            boxes.push_back({QStringLiteral("numbered%1").arg(-code),
                             [&owner, code] { ShowUnarMessage(&owner, static_cast<std::int16_t>(code)); }});
        boxes.push_back({QStringLiteral("nospreadsheet"), [&owner] { ExcelMissingMessage(&owner, 1); }});
        boxes.push_back({QStringLiteral("fileerror"), [&owner] {
                             TellFileError(&owner, std::string("cannot write /home/user/ΜΕΛΕΤΕΣ/SHEETS.TMP: "
                                                               "No space left on device"));
                         }});
        QStringList findings;
        for (const Box &b : boxes) {
            bool seen = false;
            ShootModal(QStringLiteral("MessageBox"), b.state, &findings, &seen);
            b.show();
            QVERIFY2(seen, qPrintable(b.state));
        }
        EXPECT_CLEAN(findings);
    }

    // The print path of a machine without a printer: the question whether
    // to print to a PDF file, Qt's print dialog as the programs set it up
    // (its options shown, its printer properties, its file chooser).
    void printDialog() {
        OwnerWindow owner;
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QStringList findings;
        bool asked = false, printSeen = false, fileSeen = false, propertiesSeen = false;
        auto inDialog = [&](QWidget *w) {
            printSeen = true;
            findings += Shoot(w, QStringLiteral("pdf"));
            if (auto *buttons = w->findChild<QDialogButtonBox *>())
                for (QAbstractButton *b : buttons->buttons())
                    if (buttons->buttonRole(b) != QDialogButtonBox::AcceptRole &&
                        buttons->buttonRole(b) != QDialogButtonBox::RejectRole)
                        QTest::mouseClick(b, Qt::LeftButton); // the options
            findings += Shoot(w, QStringLiteral("options"));
            if (auto *browse = w->findChild<QToolButton *>(QStringLiteral("fileBrowser"))) {
                onNextModal([&](QWidget *f) {
                    fileSeen = true;
                    if (f->objectName().isEmpty())
                        f->setObjectName(QStringLiteral("PrintFileDialog"));
                    findings += Shoot(f, QStringLiteral("tofile"));
                    closeModal(f);
                });
                QTest::mouseClick(browse, Qt::LeftButton);
            }
            auto *properties = w->findChild<QPushButton *>(QStringLiteral("properties"));
            if (properties && properties->isEnabled()) {
                onNextModal([&](QWidget *p) {
                    propertiesSeen = true;
                    if (p->objectName().isEmpty())
                        p->setObjectName(QStringLiteral("PrintPropertiesDialog"));
                    findings += Shoot(p, QStringLiteral("pdf"));
                    closeModal(p);
                });
                QTest::mouseClick(properties, Qt::LeftButton);
            }
            closeModal(w);
        };
        ShootModal(QStringLiteral("MessageBox"), QStringLiteral("pdfquestion"), &findings, &asked,
                   [&](QWidget *box) {
                       onModalNamed(QStringLiteral("PrintDialog"), inDialog, kModalTries);
                       answerModal(box, kYesText);
                   });
        QPrinter printer;
        QCOMPARE(ChoosePrinter(&owner, printer, QStringLiteral("σελίδες.pdf")), PrinterChoice::Cancelled);
        QVERIFY(asked);
        QVERIFY(printSeen);
        QVERIFY(fileSeen);
        QVERIFY(propertiesSeen);
        EXPECT_CLEAN(findings);
    }

    // The levels window over three levels with their loops placed, the
    // distribution of the loops and the fittings of a level.
    void levelsWindows() {
        LevelsFolder f;
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(5));
        std::vector<FloorRecord> levels = {test::Level(1, "1,2", 2.8f), test::Level(2, "3,4", 3.2f),
                                           test::Level(3, "5", 3.2f)};
        levels[1].Valves = 3;
        levels[1].PumpFlow = 1.5f;
        WriteLevels(f.folder(), levels);
        QStringList findings;
        QVERIFY(f.doc->load().done);
        f.doc->setCurrentLevel(1);
        {
            FrmUnarFloorSheets w(*f.doc, nullptr);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("levels"));
        }
        {
            FrmVRinLEV w(*f.doc, false, nullptr);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("loops"));
        }
        QVERIFY(f.doc->load().done);
        f.doc->setCurrentLevel(2);
        {
            FrmUnarAccessories w(*f.doc, true, nullptr);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("level2"));
            // the tee and cross panel open, a tee of each kind counted
            CHILD(tees, &w, QPushButton, "Cmd_Tau");
            QTest::mouseClick(tees, Qt::LeftButton);
            for (const char *name : {"SSCommand1", "SSCommand2", "SSCommand11"}) { // A, C, E
                CHILD(tee, &w, QPushButton, QLatin1String(name));
                tee->click();
            }
            findings += Shoot(&w, QStringLiteral("tees"));
        }
        EXPECT_CLEAN(findings);
    }

    // The network window after «ΥΠΟΛΟΓΙΣΜΟΙ», and the error list of a
    // network whose sections do not meet.
    void networkWindows() {
        // a study's way to its windows: the balancing's command shows
        struct : BoilerRoomEntry {
            void OpenBoilerRoom(QWidget *) override {}
        } entry;
        NetworkWindow m;
        m.fresh(3, -1);
        m.entry = &entry;
        WriteRecordFile(m.folder() / kEdgeFinalFile, ThreeLevelSections());
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {4000, 400}});
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ");
        WriteLibraryFile(m.folder(), 2, "Χαλκοσωλήνες", "CU");
        m.open();
        QStringList findings;
        findings += Shoot(m.w.get(), QStringLiteral("opened"));
        {
            BoxWatcher boxes;
            CHILD(calc, m.w.get(), QPushButton, "CmdCalculate");
            QTest::mouseClick(calc, Qt::LeftButton);
        }
        QVERIFY(m.net.Results);
        findings += Shoot(m.w.get(), QStringLiteral("calculated"));
        {
            // the results per section, opened from the calculated window
            bool seen = false;
            ShootModal(QStringLiteral("FrmSectionResults"), QStringLiteral("calculated"), &findings, &seen);
            QVERIFY(clickButton(m.w.get(), QStringLiteral("CmdSectionResults")));
            QVERIFY(seen);
        }

        m.close();
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0),
                                                 Riser(3, "  1/ANT", 10)});
        m.net = NetworkState{};
        m.open();
        bool seen = false;
        ShootModal(QStringLiteral("FrmError"), QStringLiteral("errors"), &findings, &seen);
        {
            BoxWatcher boxes;
            CHILD(calc, m.w.get(), QPushButton, "CmdCalculate");
            QTest::mouseClick(calc, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(seen, kPatienceMs);
        EXPECT_CLEAN(findings);
    }

    // «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» of two levels: the index loop fully open, one loop
    // the pump cannot feed, the folder's two valve series.
    void balancingWindow() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        ValveCatalogue series;
        series.series.push_back(ValveSeries{"Βαλβίδα προρύθμισης παράδειγμα DN15",
                                            "",
                                            15,
                                            {{1, 0.1}, {2, 0.2}, {3, 0.4}, {4, 0.8}, {5, 1.6}}});
        series.series.push_back(ValveSeries{"Άλλη σειρά", "", 20, {{1, 0.5}, {2, 1.0}, {3, 2.0}}});
        QCOMPARE(WriteValveCatalogue(folder, series), std::optional<std::string>());
        BalancingInput in;
        in.pumpHeadMm = 1020;
        // the sections with their design flows: the network is solved
        in.sections = {
            {"ANT/1  ", 100, false, 0, 0, {}, 1330},      {"  1/2  ", 320, true, 300, 1, {1, 2}, 230},
            {"  2/ANT", 100, false, 0, 0, {}, 1330},      {"  1/3  ", 200, false, 0, 0, {}, 1100},
            {"  3/4  ", 420, true, 400, 2, {3, 4}, 1100}, {"  4/2  ", 200, false, 0, 0, {}, 1100},
        };
        in.loops = {{1, "1", "ΔΙΑΜΕΡΙΣΜΑ Α1", 150, 300},
                    {2, "2", "ΔΙΑΜΕΡΙΣΜΑ Α2", 80, 150},
                    {3, "3", "ΔΙΑΜΕΡΙΣΜΑ Β1", 500, 400},
                    {4, "4", "ΔΙΑΜΕΡΙΣΜΑ Β2", 600, 380}};
        BalancingSource source;
        source.folder = folder;
        source.subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12";
        source.pumpFlowM3h = 1.33;
        source.balance = [in](const ValveSeries &valve) {
            BalancingInput with = in;
            with.valve = valve;
            return BalanceNetwork(with);
        };
        FrmBalancing w(source, kGreekSeparators, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList findings = Shoot(&w, QStringLiteral("presettings"));
        EXPECT_CLEAN(findings);
    }

    // The riser diagram from the network window, a building of 30 levels
    // and the one-level study: before «ΥΠΟΛΟΓΙΣΜΟΙ» (the layout) and after
    // (sizes, index circuit), the tall one with the choice of its printout.
    void riserDiagram() {
        QStringList findings;
        for (const int levels : {30, 1}) {
            NetworkWindow m;
            m.fresh(static_cast<std::int16_t>(levels), -1);
            SetScreenPixelsForTest(kSmallestScreen); // the diagram opens sized to the screen
            if (levels == 1) {
                m.levels.SingleLevelNetwork = true;
                WriteRecordFile(m.folder() / kEdgeFinalFile, OneLevelNetwork(4, 20, 600, 1000));
            } else {
                WriteRecordFile(m.folder() / kEdgeFinalFile, EndFeedBuilding(levels));
            }
            WriteSheetFigures(m.folder(),
                              std::vector<SheetFigures>(static_cast<size_t>(levels), {6000, 600}));
            WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ", LargeSteelLibrary());
            m.open();
            CHILD(riser, m.w.get(), QPushButton, "CmdRiser");
            const QString count = QString::number(levels);
            bool seen = false;
            ShootModal(QStringLiteral("FrmRiserDiagram"), QStringLiteral("layout-") + count, &findings,
                       &seen);
            QTest::mouseClick(riser, Qt::LeftButton);
            QVERIFY(seen);
            {
                BoxWatcher boxes;
                CHILD(calc, m.w.get(), QPushButton, "CmdCalculate");
                QTest::mouseClick(calc, Qt::LeftButton);
            }
            QVERIFY(m.net.Results);
            seen = false;
            bool choiceSeen = false;
            // the choice of paper and pages of its printout (Ctrl+P), shot from the tall building's
            const auto printChoice = [&](QWidget *w) {
                ShootModal(QStringLiteral("FrmRiserPrint"), QStringLiteral("tiles-30"), &findings,
                           &choiceSeen);
                QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
                closeModal(w);
            };
            ShootModal(QStringLiteral("FrmRiserDiagram"), QStringLiteral("calculated-") + count, &findings,
                       &seen, levels == 30 ? std::function<void(QWidget *)>(printChoice) : nullptr);
            QTest::mouseClick(riser, Qt::LeftButton);
            QVERIFY(seen);
            QVERIFY(choiceSeen || levels != 30);
        }
        EXPECT_CLEAN(findings);
    }

    // The boiler room of a calculated study of two levels and its page choice.
    void boilerRoom() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        fs::create_directories(folder / "GFX");
        WriteSheetsWater(folder, {30.5f, 19.5f});
        WriteStatist(folder, {{20, 100}, {0, 0}});
        std::vector<FloorRecord> s;
        s.push_back(Section(1, "ANT/1  ", 3.5f, 1234.5f, 0.456f, "DN 20", 12.345f, 987.654f));
        FloorRecord body = Section(2, "  1/2  ", 0.01f, 600, 0.31f, "DN 15", 1.0f, -25.5f);
        body.LevelBody = 1;
        body.LevelLoad = 12345.678f;
        s.push_back(body);
        s.push_back(Section(3, "  2/ANT", 3.5f, 1234.5f, 0.456f, "DN 20", 12.0f, 0));
        WriteSections(folder / kEdgeFinalFile, s);
        for (const std::string &name : AllImageNames())
            fs::copy_file(fs::path(TERVAN_SEED_DIR) / "GFX" / (name + ".jpg"),
                          folder / "GFX" / (name + ".jpg"));
        const BoilerRoomInputs in = TwoLevelInputs("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12", "ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ");
        BoilerRoomState state;
        BoilerRoomDocument doc(in, state, folder);
        QStringList findings;
        // on the smallest screen its grid scrolls; a taller one shows all
        // its equipment rows
        for (const QSize screen : {kSmallestScreen, QSize(1280, 1024)}) {
            SetScreenPixelsForTest(screen);
            FrmZudadiz_NewShort w(doc);
            SetScreenPixelsForTest(QSize());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(
                &w, screen == kSmallestScreen ? QStringLiteral("calculated") : QStringLiteral("allrows"),
                screen);
        }
        {
            // a study that balances its loops: the duty with the valves after
            // the circulator's rows
            BoilerRoomInputs balanced = in;
            balanced.Duty = PumpDesignDutyOf(in.CirculatorFlow, in.CirculatorHead, in.CirculatorHead + 812.5);
            BoilerRoomState withValves;
            BoilerRoomDocument valvesDoc(balanced, withValves, folder);
            SetScreenPixelsForTest(QSize(1280, 1024));
            FrmZudadiz_NewShort w(valvesDoc);
            SetScreenPixelsForTest(QSize());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("withvalves"), QSize(1280, 1024));
        }
        {
            FrmPrintPages w(state);
            w.show();
            findings += Shoot(&w, QStringLiteral("opened"));
        }
        {
            FrmPrintPages w(state, nullptr, true); // a study that chose its pump
            w.show();
            findings += Shoot(&w, QStringLiteral("pump"));
        }
        EXPECT_CLEAN(findings);
    }

    // The pump's choice over the shipped pumps, one of them chosen.
    void pumpChoice() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        fs::copy_file(fs::path(TERVAN_SEED_DIR) / kPumpsFile, folder / kPumpsFile);
        // the duty of a calculation of 1,23 m³/h and 2,01 m, whose balanced
        // loops need 2,23 m: 1,35 m³/h and 2,45 m with the margins
        const PumpDesignDuty duty = PumpDesignDutyOf(1.227f, 2010.0f, 2227.0);
        QStringList findings;
        {
            FrmPumpChoice w(duty, folder, kGreekSeparators, nullptr);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("opened"));
            QTest::keyClick(w.findChild<QWidget *>(QStringLiteral("GrdPumps")), Qt::Key_Return);
            findings += Shoot(&w, QStringLiteral("chosen"));
        }
        EXPECT_CLEAN(findings);
    }

    // The check at a lower supply temperature of a study of three loops on
    // two levels, one body of each short.
    void lowTempCheck() {
        std::vector<CheckLoop> loops;
        for (std::int16_t n = 1; n <= 3; ++n) {
            CheckLoop l;
            l.sheetNo = n;
            l.loopNo = "Κ" + std::to_string(n);
            l.flow = 200;
            l.designSupply = 80;
            const double sizes[] = {1900, 1150, 700, 1400};
            const char *labels[] = {"ΣΑΛ1", "ΚΟΥΖ2", "ΛΟΥ3", "ΥΠ4"};
            for (int b = 0; b < 4; ++b) {
                CheckBody body;
                body.label = labels[b];
                body.load = b == 0 ? 1850.5 : b == 1 ? 900 : b == 2 ? 650 : 1000;
                body.output60 = sizes[b] * (1.0 + 0.15 * n);
                body.exponent = 1.3;
                body.roomTemp = b == 2 ? 24 : 20;
                l.bodies.push_back(body);
            }
            loops.push_back(l);
        }
        QStringList findings;
        FrmLowTempCheck w(loops, {{1, {1, 2}}, {2, {3}}}, "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12",
                          QStringLiteral("ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"), fs::temp_directory_path(),
                          kGreekSeparators);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        findings += Shoot(&w, QStringLiteral("checked"));
        EXPECT_CLEAN(findings);
    }

    // The move to a heat pump of three loops (no network calculated): the
    // bodies with their proposals (a tolerance, the height kept), the loops,
    // and the heat pump with its plot.
    void heatPump() {
        HeatPumpStudy study;
        study.subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12";
        study.networkNote = kHeatPumpNoNetwork;
        for (std::int16_t n = 1; n <= 3; ++n) {
            CheckLoop l;
            l.sheetNo = n;
            l.loopNo = "Κ" + std::to_string(n);
            l.flow = 200;
            l.designSupply = 80;
            const char *labels[] = {"ΣΑΛ1", "ΚΟΥΖ2", "ΛΟΥ3", "ΥΠ4"};
            for (int b = 0; b < 4; ++b) {
                CheckBody body;
                body.label = labels[b];
                body.load = 900 + 150 * b;
                body.output60 = 1500 * (1.0 + 0.15 * n);
                body.roomTemp = 20;
                body.body = "22/600/1000";
                l.bodies.push_back(body);
            }
            // its sheet: the bodies' types and lengths in the steel panels' category
            LoopPage page;
            page.sheet.SheetNo = n;
            page.sheet.Category = 2;
            page.sheet.Load = 4200;
            for (int b = 0; b < 4; ++b) {
                LoopRecord r;
                r.SheetNo = n;
                r.Type = "22/600";
                r.BodyLength = 1.0f;
                page.records.push_back(r);
            }
            study.bodies.loops.push_back(l);
            study.bodies.pages.push_back(page);
        }
        ProposalCategory panels;
        panels.number = 2;
        panels.records = ReadSomaFile(fs::path(TERVAN_SEED_DIR) / "Πάνελ Χάλυβα.ths");
        study.bodies.categories.push_back(panels);
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        HeatPumpInputs in;
        in.pointPower1 = 9;
        in.pointPower2 = 6;
        in.tolerancePercent = 2;
        in.keep = KeptDimension::Height;
        WriteHeatPumpInputs(folder, in);
        HeatPumpDocument doc(study, folder);
        FrmHeatPump w(doc, QStringLiteral("ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"), folder, kGreekSeparators);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList findings;
        findings += Shoot(&w, QStringLiteral("bodies"));
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("TabHeatPump"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        findings += Shoot(&w, QStringLiteral("loops"));
        tabs->setCurrentIndex(3);
        findings += Shoot(&w, QStringLiteral("heatpump"));
        // a large study's window, shown while its study is read
        {
            FrmHeatPump reading(
                [](const std::atomic<bool> &stop) {
                    while (!stop)
                        std::this_thread::yield();
                    return HeatPumpStudy{};
                },
                folder, QStringLiteral("ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ"), folder, kGreekSeparators);
            reading.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reading));
            findings += Shoot(&reading, QStringLiteral("reading"));
            reading.reject();
        }
        EXPECT_CLEAN(findings);
    }

    // The rooms' window with two levels of rooms, the first room's surfaces
    // on screen: a wall with its window, a roof, a floor on the ground and
    // a wall to the stair with its door; and the method's defaults.
    void heatLoad() {
        Building b;
        b.groundArea = 100;
        b.groundPerimeter = 40;
        Room r;
        r.name = "Καθιστικό";
        r.floorArea = 20;
        r.height = 3;
        r.reheat = true;
        auto surface = [](SurfaceKind kind, double w, double h, double u, int wall = -1) {
            Surface s;
            s.kind = kind;
            s.width = w;
            s.height = h;
            s.u = u;
            s.inWall = wall;
            s.orientation = Orientation::S;
            return s;
        };
        r.surfaces = {
            surface(SurfaceKind::OuterWall, 5, 3, 0.5),  surface(SurfaceKind::Opening, 2, 1.5, 3, 0),
            surface(SurfaceKind::Roof, 5, 4, 0.4),       surface(SurfaceKind::GroundFloor, 5, 4, 0.8),
            surface(SurfaceKind::UnheatedWall, 4, 3, 1), surface(SurfaceKind::Opening, 0.9, 2.1, 2, 4)};
        Room bedroom = r;
        bedroom.name = "Υπνοδωμάτιο";
        bedroom.use = RoomUse::Bedroom;
        b.levels.push_back(tervan::Level{"Ισόγειο", 0, {r, bedroom}});
        b.levels.push_back(tervan::Level{"Α΄ όροφος", 3.2, {bedroom}});
        QTemporaryDir tmp;
        FrmHeatLoad w(fs::path(tmp.path().toStdString()), RoomsDocument(b), kGreekSeparators);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList findings;
        findings += Shoot(&w, QStringLiteral("rooms"));
        bool seen = false;
        ShootModal(QStringLiteral("FrmHeatLoadDefaults"), QStringLiteral("defaults"), &findings, &seen);
        QVERIFY(clickButton(&w, QStringLiteral("CmdDefaults")));
        QVERIFY(seen);
        // the catalogue of constructions as the program ships it, and the
        // places with a few rows
        const fs::path folder(tmp.path().toStdString());
        fs::copy_file(fs::path(TERVAN_SEED_DIR) / kConstructionsFile, folder / kConstructionsFile);
        WritePlaces(folder, Places{{{"Θεσσαλονίκη", -3, 16}, {"Φλώρινα", -12.5, 11.8}}});
        seen = false;
        ShootModal(QStringLiteral("FrmConstructions"), QStringLiteral("catalogue"), &findings, &seen);
        QVERIFY(clickButton(&w, QStringLiteral("CmdConstructions")));
        QVERIFY(seen);
        seen = false;
        ShootModal(QStringLiteral("FrmPlaces"), QStringLiteral("places"), &findings, &seen);
        QVERIFY(clickButton(&w, QStringLiteral("CmdPlaces")));
        QVERIFY(seen);
        EXPECT_CLEAN(findings);
    }

    // The category editor with a category open, its chooser and the
    // restore window of a deleted category.
    void categoryEditor() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        Seed(folder);
        fs::copy_file(fs::path(TERVAN_SEED_DIR) / kBasicMaster, folder / kClassicCategoryFile,
                      fs::copy_options::overwrite_existing);
        fs::create_directories(BackupPath(folder));
        fs::copy_file(folder / "Πάνελ Χάλυβα.ths", BackupPath(folder) / "Πάνελ Χάλυβα.ths");
        FrmSomaTypeMaker w(folder);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CHILD(grid, &w, SpreadGrid, "fpSpread1");
        QStringList findings;
        bool chooserSeen = false, remakeSeen = false;
        onNextModal([&](QWidget *chooser) {
            chooserSeen = true;
            findings += Shoot(chooser, QStringLiteral("categories"));
            MODAL_CHILD(list, chooser, QListWidget, QStringLiteral("LstSomaType"));
            MODAL_CHILD(select, chooser, QPushButton, QStringLiteral("CmdSelect"));
            MODAL_CHILD(remake, chooser, QPushButton, QStringLiteral("CmdRemake"));
            ShootModal(QStringLiteral("FrmSomaRemake"), QStringLiteral("deleted"), &findings, &remakeSeen);
            remake->click();
            list->setCurrentRow(list->count() - 1);
            select->click();
        });
        QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(chooserSeen, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
        QVERIFY(remakeSeen);
        QVERIFY(!w.document().file().empty());
        findings += Shoot(&w, QStringLiteral("category"));
        EXPECT_CLEAN(findings);
    }

    // The editors of the valve series and of the pumps on the shipped
    // catalogues, the chosen entry's table in the grid.
    void valveAndPumpEditors() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        for (const char *file : {kValveSeriesFile, kPumpsFile})
            fs::copy_file(fs::path(TERVAN_SEED_DIR) / file, folder / file);
        QStringList findings;
        {
            FrmValveSeries w(folder, kGreekSeparators);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            findings += Shoot(&w, QStringLiteral("series"));
        }
        {
            FrmPumps w(folder, kGreekSeparators);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            CHILD(list, &w, QListWidget, "LstEntries");
            list->setCurrentRow(list->count() - 1);
            findings += Shoot(&w, QStringLiteral("pumps"));
        }
        EXPECT_CLEAN(findings);
    }

    // The pipe editor of both programs on a library, its rename and
    // workbook windows, and the question on changed data.
    // The bill of quantities of a small study with its network's statistics:
    // the pipes' tab and the bodies' tab.
    void billOfQuantities() {
        BillOfQuantities bill;
        bill.hasNetwork = true;
        bill.pipes = {{BillPart::Loops, "", "Φ16x1", 75.5},
                      {BillPart::Loops, "", "Φ18x1", 22},
                      {BillPart::Network, "ΧΑΛΥΒΑΣ", "1/2\"", 12.5},
                      {BillPart::Network, "ΧΑΛΥΒΑΣ", "1\"", 30.25}};
        bill.fittings = {{"ΓΩΝΙΕΣ", "ΧΑΛΥΒΑΣ", "1/2\"", 4}, {"ΒΑΛΒΙΔΕΣ ΑΝΤΕΠΙΣΤΡΟΦΗΣ", "ΧΑΛΥΒΑΣ", "1\"", 1}};
        bill.bodies = {{"Κλασσικά Θερμαντικά Σώματα, με Φέτες", "II/905", "12", 2, 24, true},
                       {"Πάνελ Χάλυβα", "22/600", "1200", 2, 0, false}};
        QTemporaryDir tmp;
        FrmBillOfQuantities w(bill, "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 12", tmp.path().toStdString(), kGreekSeparators,
                              nullptr, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList findings = Shoot(&w, QStringLiteral("pipes"));
        CHILD(tabs, &w, QTabWidget, "TabTables");
        tabs->setCurrentIndex(2);
        findings += Shoot(&w, QStringLiteral("bodies"));
        EXPECT_CLEAN(findings);
    }

    void pipeEditor() {
        QTemporaryDir tmp;
        const fs::path folder(tmp.path().toStdString());
        Seed(folder);
        QStringList findings;
        for (TubeVariant variant : {TubeVariant::Canalis, TubeVariant::Main}) {
            FrmTube w(folder, variant);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            CHILD(kind, &w, QComboBox, "CboKind");
            const int row = kind->findData(QStringLiteral("0001.fvt"));
            QVERIFY(row >= 0);
            kind->setCurrentIndex(row);
            emit kind->activated(row);
            findings += Shoot(&w, QStringLiteral("library"));
            if (variant == TubeVariant::Main)
                continue;
            for (const char *name : {"CmdChangeName", "CmdMakeXL"}) {
                CHILD(button, &w, QPushButton, QLatin1String(name));
                bool seen = false;
                WhenModal([](QWidget *) { return true; },
                          [&](QWidget *m) {
                              seen = true;
                              findings += Shoot(m, QStringLiteral("opened"));
                              closeModal(m);
                          },
                          kModalTries);
                button->click();
                QTRY_VERIFY2_WITH_TIMEOUT(seen, name, kPatienceMs);
                QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
            }
        }
        // canalis with an entry changed, the change confirmation over it, a
        // new system being entered, and the exchange window's file dialogs
        {
            FrmTube w(folder, TubeVariant::Canalis);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            CHILD(kind, &w, QComboBox, "CboKind");
            const int row = kind->findData(QStringLiteral("0001.fvt"));
            QVERIFY(row >= 0);
            kind->setCurrentIndex(row);
            emit kind->activated(row);
            QVERIFY(typeIntoBox(&w, QStringLiteral("Text4"), Seps(QStringLiteral("21,5"))));
            QVERIFY(typeIntoBox(&w, QStringLiteral("Text6"), Seps(QStringLiteral("16,25"))));
            findings += Shoot(&w, QStringLiteral("edited"));
            bool asked = false;
            ShootModal(QStringLiteral("FrmQ1"), QStringLiteral("asked"), &findings, &asked, [](QWidget *q) {
                if (auto *ignore = q->findChild<QPushButton *>(QStringLiteral("CmdIgnore")))
                    ignore->click();
                else
                    closeModal(q);
            });
            QVERIFY(clickButton(&w, QStringLiteral("CmdNext")));
            QTRY_VERIFY_WITH_TIMEOUT(asked, kPatienceMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);

            for (const char *option : {"Opt1", "Opt2"}) { // export, import
                bool seen = false;
                WhenModal([](QWidget *m) { return m->objectName() == QStringLiteral("FrmXL_RW"); },
                          [&, option](QWidget *x) {
                              MODAL_CHILD(choice, x, QRadioButton, QLatin1String(option));
                              MODAL_CHILD(go, x, QPushButton, QStringLiteral("CmdGo"));
                              choice->click();
                              ShootModal(QStringLiteral("CommonDialog1"),
                                         QLatin1String(option) == QLatin1String("Opt1")
                                             ? QStringLiteral("export")
                                             : QStringLiteral("import"),
                                         &findings, &seen);
                              go->click();
                              closeModal(x);
                          },
                          kModalTries);
                QVERIFY(clickButton(&w, QStringLiteral("CmdMakeXL")));
                QTRY_VERIFY2_WITH_TIMEOUT(seen, option, kPatienceMs);
                QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
            }

            QVERIFY(clickButton(&w, QStringLiteral("CmdNew")));
            QVERIFY(
                typeIntoBox(&w, QStringLiteral("TxtKind"), QStringLiteral("Πολυστρωματικοί σωλήνες PE-Xc")));
            findings += Shoot(&w, QStringLiteral("newsystem"));
        }
        {
            FrmQ1 q({QStringLiteral("Εσωτερική Διάμετρος : 16,00 --> 16,50 mm"),
                     QStringLiteral("Τραχύτητα : 0,0070 --> 0,0015 mm")},
                    false, nullptr);
            q.show();
            findings += Shoot(&q, QStringLiteral("changes"));
        }
        EXPECT_CLEAN(findings);
    }
};

QTEST_MAIN(TstGallery)
#include "tst_gallery.moc"
