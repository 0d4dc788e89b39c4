// Speed of the study's life on the 100-sheet example study (tests/studies),
// each beside a plain copy of the same files:
//   - open: the study set checked and put over the work files, sheet 1 shown
//     (the main window's open), beside a copy of ".sht" and ".lps";
//   - store of one sheet (records, water pass, all-or-nothing change),
//     beside a copy of the two work files;
//   - navigation across all sheets (Page Down from sheet 1 to the last
//     through the real window), beside a copy of the two work files;
//   - save (the set written through scratch copies, flushed and renamed),
//     beside a copy of the two work files.
// The open, store and save are measured again on studies of 2, 1000 and
// 4095 sheets made for the benchmark (their water figures fresh, as a
// store leaves them), each beside a plain copy of its files.
// Usage: tervan_bench_study [runs] [sheet counts...]
//        (median of the runs, default 11; counts default 2 1000 4095)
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
#include <functional>
#include <vector>

#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetrecords.h"
#include "sheets/studyfiles.h"
#include "apps/study/studyworkfiles.h"
#include "sheets/sheetstore.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/benchfigures.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
namespace fs = std::filesystem;

namespace {

double Ms(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void Copy(const fs::path &from, const fs::path &to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

bool failed = false;

// Closes any window that comes up: nothing modal is expected.
void Watch(QTimer &watch) {
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "unexpected window: %s\n", qPrintable(m->windowTitle()));
            failed = true;
            m->close();
        }
    });
    watch.start(20);
}

// A study set of `sheets` benchmark sheets in the study folder, its water
// figures brought up to date as a store leaves them; returns its ".sht".
fs::path MakeStudySet(const fs::path &folder, const fs::path &studies, int sheets) {
    const fs::path work = folder / ("make-" + std::to_string(sheets));
    fs::create_directories(work);
    bench::WriteBenchStudy(work, sheets);
    std::vector<fs::path> categories;
    for (const auto &name : ListCategoryFiles(folder))
        categories.push_back(folder / name);
    UpdateWaterContent(work, categories);
    const fs::path sht = studies / ("Μελέτη " + std::to_string(sheets) + ".sht");
    Copy(work / kSheetsFile, sht);
    Copy(work / kLoopsFile, StudySetFile(sht, kLoopsExtension));
    fs::remove_all(work);
    return sht;
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {2, 1000, 4095};

    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    std::ofstream(folder / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                 "16x1\r\n\xD6"
                                                                 "18x1\r\n";
    for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            fs::copy_file(e.path(), folder / e.path().filename());
    const fs::path studies = StudyFolder(folder);
    fs::create_directories(studies);
    const fs::path example = fs::path(TERVAN_STUDIES_DIR) / "hundred-sheets" / "expected";
    const fs::path sht = studies / "Μελέτη.sht", lps = studies / "Μελέτη.lps";
    Copy(example / "Μελέτη.sht", sht);
    Copy(example / "Μελέτη.lps", lps);
    const fs::path plain = folder / "plain";
    fs::create_directories(plain);

    Study study;
    StudyStages stages(study, folder);
    FrmTervan w(stages, folder);
    w.Form_Load();
    w.show();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "the main window did not become active\n");
        return 1;
    }
    QTimer watch;
    Watch(watch);
    auto *grid = w.findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    auto *number = w.findChild<QLineEdit *>(QStringLiteral("Txta_a"));
    const int sheets = static_cast<int>(fs::file_size(sht) / SheetRecord::kLength);

    std::vector<double> open, openCopy, store, storeCopy, walk, walkCopy, save, saveCopy;
    for (int i = 0; i < runs; ++i) {
        open.push_back(Ms([&] {
            if (!w.OpenFile(sht))
                failed = true;
        }));
        openCopy.push_back(Ms([&] {
            Copy(sht, plain / kSheetsFile);
            Copy(lps, plain / kLoopsFile);
        }));

        store.push_back(Ms([&] {
            if (!w.SaveTemporarData())
                failed = true;
        }));
        storeCopy.push_back(Ms([&] {
            Copy(folder / kSheetsFile, plain / "s");
            Copy(folder / kLoopsFile, plain / "l");
        }));

        walk.push_back(Ms([&] {
            for (int s = 2; s <= sheets; ++s) {
                grid->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(grid, Qt::Key_PageDown);
            }
        }));
        if (number->text() != QString::number(sheets)) {
            std::fprintf(stderr, "the window shows sheet %s, not %d\n", qPrintable(number->text()), sheets);
            failed = true;
        }
        walkCopy.push_back(Ms([&] {
            Copy(folder / kSheetsFile, plain / "s");
            Copy(folder / kLoopsFile, plain / "l");
        }));

        save.push_back(Ms([&] { SaveStudy(folder, studies / "Αντίγραφο.sht", ComposedStudyWorkFiles()); }));
        saveCopy.push_back(Ms([&] {
            Copy(folder / kSheetsFile, plain / "s");
            Copy(folder / kLoopsFile, plain / "l");
        }));
    }

    std::printf("100-sheet example study (%d sheets, %ju + %ju bytes), median of %d runs\n", sheets,
                static_cast<std::uintmax_t>(fs::file_size(sht)),
                static_cast<std::uintmax_t>(fs::file_size(lps)), runs);
    std::printf("%-40s %12s %16s\n", "operation", "time [ms]", "plain copy [ms]");
    const auto row = [](const char *what, double time, double copy) {
        std::printf("%-40s %12s %16s\n", what, Fig(time, 3).c_str(), Fig(copy, 3).c_str());
    };
    row("open (check, replace, sheet 1 shown)", Median(open), Median(openCopy));
    row("store of one sheet", Median(store), Median(storeCopy));
    row("navigation across all sheets", Median(walk), Median(walkCopy));
    row("save of the study set", Median(save), Median(saveCopy));

    // the open (sheet 1 shown), the store of sheet 1 and the save, by study size
    std::printf("\nstudies of the benchmark's sheets, median of %d runs\n", runs);
    std::printf("%8s %12s %16s %12s %12s %16s\n", "sheets", "open [ms]", "plain copy [ms]", "store [ms]",
                "save [ms]", "plain copy [ms]");
    for (int count : counts) {
        const fs::path set = MakeStudySet(folder, studies, count);
        const fs::path setLoops = StudySetFile(set, kLoopsExtension);
        std::vector<double> o, oc, st, sv, svc;
        for (int i = 0; i < runs; ++i) {
            o.push_back(Ms([&] {
                if (!w.OpenFile(set))
                    failed = true;
            }));
            oc.push_back(Ms([&] {
                Copy(set, plain / kSheetsFile);
                Copy(setLoops, plain / kLoopsFile);
            }));
            st.push_back(Ms([&] {
                if (!w.SaveTemporarData())
                    failed = true;
            }));
            sv.push_back(Ms([&] { SaveStudy(folder, studies / "Αντίγραφο.sht", ComposedStudyWorkFiles()); }));
            svc.push_back(Ms([&] {
                Copy(folder / kSheetsFile, plain / "s");
                Copy(folder / kLoopsFile, plain / "l");
            }));
        }
        if (number->text() != QStringLiteral("1")) {
            std::fprintf(stderr, "the window shows sheet %s, not 1\n", qPrintable(number->text()));
            failed = true;
        }
        std::printf("%8d %12s %16s %12s %12s %16s\n", count, Fig(Median(o), 3).c_str(),
                    Fig(Median(oc), 3).c_str(), Fig(Median(st), 3).c_str(), Fig(Median(sv), 3).c_str(),
                    Fig(Median(svc), 3).c_str());
        std::fflush(stdout);
    }
    watch.stop();
    return failed ? 1 : 0;
}
