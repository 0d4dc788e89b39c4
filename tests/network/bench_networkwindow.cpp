// Speed figures of the network window (not a test): opening the window on
// an end-fed building of the given level counts (one level: its four-section
// network), one calculation through the document and one through the
// window's command («ΥΠΟΛΟΓΙΣΜΟΙ»), until the window answers input again.
// Prints the median times of 7 runs, each figure against the first level
// count's, and the bytes the window's calculation flushed to the disk before
// its commit (the files the study needs, not the flow report); then the
// window's calculation split by the steps of its change of the files; then
// the last level count against the first beside their aims.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/processmemory.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/desktop.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "studyfolder.h"
#include "tests/bench/benchfigures.h"

using tervan::bench::Clock;
using tervan::bench::Fig;
using tervan::bench::Median;
using tervan::bench::Millis;

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// The bytes of the files flushed (fsync, seen through the test seam linked
// into this program) until a change reaches its commit point; the flushes
// run on threads of their own.  With them, when the window's thread reached
// the steps of the change: its first and last scratch file written (the
// calculation and the files before the first, the other files between),
// the flushes waited for ("prepared"), the change finished.
class FlushedBeforeCommit {
public:
    explicit FlushedBeforeCommit(Clock::time_point start) : start_(start) {
        SetFileEventsForTest([this](const char *event, const fs::path &path) {
            std::error_code ec;
            if (std::strcmp(event, "flush") != 0 || !fs::is_regular_file(path, ec))
                return;
            const auto size = fs::file_size(path, ec);
            std::lock_guard lock(mutex_);
            if (!committed_ && !ec)
                bytes_ += size;
        });
        SetCommitHookForTest([this](const char *step) {
            const double at = Millis(start_);
            std::lock_guard lock(mutex_);
            if (std::strcmp(step, "scratch written") == 0) {
                if (firstScratch_ < 0)
                    firstScratch_ = at;
                lastScratch_ = at;
            } else if (std::strcmp(step, "prepared") == 0) {
                committed_ = true;
                prepared_ = at;
            } else if (std::strcmp(step, "finished") == 0) {
                finished_ = at;
            }
        });
    }
    ~FlushedBeforeCommit() {
        SetFileEventsForTest({});
        SetCommitHookForTest({});
    }
    FlushedBeforeCommit(const FlushedBeforeCommit &) = delete;
    FlushedBeforeCommit &operator=(const FlushedBeforeCommit &) = delete;
    std::uintmax_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    // The milliseconds from the start to each step (-1: not reached).
    struct Steps {
        double firstScratch, lastScratch, prepared, finished;
    };
    Steps steps() {
        std::lock_guard lock(mutex_);
        return Steps{firstScratch_, lastScratch_, prepared_, finished_};
    }

private:
    Clock::time_point start_;
    double firstScratch_ = -1, lastScratch_ = -1, prepared_ = -1, finished_ = -1;
    std::mutex mutex_;
    std::uintmax_t bytes_ = 0;
    bool committed_ = false;
};

} // namespace

int main(int argc, char **argv) {
    tervan::KeepFreedMemory(); // as both programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaitScaleForTest(0);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 100, 500};
    const int runs = 7;
    std::printf("median of %d runs\n", runs);
    std::printf("%8s %9s %11s %11s %11s %9s %9s %9s %14s\n", "levels", "sections", "open [ms]", "calc [ms]",
                "window [ms]", "open/1st", "calc/1st", "window/1st", "flushed [MB]");
    double firstOpen = 0, firstCalc = 0, firstWindow = 0, lastWindow = 0;
    struct SplitLine {
        int levels;
        double ms[5];
    };
    std::vector<SplitLine> splits;
    std::uintmax_t lastFlushed = 0;
    for (int levels : counts) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        const LevelsHandover lv = WriteBenchStudy(folder, levels);
        const std::vector<FloorRecord> sections =
            levels == 1 ? OneLevelNetwork(4, 20, 600, 1000)
                        : EndFeedNetwork(
                              std::vector<LevelData>(static_cast<size_t>(levels), LevelData{3, 600, 1000}));
        std::vector<double> open, calc, window, flushed;
        std::vector<double> split[5];
        for (int r = 0; r < runs; ++r) {
            WriteRecordFile(folder / kEdgeFinalFile, sections);
            NetworkState net;
            NetworkDocument doc(net, lv, folder, kGreekSeparators);
            auto a = Clock::now();
            {
                FrmUnarFloors w(doc, nullptr, nullptr);
                w.show();
                QApplication::processEvents();
                open.push_back(Millis(a));
            }
            a = Clock::now();
            const CalcPress press = doc.calculate("80", "1");
            calc.push_back(Millis(a));
            doc.finishReport(); // one report of the folder at a time
            if (!press.outcome.calculated) {
                std::fprintf(stderr, "the calculation of %d levels did not end\n", levels);
                return 1;
            }
            // the window's command, on a window opened afresh on the same files
            WriteRecordFile(folder / kEdgeFinalFile, sections);
            NetworkState net2;
            NetworkDocument doc2(net2, lv, folder, kGreekSeparators);
            FrmUnarFloors w(doc2, nullptr, nullptr);
            w.show();
            QApplication::processEvents();
            auto *command = w.findChild<QPushButton *>(QStringLiteral("CmdCalculate"));
            // the run is measured on its usual way, without a box; one that
            // shows (a library too small for the flow) is named and closed
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [levels] {
                if (QWidget *box = QApplication::activeModalWidget()) {
                    std::fprintf(stderr, "the calculation of %d levels showed a box: %s\n", levels,
                                 qPrintable(box->windowTitle()));
                    box->close();
                }
            });
            answer.start(0);
            std::optional<FlushedBeforeCommit> seen;
            a = Clock::now();
            seen.emplace(a);
            command->click();
            QApplication::processEvents();
            window.push_back(Millis(a));
            flushed.push_back(static_cast<double>(seen->bytes()));
            const FlushedBeforeCommit::Steps s = seen->steps();
            split[0].push_back(s.firstScratch);
            split[1].push_back(s.lastScratch - s.firstScratch);
            split[2].push_back(s.prepared - s.lastScratch);
            split[3].push_back(s.finished - s.prepared);
            split[4].push_back(window.back() - s.finished);
            seen.reset();
            if (!doc2.calculated()) {
                std::fprintf(stderr, "the window's calculation of %d levels did not end\n", levels);
                return 1;
            }
        }
        if (firstOpen == 0) {
            firstOpen = Median(open);
            firstCalc = Median(calc);
            firstWindow = Median(window);
        }
        lastWindow = Median(window);
        lastFlushed = static_cast<std::uintmax_t>(Median(flushed));
        std::printf("%8d %9zu %11s %11s %11s %8sx %8sx %9sx %14s\n", levels, sections.size(),
                    Fig(Median(open), 1).c_str(), Fig(Median(calc), 1).c_str(),
                    Fig(Median(window), 1).c_str(), Fig(Median(open) / firstOpen, 2).c_str(),
                    Fig(Median(calc) / firstCalc, 2).c_str(), Fig(Median(window) / firstWindow, 2).c_str(),
                    Fig(static_cast<double>(lastFlushed) / 1e6, 2).c_str());
        std::fflush(stdout);
        SplitLine line{levels, {}};
        for (int k = 0; k < 5; ++k)
            line.ms[k] = Median(split[k]);
        splits.push_back(line);
    }
    std::printf(
        "\nthe window's calculation split (median of each, ms): read and calculated until the first "
        "file written, the other files written, their flushes waited for, the change made, the window "
        "refreshed\n");
    std::printf("%8s %11s %11s %11s %11s %11s\n", "levels", "calc", "files", "flush", "commit", "refresh");
    for (const SplitLine &line : splits)
        std::printf("%8d %11s %11s %11s %11s %11s\n", line.levels, Fig(line.ms[0], 2).c_str(),
                    Fig(line.ms[1], 2).c_str(), Fig(line.ms[2], 2).c_str(), Fig(line.ms[3], 2).c_str(),
                    Fig(line.ms[4], 2).c_str());
    std::printf("\nagainst the aims («ΥΠΟΛΟΓΙΣΜΟΙ» through the window, %d levels against %d)\n",
                counts.back(), counts.front());
    std::printf("  %-44s %8sx   (aim <= 2.5x)\n", "the window's calculation",
                Fig(lastWindow / firstWindow, 2).c_str());
    std::printf("  %-44s %8s MB (aim <= 2 MB)\n", "flushed before the commit",
                Fig(static_cast<double>(lastFlushed) / 1e6, 2).c_str());
    return 0;
}
