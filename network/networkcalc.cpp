#include "network/networkcalc.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"
#include "network/sizing.h"
#include "pipelib/pipefiles.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

const char *const kWater = "Νερό";

template <class R>
std::string RecordBytes(const std::vector<R> &records) {
    std::string bytes;
    bytes.reserve(records.size() * R::kLength);
    for (const R &r : records)
        bytes += r.ToRecord().bytes();
    return bytes;
}

// The flow report of a run, made and written as its scratch file beside
// the rest of the run and after it.  It starts as soon as the names are
// checked and walks the bodies' paths on its own copy of the tables the
// run's distribution starts from, so it holds the same lines as that walk;
// a run whose distribution never began has none.  One thread makes its
// text a piece at a time and another writes each piece to the file as it
// comes, so that the making never waits for the file.  The report is never
// flushed: the run's change removes the earlier report, and finish() puts
// this one in once both threads are done, after the change; abandon()
// stops them.  The last thread to end calls `ended`.
class ReportWriter final : public FlowReport {
public:
    ReportWriter(const fs::path &folder, std::vector<SectionNameRow> names, std::vector<BodyTableRow> bodies,
                 const Separators &seps, ReportEnded ended)
        : scratch_(folder / ("~" + std::string(kSectionsFlowsFile))), file_(folder / kSectionsFlowsFile),
          ended_(std::move(ended)) {
        writer_ = std::thread([this] { write(); });
        try {
            maker_ = std::thread([this, names = std::move(names), bodies = std::move(bodies),
                                  seps]() mutable { make(names, bodies, seps); });
        } catch (...) {
            abandon();
            throw;
        }
    }
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;
    // Dropped, the report is finished: it waits.
    ~ReportWriter() override {
        try {
            finish();
        } catch (...) {
        }
        wait();
        std::error_code ec;
        if (!placed_)
            fs::remove(scratch_, ec);
    }

    bool ended() const override { return running_.load() == 0; }
    ReportEnd finish() override {
        if (end_)
            return *end_;
        wait();
        std::error_code ec;
        if (error_) {
            error_text_ = Describe(error_);
            end_ = ReportEnd::Failed;
        } else if (written_ == 0) {
            end_ = ReportEnd::NoReport;
        } else {
            // one rename, unflushed: a rename that fails leaves no report
            CommitStep("report ready");
            fs::rename(scratch_, file_, ec);
            if (ec) {
                error_text_ = ec.message();
                end_ = ReportEnd::Failed;
            } else {
                placed_ = true;
                end_ = ReportEnd::Placed;
            }
        }
        if (!placed_)
            fs::remove(scratch_, ec);
        return *end_;
    }
    void abandon() override {
        if (end_)
            return;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            room_.notify_all();
            ready_.notify_all();
        }
        wait();
        std::error_code ec;
        fs::remove(scratch_, ec);
        end_ = ReportEnd::NoReport;
    }
    const std::string &error() const override { return error_text_; }

private:
    // pieces made and not yet written, at most: the making waits beyond
    static constexpr size_t kWaiting = 2;
    struct Stopped {}; // the writing failed or the report was abandoned: the making stops

    static std::string Describe(const std::exception_ptr &error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return e.what();
        } catch (...) {
            return "?";
        }
    }
    void wait() {
        if (maker_.joinable())
            maker_.join();
        if (writer_.joinable())
            writer_.join();
    }
    void threadEnded() {
        if (--running_ == 0 && ended_)
            ended_();
    }
    void fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = std::move(error);
    }
    void finishMaking() {
        std::lock_guard lock(mutex_);
        made_ = true;
        ready_.notify_one();
    }
    void make(std::vector<SectionNameRow> &names, const std::vector<BodyTableRow> &bodies,
              const Separators &seps) {
        try {
            const ReportSink sink = [this](std::string &piece) {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [this] { return writeFailed_ || stopped_ || pieces_.size() < kWaiting; });
                if (writeFailed_ || stopped_)
                    throw Stopped{};
                // the piece is taken whole and a buffer the writer has done
                // with goes back in its place: the text is never copied and
                // a few megabytes serve the whole report
                std::string buffer;
                if (!spare_.empty()) {
                    buffer = std::move(spare_.back());
                    spare_.pop_back();
                }
                buffer.swap(piece);
                pieces_.push_back(std::move(buffer));
                ready_.notify_one();
            };
            DistributeBodies(names, bodies, seps, true, FlowCarry::BodyByBody, sink);
        } catch (const Stopped &) {
        } catch (...) {
            fail(std::current_exception());
        }
        finishMaking();
        threadEnded();
    }
    void write() {
        try {
            std::unique_ptr<RecordFile> file;
            std::string piece;
            while (true) {
                {
                    std::unique_lock lock(mutex_);
                    if (!piece.empty()) {
                        piece.clear();
                        spare_.push_back(std::move(piece));
                    }
                    ready_.wait(lock, [this] { return made_ || stopped_ || !pieces_.empty(); });
                    if (stopped_ || pieces_.empty())
                        break;
                    piece = std::move(pieces_.front());
                    pieces_.pop_front();
                    room_.notify_one();
                }
                if (!file) {
                    std::error_code ec;
                    fs::remove(scratch_, ec);
                    file = std::make_unique<RecordFile>(scratch_, 1, RecordFile::Access::New);
                }
                file->writeRun(static_cast<std::int32_t>(written_ + 1), piece);
                written_ += piece.size();
            }
        } catch (...) {
            fail(std::current_exception());
            std::lock_guard lock(mutex_);
            writeFailed_ = true;
            room_.notify_one();
        }
        threadEnded();
    }

    fs::path scratch_, file_;
    ReportEnded ended_;
    std::atomic<int> running_{2};
    // the owner's, once the threads have ended
    bool placed_ = false;
    std::optional<ReportEnd> end_;
    std::string error_text_;
    std::mutex mutex_;
    std::condition_variable ready_; // a piece to write, the making done, or abandoned
    std::condition_variable room_;  // room for a piece, the writing failed, or abandoned
    std::deque<std::string> pieces_;
    std::vector<std::string> spare_; // written pieces' buffers, kept for the next
    bool made_ = false;
    bool writeFailed_ = false;
    bool stopped_ = false;
    std::exception_ptr error_;
    std::uint64_t written_ = 0; // the writer's, read once it has ended
    std::thread writer_;
    std::thread maker_;
};

// The output files of one run as one change of the folder: each file
// written whole as its scratch file ("~" and its name) and flushed, then
// all of them renamed into place (and the files the run leaves out
// removed) through the file commit.  A failure before the commit leaves
// every file as it was and no scratch file; one after it is finished then
// or by the recovery of the next start.
class OutputChange {
public:
    explicit OutputChange(fs::path folder) : folder_(std::move(folder)), change_(folder_) {}
    OutputChange(const OutputChange &) = delete;
    OutputChange &operator=(const OutputChange &) = delete;
    ~OutputChange() {
        std::error_code ec;
        if (!committed_)
            for (const std::string &scratch : scratches_)
                fs::remove(folder_ / scratch, ec);
    }

    void put(const std::string &file, const std::string &bytes) {
        write(file, bytes);
        take(file);
    }
    // The two halves of put(): the scratch file written, and its
    // replacement added to the change.  A scratch file written elsewhere is
    // named first (`expect`), so that it goes when the change fails.  Each
    // scratch file is flushed once, on a thread of its own as soon as it is
    // written: the flushes of one run wait for the disk together, not one
    // after the other.  flush() waits for them all (commit() first of all)
    // and throws what one of them threw.
    void expect(const std::string &file) { scratches_.push_back("~" + file); }
    void write(const std::string &file, const std::string &bytes) {
        expect(file);
        const fs::path scratch = folder_ / ("~" + file);
        std::error_code ec;
        fs::remove(scratch, ec);
        auto out = std::make_shared<RecordFile>(scratch, 1);
        if (!bytes.empty())
            out->writeRun(1, bytes);
        flushes_.push_back(std::async(std::launch::async, [out] { out->sync(); }));
    }
    void flush() {
        std::exception_ptr error;
        for (auto &f : flushes_) {
            try {
                f.get();
            } catch (...) {
                error = std::current_exception();
            }
        }
        flushes_.clear();
        if (error)
            std::rethrow_exception(error);
    }
    void take(const std::string &file) {
        CommitStep("scratch written");
        change_.replace(file, "~" + file);
        replaced_.push_back(file);
    }
    void drop(const std::string &file) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder_ / file, ec))) {
            change_.remove(file);
            replaced_.push_back(file);
        }
    }
    // The files the change replaces or removes are held open across it:
    // the disk space of their earlier bytes (megabytes for the report) is
    // then given back when they are closed, on a thread of its own, and not
    // by the renames while the window waits.
    void commit() {
        flush();
        std::vector<int> earlier;
        for (const std::string &file : replaced_) {
            const int fd = ::open((folder_ / file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0)
                earlier.push_back(fd);
        }
        committed_ = true; // the commit removes its scratch files itself
        try {
            change_.commit();
        } catch (...) {
            CloseLater(std::move(earlier));
            throw;
        }
        CloseLater(std::move(earlier));
    }

private:
    static void CloseLater(std::vector<int> fds) {
        if (fds.empty())
            return;
        try {
            std::thread([fds] {
                for (int fd : fds)
                    ::close(fd);
            }).detach();
        } catch (const std::system_error &) {
            for (int fd : fds)
                ::close(fd);
        }
    }

    fs::path folder_;
    FileCommit change_;
    std::vector<std::string> scratches_;
    std::vector<std::string> replaced_;
    std::vector<std::future<void>> flushes_;
    bool committed_ = false;
};

} // namespace

NetworkRun RunNetwork(const std::vector<FloorRecord> &sections, const std::vector<TubeRecord> &library,
                      const BuildSettings &settings, const Separators &seps, bool withReport, FlowCarry carry,
                      const NamesChecked &namesChecked) {
    NetworkRun run;
    run.ran = true;
    NetworkResults &res = run.results;
    res.meanWaterTemp = settings.meanWaterTemp;
    res.meanVelocity = settings.meanVelocity;
    res.sizedVelocity = settings.meanVelocity;
    res.pipeLibraryNumber = settings.pipeLibraryNumber;
    res.pipeMaterial = settings.pipeMaterial;

    run.records = BuildDataRes(sections, settings);
    run.bodies = BodyRecords(run.records, sections);
    res.sectionCount = static_cast<std::int16_t>(run.records.size());

    // The names first: no flow is carried over a network with name errors.
    std::vector<SectionNameRow> names = SectionNameTable(run.records);
    run.nodeCheck = CheckNetworkNodes(names);
    if (!run.nodeCheck.ok()) {
        res.sectionNames = std::move(names);
        res.errorLines = ErrorListLines(run.nodeCheck);
        run.end = CalcEnd::NameErrors;
        return run;
    }
    if (namesChecked)
        namesChecked(std::move(names), BodyTable(run.bodies));
    Distribution distribution = SetSomata(run.records, run.bodies, res, seps, withReport, carry);
    run.report = std::move(distribution.report);
    if (!distribution.ok) {
        run.messages.push_back(NotDistributedMessage(distribution.brokenNode));
        run.end = CalcEnd::NotDistributed;
        return run;
    }
    if (library.empty()) {
        run.messages.push_back(SizingFailedMessage(SizingFailure::Severe));
        run.end = CalcEnd::NoLibrary;
        return run;
    }
    switch (CheckLibraryCapacity(library, res.totalBodyFlow, run.records.front().Flow, res.meanVelocity)) {
    case CapacityCheck::Enough:
        break;
    case CapacityCheck::TooSmall:
        run.messages.push_back(LibraryTooSmallMessage());
        break;
    case CapacityCheck::Failed:
        run.messages.push_back(SizingFailedMessage(SizingFailure::Severe));
        run.end = CalcEnd::SizingFailed;
        return run;
    }

    res.fluidDensity = 1000;
    res.fluidName = kWater;
    res.fluidViscosity = WaterViscosity(res.meanWaterTemp);

    ResetDataRes(run.records, res.meanWaterTemp, res.pipeLibraryNumber, res.meanVelocity);
    SectionSizingResult sizing = SizeSections(
        run.records, library, SizingInput{res.meanVelocity, res.fluidViscosity, res.fluidDensity});
    res.sizedVelocity = sizing.meanVelocity;
    if (!sizing.pipeMaterial.empty())
        res.pipeMaterial = sizing.pipeMaterial;
    if (sizing.failure != SizingFailure::None) {
        run.messages.push_back(SizingFailedMessage(sizing.failure));
        run.end = CalcEnd::SizingFailed;
        return run;
    }
    // each body's own circuit is kept by no file: the index circuit alone
    run.circuits = TraceClosedCircuits(run.records, res.sectionNames, res.bodyTable, false);
    res.pumpHead = run.circuits.head;
    res.pumpFlow = run.circuits.flow;
    res.indexPath = run.circuits.indexPath;
    res.statistics = std::move(sizing.statistics);
    run.end = CalcEnd::Calculated;
    return run;
}

namespace {

// Fills `out` as it goes: a file error part way leaves what the run gave.
void CalculateOnFiles(const NetworkCalcInput &input, ReportEnded ended, NetworkCalcOutcome &out) {
    const fs::path &folder = input.folder;

    // Read only: a missing library is never created; a missing or empty one
    // stops the run before the capacity check.
    const std::vector<TubeRecord> library =
        ReadPipeEntries(input.pipeLibraryFile.empty() ? PipeFilePath(folder, input.settings.pipeLibraryNumber)
                                                      : input.pipeLibraryFile);

    // a change a crash interrupted is finished first: its marker is not
    // overwritten
    RecoverStudyFiles(folder);
    // the bodies' scratch file of earlier builds: no change of the set
    DeleteFileIfExists(folder / kBodiesScratchFile);

    out.set = ChooseNetworkSet(input.singleLevel, input.boilerLevel, input.settings.levelCount);
    const fs::path finalFile = folder / FinalSectionFile(out.set);
    // one heated level: the window's four sections, not the file (which
    // holds the merged section after a calculation)
    const bool given = input.singleLevel && input.sections;
    std::string image = given ? std::string() : ReadFinalSectionImage(folder, out.set);
    const std::vector<FloorRecord> sections = given ? *input.sections : SectionsOfImage(image);

    BuildSettings settings = input.settings;
    settings.set = out.set;

    // Every output of the run in one change: the run's files replace the
    // earlier run's (those it does not write go), or nothing changes.  The
    // change lists them in one order whichever is written first.  The flow
    // report is not among them: the change removes the earlier one, and
    // this run's is finished after the change, while the window is free.
    OutputChange outputs(folder);
    // The flow report goes to its own threads as soon as the names are
    // checked (the bodies' flows are then carried, in part at least); the
    // run carries the flows as its walks do, so that they are its sums
    // exactly.  It is handed out once the change is made; a run that ends
    // before abandons it.
    std::unique_ptr<ReportWriter> report;
    struct AbandonUnlessHanded {
        std::unique_ptr<ReportWriter> &report;
        ~AbandonUnlessHanded() {
            if (report)
                report->abandon();
        }
    } abandonUnlessHanded{report};
    const NamesChecked startReport = [&](std::vector<SectionNameRow> names,
                                         std::vector<BodyTableRow> bodies) {
        report = std::make_unique<ReportWriter>(folder, std::move(names), std::move(bodies), input.seps,
                                                std::move(ended));
    };
    // the user may stop a long run between its steps; a stop leaves the
    // folder as it was (the change is not made, its scratch files go)
    constexpr int kSteps = 3;
    const auto stop = [&](int step) {
        if (!input.goOn || input.goOn(step, kSteps))
            return false;
        out.stopped = true;
        out.run = NetworkRun{};
        return true;
    };
    if (stop(0))
        return;
    out.run = RunNetwork(sections, library, settings, input.seps, false, FlowCarry::BodyByBody, startReport);
    if (stop(1))
        return;
    NetworkRun &run = out.run;
    const NetworkResults &res = run.results;
    // an empty intermediate file stands for no network: it goes
    const FileState inter = FileExistsLen(folder / kInterFinalFile);
    if (inter.exists && inter.length == 0)
        outputs.drop(kInterFinalFile);
    outputs.put(kDataResFile, RecordBytes(run.records));
    outputs.put(kBodiesFile, RecordBytes(run.bodies));
    const bool calculated = run.end == CalcEnd::Calculated;
    // The files after the report in the change are written while it is
    // made: the statistics and the results in the final section file.
    bool finalWritten = false, merged = false;
    if (calculated) {
        outputs.write(kStatistFile, RecordBytes(res.statistics));
        if (input.singleLevel && sections.size() >= 4) {
            const FloorRecord level = MergedLevelSection(sections, run.records.front(), res.pipeLibraryNumber,
                                                         res.pipeMaterial, input.totals, settings.studyTitle);
            outputs.write(FinalSectionFile(out.set), level.ToRecord().bytes());
            finalWritten = merged = true;
            out.levelCount = 1;
        } else {
            std::error_code ec;
            std::int32_t written = 0;
            if (fs::is_regular_file(finalFile, ec)) {
                std::vector<FloorRecord> reread;
                if (given) {
                    image = ReadFinalSectionImage(folder, out.set);
                    reread = SectionsOfImage(image);
                }
                const std::vector<FloorRecord> &stored = given ? reread : sections;
                written = static_cast<std::int32_t>(stored.size());
                char *const records = image.data();
                FloorRecord f; // one record's room for them all
                for (size_t n = 0; n < stored.size() && n < run.records.size(); ++n) {
                    f = stored[n];
                    SetSectionResults(f, run.records[n], res.pipeLibraryNumber, res.pipeMaterial);
                    PutSectionResults(f, records + n * FloorRecord::kLength);
                }
                outputs.write(FinalSectionFile(out.set), image);
                finalWritten = true;
            }
            if (input.singleLevel)
                out.levelCount = static_cast<std::int16_t>(written);
        }
    }
    outputs.drop(kSectionsFlowsFile);
    if (run.end == CalcEnd::NameErrors)
        outputs.put(kErrorsFile, ErrorListBytes(run.nodeCheck));
    if (stop(2))
        return;
    if (!calculated) {
        outputs.drop(kStatistFile);
        outputs.commit();
        out.report = std::move(report);
        return;
    }
    outputs.take(kStatistFile);
    // the results into the final section file
    if (finalWritten)
        outputs.take(FinalSectionFile(out.set));
    if (merged)
        outputs.drop(kMergedLevelFile);
    outputs.commit();
    out.report = std::move(report);

    // What the window shows.
    if (input.singleLevel) {
        out.tableSizes.push_back(TableSize(run.records.front()));
    } else if (settings.levelCount >= 2) {
        for (const DataResRecord &d : run.records)
            out.tableSizes.push_back(TableSize(d));
    }
    out.pumpFlowText = PumpFlowText(res.pumpFlow, input.seps);
    out.pumpHeadText = PumpHeadText(res.pumpHead, input.seps);
    out.calculated = true;
}

} // namespace

NetworkCalcOutcome CalculateNetwork(const NetworkCalcInput &input, ReportEnded ended) {
    NetworkCalcOutcome out;
    try {
        CalculateOnFiles(input, std::move(ended), out);
    } catch (const std::exception &) { // RecordFileError, filesystem_error
        out.calculated = false;
        out.tableSizes.clear();
        out.pumpFlowText.clear();
        out.pumpHeadText.clear();
        out.run.end = CalcEnd::FileError;
        out.run.messages.assign(1, SizingFailedMessage(SizingFailure::Severe));
    }
    return out;
}

} // namespace tervan
