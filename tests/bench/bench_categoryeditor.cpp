// Speed of the category editor opening a category, through the real window
// (offscreen): a category file of each type count is written into a
// temporary program folder; a fresh editor is shown and the category
// opened in it, timed until the grid shows its types and the window is
// painted.  Prints the median of the runs and the ratio to the first
// count's (aim: 1000 types within 3x the 16-type open).
// Usage: tervan_bench_categoryeditor [runs] [type counts...]   (default: 9 16 1000)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/categorysheet.h"
#include "catalogue/categorystore.h"
#include "catalogue/frmsomatypemaker.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "tests/bench/benchfigures.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
namespace fs = std::filesystem;

namespace {

bool failed = false;

// A category of `types` body types, every cell filled, saved as `file`.
void WriteCategory(const fs::path &folder, const std::string &file, int types) {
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
    CommitWorkCopy(folder, file);
    DeleteWorkCopy(folder);
}

double OpenOnce(const fs::path &folder, const std::string &file, int types) {
    FrmSomaTypeMaker w(folder);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "the editor was not shown\n");
        failed = true;
        return 0;
    }
    QElapsedTimer t;
    t.start();
    const bool opened = w.document().open(file);
    w.repaint(); // the window with the category's first rows
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    if (!opened || !grid || grid->lastDataRow() != types ||
        grid->text(types, 1) != QStringLiteral("ΤΥΠΟΣ %1").arg(types)) {
        std::fprintf(stderr, "the category of %d types was not shown\n", types);
        failed = true;
    }
    w.reject(); // unchanged: nothing is asked
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));

    const int runs = argc > 1 ? std::max(7, std::atoi(argv[1])) : 9;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {16, 1000};

    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    std::printf("category editor, open until painted, median of %d\n", runs);
    std::printf("%8s %12s %10s\n", "types", "open [ms]", "x first");
    double first = 0;
    for (int types : counts) {
        const std::string file = "Bench" + std::to_string(types) + ".ths";
        WriteCategory(folder, file, types);
        std::vector<double> times;
        for (int i = 0; i < runs && !failed; ++i)
            times.push_back(OpenOnce(folder, file, types));
        if (failed)
            return 1;
        const double ms = Median(times);
        if (first == 0)
            first = ms;
        std::printf("%8d %12s %9sx%s\n", types, Fig(ms, 1).c_str(),
                    Fig(first > 0 ? ms / first : 0, 2).c_str(), types >= 1000 ? "   (aim <= 3x)" : "");
        std::fflush(stdout);
    }
    return 0;
}
