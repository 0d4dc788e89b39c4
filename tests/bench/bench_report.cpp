// Speed of the study's whole-study outputs on studies made for the
// benchmark (sheets only, no levels or network), and how often each study
// file is opened per command:
//   - the report: one look at the study, its pages laid out and written to
//     a PDF file, as `tervanel --report` and F9 make it;
//   - the bill: one look at the study, the bill made and laid out in its
//     tables, as F8's window shows it.
// The opens are counted through the record-file layer; each study file
// should be opened once per command.  The report's time per sheet is
// compared with its time per sheet at 100 sheets (aim: within 1,5x).
// Usage: tervan_bench_report [runs] [sheet counts...]
//        (median of the runs, default 3; counts default 2 100 4095)
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apps/study/billofquantities.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "foundation/numbers.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/benchsheets.h"
#include "tests/support/fileopens.h"

using tervan::bench::Clock;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Millis;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

struct Figures {
    double reportMs = 0;
    double billMs = 0;
    std::map<std::string, int> reportOpens; // of the last run
    std::map<std::string, int> billOpens;
    int pages = 0;
    bool failed = false;
};

Figures Bench(const fs::path &folder, int sheets, int runs) {
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, sheets);
    ReportSettings settings;
    settings.designer = QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ");
    settings.date = QStringLiteral("01/01/2026");
    const fs::path pdf = folder / "report.pdf";
    Figures f;
    std::vector<double> report, bill;
    for (int run = 0; run < runs; ++run) {
        {
            RecordOpenCounter opens;
            const Clock::time_point start = Clock::now();
            const StudyReport made(ReportDataOf(TakeStudySnapshot(folder), settings));
            const QString error = WriteReportPdf(pdf, made.job());
            report.push_back(Millis(start));
            f.reportOpens = opens.all();
            f.pages = made.pageCount();
            if (!error.isEmpty()) {
                std::fprintf(stderr, "the report was not written: %s\n", error.toStdString().c_str());
                f.failed = true;
                return f;
            }
        }
        {
            RecordOpenCounter opens;
            const Clock::time_point start = Clock::now();
            const StudySnapshot study = TakeStudySnapshot(folder);
            const BillOfQuantities made = MakeBill(study.billSources(kGreekSeparators), study.units);
            const std::vector<BillTable> tables = BillTables(made, kGreekSeparators);
            bill.push_back(Millis(start));
            f.billOpens = opens.all();
            if (tables.size() != 4 || made.BodyCount() != sheets * kBodies) {
                std::fprintf(stderr, "the bill holds %d bodies, not %d\n", made.BodyCount(),
                             sheets * kBodies);
                f.failed = true;
                return f;
            }
        }
    }
    f.reportMs = Median(report);
    f.billMs = Median(bill);
    return f;
}

std::string Opens(const std::map<std::string, int> &opens) {
    std::string text;
    for (const auto &[name, n] : opens)
        text += (text.empty() ? "" : " ") + name + "=" + std::to_string(n);
    return text;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::clamp(std::atoi(argv[i]), 1, 4095));
    if (counts.empty())
        counts = {2, 100, 4095};

    std::printf("the study's report (snapshot, layout, PDF) and bill (snapshot, tables), median of %d\n",
                runs);
    std::printf("%8s %8s %12s %14s %12s\n", "sheets", "pages", "report [ms]", "per sheet [ms]", "bill [ms]");
    double perSheetAt100 = 0;
    std::vector<std::pair<int, Figures>> all;
    for (int sheets : counts) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        const Figures f = Bench(fs::path(dir.path().toStdString()), sheets, runs);
        if (f.failed)
            return 1;
        const double perSheet = f.reportMs / sheets;
        if (sheets == 100)
            perSheetAt100 = perSheet;
        std::printf("%8d %8d %12s %14s %12s", sheets, f.pages, Fig(f.reportMs, 1).c_str(),
                    Fig(perSheet, 3).c_str(), Fig(f.billMs, 1).c_str());
        if (sheets > 100 && perSheetAt100 > 0)
            std::printf("   per sheet %sx the 100 sheets' (aim <= 1,5x)",
                        Fig(perSheet / perSheetAt100, 2).c_str());
        std::printf("\n");
        std::fflush(stdout);
        all.emplace_back(sheets, f);
    }
    std::printf("\nrecord files opened per command (each study file should be opened once)\n");
    for (const auto &[sheets, f] : all) {
        std::printf("%8d report: %s\n", sheets, Opens(f.reportOpens).c_str());
        std::printf("%8d bill:   %s\n", sheets, Opens(f.billOpens).c_str());
    }
    return 0;
}
