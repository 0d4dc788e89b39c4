// Speed of the long prints and exports as a user meets them, a fresh
// process for each measurement, the two sizes taking turns: the network
// table printed to a PDF from the network window (1 / 500 levels), the
// loop sheets' own pages printed from the main window, the lower supply
// temperature check's pages (their table made as the window makes it when
// it first prints), the heat pump window's pages and workbook (2 / 4095
// sheets), and the riser diagram's DXF, SVG and pages fitted or tiled
// (1 / 500 levels).  Timed from the command until it returns, with the
// process's CPU time beside, and until its progress shows.  `plain` runs keep the progress from showing (the
// print as it ran before it had one).  The aim: progress within 0,4 s of the click for any print that takes
// over 0,5 s.
//     tervan_bench_prints [pairs] [actions...] [plain|shown]   (default 9,
//                                             every action, both modes)
//     tervan_bench_prints --one <action> <shown|plain> <size>
//     tervan_bench_prints --same <levels>    (the table's pages as drawn
//                                             before and now, compared)
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/study/frmheatpump.h"
#include "apps/study/heatpumpstudy.h"
#include "apps/study/study.h"
#include "foundation/processmemory.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/riserdiagram.h"
#include "network/riserdxf.h"
#include "network/riserinput.h"
#include "network/riserprint.h"
#include "network/risersvg.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/gridprint.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/spreadgrid.h"
#include "platform/spreadsheetprogram.h"
#include "platform/workbookprogress.h"
#include "sheets/frmtervan.h"
#include "sheets/lowtempinput.h"
#include "sheets/lowtemppages.h"
#include "sheets/lowtemptable.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/freshprocess.h"
#include "tests/bench/freshwindow.h"
#include "tests/network/networkbuilder.h"
#include "tests/network/studyfolder.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::bench;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

constexpr double kAimShownMs = 400;
constexpr double kLongMs = 500;

// When the print's progress first shows, from `clock`.
struct ShownWatch : QObject {
    Stopwatch *clock = nullptr;
    double shownMs = -1;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && shownMs < 0 &&
            (o->objectName() == QLatin1String("DlgPrintProgress") ||
             o->objectName() == QLatin1String("DlgWorkbookProgress")))
            shownMs = clock->wallMs();
        return false;
    }
};

struct Once {
    double wallMs = -1, cpuMs = -1, shownMs = -1;
    qint64 bytes = 0;
};

// `work` timed, wall and CPU, with when a print's or a workbook's progress
// first showed.
Once Timed(const std::function<void()> &work) {
    Once o;
    Stopwatch clock;
    ShownWatch shown;
    shown.clock = &clock;
    qApp->installEventFilter(&shown);
    clock.restart();
    work();
    o.wallMs = clock.wallMs();
    o.cpuMs = clock.cpuMs();
    o.shownMs = shown.shownMs;
    qApp->removeEventFilter(&shown);
    return o;
}

void Tell(const Once &o, const QString &pdf) {
    std::printf("%s %s %s %lld\n", Fig(o.wallMs, 3).c_str(), Fig(o.cpuMs, 3).c_str(),
                Fig(o.shownMs, 3).c_str(), static_cast<long long>(QFileInfo(pdf).size()));
    std::fflush(stdout);
}

LevelsHandover WriteBuilding(const fs::path &folder, int levels) {
    const LevelsHandover lv = tervan::test::WriteBenchStudy(folder, levels);
    WriteRecordFile(folder / kEdgeFinalFile,
                    levels == 1 ? OneLevelNetwork(4, 20, 600, 1000) : EndFeedBuilding(levels));
    return lv;
}

Once Network(int levels, const QString &pdf) {
    Once o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const LevelsHandover lv = WriteBuilding(folder, levels);
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    doc.setPrinterMaker([pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    FrmUnarFloors w(doc, nullptr, nullptr);
    w.show();
    QApplication::processEvents();
    auto *print = w.findChild<QPushButton *>(QStringLiteral("Cmd_Print"));
    if (!print)
        return o;
    o = Timed([&] { print->click(); });
    return o;
}

void PrepareSheets(const fs::path &folder, int sheets) {
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
}

Once Loops(int sheets, const QString &pdf) {
    Once o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    PrepareSheets(folder, sheets);
    SetSpreadsheetSearchPath(QStringList{}); // the program's own pages
    SetPrintTargetChooser([pdf](QPrinter &) { return PrintTarget{QString(), pdf, 1}; });
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    answerNextModal(QStringLiteral("ΝΑΙ")); // the study in the folder is revived
    w.Form_Load();
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        return o;
    auto *print = w.findChild<QPushButton *>(QStringLiteral("CmdPrint"));
    if (!print)
        return o;
    o = Timed([&] { print->click(); });
    Tell(o, pdf);
    std::_Exit(0); // no exit question
}

// The check's pages as its window prints them, once its table is made
// (the window holds it by then): the pages drawn.
Once LowTemp(int sheets, const QString &pdf) {
    Once o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    PrepareSheets(folder, sheets);
    const CheckInput in = ReadCheckInput(folder);
    const StudyCheck check = CheckStudy(in.loops, {}, 60, 1, 5);
    QWidget window;
    window.show();
    QApplication::processEvents();
    o = Timed([&] {
        {
            PrintProgress progress(&window, QStringLiteral("ΕΛΕΓΧΟΣ"));
            // the table made as the window makes it when it first prints
            const std::optional<CheckTable> table = BuildCheckTable(
                "Bench", in.loops, check, kGreekSeparators, [&progress](std::size_t done, std::size_t total) {
                    return progress.laying(static_cast<qsizetype>(done), static_cast<qsizetype>(total));
                });
            PagesJob job;
            job.title = QStringLiteral("ΕΛΕΓΧΟΣ");
            job.pages = CheckPageCount(*table);
            const CheckTable copy = *table;
            job.draw = [copy](PrintSurface &s, int page) {
                DrawCheckPage(s, copy, page, QStringLiteral("Μελετητής"));
            };
            PrintToTargetShown(progress, PrintTarget{QString(), pdf, 1}, std::move(job));
        }
    });
    return o;
}

// The heat pump window's pages (`workbook`: its workbook made and written,
// as its command does once the file is chosen), once its study is read.
Once HeatPump(int sheets, const QString &pdf, bool workbook) {
    Once o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    PrepareSheets(folder, sheets);
    RevivedStudy main(folder);
    QPushButton *command = main.open(sheets, QStringLiteral("CmdHeatPump"));
    if (!command)
        return o;
    onModalNamed(QStringLiteral("FrmHeatPump"), [&](QWidget *w) {
        auto *hp = static_cast<FrmHeatPump *>(w);
        const auto timed = [&, hp] {
            o = Timed([&] {
                if (workbook) {
                    // as its command writes it once the file is chosen
                    std::string error;
                    ReplaceWithWorkbookShown(
                        hp, QStringLiteral("ΑΝΤΛΙΑ"), fs::path(pdf.toStdString()),
                        [hp] { return HeatPumpWorkbook(hp->print().table); }, &error);
                } else {
                    PrintProgress progress(hp, QStringLiteral("ΑΝΤΛΙΑ"));
                    hp->printTo(PrintTarget{QString(), pdf, 1}, &progress);
                }
            });
            hp->reject();
        };
        if (hp->loaded())
            WhenFree(timed);
        else
            QObject::connect(hp, &FrmHeatPump::lookShown, hp, [timed] { WhenFree(timed); });
    });
    command->click();
    Tell(o, pdf);
    std::_Exit(0);
}

// The riser diagram's exports once it is drawn (its window holds it): the
// DXF, the SVG and its pages fitted on one A4 or tiled at 1:50.
Once Riser(const std::string &what, int levels, const QString &pdf) {
    Once o;
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const LevelsHandover lv = WriteBuilding(folder, levels);
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    const RiserDiagram diagram = BuildRiserDiagram(RiserInputOf(doc));
    QWidget window;
    window.show();
    QApplication::processEvents();
    o = Timed([&] {
        const fs::path file(pdf.toStdString());
        if (what == "riserdxf") {
            WriteRiserDxf(file, diagram);
        } else if (what == "risersvg") {
            WriteRiserSvg(file, diagram);
        } else {
            RiserPrintChoice choice;
            choice.sheets = what == "risertiles" ? RiserSheets::Tiles : RiserSheets::Fit;
            const RiserTitleBlock title = RiserTitleOf("Bench", "Μελετητής", QDate(2026, 1, 1), false);
            // as its window prints them
            PrintProgress progress(&window, QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"));
            PrintToTargetShown(progress, PrintTarget{QString(), pdf, 1},
                               RiserPagesJob(diagram, choice, title));
        }
    });
    return o;
}

// ---- the table's pages before and now ----

constexpr double kLineHeight = 260;

// The pages as they were drawn before: the whole grid copied for each page.
int OldDrawGridPrintout(PrintSurface &surface, const PrintGrid &grid, const GridPrintout &out, QSizeF paper,
                        int page) {
    const double width = paper.width() - out.leftMargin - out.rightMargin;
    const double headerHeight = kLineHeight * out.header.size();
    const double footerHeight = kLineHeight * out.footer.size();
    const double room =
        paper.height() - out.topMargin - out.bottomMargin - headerHeight - footerHeight - grid.headingHeight;
    const int perPage = std::max(1, static_cast<int>(room / grid.rowHeight));
    const int rows = static_cast<int>(grid.rows.size());
    const int pages = std::max(1, (rows + perPage - 1) / perPage);
    if (page < 1 || page > pages)
        return pages;
    double y = out.topMargin;
    for (const QString &line : out.header) {
        surface.text(QRectF(out.leftMargin, y, width, kLineHeight), line, ArialFont(9, true),
                     Qt::AlignCenter);
        y += kLineHeight;
    }
    PrintGrid part = grid;
    part.rows.clear();
    const int first = (page - 1) * perPage;
    for (int r = first; r < std::min(rows, first + perPage); ++r)
        part.rows.push_back(grid.rows[static_cast<size_t>(r)]);
    DrawGrid(surface, part, out.leftMargin, y);
    double f = paper.height() - out.bottomMargin - footerHeight;
    for (const QString &line : out.footer) {
        surface.text(QRectF(out.leftMargin, f, width, kLineHeight), line, ArialFont(9, true),
                     Qt::AlignCenter);
        f += kLineHeight;
    }
    return pages;
}

// Every drawing call of the pages, as text.
struct Tape : RecordingSurface {
    QStringList calls;
    void text(const QRectF &r, const QString &t, const QFont &f, int a) override {
        calls << QStringLiteral("T %1 %2 %3 %4 %5 %6 %7")
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(t, f.toString())
                     .arg(a);
    }
    void fill(const QRectF &r, const QColor &c) override {
        calls << QStringLiteral("F %1 %2 %3 %4 %5")
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(c.name());
    }
    void frame(const QRectF &r) override {
        calls << QStringLiteral("R %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    void line(const QPointF &a, const QPointF &b) override {
        calls << QStringLiteral("L %1 %2 %3 %4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
    }
    void picture(const QRectF &r, const QImage &) override {
        calls << QStringLiteral("P %1 %2").arg(r.x()).arg(r.y());
    }
};

int Same(int levels) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const LevelsHandover lv = WriteBuilding(folder, levels);
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    FrmUnarFloors w(doc, nullptr, nullptr);
    w.show();
    QApplication::processEvents();
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    GridPrintout out;
    out.header << QStringLiteral("Α") << QStringLiteral("Β γραμμή") << QStringLiteral("Γ");
    out.footer << QStringLiteral("Δ") << QStringLiteral("Ε");
    out.row2 = grid->lastDataRow();
    out.col2 = grid->maxCols();
    for (int c = 1; c <= out.col2; ++c)
        out.columnColours.push_back(QColor::fromHsv(c * 17 % 360, 40, 250));
    const QSizeF paper(11906, 16838);
    const PrintGrid g = GridBlock(*grid, out, paper.width() - out.leftMargin - out.rightMargin);
    Tape before, now;
    const int pages = OldDrawGridPrintout(before, g, out, paper, 0);
    if (DrawGridPrintout(now, g, out, paper, 0) != pages)
        return 1;
    Stopwatch oldClock;
    for (int p = 1; p <= pages; ++p)
        OldDrawGridPrintout(before, g, out, paper, p);
    const double oldMs = oldClock.wallMs(), oldCpu = oldClock.cpuMs();
    Stopwatch newClock;
    for (int p = 1; p <= pages; ++p)
        DrawGridPrintout(now, g, out, paper, p);
    const double newMs = newClock.wallMs(), newCpu = newClock.cpuMs();
    std::printf("%d levels, %zu rows, %d pages, %lld drawing calls: %s\n", levels, g.rows.size(), pages,
                static_cast<long long>(now.calls.size()),
                before.calls == now.calls ? "the same" : "DIFFERENT");
    std::printf("pages drawn (recorded): before %s ms (CPU %s), now %s ms (CPU %s)\n", Fig(oldMs, 1).c_str(),
                Fig(oldCpu, 1).c_str(), Fig(newMs, 1).c_str(), Fig(newCpu, 1).c_str());
    return before.calls == now.calls ? 0 : 1;
}

Once One(const std::string &action, int size, const QString &pdf) {
    if (action == "network")
        return Network(size, pdf);
    if (action == "loops")
        return Loops(size, pdf);
    if (action.rfind("riser", 0) == 0)
        return Riser(action, size, pdf);
    if (action == "heatpump" || action == "hpworkbook")
        return HeatPump(size, pdf, action == "hpworkbook");
    return LowTemp(size, pdf);
}

struct Action {
    const char *name;
    int small, large;
};

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::string(argv[1]) == "--one") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        if (std::string(argv[3]) == "plain") {
            SetPrintProgressDelayForTest(24 * 3600 * 1000);
            SetWorkbookProgressDelayForTest(24 * 3600 * 1000);
        }
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("out.pdf"));
        const Once o = One(argv[2], std::atoi(argv[4]), pdf);
        Tell(o, pdf);
        std::_Exit(o.wallMs < 0 ? 1 : 0);
    }
    if (argc == 3 && std::string(argv[1]) == "--make") { // the study of this size, made once
        detail::MadeStudy(TERVAN_SEED_DIR, std::atoi(argv[2]));
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--look") { // the progress window as it paints
        QApplication app(argc, argv);
        SetPrintProgressDelayForTest(0);
        QWidget window;
        window.resize(640, 480);
        window.show();
        PrintProgress progress(&window, QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΣ ΔΙΚΤΥΟΥ"));
        progress.drawing(12, 29);
        auto *dialog = window.findChild<QWidget *>(QStringLiteral("DlgPrintProgress"));
        return dialog && dialog->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--same") {
        QApplication app(argc, argv);
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        return Same(std::atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int pairs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 9);
    std::vector<Action> actions = {{"network", 1, 500},   {"loops", 2, 4095},      {"lowtemp", 2, 4095},
                                   {"heatpump", 2, 4095}, {"hpworkbook", 2, 4095}, {"riserdxf", 1, 500},
                                   {"risersvg", 1, 500},  {"riserfit", 1, 500},    {"risertiles", 1, 500}};
    // the actions and modes named (none: all)
    const auto named = [&](const std::string &name) {
        return std::find_if(argv + 2, argv + argc, [&](const char *n) { return name == n; }) != argv + argc;
    };
    if (std::any_of(actions.begin(), actions.end(), [&](const Action &a) { return named(a.name); }))
        std::erase_if(actions, [&](const Action &a) { return !named(a.name); });
    std::vector<const char *> modes;
    for (const char *mode : {"plain", "shown"})
        if (named(mode))
            modes.push_back(mode);
    if (modes.empty())
        modes = {"plain", "shown"};
    std::printf("load average before: %s\n", LoadAverage(3).c_str());
    for (const Action &a : actions) {
        // the studies made once, before the timing
        for (int size : {a.small, a.large}) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--make"), QString::number(size)});
            p.waitForFinished(-1);
        }
        for (const char *mode : modes) {
            std::vector<double> wall[2], cpu[2], shown[2];
            qint64 bytes[2] = {0, 0};
            for (int i = 0; i < pairs; ++i)
                for (int s = 0; s < 2; ++s) {
                    QProcess p;
                    p.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--one"), QString::fromLatin1(a.name), QString::fromLatin1(mode),
                             QString::number(s ? a.large : a.small)});
                    p.waitForFinished(-1);
                    const QStringList f =
                        QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
                    if (p.exitCode() != 0 || f.size() < 4) {
                        std::fprintf(stderr, "%s %s failed: %s\n", a.name, mode,
                                     p.readAllStandardError().constData());
                        return 1;
                    }
                    wall[s].push_back(f[0].toDouble());
                    cpu[s].push_back(f[1].toDouble());
                    shown[s].push_back(f[2].toDouble());
                    bytes[s] = f[3].toLongLong();
                }
            for (int s = 0; s < 2; ++s) {
                const double w = Median(wall[s]), sh = Median(shown[s]);
                std::printf("%-8s %-6s %5d: %9s ms (CPU %9s), progress shown at %8s ms, PDF %lld bytes",
                            a.name, mode, s ? a.large : a.small, Fig(w, 1).c_str(),
                            Fig(Median(cpu[s]), 1).c_str(), sh < 0 ? "never" : Fig(sh, 1).c_str(),
                            static_cast<long long>(bytes[s]));
                if (std::string(mode) == "shown" && w > kLongMs)
                    std::printf("   aim: progress within %s ms: %s", Fig(kAimShownMs, 0).c_str(),
                                sh >= 0 && sh <= kAimShownMs ? "met" : "not met");
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
    std::printf("load average after:  %s\n", LoadAverage(3).c_str());
    return 0;
}
