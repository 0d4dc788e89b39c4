// Speed of the sheet store and of moving between stored sheets.
//
// Builds studies of 2, 100 and 1000 stored sheets in a temporary program
// folder and prints the median time of
//   - a store as the main window makes it (the sheet's records, then the
//     water-content pass over the study), called on the store itself;
//   - a move between stored sheets through the real main window (PgDn and
//     PgUp to its grid), offscreen.
// Usage: tervan_bench_sheets [sheet counts...]   (default: 2 100 1000)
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

#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

constexpr int kBodies = 3;

// A complete, calculated sheet of three sectional bodies that can be left.
void StoreBenchSheet(const fs::path &folder, std::int16_t n,
                     const std::vector<fs::path> *categories = nullptr) {
    SheetRecord s;
    s.SheetNo = n;
    s.Subject = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ";
    s.Ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
    s.LoopNo = std::to_string(n);
    s.TempDrop = 20;
    s.Pipe = "Φ16x1";
    s.Flow = 150;
    s.Velocity = 0.27f;
    s.SpecificResistance = 9.5f;
    s.LoopLength = 25;
    s.InletTemp = 85;
    s.Calculated = -1;
    s.Category = 1;
    s.Load = 3000;
    s.Output = 3060;
    std::array<LoopRecord, 8> loops;
    float tIn = 85;
    for (int r = 1; r <= 8; ++r) {
        LoopRecord &l = loops[static_cast<size_t>(r - 1)];
        l.SheetNo = n;
        l.Subject = s.Subject;
        l.Ownership = s.Ownership;
        l.LoopNo = s.LoopNo;
        l.Pipe = s.Pipe;
        l.Row = static_cast<std::int16_t>(r);
        if (r > kBodies)
            continue;
        l.Label = "Σ" + std::to_string(r);
        l.RoomTemp = 20;
        l.Load = 1000;
        l.TempIn = tIn;
        l.TempOut = tIn - 1000.0f / 150.0f;
        l.TempMean = (l.TempIn + l.TempOut) / 2;
        l.Factor = 60 / (l.TempMean - 20);
        l.EquivalentLoad = 1000 * l.Factor;
        l.Type = "II/905";
        l.Body = "II/905/12";
        l.BodyOutput = 1020;
        l.BodyLength = 0.6f;
        tIn = l.TempOut;
    }
    if (categories)
        StoreSheetAndWater(folder, s, loops, *categories); // as the window stores
    else
        StoreSheet(folder, s, loops);
}

void PrepareFolder(const fs::path &folder, int sheets) {
    std::ofstream(folder / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                 "16x1\r\n\xD6"
                                                                 "18x1\r\n";
    for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            fs::copy_file(e.path(), folder / e.path().filename());
    // the classic category, as the window's start-up restores it
    fs::copy_file(folder / kBasicMaster, folder / kClassicCategoryFile);
    for (int s = 1; s <= sheets; ++s)
        StoreBenchSheet(folder, static_cast<std::int16_t>(s));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
        StoreBenchSheet(folder, n, &categories);
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

bool failed = false;

// Clicks the button `text` of the next modal window that opens.
void AnswerNextModal(const QString &text) {
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        for (auto *b : m->findChildren<QAbstractButton *>())
            if (b->text() == text) {
                poll->stop();
                poll->deleteLater();
                b->click();
                return;
            }
    });
    poll->start(5);
}

// Median of one move (PgDn or PgUp) between stored sheets, in ms.
double BenchMove(const fs::path &folder, int sheets, int moves) {
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(study.sheets, stages, folder);
    AnswerNextModal(QStringLiteral("ΝΑΙ")); // the study in the folder is revived
    w.Form_Load();
    w.show();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "the main window did not become active\n");
        failed = true;
        return 0;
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
        return 0;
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
    AnswerNextModal(QStringLiteral("Όχι")); // not saved at the exit
    w.close();
    return Median(times);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));

    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(2, std::atoi(argv[i])));
    if (counts.empty())
        counts = {2, 100, 1000};

    std::printf("%8s %14s %14s\n", "sheets", "store [ms]", "move [ms]");
    for (int sheets : counts) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        PrepareFolder(folder, sheets);
        const int runs = sheets >= 1000 ? 9 : 21;
        const double store = BenchStore(folder, sheets, runs);
        const double move = BenchMove(folder, sheets, runs);
        std::printf("%8d %14.3f %14.3f\n", sheets, store, move);
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
