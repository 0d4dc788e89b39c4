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
// Usage: tervan_bench_study [runs]   (median of the runs, default 11)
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
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetrecords.h"
#include "sheets/studyfiles.h"
#include "apps/study/studyworkfiles.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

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
    FrmTervan w(study.sheets, stages, folder);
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
    watch.stop();

    std::printf("100-sheet example study (%d sheets, %ju + %ju bytes), median of %d runs\n", sheets,
                static_cast<std::uintmax_t>(fs::file_size(sht)),
                static_cast<std::uintmax_t>(fs::file_size(lps)), runs);
    std::printf("%-40s %12s %16s\n", "operation", "time [ms]", "plain copy [ms]");
    std::printf("%-40s %12.3f %16.3f\n", "open (check, replace, sheet 1 shown)", Median(open),
                Median(openCopy));
    std::printf("%-40s %12.3f %16.3f\n", "store of one sheet", Median(store), Median(storeCopy));
    std::printf("%-40s %12.3f %16.3f\n", "navigation across all sheets", Median(walk), Median(walkCopy));
    std::printf("%-40s %12.3f %16.3f\n", "save of the study set", Median(save), Median(saveCopy));
    return failed ? 1 : 0;
}
