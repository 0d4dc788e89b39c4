// Speed of one action as a user meets it: a program just started, the
// study lying on the disk, the action done once.  Every measurement is a
// fresh process (this program started again with `--one`), which builds
// the window, does the one action, prints its time and ends.  The two sizes
// of a row take turns (A B A B ...), so that the machine's load falls on
// both alike; the median of each is printed with their ratio, the aim, and
// the load average before and after the row.  When valgrind is installed,
// the instructions of the action itself (callgrind, counted from the start
// of the action to its end) of one run of each size are printed beside.
// Rows:
//   revive-stale, revive-fresh  «ΠΑΛΑΙΑ ΜΕΛΕΤΗ» → ΝΑΙ until the window is
//                               shown and free; the left study's water
//                               figures stale (stored without them) or fresh
//   open      the study list's OK on the chosen study until the window is free
//             (its aim judged by tervan_bench_studyopen, with the CPU time)
//   category  the category editor's open of a category until painted
//   riser     the riser diagram's window, first open after «ΥΠΟΛΟΓΙΣΜΟΙ»,
//             until shown and painted: clicked as soon as the network window
//             is free again (riser), or a second later, the user having
//             read the results (riser-read); riser-drawn the same click
//             until the diagram is drawn in it (the window shows at once
//             and draws the diagram when its layout is done)
//   ctrlw     Ctrl+W with a spreadsheet program (a stand-in that ends at
//             once): the longest time the window does not answer, from the
//             key until the program is started with the workbook
// Usage: tervan_bench_fresh [pairs] [counted] [rows...]
//        (pairs at least 9, default 9; counted: 0 for no instruction counts)
// With TERVAN_BENCH_KEEP_CALLGRIND naming a folder, the counted runs'
// callgrind files are kept there (<row>-<size>.callgrind).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "catalogue/categorysheet.h"
#include "catalogue/categorystore.h"
#include "catalogue/frmsomatypemaker.h"
#include "foundation/cnumbers.h"
#include "foundation/processmemory.h"
#include "network/frmriserdiagram.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/unaskedwindows.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/freshprocess.h"
#include "tests/bench/studylist.h"
#include "tests/network/networkbuilder.h"
#include "tests/network/studyfolder.h"
#include "tests/support/fakeoffice.h"
#include "tests/support/guitest.h"

using tervan::bench::CallgrindCount;
using tervan::bench::ChildOutput;
using tervan::bench::ChildRun;
using tervan::bench::ClickAnswering;
using tervan::bench::CopyFlushed;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Ms;
using tervan::bench::PaintWatch;
using tervan::bench::RunFresh;
using tervan::bench::UntilFree;

using namespace tervan;
namespace fs = std::filesystem;

namespace {

constexpr const char *kOneFlag = "--one";

// ---------------------------------------------------------------------------
// the measured process: one action, its time printed as "ms <time>"

using Watch = bench::UnaskedWindows;

// The revival of the left study in `folder`, from the click of ΝΑΙ.
double OneRevive(const fs::path &folder) {
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    Watch watch({QStringLiteral("FrmOldStudy")});
    const auto t = std::make_shared<QElapsedTimer>();
    test::onModalNamed(QStringLiteral("FrmOldStudy"), [t](QWidget *old) {
        CALLGRIND_ZERO_STATS;
        t->start();
        test::answerModal(old, QStringLiteral("ΝΑΙ"));
    });
    w.Form_Load();
    w.show();
    UntilFree();
    const double ms = t->isValid() ? Ms(*t) : -1;
    CALLGRIND_DUMP_STATS;
    return watch.unexpected ? -1 : ms;
}

// The open of the set `name` from the study list of a program just started
// in `folder`, from the click of OK.
double OneOpen(const fs::path &folder, const QString &name) {
    bench::StartedMainWindow main(folder);
    auto *open = main.window().findChild<QPushButton *>(QStringLiteral("CmdOpen"));
    if (!open)
        return -1;
    Watch watch({QStringLiteral("FrmOpenSave_M")});
    const auto t = std::make_shared<QElapsedTimer>();
    test::onModalNamed(QStringLiteral("FrmOpenSave_M"), [t, name](QWidget *list) {
        if (!bench::SelectInStudyList(list, name)) {
            test::closeModal(list);
            return;
        }
        CALLGRIND_ZERO_STATS;
        t->start();
        test::clickButton(list, QStringLiteral("CmdOpenSave"));
    });
    open->click();
    UntilFree();
    const double ms = t->isValid() ? Ms(*t) : -1;
    CALLGRIND_DUMP_STATS;
    return watch.unexpected ? -1 : ms;
}

// The category editor's open of `file` of `types` types, until painted.
double OneCategory(const fs::path &folder, const std::string &file, int types) {
    FrmSomaTypeMaker w(folder);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    CALLGRIND_ZERO_STATS;
    QElapsedTimer t;
    t.start();
    const bool opened = w.document().open(file);
    w.repaint();
    const double ms = Ms(t);
    CALLGRIND_DUMP_STATS;
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    if (!opened || !grid || grid->lastDataRow() != types)
        return -1;
    w.reject();
    return ms;
}

// The riser diagram's window opened the first time after «ΥΠΟΛΟΓΙΣΜΟΙ»
// in the network window of the study in `folder` of `levels` levels, until
// shown and painted; clicked `readMs` after the window is free again (the
// user reading the results first); with `drawn`, until the diagram is
// drawn in it.
double OneRiser(const fs::path &folder, int levels, int readMs, bool drawn) {
    const LevelsHandover lv = test::WriteBenchStudy(folder, levels);
    NetworkState net;
    NetworkDocument doc(net, lv, folder, kGreekSeparators);
    FrmUnarFloors w(doc, nullptr, nullptr);
    w.show();
    UntilFree();
    auto *calculate = w.findChild<QPushButton *>(QStringLiteral("CmdCalculate"));
    auto *riser = w.findChild<QPushButton *>(QStringLiteral("CmdRiser"));
    if (!calculate || !riser)
        return -1;
    {
        Watch watch;
        calculate->click();
        UntilFree();
        if (!doc.calculated())
            return -1;
    }
    if (readMs > 0)
        QTest::qWait(readMs);
    double ms = -1;
    QElapsedTimer t;
    std::unique_ptr<PaintWatch> watch;
    ClickAnswering(
        [&] {
            CALLGRIND_ZERO_STATS;
            t.start();
            riser->click();
        },
        [&](QWidget *box) {
            auto *diagram = qobject_cast<FrmRiserDiagram *>(box);
            if (!diagram)
                return false;
            // on screen as the platform shows it: the canvas's paint waited
            // for, with the diagram in it where that is asked
            if (!watch) {
                auto *canvas = diagram->findChild<QWidget *>(QStringLiteral("PicDiagram"));
                if (!canvas)
                    return false;
                watch = std::make_unique<PaintWatch>([diagram] { return diagram->drawn(); });
                canvas->installEventFilter(watch.get());
            }
            if (drawn ? !watch->paintedReady : !watch->painted)
                return true; // asked again on the next turn
            ms = Ms(t);
            CALLGRIND_DUMP_STATS;
            diagram->reject();
            return true;
        },
        "the diagram");
    return ms;
}

// Ctrl+W on the revived study in `folder` with a spreadsheet program that
// ends at once: the longest time the window's thread did not turn, from
// the key until the program was started with the workbook.
double OneCtrlW(const fs::path &folder) {
    test::FakeOffice office(QStringLiteral("exit 0\n"));
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    test::answerNextModal(QStringLiteral("ΝΑΙ"));
    w.Form_Load();
    w.show();
    UntilFree();
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    if (!grid)
        return -1;
    grid->setFocus(Qt::OtherFocusReason);
    Watch watch;
    const QString started = office.argsFile();
    QElapsedTimer t, since;
    double longest = 0;
    bool done = false;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, Ms(since));
        since.start();
        if (QFileInfo::exists(started)) {
            done = true;
            loop.quit();
        } else if (t.elapsed() > 60000) {
            loop.quit();
        }
    });
    tick.start(0);
    CALLGRIND_ZERO_STATS;
    t.start();
    since.start();
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier));
    loop.exec();
    CALLGRIND_DUMP_STATS;
    return done && !watch.unexpected ? longest : -1;
}

int RunOne(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    // the open's progress comes after a second of the clock, which valgrind
    // stretches many times over: counted, the open runs without it
    if (RUNNING_ON_VALGRIND)
        SetOpenProgressDelayForTest(3600 * 1000);
    // --one <row> <size> <folder> [file]
    if (argc < 5)
        return 2;
    const std::string row = argv[2];
    const int size = std::atoi(argv[3]);
    const fs::path folder = argv[4];
    const std::string file = argc > 5 ? argv[5] : "";
    double ms = -1;
    if (row == "revive-stale" || row == "revive-fresh")
        ms = OneRevive(folder);
    else if (row == "open")
        ms = OneOpen(folder, QString::fromStdString(file));
    else if (row == "category")
        ms = OneCategory(folder, file, size);
    else if (row == "riser" || row == "riser-read" || row == "riser-drawn")
        ms = OneRiser(folder, size, row == "riser-read" ? 1000 : 0, row == "riser-drawn");
    else if (row == "ctrlw")
        ms = OneCtrlW(folder);
    if (ms < 0)
        return 1;
    std::printf("ms %s\n", Fig(ms, 3).c_str());
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------------------
// the measuring process

std::string self;

// Runs `args` and reads the "ms" line of its output; -1 when it failed.
double RunChild(const std::vector<std::string> &args) {
    const ChildRun child = RunFresh(args, ChildOutput::Read);
    if (!child.ok())
        return -1;
    std::istringstream in(child.out);
    for (std::string word; in >> word;)
        if (word == "ms") {
            std::string value;
            in >> value;
            return ReadCNumber(value);
        }
    return -1;
}

// The instructions of the action of one run under callgrind; 0 when they
// cannot be told.
double Instructions(const std::string &valgrind, const fs::path &scratch, const std::string &name,
                    std::vector<std::string> args) {
    static int n = 0;
    const std::string out = (scratch / ("callgrind." + std::to_string(++n))).string();
    args.insert(args.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out, "--dump-instr=no",
                               "--dump-line=no", "--compress-strings=no"});
    RunFresh(args, ChildOutput::Dropped);
    const double count = CallgrindCount(out + ".1");
    // kept for a look at where the instructions go (callgrind_annotate)
    if (const char *keep = std::getenv("TERVAN_BENCH_KEEP_CALLGRIND"); keep && *keep && count > 0)
        fs::copy_file(out + ".1", fs::path(keep) / (name + ".callgrind"),
                      fs::copy_options::overwrite_existing);
    for (const auto &e : fs::directory_iterator(scratch))
        if (e.path().filename().string().rfind("callgrind.", 0) == 0)
            fs::remove(e.path());
    return count;
}

// One row: how a measurement of a size is prepared and run.
struct Row {
    std::string name;
    std::string what;
    int small = 0, large = 0;
    std::string aim;     // printed
    double aimRatio = 0; // the large against the small, or
    double aimMs = 0;    // the large's own time
    // prepares what the runs of `size` share in `kept`
    std::function<void(const fs::path &kept, int size)> prepare;
    // the arguments after "--one row size": the run's folder (made from
    // `kept` into `run` when the run changes it) and the file
    std::function<std::vector<std::string>(const fs::path &kept, const fs::path &run, int size)> args;
};

void CategoryFile(const fs::path &folder, int types) {
    CategorySheet sheet;
    sheet.header.category = "ΚΑΤΗΓΟΡΙΑ " + std::to_string(types);
    sheet.header.meanTemp = "60";
    sheet.header.step = "0,05";
    sheet.header.stepUnits = "m";
    sheet.header.firstSoma = "1";
    sheet.rows.assign(static_cast<size_t>(types), TypeRow{});
    for (int r = 1; r <= types; ++r) {
        TypeRow &row = sheet.row(r);
        row.type = "ΤΥΠΟΣ " + std::to_string(r);
        row.value(TypeCol::Output) = 50 + r % 400;
        row.value(TypeCol::Surface) = 0.25 + (r % 7) * 0.01;
        row.value(TypeCol::Height) = 300 + (r % 10) * 50;
        row.value(TypeCol::Width) = 100;
        row.value(TypeCol::Water) = 0.35;
        row.value(TypeCol::MinSteps) = 4;
        row.value(TypeCol::MaxSteps) = 30;
        row.value(TypeCol::Weight) = 1.25;
        row.discon = r % 5 == 0 ? "12 18" : "";
    }
    WriteWorkCopy(folder, ToRecords(sheet, 1, kGreekSeparators));
    CommitWorkCopy(folder, "Bench" + std::to_string(types) + ".ths");
    DeleteWorkCopy(folder);
}

// A program folder whose study list holds the set "Μελέτη <size>.sht", as
// the program saved it, and no study left in the work files.
void StudyListFolder(const fs::path &folder, int sheets) {
    bench::detail::StartFolder(folder, TERVAN_SEED_DIR);
    bench::CopyBenchStudySet(StudyFolder(folder), sheets, "Μελέτη " + std::to_string(sheets));
}

void LeftStudy(const fs::path &folder, int sheets, bool fresh) {
    bench::PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
    if (fresh) {
        std::vector<fs::path> categories;
        for (const auto &name : ListCategoryFiles(folder))
            categories.push_back(folder / name);
        UpdateWaterContent(folder, categories);
    }
}

std::vector<Row> Rows() {
    auto copied = [](const fs::path &kept, const fs::path &run, int) {
        CopyFlushed(kept, run);
        return std::vector<std::string>{run.string()};
    };
    std::vector<Row> rows;
    for (const bool fresh : {false, true})
        rows.push_back({fresh ? "revive-fresh" : "revive-stale",
                        std::string("revive, water figures ") + (fresh ? "fresh" : "stale"), 2, 4095, "<= 3x",
                        3, 0, [fresh](const fs::path &kept, int size) { LeftStudy(kept, size, fresh); },
                        copied});
    rows.push_back(
        {"open", "open from the study list", 2, 4095, "(aim: tervan_bench_studyopen)", 0, 0, StudyListFolder,
         [](const fs::path &kept, const fs::path &run, int size) {
             CopyFlushed(kept, run);
             return std::vector<std::string>{run.string(), "Μελέτη " + std::to_string(size) + ".sht"};
         }});
    rows.push_back(
        {"category", "category editor, open", 16, 1000, "<= 3x", 3, 0,
         [](const fs::path &kept, int size) {
             bench::PrepareBenchFolder(kept, TERVAN_SEED_DIR, 1);
             CategoryFile(kept, size);
         },
         [](const fs::path &kept, const fs::path &, int size) {
             return std::vector<std::string>{kept.string(), "Bench" + std::to_string(size) + ".ths"};
         }});
    struct RiserRow {
        const char *name, *what, *aim;
        double aimRatio;
    };
    for (const RiserRow r : {RiserRow{"riser", "riser diagram, first open", "<= 2x", 2},
                             RiserRow{"riser-read", "riser diagram, first open, 1 s on", "<= 2x", 2},
                             RiserRow{"riser-drawn", "riser diagram, first open, drawn", "(the layout)", 0}})
        rows.push_back({r.name, r.what, 1, 500, r.aim, r.aimRatio, 0,
                        [](const fs::path &kept, int levels) {
                            test::WriteRecordFile(kept / kEdgeFinalFile,
                                                  levels == 1 ? test::OneLevelNetwork(4, 20, 600, 1000)
                                                              : test::EndFeedBuilding(levels));
                        },
                        copied});
    rows.push_back({"ctrlw", "Ctrl+W, window not answering", 2, 100, "keys within 100 ms", 0, 100,
                    [](const fs::path &kept, int size) { LeftStudy(kept, size, true); }, copied});
    return rows;
}

int Measure(int argc, char **argv) {
    self = bench::SelfPath();
    if (self.empty())
        return 2;
    const int pairs = argc > 1 ? std::max(9, std::atoi(argv[1])) : 9;
    const int counted = argc > 2 ? std::atoi(argv[2]) : 1;
    std::vector<std::string> wanted(argv + std::min(argc, 3), argv + argc);
    const std::string valgrind = counted > 0 ? bench::FindValgrind() : std::string();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir scratch;
    const fs::path root(scratch.path().toStdString());
    std::printf("one action in a program just started, a fresh process each; the sizes in turn, "
                "median of %d pairs\n",
                pairs);
    std::printf("%-34s %6s %6s %10s %10s %7s  %-26s %-12s %s\n", "", "small", "large", "small [ms]",
                "large [ms]", "ratio", "aim", "load", valgrind.empty() ? "" : "instructions small/large");
    bool failed = false;
    for (const Row &row : Rows()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), row.name) == wanted.end())
            continue;
        const fs::path keptSmall = root / (row.name + "-small"), keptLarge = root / (row.name + "-large");
        fs::create_directories(keptSmall);
        fs::create_directories(keptLarge);
        row.prepare(keptSmall, row.small);
        row.prepare(keptLarge, row.large);
        const std::string loadBefore = bench::LoadAverage();
        std::vector<double> small, large;
        int run = 0;
        auto once = [&](const fs::path &kept, int size, std::vector<double> *times) {
            const fs::path folder = root / ("run-" + std::to_string(++run));
            std::vector<std::string> args = {self, kOneFlag, row.name, std::to_string(size)};
            for (auto &a : row.args(kept, folder, size))
                args.push_back(a);
            const double ms = RunChild(args);
            fs::remove_all(folder);
            if (ms < 0) {
                std::fprintf(stderr, "%s of %d failed\n", row.name.c_str(), size);
                failed = true;
            } else if (times) {
                times->push_back(ms);
            }
            return args;
        };
        once(keptSmall, row.small, nullptr); // the files read once before the first pair
        once(keptLarge, row.large, nullptr);
        for (int i = 0; i < pairs && !failed; ++i) {
            once(keptSmall, row.small, &small);
            once(keptLarge, row.large, &large);
        }
        if (failed)
            break;
        const double a = Median(small), b = Median(large);
        std::string counts;
        if (!valgrind.empty()) {
            double in[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const fs::path &kept = k == 0 ? keptSmall : keptLarge;
                const int size = k == 0 ? row.small : row.large;
                const fs::path folder = root / ("counted-" + std::to_string(k));
                std::vector<std::string> args = {self, kOneFlag, row.name, std::to_string(size)};
                for (auto &x : row.args(kept, folder, size))
                    args.push_back(x);
                in[k] = Instructions(valgrind, root, row.name + "-" + std::to_string(size), args);
                fs::remove_all(folder);
            }
            counts = Fig(in[0] / 1e6, 1) + "M/" + Fig(in[1] / 1e6, 1) + "M " +
                     (in[0] > 0 ? Fig(in[1] / in[0], 2) + "x" : std::string("?"));
        }
        const std::string ratio = a > 0 ? Fig(b / a, 2) + "x" : std::string("?");
        const bool met = row.aimRatio > 0 ? b <= row.aimRatio * a : b <= row.aimMs;
        const bool aimed = row.aimRatio > 0 || row.aimMs > 0; // else shown beside another row
        std::printf("%-34s %6d %6d %10s %10s %7s  %-26s %-12s %s\n", row.what.c_str(), row.small, row.large,
                    Fig(a, 1).c_str(), Fig(b, 1).c_str(), ratio.c_str(),
                    (row.aim + (!aimed ? ""
                                : met  ? ": met"
                                       : ": NOT met"))
                        .c_str(),
                    (loadBefore + "-" + bench::LoadAverage()).c_str(), counts.c_str());
        std::fflush(stdout);
        fs::remove_all(keptSmall);
        fs::remove_all(keptLarge);
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], kOneFlag) == 0)
        return RunOne(argc, argv);
    return Measure(argc, argv);
}
