// Speed of the sheet store and of moving between stored sheets.
//
// Builds studies of 2, 1000 and 4095 stored sheets in a temporary program
// folder and prints
//   - the median store as the main window makes it (the sheet's records,
//     then the water content of the study), called on the store itself;
//   - the first move after the study was opened, while the stored water
//     figures still need refreshing (the sheets were stored without them);
//   - the first move after the study was opened, its water figures fresh;
//   - the median of the later moves.
// A move goes between stored sheets through the real main window (PgDn and
// PgUp to its grid), offscreen.
// Usage: tervan_bench_sheets [sheet counts...]   (default: 2 1000 4095)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "apps/study/study.h"
#include "tests/support/guitest.h"
#include "catalogue/categories.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/benchfigures.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

void StoreBenchSheet(const fs::path &folder, std::int16_t n, const std::vector<fs::path> &categories) {
    const SheetRecords r = BenchSheet(n);
    StoreSheetAndWater(folder, r.sheet, r.loops, categories); // as the window stores
}

void PrepareFolder(const fs::path &folder, int sheets) {
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
}

std::vector<fs::path> CategoryPaths(const fs::path &folder) {
    std::vector<fs::path> out;
    for (const auto &name : ListCategoryFiles(folder))
        out.push_back(folder / name);
    return out;
}

// Median of a store (the records of one sheet and the water pass), in ms.
double BenchStore(const fs::path &folder, int sheets, int runs) {
    const auto categories = CategoryPaths(folder);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto n = static_cast<std::int16_t>(1 + (i * 7) % sheets);
        QElapsedTimer t;
        t.start();
        StoreBenchSheet(folder, n, categories);
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

bool failed = false;

struct Moves {
    double first = 0;  // the first move after opening, ms
    double median = 0; // the median of the later ones, ms
};

// Moves (PgDn or PgUp) between stored sheets from the opening of the study.
Moves BenchMove(const fs::path &folder, int sheets, int moves) {
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    test::answerNextModal(QStringLiteral("ΝΑΙ")); // the study in the folder is revived
    w.Form_Load();
    w.show();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "the main window did not become active\n");
        failed = true;
        return {};
    }
    // nothing modal may open while moving between complete sheets
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "unexpected window: %s\n", qPrintable(m->windowTitle()));
            failed = true;
            m->close();
        }
    });
    watchdog.start(20);

    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    auto *number = w.findChild<QLineEdit *>(QStringLiteral("Txta_a"));
    if (!grid || !number) {
        std::fprintf(stderr, "controls not found\n");
        failed = true;
        return {};
    }
    std::vector<double> times;
    int at = 1;
    int direction = 1;
    for (int i = 0; i < moves; ++i) {
        if (at + direction < 1 || at + direction > sheets)
            direction = -direction;
        grid->setFocus(Qt::OtherFocusReason);
        QElapsedTimer t;
        t.start();
        QTest::keyClick(grid, direction > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        at += direction;
        if (number->text() != QString::number(at)) {
            std::fprintf(stderr, "expected sheet %d, the window shows %s\n", at, qPrintable(number->text()));
            failed = true;
            break;
        }
    }
    watchdog.stop();
    test::answerNextModal(QStringLiteral("Όχι")); // not saved at the exit
    w.close();
    if (times.empty())
        return {};
    return {times.front(), Median(std::vector<double>(times.begin() + 1, times.end()))};
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));

    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(2, std::atoi(argv[i])));
    if (counts.empty())
        counts = {2, 1000, 4095};

    std::printf("%8s %12s %18s %16s %16s\n", "sheets", "store [ms]", "first, stale [ms]", "first move [ms]",
                "median move [ms]");
    for (int sheets : counts) {
        const int runs = sheets >= 1000 ? 9 : 21;
        constexpr int kOpenings = 3; // each first move is one sample: the median of three openings
        std::vector<double> staleFirst, first, later;
        for (int i = 0; i < kOpenings; ++i) {
            // the sheets were stored without their water figures
            QTemporaryDir dir;
            const fs::path folder(dir.path().toStdString());
            PrepareFolder(folder, sheets);
            staleFirst.push_back(BenchMove(folder, sheets, 2).first);
        }
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        PrepareFolder(folder, sheets);
        const double store = BenchStore(folder, sheets, runs); // brings the water figures up to date
        const fs::path kept = folder / "kept";
        fs::create_directory(kept);
        for (const char *f : {kSheetsFile, kLoopsFile})
            fs::copy_file(folder / f, kept / f);
        for (int i = 0; i < kOpenings; ++i) {
            // the exit removed the study's work files
            for (const char *f : {kSheetsFile, kLoopsFile})
                fs::copy_file(kept / f, folder / f, fs::copy_options::overwrite_existing);
            const Moves m = BenchMove(folder, sheets, runs);
            first.push_back(m.first);
            later.push_back(m.median);
        }
        const Moves stale{Median(staleFirst), 0};
        const Moves fresh{Median(first), Median(later)};
        std::printf("%8d %12s %18s %16s %16s\n", sheets, Fig(store, 3).c_str(), Fig(stale.first, 3).c_str(),
                    Fig(fresh.first, 3).c_str(), Fig(fresh.median, 3).c_str());
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
