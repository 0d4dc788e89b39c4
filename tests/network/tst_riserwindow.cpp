// The riser diagram's window, opened from the network window on an
// end-fed building of four levels: the layout before «ΥΠΟΛΟΓΙΣΜΟΙ», the
// sizes and the index circuit after, the view's keys, the wheel and the
// drag, the DXF and the SVG written through the save dialog, the pages
// printed to a PDF file, Esc.
#include <QDate>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <unistd.h>

#include "apps/study/studycommands.h"
#include "network/frmriserdiagram.h"
#include "network/riserdxf.h"
#include "network/risersvg.h"
#include "platform/startarguments.h"
#include "network/riserinput.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "networkbuilder.h"
#include "networkwindow.h"
#include "tests/support/filebytes.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// Where the view puts a diagram point.
QPointF At(const RiserCanvas *c, double x, double y) {
    return c->view().map(QPointF(x, y));
}

bool Near(double a, double b) {
    return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(a) + std::abs(b));
}

bool SameView(const QTransform &a, const QTransform &b) {
    return Near(a.m11(), b.m11()) && Near(a.m22(), b.m22()) && Near(a.dx(), b.dx()) && Near(a.dy(), b.dy());
}

// The control of `window` that has the keyboard (the window itself when none).
QWidget *Focused(QWidget *window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

class TstRiserWindow : public QObject {
    Q_OBJECT

    NetworkWindow m;

    void fourLevels() {
        m.fresh(4, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        EndFeedNetwork({{3, 600, 1000}, {3, 500, 900}, {3, 700, 1200}, {3, 400, 800}}));
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {7000, 700}, {4000, 400}});
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ", SteelLibrary());
    }

    void calculate() {
        BoxWatcher boxes;
        CHILD(calc, m.w.get(), QPushButton, "CmdCalculate");
        QTest::mouseClick(calc, Qt::LeftButton);
        QVERIFY(m.net.Results);
    }

    // Opens the diagram with the network window's button and runs `body`
    // on it; the window is closed after it if the body left it open.
    void withDiagram(const std::function<void(FrmRiserDiagram *)> &body) {
        bool ran = false;
        onModalNamed(QStringLiteral("FrmRiserDiagram"), [&](QWidget *w) {
            ran = true;
            auto *d = qobject_cast<FrmRiserDiagram *>(w);
            QVERIFY(d);
            QVERIFY(QTest::qWaitForWindowExposed(d));
            d->diagram(); // the drawing there, as the user sees it once laid out
            QVERIFY(d->drawn());
            body(d);
            if (d->isVisible())
                d->reject();
        });
        CHILD(riser, m.w.get(), QPushButton, "CmdRiser");
        QTest::mouseClick(riser, Qt::LeftButton);
        QVERIFY(ran);
    }

    // Ctrl+P on the canvas: in the choice of paper and pages, `keys` are
    // pressed (each on the focus widget) and Enter prints; the printer
    // dialog is answered with the PDF file `pdf`.
    void printWithKeys(FrmRiserDiagram *w, const QString &pdf, const QList<Qt::Key> &keys,
                       ModalSeen *choice = nullptr) {
        bool dialogSeen = false;
        bool asked = false;
        onModalNamed(QStringLiteral("FrmRiserPrint"), [&](QWidget *ask) {
            asked = true;
            QVERIFY(QTest::qWaitForWindowActive(ask));
            if (choice) {
                choice->title = ask->windowTitle();
                for (auto *b : ask->findChildren<QRadioButton *>())
                    if (b->isChecked())
                        choice->buttons << b->objectName();
            }
            for (Qt::Key k : keys)
                QTest::keyClick(Focused(ask), k);
            PrintToPdf(pdf, &dialogSeen);
            QTest::keyClick(Focused(ask), Qt::Key_Return);
        });
        CHILD(canvas, w, RiserCanvas, "PicDiagram");
        QTest::keyClick(canvas, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(asked);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QVERIFY(w->isVisible());
    }

private slots:
    void initTestCase() {
        qputenv("CUPS_SERVER", "127.0.0.1:9"); // no printer: the pages go to a PDF file
    }

    void cleanup() { m.close(); }

    // Before the calculation: every section, no size and no index circuit;
    // after it: the sizes the section table shows and the index circuit of
    // the calculation, marked.  Esc closes the window each time.
    void beforeAndAfterTheCalculation() {
        fourLevels();
        m.open();
        withDiagram([&](FrmRiserDiagram *w) {
            const RiserDiagram &d = w->diagram();
            QVERIFY(!d.withResults);
            QCOMPARE(d.sections.size(), m.doc->table().rows.size());
            // the four levels in order, the boiler room below them
            std::vector<int> numbers;
            for (const RiserLevel &l : d.levels)
                numbers.push_back(l.number);
            QCOMPARE(numbers, (std::vector<int>{0, 1, 2, 3, 4}));
            QVERIFY(d.levels.front().boiler);
            for (const RiserSection &s : d.sections) {
                QVERIFY2(s.size.empty(), s.name.c_str());
                QVERIFY(!s.index);
            }
            QVERIFY(std::none_of(d.lines.begin(), d.lines.end(), [](const RiserLine &l) { return l.index; }));
            QVERIFY(childText(w, QStringLiteral("LblState")).contains(QStringLiteral("χωρίς διαστάσεις")));
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            QVERIFY(canvas->hasFocus());
            QTest::keyClick(canvas, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });

        calculate();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        withDiagram([&](FrmRiserDiagram *w) {
            const RiserDiagram &d = w->diagram();
            QVERIFY(d.withResults);
            QCOMPARE(d.sections.size(), m.doc->table().rows.size());
            const std::vector<int> index = IndexPathRecords(m.net.Results->indexPath);
            QVERIFY(!index.empty());
            for (size_t i = 0; i < d.sections.size(); ++i) {
                const RiserSection &s = d.sections[i];
                QVERIFY2(!s.size.empty(), s.name.c_str());
                QCOMPARE(Q(s.size), grid->text(static_cast<int>(i + 1), kColSize));
                QVERIFY2(s.label.find(s.size) != std::string::npos, s.label.c_str());
                QCOMPARE(s.index, std::find(index.begin(), index.end(), s.record) != index.end());
            }
            for (const RiserLine &l : d.lines)
                if (l.index)
                    QVERIFY(d.sections[static_cast<size_t>(l.section - 1)].index);
            QVERIFY(childText(w, QStringLiteral("LblState")).contains(QStringLiteral("κρίσιμο κύκλωμα")));
            // the index circuit is painted in its red
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            const QImage shot = canvas->grab().toImage();
            bool red = false;
            for (int y = 0; y < shot.height() && !red; ++y)
                for (int x = 0; x < shot.width() && !red; ++x)
                    red = shot.pixelColor(x, y) == QColor(255, 0, 0);
            QVERIFY(red);
            QTest::keyClick(canvas, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
    }

    // The diagram laid out while the user reads the results is the one
    // they give, and it goes with them: with the results cleared the
    // diagram has no sizes, and after a new calculation it has the new
    // ones (each time as a layout of the files then gives it).
    void theDiagramLaidOutAheadGoesWithTheResults() {
        fourLevels();
        m.open();
        RiserSettings settings;
        settings.seps = m.doc->separators();
        const auto laidOutNow = [&] { return RiserDxf(BuildRiserDiagram(RiserInputOf(*m.doc), settings)); };
        std::vector<std::string> shown;
        const auto open = [&](bool withResults) {
            QCoreApplication::processEvents(); // the user reads the results
            QCoreApplication::processEvents();
            withDiagram([&](FrmRiserDiagram *w) {
                QCOMPARE(w->diagram().withResults, withResults);
                shown.push_back(RiserDxf(w->diagram()));
                QCOMPARE(shown.back(), laidOutNow());
            });
        };
        calculate();
        open(true);
        CHILD(velocity, m.w.get(), QLineEdit, "TxtMeanVel");
        {
            BoxWatcher boxes;
            typeIntoBox(velocity,
                        QStringLiteral("0") + QLatin1Char(settings.seps.decimal) + QStringLiteral("3"));
            QTest::keyClick(velocity, Qt::Key_Tab);
            QCOMPARE(boxes.seen.size(), 1); // the results are gone
        }
        QVERIFY(!m.net.Results);
        open(false);
        calculate();
        open(true);
        QVERIFY(shown[2] != shown[0]); // the larger sizes of the slower water
    }

    // A diagram still being laid out does not hold the window back: it
    // opens at once, its canvas empty, and draws the diagram, fitted, when
    // it comes.  A command on the diagram takes it at once and the later
    // word of its coming changes nothing; a layout that failed is told and
    // the window closes.
    void aDiagramStillLaidOutIsDrawnWhenItComes() {
        fourLevels();
        m.open();
        calculate();
        RiserSettings settings;
        settings.seps = m.doc->separators();
        const RiserDiagram laid = BuildRiserDiagram(RiserInputOf(*m.doc), settings);
        enum class Then { Comes, KeyFirst, Fails };
        for (const Then then : {Then::Comes, Then::KeyFirst, Then::Fails}) {
            std::promise<RiserDiagram> coming;
            FrmRiserDiagram w(coming.get_future().share(), m.folder(), QStringLiteral("σχέδιο"), QString(),
                              QString(), m.w.get());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            CHILD(canvas, &w, RiserCanvas, "PicDiagram");
            QVERIFY(!w.drawn());
            QVERIFY(childText(&w, QStringLiteral("LblState")).contains(QStringLiteral("Σχεδιάζεται")));
            // white within the focus frame
            const QImage blank = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage inside = blank.copy(blank.rect().adjusted(2, 2, -2, -2));
            bool white = true;
            for (int y = 0; y < inside.height() && white; ++y)
                for (int x = 0; x < inside.width() && white; ++x)
                    white = inside.pixel(x, y) == qRgb(255, 255, 255);
            QVERIFY(white);
            QTest::keyClick(canvas, Qt::Key_Right); // nothing to move yet, and no wait for it
            QVERIFY(!w.drawn());
            switch (then) {
            case Then::Comes: {
                coming.set_value(laid);
                QTRY_VERIFY(w.drawn());
                QCOMPARE(RiserDxf(w.diagram()), RiserDxf(laid));
                QVERIFY(
                    childText(&w, QStringLiteral("LblState")).contains(QStringLiteral("κρίσιμο κύκλωμα")));
                const RiserBox &e = w.diagram().extents;
                QVERIFY(QRectF(canvas->rect())
                            .contains(QRectF(At(canvas, e.left, e.top), At(canvas, e.right, e.bottom))));
                QVERIFY(canvas->grab().toImage().convertToFormat(QImage::Format_RGB32) != blank);
                break;
            }
            case Then::KeyFirst: {
                coming.set_value(laid);
                QTest::keyClick(canvas, Qt::Key_Plus); // before the word of its coming
                QVERIFY(w.drawn());
                const QTransform zoomed = canvas->view();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                QVERIFY(SameView(canvas->view(), zoomed)); // not fitted again
                break;
            }
            case Then::Fails: {
                BoxWatcher boxes;
                coming.set_exception(std::make_exception_ptr(std::runtime_error("no room")));
                QTRY_VERIFY(!w.isVisible());
                QCOMPARE(boxes.seen.size(), 1);
                QVERIFY(boxes.seen.front().text.contains(QStringLiteral("no room")));
                QVERIFY(!w.drawn());
                break;
            }
            }
            w.close();
        }
    }

    // + and - zoom about the canvas's middle, the arrows move the drawing
    // by an eighth of the canvas, F and Home fit it again; the wheel zooms
    // about the pointer and a drag moves the drawing with the pointer.
    void keysWheelAndDragMoveTheView() {
        fourLevels();
        m.open();
        calculate();
        withDiagram([&](FrmRiserDiagram *w) {
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            QTest::keyClick(canvas, Qt::Key_F);
            const QTransform fitted = canvas->view();
            // the fitted drawing lies inside the canvas
            const RiserBox &e = w->diagram().extents;
            const QRectF shown = QRectF(At(canvas, e.left, e.top), At(canvas, e.right, e.bottom));
            QVERIFY(QRectF(canvas->rect()).contains(shown));
            const QPointF middle = QRectF(canvas->rect()).center();
            const QPointF underMiddle = fitted.inverted().map(middle);

            struct Step {
                Qt::Key key;
                Qt::KeyboardModifiers mods;
                double scale;  // against the fitted view
                double dx, dy; // of a fixed point, in canvas widths/heights
            };
            const Step steps[] = {
                {Qt::Key_Plus, Qt::NoModifier, 1.25, 0, 0},
                {Qt::Key_Plus, Qt::KeypadModifier, 1.25 * 1.25, 0, 0},
                {Qt::Key_Minus, Qt::NoModifier, 1.25, 0, 0},
                {Qt::Key_Right, Qt::NoModifier, 1.25, -0.125, 0},
                {Qt::Key_Down, Qt::NoModifier, 1.25, -0.125, -0.125},
                {Qt::Key_Left, Qt::NoModifier, 1.25, 0, -0.125},
                {Qt::Key_Up, Qt::NoModifier, 1.25, 0, 0},
            };
            for (const Step &s : steps) {
                QTest::keyClick(canvas, s.key, s.mods);
                QVERIFY(Near(canvas->view().m11() / fitted.m11(), s.scale));
                const QPointF p = canvas->view().map(underMiddle);
                QVERIFY(std::abs(p.x() - (middle.x() + s.dx * canvas->width())) < 1e-6);
                QVERIFY(std::abs(p.y() - (middle.y() + s.dy * canvas->height())) < 1e-6);
            }
            for (Qt::Key fit : {Qt::Key_F, Qt::Key_Home}) {
                QTest::keyClick(canvas, Qt::Key_Plus);
                QTest::keyClick(canvas, Qt::Key_Right);
                QVERIFY(!SameView(canvas->view(), fitted));
                QTest::keyClick(canvas, fit);
                QVERIFY(SameView(canvas->view(), fitted));
            }
            // the keys reach the view with the focus on a button too
            CHILD(fitButton, w, QPushButton, "CmdFit");
            fitButton->setFocus();
            QTest::keyClick(fitButton, Qt::Key_Plus);
            QVERIFY(Near(canvas->view().m11() / fitted.m11(), 1.25));
            QTest::mouseClick(fitButton, Qt::LeftButton);
            QVERIFY(SameView(canvas->view(), fitted));

            // the wheel: the diagram point under the pointer stays there
            const QPointF pointer(canvas->width() / 3.0, canvas->height() / 4.0);
            const QPointF under = canvas->view().inverted().map(pointer);
            QWheelEvent wheel(pointer, canvas->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
            QVERIFY(Near(canvas->view().m11() / fitted.m11(), 1.25 * 1.25));
            const QPointF back = canvas->view().map(under);
            QVERIFY(std::abs(back.x() - pointer.x()) < 1e-6 && std::abs(back.y() - pointer.y()) < 1e-6);

            // a drag moves the drawing as far as the pointer went
            const QTransform before = canvas->view();
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
            QTest::mouseMove(canvas, QPoint(140, 70));
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(140, 70));
            QVERIFY(Near(canvas->view().dx() - before.dx(), 40));
            QVERIFY(Near(canvas->view().dy() - before.dy(), -30));
        });
    }

    // A part of the canvas painted again (a box closed over it) shows what
    // the whole canvas painted shows there, the lines, tees and labels that
    // reach into it from beyond its edges included, at every zoom the user
    // may take: fitted, the levels' lines and labels cut by the part's
    // edges, the index circuit's wide lines.
    void aPartPaintedAgainShowsWhatTheWholeShows() {
        fourLevels();
        m.open();
        calculate();
        withDiagram([&](FrmRiserDiagram *w) {
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            canvas->clearFocus(); // the focus frame is no part of the drawing
            const QSize size = canvas->size();
            const QRect onWindow(canvas->mapTo(w, QPoint()), size);
            // what the window shows of the canvas
            const auto shown = [&] { return w->screen()->grabWindow(w->winId()).toImage().copy(onWindow); };
            // an upright line of the index circuit, drawn three pixels wide
            const auto upright =
                std::find_if(w->diagram().lines.begin(), w->diagram().lines.end(), [](const RiserLine &l) {
                    return l.index && l.points.size() == 2 && l.points[0].x == l.points[1].x;
                });
            QVERIFY(upright != w->diagram().lines.end());
            const struct {
                int zoomSteps;
                QPoint pan;
            } views[] = {{0, {}}, {3, {37, -113}}, {6, {-60, 90}}, {9, {5, -3}}};
            int drawnParts = 0;
            for (const auto &view : views) {
                canvas->fit();
                for (int k = 0; k < view.zoomSteps; ++k)
                    canvas->zoom(1.25);
                canvas->pan(view.pan.x(), view.pan.y());
                // the wide line's middle on a pixel's edge
                const double at = canvas->view().map(QPointF(upright->points[0].x, 0)).x();
                canvas->pan(std::round(at) - at, 0);
                const int wide = qRound(at);
                // parts through the middle, along the edges, and either side
                // of the wide line a pixel off its middle, the line's edge
                // half a pixel into them
                const QRect parts[] = {
                    QRect(0, 0, size.width() / 2, size.height() / 2),
                    QRect(size.width() / 3, size.height() / 4, 37, 23),
                    QRect(size.width() / 2 - 5, 0, 11, size.height()),
                    QRect(0, size.height() / 2 - 3, size.width(), 7),
                    QRect(size.width() - 60, size.height() - 45, 60, 45),
                    QRect(wide + 1, 0, 9, size.height()),
                    QRect(wide - 10, 0, 9, size.height()),
                };
                canvas->repaint();
                const QImage whole = shown();
                for (const QRect &part : parts) {
                    // a box over the part, black, closed: the canvas paints
                    // the part alone again
                    QWidget box(canvas);
                    box.setGeometry(part);
                    box.setAutoFillBackground(true);
                    QPalette black = box.palette();
                    black.setColor(QPalette::Window, Qt::black);
                    box.setPalette(black);
                    box.show();
                    box.repaint();
                    QVERIFY(shown().copy(part) != whole.copy(part));
                    box.hide();
                    canvas->repaint(part);
                    QCOMPARE(shown().copy(part), whole.copy(part));
                    QImage blank(part.size(), whole.format());
                    blank.fill(Qt::white);
                    if (whole.copy(part) != blank)
                        ++drawnParts;
                }
            }
            // the parts cut through the drawing, not through white paper alone
            QVERIFY(drawnParts >= 16);
        });
    }

    // A building of 30 levels opens whole in its window, from the boiler
    // to the top level's loops (no part of it out of view without a scroll
    // bar), and stays whole while the window changes size; F shows it
    // whole again after a zoom.
    void aTallBuildingOpensWhole() {
        m.fresh(30, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, EndFeedBuilding(30));
        WriteSheetFigures(m.folder(), std::vector<SheetFigures>(30, {6000, 600}));
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ", LargeSteelLibrary());
        m.open();
        SetScreenPixelsForTest(QSize(1024, 768));
        withDiagram([&](FrmRiserDiagram *w) {
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            const RiserBox &e = w->diagram().extents;
            const auto whole = [&] {
                const QRectF area(canvas->rect());
                return area.contains(QRectF(At(canvas, e.left, e.top), At(canvas, e.right, e.bottom)));
            };
            QVERIFY(whole());
            QVERIFY(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 768);
            w->resize(w->width() - 100, w->height() - 120);
            QTRY_VERIFY(whole());
            QTest::keyClick(canvas, Qt::Key_Plus);
            QVERIFY(!whole());
            QTest::keyClick(canvas, Qt::Key_F);
            QVERIFY(whole());
        });
        SetScreenPixelsForTest(QSize(1280, 1024));
    }

    // Ctrl+S asks for the file in the program's save dialog and writes the
    // diagram's DXF there, whole; a cancelled dialog writes nothing, and a
    // file of the program is never written over.
    void ctrlSSavesTheDxf() {
        fourLevels();
        m.open();
        calculate();
        QTemporaryDir out;
        const fs::path target = fs::path(out.path().toStdString()) / "σχέδιο";
        withDiagram([&](FrmRiserDiagram *w) {
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            answerFileDialog(QString());
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(fs::is_empty(out.path().toStdString()));

            // a file of the program is refused aloud (the guard the program
            // sets on every save question), the dialog stays for another name
            SetSaveFileGuard(StudyExportGuard(m.folder()));
            const fs::path valves = m.folder() / "ValveSeries.txt";
            const bool hadValves = fs::exists(valves);
            const std::string valvesBefore = hadValves ? Bytes(valves) : std::string();
            QList<ModalSeen> refused, seen;
            answerFileDialog(Q(valves.string()), {QStringLiteral("OK")}, &refused);
            answerFileDialog(Q(target.string()), {QStringLiteral("OK")}, &seen);
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(refused.size(), 1);
            QVERIFY2(refused[0].text.contains(
                         QStringLiteral("«%1» είναι αρχείο του προγράμματος").arg(Q(valves.string()))),
                     qPrintable(refused[0].text));
            QCOMPARE(fs::exists(valves), hadValves);
            if (hadValves)
                QCOMPARE(Bytes(valves), valvesBefore);
            QCOMPARE(seen.size(), 1);
            QVERIFY(seen[0].text.contains(QStringLiteral("σχέδιο.dxf")));
            const fs::path written = fs::path(target).replace_extension(".dxf");
            QVERIFY(fs::exists(written));
            QCOMPARE(Bytes(written), RiserDxf(w->diagram()));
            QVERIFY(w->isVisible());

            // the proposed name, in the program's exchange folder, is taken
            QList<ModalSeen> proposedSeen;
            QString proposed;
            answerFileDialog(QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"), {QStringLiteral("OK")}, &proposedSeen,
                             &proposed);
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(proposed, QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ.dxf"));
            QCOMPARE(proposedSeen.size(), 1);
            QCOMPARE(Bytes(m.folder() / "HXCH_XL Files" / "ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ.dxf"), RiserDxf(w->diagram()));
        });
        SetSaveFileGuard({});
    }

    // Ctrl+P: the paper and the pages chosen with the keys, then the
    // printer as every printout asks for it; to a PDF file, landscape A4 or
    // A3 pages with the title block (drawing, subject, designer, date,
    // program and version, page and scale) and every section's label.
    void ctrlPPrintsLandscapePagesWithTheTitleBlock() {
        fourLevels();
        m.open();
        calculate();
        QTemporaryDir out;
        // four levels on one A4 page would have texts too small to read: the
        // choice opens on the pages at 1:50 each time the fit is wanted; on
        // A3 they fit
        const struct {
            const char *name;
            QList<Qt::Key> keys;
            QString pageSize;
            bool fit;
        } cases[] = {
            {"A4", {}, QStringLiteral("842 x 595"), false},             // as the choice opens
            {"A3", {Qt::Key_Down}, QStringLiteral("1191 x 842"), true}, // the fit again
        };
        const QStringList opensWith = {QStringLiteral("OptA4"), QStringLiteral("OptTiles")};
        withDiagram([&](FrmRiserDiagram *w) {
            for (const auto &c : cases) {
                const QString pdf = out.filePath(QLatin1String(c.name) + QStringLiteral(".pdf"));
                ModalSeen choice;
                printWithKeys(w, pdf, c.keys, &choice);
                QCOMPARE(choice.title, QStringLiteral("ΕΚΤΥΠΩΣΗ ΔΙΑΓΡΑΜΜΑΤΟΣ ΣΤΗΛΩΝ"));
                QCOMPARE(choice.buttons, opensWith);
                QCOMPARE(PdfPageSize(pdf), c.pageSize);
                const int pages =
                    c.fit ? 1 : LayoutRiserPages(w->diagram(), {RiserPaper::A4, RiserSheets::Tiles}).pages();
                QVERIFY(c.fit || pages > 1);
                QCOMPARE(PdfPages(pdf), pages);
                const QString text = PdfRawText(pdf);
                for (const QString &expected :
                     {QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"), QStringLiteral("ΘΕΜΑ"), QStringLiteral("Κατοικία"),
                      QStringLiteral("ΜΕΛΕΤΗΤΗΣ"), QStringLiteral("Γ. Μηχανικός"),
                      QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                      QStringLiteral("tervanel ") + QString::fromUtf8(ProgramVersion()),
                      QStringLiteral("1 / %1").arg(pages)})
                    QVERIFY2(text.contains(expected), qPrintable(QLatin1String(c.name) + QLatin1Char(':') +
                                                                 expected + QLatin1Char('\n') + text));
                for (const RiserSection &s : w->diagram().sections)
                    QVERIFY2(text.count(Q(s.label).simplified()) == 1,
                             qPrintable(Q(s.label) + QLatin1Char('\n') + text));
            }
            // the choice is kept while the window is open: A3 again, now tiled
            const QString tiled = out.filePath(QStringLiteral("tiled.pdf"));
            ModalSeen again;
            printWithKeys(w, tiled, {Qt::Key_Tab, Qt::Key_Down}, &again);
            QCOMPARE(again.buttons, (QStringList{QStringLiteral("OptA3"), QStringLiteral("OptFit")}));
            QCOMPARE(PdfPageSize(tiled), QStringLiteral("1191 x 842"));
            QVERIFY(PdfText(tiled).contains(QStringLiteral("1:50")));
        });
    }

    // A building of 30 levels cannot be fitted on one page with texts that
    // can be read: the choice says so and takes the pages at 1:50, which
    // are several, each landscape A4 with its title block; Esc in the
    // choice prints nothing.
    void aTallBuildingPrintsOnSeveralPages() {
        m.fresh(30, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, EndFeedBuilding(30));
        WriteSheetFigures(m.folder(), std::vector<SheetFigures>(30, {6000, 600}));
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ", LargeSteelLibrary());
        m.open();
        QTemporaryDir out;
        withDiagram([&](FrmRiserDiagram *w) {
            bool asked = false;
            onModalNamed(QStringLiteral("FrmRiserPrint"), [&](QWidget *ask) {
                asked = true;
                QVERIFY(QTest::qWaitForWindowActive(ask));
                CHILD(fit, ask, QRadioButton, "OptFit");
                CHILD(tiles, ask, QRadioButton, "OptTiles");
                CHILD(note, ask, QLabel, "LblFit");
                QVERIFY(!fit->isEnabled() && tiles->isChecked());
                QVERIFY2(note->isVisible() && note->text().contains(QStringLiteral("mm")) &&
                             note->text().contains(QStringLiteral("1:50")),
                         qPrintable(note->text()));
                QTest::keyClick(Focused(ask), Qt::Key_Escape);
                QVERIFY(!ask->isVisible());
            });
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            QTest::keyClick(canvas, Qt::Key_P, Qt::ControlModifier);
            QVERIFY(asked);
            QTRY_VERIFY(canvas->hasFocus());

            const QString pdf = out.filePath(QStringLiteral("tall.pdf"));
            printWithKeys(w, pdf, {});
            const int pages = PdfPages(pdf);
            QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
            QCOMPARE(pages, LayoutRiserPages(w->diagram(), {RiserPaper::A4, RiserSheets::Tiles}).pages());
            QCOMPARE(PdfPageSize(pdf), QStringLiteral("842 x 595"));
            const QString text = PdfText(pdf);
            QVERIFY(text.contains(QStringLiteral("%1 / %1").arg(pages)));
            QCOMPARE(text.count(QStringLiteral("Γ. Μηχανικός")), pages);

            // the pages' progress (at once here): «Ακύρωση» leaves the
            // earlier file as it was and nothing beside it; let run, the
            // same pages
            const std::string earlier = Bytes(S(pdf));
            const QByteArray pictures = PdfPagePictures(pdf);
            QVERIFY(!pictures.isEmpty());
            SetPrintTargetChooser([&pdf](QPrinter &) { return PrintTarget{QString(), pdf, 1}; });
            const auto printTiles = [canvas] {
                onModalNamed(QStringLiteral("FrmRiserPrint"), [](QWidget *ask) {
                    QVERIFY(QTest::qWaitForWindowActive(ask));
                    QTest::keyClick(Focused(ask), Qt::Key_Return);
                });
                QTest::keyClick(canvas, Qt::Key_P, Qt::ControlModifier);
            };
            SetPrintProgressDelayForTest(0);
            ProgressAnswer shown(QStringLiteral("DlgPrintProgress"));
            qApp->installEventFilter(&shown);
            printTiles();
            QCOMPARE(shown.seen, 1);
            QVERIFY(QApplication::activeModalWidget() == w); // nothing told
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("tall.pdf")});
            QVERIFY(Bytes(S(pdf)) == earlier);
            shown.stop = false;
            printTiles();
            qApp->removeEventFilter(&shown);
            SetPrintProgressDelayForTest(300);
            SetPrintTargetChooser({});
            QCOMPARE(shown.seen, 2);
            QVERIFY(PdfPagePictures(pdf) == pictures);
        });
    }

    // Ctrl+Shift+S writes the diagram's SVG through the save dialog; a
    // write that fails is told in Greek, leaves the earlier file as it was
    // and nothing of the attempt (a folder that takes no new file; a name
    // too long for the disk, which holds for the superuser too).
    void ctrlShiftSSavesTheSvg() {
        fourLevels();
        m.open();
        calculate();
        QTemporaryDir out;
        const fs::path folder(out.path().toStdString());
        withDiagram([&](FrmRiserDiagram *w) {
            CHILD(canvas, w, RiserCanvas, "PicDiagram");
            QList<ModalSeen> seen;
            QString proposed;
            answerFileDialog(Q((folder / "σχέδιο").string()), {QStringLiteral("OK")}, &seen, &proposed);
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(proposed, QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ.svg"));
            QCOMPARE(seen.size(), 1);
            QVERIFY(seen[0].text.contains(QStringLiteral("Δημιουργήθηκε το Αρχείο < σχέδιο.svg >")));
            QCOMPARE(Bytes(folder / "σχέδιο.svg"), RiserSvg(w->diagram()).toStdString());

            const bool superuser = ::geteuid() == 0;
            for (const bool readOnly : {true, false}) {
                if (readOnly && superuser)
                    continue; // permissions do not hold back the superuser
                const fs::path blocked = folder / (readOnly ? "read-only" : "too-long");
                fs::create_directories(blocked);
                const fs::path earlier = blocked / "σχέδιο.svg";
                WriteBytes(earlier, "earlier picture");
                // a name the dialog takes (it counts letters) and the disk
                // does not (it counts bytes): the picture is made beside
                // it and cannot be renamed in
                std::string longName;
                for (int i = 0; i < 150; ++i)
                    longName += "σ";
                longName += ".svg";
                if (readOnly)
                    fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_exec);
                seen.clear();
                if (readOnly)
                    answerFileDialog(Q(earlier.string()), {QStringLiteral("&Ναι"), QStringLiteral("OK")},
                                     &seen);
                else
                    answerFileDialog(Q((blocked / longName).string()), {QStringLiteral("OK")}, &seen);
                clickButton(w, QStringLiteral("CmdSaveSvg"));
                fs::permissions(blocked, fs::perms::owner_all);
                QVERIFY(!seen.isEmpty());
                QVERIFY2(seen.back().text.contains(
                             QStringLiteral("ΔΕΝ γράφτηκε το Αρχείο < %1 >")
                                 .arg(readOnly ? QStringLiteral("σχέδιο.svg") : Q(longName))),
                         qPrintable(seen.back().text));
                QCOMPARE(seen.back().icon, QMessageBox::Warning);
                QCOMPARE(Bytes(earlier), std::string("earlier picture"));
                std::vector<std::string> left; // nothing of the attempt
                for (const auto &e : fs::directory_iterator(blocked))
                    left.push_back(e.path().filename().string());
                QCOMPARE(left, std::vector<std::string>{"σχέδιο.svg"});
            }
            QVERIFY(w->isVisible());
        });
    }

    // The one-level study draws its loops on its branch, named by the owner
    // and loop number on their sheets (by the sheet where none was typed)
    // and with their loads, before and after «ΥΠΟΛΟΓΙΣΜΟΙ»: the loops the levels
    // listed, else the ones its section lists, else (nothing listed) every
    // sheet of the study, all on its one level.
    void oneLevelDrawsItsLoops() {
        struct Case {
            const char *name;
            std::string allLoops;     // the levels' list
            std::string sectionLoops; // the level's section's
            std::vector<SheetFigures> sheets;
            std::vector<std::string> loops;
        };
        const Case cases[] = {
            {"levels' list",
             "1,3",
             "",
             {{6000, 600, "ΔΙΑΜΕΡΙΣΜΑ Α1", "2"}, {5000, 500}, {4000, 400, "ΚΑΤΑΣΤΗΜΑ", "1"}},
             {"1", "3"}},
            {"section's list", "", "2,3", {{6000, 600}, {5000, 500, "", "5"}, {4000, 400}}, {"2", "3"}},
            {"every sheet", "", "", {{6000, 600}, {5000, 500}}, {"1", "2"}},
        };
        for (const Case &c : cases) {
            m.fresh(1, 1);
            m.levels.SingleLevelNetwork = true;
            m.levels.SingleLevel.AllLoopsList = c.allLoops;
            std::vector<FloorRecord> sections = OneLevelNetwork(4, 20, 600, 1000);
            sections[3].LoopList = c.sectionLoops;
            WriteRecordFile(m.folder() / kEdgeFinalFile, sections);
            WriteSheetFigures(m.folder(), c.sheets);
            WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ", SteelLibrary());
            m.open();
            // (after «ΥΠΟΛΟΓΙΣΜΟΙ» the levels' list or the sheets name them)
            for (const bool calculated : {false, true}) {
                if (calculated && !c.sectionLoops.empty())
                    break;
                if (calculated)
                    calculate();
                const RiserDiagram d = BuildRiserDiagram(RiserInputOf(*m.doc));
                const std::string where = std::string(c.name) + (calculated ? ", calculated" : "");
                QVERIFY2(d.sections.size() == 1, where.c_str());
                const RiserSection &s = d.sections[0];
                QVERIFY2(s.kind == RiserSectionKind::Branch, where.c_str());
                std::vector<std::string> loops;
                for (std::int16_t l : s.loops)
                    loops.push_back(std::to_string(l));
                QVERIFY2(loops == c.loops, where.c_str());
                for (const std::string &loop : c.loops) {
                    const auto shown = [&](const std::string &text) {
                        return std::count_if(d.texts.begin(), d.texts.end(), [&](const RiserText &t) {
                            return t.text == text && t.section == s.record;
                        });
                    };
                    const SheetFigures &sheet = c.sheets[static_cast<size_t>(std::stoi(loop) - 1)];
                    QVERIFY2(shown(sheet.loopNo.empty() ? "Φύλλο " + loop : "Κύκλωμα " + sheet.loopNo) == 1,
                             (where + ": " + loop).c_str());
                    if (!sheet.owner.empty())
                        QVERIFY2(shown(sheet.owner) == 1, (where + ": " + sheet.owner).c_str());
                    QVERIFY2(shown(FormatPattern(sheet.load, 0, true, kGreekSeparators) + " kcal/h") == 1,
                             (where + ": " + loop).c_str());
                }
            }
            m.close();
        }
    }

    // A DXF that cannot be written (its folder is not there) is told in
    // Greek and loses nothing: the earlier drawing beside stays as it was,
    // no scratch file is left behind, the window stays open.
    void aFailedDxfWriteIsToldAndLosesNothing() {
        fourLevels();
        m.open();
        calculate();
        QTemporaryDir out;
        const fs::path root(out.path().toStdString());
        const fs::path folder = root / "φάκελος";
        fs::create_directories(folder);
        const std::string earlier = "an earlier drawing\n";
        std::ofstream(folder / "σχέδιο.dxf", std::ios::binary) << earlier;
        struct Case {
            fs::path target;
        };
        const Case cases[] = {{root / "λείπει" / "σχέδιο.dxf"}, {folder / "λείπει" / "σχέδιο.dxf"}};
        for (const Case &c : cases) {
            withDiagram([&](FrmRiserDiagram *w) {
                CHILD(canvas, w, RiserCanvas, "PicDiagram");
                QList<ModalSeen> seen;
                answerFileDialog(Q(c.target.string()), {QStringLiteral("OK")}, &seen);
                QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
                QCOMPARE(seen.size(), 1);
                QCOMPARE(seen[0].icon, QMessageBox::Warning);
                QVERIFY2(seen[0].text.contains(QStringLiteral("ΔΕΝ γράφτηκε")), qPrintable(seen[0].text));
                QVERIFY(seen[0].text.contains(QStringLiteral("σχέδιο.dxf")));
                QVERIFY(w->isVisible());
            });
        }
        QVERIFY(!fs::exists(root / "λείπει"));
        QCOMPARE(Bytes(folder / "σχέδιο.dxf"), earlier);
        std::vector<std::string> left;
        for (const auto &e : fs::directory_iterator(folder))
            left.push_back(e.path().filename().string());
        QCOMPARE(left, std::vector<std::string>{"σχέδιο.dxf"});
    }
};

QTEST_MAIN(TstRiserWindow)
#include "tst_riserwindow.moc"
