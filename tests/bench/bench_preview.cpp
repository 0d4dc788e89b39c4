// Speed of the program's own print preview of the loop sheets, through the
// real main window (offscreen, no spreadsheet program): from the click on
// the preview button until the preview dialog has painted its first page.
// A study of each sheet count is revived once; the preview is then opened
// and closed again, the median of the runs printed with its ratio to the
// first count's (aim: the 100-sheet preview within 2x the 1-sheet one).
// Any other window the run meets is named and fails the benchmark.
// Usage: tervan_bench_preview [runs] [sheet counts...]   (default: 9 1 100)
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadsheetprogram.h"
#include "sheets/frmtervan.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/support/guitest.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

bool failed = false;

void PrepareFolder(const fs::path &folder, int sheets) {
    std::ofstream(folder / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                 "16x1\r\n\xD6"
                                                                 "18x1\r\n";
    for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            fs::copy_file(e.path(), folder / e.path().filename());
    fs::copy_file(folder / kBasicMaster, folder / kClassicCategoryFile);
    WriteBenchStudy(folder, sheets);
}

// Times the first page of the preview: once the dialog is shown, its next
// turn of the event loop paints it at once and closes it.
class PreviewTimer : public QObject {
public:
    QElapsedTimer clock;
    std::vector<double> times;

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow())
            return false;
        if (w->objectName() != QLatin1String("PrintPreview")) {
            std::fprintf(stderr, "unexpected window: %s «%s»\n", qPrintable(w->objectName()),
                         qPrintable(w->windowTitle()));
            failed = true;
            QTimer::singleShot(0, w, [w] { w->close(); });
            return false;
        }
        QTimer::singleShot(0, w, [this, w] {
            w->repaint(); // the dialog with its first page on it
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            static_cast<QDialog *>(w)->reject();
        });
        return false;
    }
};

double BenchPreview(int sheets, int runs) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    PrepareFolder(folder, sheets);
    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    test::answerNextModal(QStringLiteral("ΝΑΙ")); // the study in the folder is revived
    w.Form_Load();
    w.show();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "the main window did not become active\n");
        failed = true;
        return 0;
    }
    auto *button = w.findChild<QAbstractButton *>(QStringLiteral("CmdPreview"));
    if (!button) {
        std::fprintf(stderr, "no preview button\n");
        failed = true;
        return 0;
    }
    PreviewTimer timer;
    qApp->installEventFilter(&timer);
    for (int i = 0; i < runs && !failed; ++i) {
        const size_t before = timer.times.size();
        timer.clock.start();
        button->click(); // returns when the preview is closed
        QApplication::processEvents();
        if (timer.times.size() != before + 1) {
            std::fprintf(stderr, "the preview of %d sheets did not show\n", sheets);
            failed = true;
        }
    }
    qApp->removeEventFilter(&timer);
    test::answerNextModal(QStringLiteral("Όχι")); // not saved at the exit
    w.close();
    return Median(timer.times);
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    SetSpreadsheetSearchPath(QStringList{}); // the program's own preview

    const int runs = argc > 1 ? std::max(7, std::atoi(argv[1])) : 9;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {1, 100};

    std::printf("own print preview, click to its first page painted, median of %d\n", runs);
    std::printf("%8s %12s %10s\n", "sheets", "open [ms]", "x first");
    double first = 0;
    for (int sheets : counts) {
        const double ms = BenchPreview(sheets, runs);
        if (failed)
            return 1;
        if (first == 0)
            first = ms;
        std::printf("%8d %12s %9sx%s\n", sheets, Fig(ms, 1).c_str(),
                    Fig(first > 0 ? ms / first : 0, 2).c_str(), sheets >= 100 ? "   (aim <= 2x)" : "");
        std::fflush(stdout);
    }
    return 0;
}
