// Speed of the study's open and revival through the real main window
// (offscreen), each until the window is shown and free again (its event
// loop first waits for input):
//   - the revival of a study left in the work files («ΠΑΛΑΙΑ ΜΕΛΕΤΗ», ΝΑΙ),
//     from the click of ΝΑΙ, with the stored water figures stale (stored
//     without them) and fresh, and the first move (Page Down) after it;
//     once with the left study's files on the disk, as a run that ended
//     leaves them (the aims), and once just copied, their pages still
//     waiting for the disk (the first store's flush then writes them too);
//   - the open of a study set the program saved from the study list, from
//     the click of OK on the chosen study, in one warm window (the figure a
//     user meets, in a fresh process, is tervan_bench_studyopen's).
// Each figure is the median of the runs, and the largest sheet count is
// set against the smallest beside its aim.  Any message box or window that
// comes up unasked is named and closed.
// Usage: tervan_bench_studywindow [runs] [sheet counts...]
//        (runs at least 7, default 7; counts default 2 4095)
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "foundation/processmemory.h"
#include "platform/desktop.h"
#include "platform/spreadgrid.h"
#include "sheets/frmtervan.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/eventloop.h"
#include "tests/bench/benchsheets.h"
#include "tests/bench/studylist.h"
#include "tests/support/guitest.h"

using tervan::bench::Fig;
using tervan::bench::Median;

using namespace tervan;
using namespace tervan::bench;
namespace fs = std::filesystem;

namespace {

bool failed = false;
// The copy of a left study is flushed to the disk before its revival.
bool flushCopies = true;

// While it lives, names and closes every modal window but the one
// `expected` names (by objectName) and the one handled by the run itself.
class Watch {
public:
    explicit Watch(const char *what) : what_(what) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->objectName() == expected)
                return;
            std::fprintf(stderr, "%s: a window came up: %s «%s»\n", what_, qPrintable(m->objectName()),
                         qPrintable(m->windowTitle()));
            failed = true;
            test::closeModal(m);
        });
        timer_.start(20);
    }
    QString expected;

private:
    const char *what_;
    QTimer timer_;
};

// The study folder of a benchmark: the program folder with the study of
// `sheets` sheets, its water figures stale (stored without them) or fresh.
struct Kept {
    QTemporaryDir dir;
    fs::path path() const { return fs::path(dir.path().toStdString()); }
};

std::unique_ptr<Kept> MakeKept(int sheets, bool fresh) {
    auto kept = std::make_unique<Kept>();
    PrepareBenchFolder(kept->path(), TERVAN_SEED_DIR, sheets);
    if (fresh) {
        std::vector<fs::path> categories;
        for (const auto &name : ListCategoryFiles(kept->path()))
            categories.push_back(kept->path() / name);
        UpdateWaterContent(kept->path(), categories);
    }
    return kept;
}

// The left study's files as an earlier run leaves them: on the disk.  (A
// study left by a run that ended is written out by the system within
// seconds; a copy made just now would have its pages still waiting, and the
// first store's flush would write the whole copy.)
void CopyFolder(const fs::path &from, const fs::path &to) {
    for (const auto &e : fs::directory_iterator(from))
        if (e.is_regular_file()) {
            const fs::path copy = to / e.path().filename();
            fs::copy_file(e.path(), copy, fs::copy_options::overwrite_existing);
            if (flushCopies) {
                const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::fsync(fd);
                    ::close(fd);
                }
            }
        }
}

struct Revival {
    double revive = 0; // ΝΑΙ clicked → the window shown and free, ms
    double move = 0;   // the first Page Down after it, ms
};

// One revival of the study in `kept` on a fresh copy of its folder.
Revival Revive(const fs::path &kept, int sheets) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    CopyFolder(kept, folder);
    Study study;
    StudyStages stages(study, folder);
    auto w = std::make_unique<FrmTervan>(stages, folder);
    Watch watch("revival");
    watch.expected = QStringLiteral("FrmOldStudy");
    // shared with the handler, which outlives this run when nothing opens
    const auto t = std::make_shared<QElapsedTimer>();
    const auto asked = std::make_shared<bool>(false);
    test::onModalNamed(QStringLiteral("FrmOldStudy"), [t, asked](QWidget *old) {
        *asked = true;
        t->start();
        test::answerModal(old, QStringLiteral("ΝΑΙ"));
    });
    w->Form_Load();
    w->show();
    UntilFree();
    Revival out;
    out.revive = Ms(*t);
    auto *grid = w->findChild<SpreadGrid *>(QStringLiteral("fpSpread1"));
    auto *number = w->findChild<QLineEdit *>(QStringLiteral("Txta_a"));
    if (!*asked || !grid || !number) {
        std::fprintf(stderr, "revival of %d sheets: %s\n", sheets,
                     *asked ? "controls not found" : "the study was not offered");
        failed = true;
        return {};
    }
    grid->setFocus(Qt::OtherFocusReason);
    QElapsedTimer m;
    m.start();
    QTest::keyClick(grid, Qt::Key_PageDown);
    out.move = Ms(m);
    if (number->text() != QStringLiteral("2")) {
        std::fprintf(stderr, "revival of %d sheets: the move shows sheet %s\n", sheets,
                     qPrintable(number->text()));
        failed = true;
    }
    // left without the exit's question: the folder goes with the run
    return out;
}

// The open of `sht` from the study list of the window `w`, in ms.
double OpenFromList(FrmTervan &w, const fs::path &sht) {
    auto *open = w.findChild<QPushButton *>(QStringLiteral("CmdOpen"));
    if (!open) {
        std::fprintf(stderr, "no CmdOpen\n");
        failed = true;
        return 0;
    }
    Watch watch("open from the list");
    watch.expected = QStringLiteral("FrmOpenSave_M");
    const auto t = std::make_shared<QElapsedTimer>();
    const auto chosen = std::make_shared<bool>(false);
    const QString name = QString::fromStdString(sht.filename().string());
    test::onModalNamed(QStringLiteral("FrmOpenSave_M"), [t, chosen, name](QWidget *list) {
        *chosen = SelectInStudyList(list, name);
        if (!*chosen) {
            test::closeModal(list);
            return;
        }
        t->start();
        test::clickButton(list, QStringLiteral("CmdOpenSave"));
    });
    open->click();
    UntilFree();
    const double ms = Ms(*t);
    if (!*chosen) {
        std::fprintf(stderr, "%s is not in the study list\n", sht.filename().c_str());
        failed = true;
    }
    return ms;
}

void Ratio(const char *what, int most, int least, double a, double b, const char *aim) {
    std::printf("  %-44s %5d/%-5d %8sx   (aim %s)\n", what, most, least, Fig(b > 0 ? a / b : 0, 2).c_str(),
                aim);
}

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    SetScreenPixelsForTest(QSize(1280, 1024));
    const int runs = argc > 1 ? std::max(7, std::atoi(argv[1])) : 7;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(2, std::atoi(argv[i])));
    if (counts.empty())
        counts = {2, 4095};

    // revival: the left study on the disk (the aims), then just copied
    struct Row {
        Revival stale, fresh;
    };
    std::vector<Row> rows, copiedRows;
    for (const bool onDisk : {true, false}) {
        flushCopies = onDisk;
        std::printf("%srevival («ΠΑΛΑΙΑ ΜΕΛΕΤΗ» → ΝΑΙ → the window shown and free), median of %d runs, %s\n",
                    onDisk ? "" : "\n", runs,
                    onDisk ? "the left study's files on the disk"
                           : "the left study's files just copied (their pages not yet on the disk)");
        std::printf("%8s %8s %14s %16s\n", "sheets", "figures", "revive [ms]", "first move [ms]");
        for (int sheets : counts) {
            Row row;
            for (bool fresh : {false, true}) {
                const auto kept = MakeKept(sheets, fresh);
                std::vector<double> revive, move;
                for (int i = 0; i < runs; ++i) {
                    const Revival r = Revive(kept->path(), sheets);
                    revive.push_back(r.revive);
                    move.push_back(r.move);
                }
                (fresh ? row.fresh : row.stale) = Revival{Median(revive), Median(move)};
                std::printf("%8d %8s %14s %16s\n", sheets, fresh ? "fresh" : "stale",
                            Fig(Median(revive), 3).c_str(), Fig(Median(move), 3).c_str());
                std::fflush(stdout);
            }
            (onDisk ? rows : copiedRows).push_back(row);
        }
    }

    // open from the study list, in one window: each study opened in turn
    std::printf("\nopen from the study list (OK → the window shown and free), median of %d runs\n", runs);
    std::printf("%8s %12s\n", "sheets", "open [ms]");
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    PrepareBenchFolder(folder, TERVAN_SEED_DIR, 1);
    std::vector<fs::path> sets;
    for (int sheets : counts) // as the program saved them
        sets.push_back(CopyBenchStudySet(StudyFolder(folder), sheets, "Μελέτη " + std::to_string(sheets)));
    for (const char *f : {kSheetsFile, kLoopsFile})
        fs::remove(folder / f);
    std::vector<double> opens;
    {
        StartedMainWindow main(folder);
        std::vector<std::vector<double>> times(counts.size());
        for (int i = 0; i < runs; ++i)
            for (size_t c = 0; c < counts.size(); ++c)
                times[c].push_back(OpenFromList(main.window(), sets[c]));
        for (size_t c = 0; c < counts.size(); ++c) {
            opens.push_back(Median(times[c]));
            std::printf("%8d %12s\n", counts[c], Fig(opens.back(), 3).c_str());
        }
        // left without the exit's question: the folder goes with the run
    }

    const int most = counts.back(), least = counts.front();
    std::printf("\nagainst the aims\n");
    Ratio("revive, stale figures", most, least, rows.back().stale.revive, rows.front().stale.revive, "<= 3x");
    Ratio("revive, fresh figures", most, least, rows.back().fresh.revive, rows.front().fresh.revive, "<= 3x");
    Ratio("first move after the revive, stale", most, least, rows.back().stale.move, rows.front().stale.move,
          "<= 3x");
    Ratio("first move after the revive, fresh", most, least, rows.back().fresh.move, rows.front().fresh.move,
          "<= 3x");
    std::printf("  (the study just copied: first move after the revive, stale, %d/%d %sx; its flush also\n"
                "   writes the copy's pages still waiting for the disk)\n",
                most, least,
                Fig(copiedRows.front().stale.move > 0
                        ? copiedRows.back().stale.move / copiedRows.front().stale.move
                        : 0,
                    2)
                    .c_str());
    std::printf("  %-44s %5d/%-5d %8sx   (in one warm window; the aim: tervan_bench_studyopen)\n",
                "open from the study list", most, least,
                Fig(opens.front() > 0 ? opens.back() / opens.front() : 0, 2).c_str());
    return failed ? 1 : 0;
}
