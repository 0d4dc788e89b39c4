#include "sheets/studyfiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>
#include <system_error>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "foundation/filetimes.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "foundation/utf8.h"
#include "platform/cp1253.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "platform/recordlayout.h"
#include "platform/scratchfiles.h"
#include "platform/sidefile.h"
#include "sheets/studysizing.h"
#include "sheets/sheetrecords.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

std::vector<std::string> DeleteWorkFiles(const fs::path &folder, const std::vector<std::string> &names) {
    std::vector<std::string> kept;
    for (const std::string &name : names) {
        const fs::path path = folder / name;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            continue;
        if (!fs::remove(path, ec) || ec)
            kept.push_back(name);
    }
    return kept;
}

std::int64_t Length(const fs::path &path) {
    return FileExistsLen(path).length;
}

std::string ReadBytes(const fs::path &path) {
    RecordFile f(path, 1, RecordFile::Access::ReadOnly);
    return f.readAll();
}

// The bytes a scratch file is written in between two steps of progress.
constexpr size_t kStepBytes = size_t{1} << 20;

size_t StepsOf(const std::string &bytes) {
    return (bytes.size() + kStepBytes - 1) / kStepBytes;
}

enum class Flush { Now, Later };

// A copy of `bytes` under `scratch` (an older scratch file removed),
// flushed unless `flush` leaves it for later; `stepDone` is called after
// each kStepBytes written.
void WriteScratch(const fs::path &scratch, const std::string &bytes,
                  const std::function<void()> &stepDone = {}, Flush flush = Flush::Now) {
    const auto fill = [&](RecordFile &out) {
        for (size_t at = 0; at < bytes.size(); at += kStepBytes) {
            out.writeRun(static_cast<std::int32_t>(at + 1), std::string_view(bytes).substr(at, kStepBytes));
            if (stepDone)
                stepDone();
        }
    };
    if (flush == Flush::Now)
        WriteFlushedFile(scratch, 1, fill);
    else
        WriteUnflushedFile(scratch, 1, fill);
    CommitStep("scratch written");
}

// The copy of a study set in the work files is written without waiting for
// the disk: the set stands flushed in the study folder, and until a change
// is made the work files hold nothing else.  "OPENCOPY.TMP", put in place
// in the same change as the copy, names the set; it goes once the copy is
// flushed, which is before the first change of a work file
// (DeferFlush).  A start that finds it copies the set again.
constexpr const char *kOpenCopyFile = "OPENCOPY.TMP";
constexpr const char *kOpenCopyScratch = "~OPENCOPY.TMP";
constexpr std::string_view kOpenCopyHead = "TERVAN OPENCOPY 1\n";

// Flushes the work files `names` of `folder` a copy left unflushed, then
// takes "OPENCOPY.TMP" away.  Plain descriptors: it runs inside the file
// layer's own checks before a change.
void FlushOpenCopy(const fs::path &folder, const std::vector<std::string> &names) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return; // the folder went, and the copy with it
    for (const std::string &name : names) {
        if (name == kOpenCopyFile)
            continue;
        const fs::path p = folder / name;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue; // removed since (a discarded study)
            throw RecordFileError("cannot open " + p.string() + ": " + std::strerror(errno));
        }
        const int result = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        if (result != 0)
            throw RecordFileError("cannot flush " + p.string() + ": " + std::strerror(error));
    }
    const fs::path mark = folder / kOpenCopyFile;
    if (::unlink(mark.c_str()) != 0 && errno != ENOENT)
        throw RecordFileError("cannot remove " + mark.string() + ": " + std::strerror(errno));
    SyncFolder(folder);
}

// An open stopped through its progress.
struct OpenStopped {};

void RemoveQuietly(const fs::path &path) {
    std::error_code ec;
    fs::remove(path, ec);
}

const RecordLayout<StudyRecord> &StudyLayout() {
    static const RecordLayout<StudyRecord> layout = RecordLayout<StudyRecord>(StudyRecord::kLength)
                                                        .i16(&StudyRecord::Ordinal, 0)
                                                        .text(&StudyRecord::Title, 2, 120)
                                                        .text(&StudyRecord::Folder, 122, 264)
                                                        .text(&StudyRecord::FileName, 386, 100)
                                                        .text(&StudyRecord::DateText, 486, 12)
                                                        .text(&StudyRecord::TimeText, 498, 10);
    return layout;
}

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The files a save may touch in a study folder: the files of a set.
std::uint32_t StudySetRecordLength(const std::string &file, const StudyWorkFiles &files) {
    if (file.empty() || file.front() == '~' || file.front() == '.')
        return 0;
    if (EndsWith(file, kStudyExtension))
        return SheetRecord::kLength;
    if (EndsWith(file, kLoopsExtension))
        return LoopRecord::kLength;
    if (EndsWith(file, kLevelsExtension))
        return static_cast<std::uint32_t>(files.levelsRecordLength);
    if (EndsWith(file, kSizingExtension))
        return 1; // the sizing side file, text
    for (const StudyWorkFiles::SideFile &side : files.sideFiles)
        if (EndsWith(file, side.extension))
            return 1;
    return 0;
}

// What a save may touch in a study folder, for the file commit.
CommitFiles StudySetFiles(const StudyWorkFiles &files) {
    return [&files](const std::string &file) { return StudySetRecordLength(file, files); };
}

// Whether a levels file of `length` bytes holds whole level records (the
// levels' record length as the program's stages give it; without one only
// an empty file does).
bool WholeLevelRecords(std::int64_t length, const StudyWorkFiles &files) {
    if (files.levelsRecordLength == 0)
        return length == 0;
    return length % static_cast<std::int64_t>(files.levelsRecordLength) == 0;
}

// The scratch files a save killed before its commit left ("~" and the name
// of a set's file), once no change of the folder is pending.
void SweepSaveScratch(const fs::path &studyFolder, const StudyWorkFiles &files) {
    if (CommitPending(studyFolder))
        return;
    std::error_code ec;
    std::vector<fs::path> left;
    for (fs::directory_iterator it(studyFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 1 && name.front() == '~' && StudySetRecordLength(name.substr(1), files) != 0 &&
            it->is_regular_file(ec))
            left.push_back(it->path());
    }
    for (const fs::path &p : left)
        fs::remove(p, ec);
}

// A sheet record that holds nothing but the calculated marker.
bool MarkerAlone(std::string_view record) {
    Record r(SheetRecord::kLength);
    r.bytes().assign(record);
    SheetRecord::Set(r, &SheetRecord::Calculated, 0.0f);
    return r.bytes().find_first_not_of('\0') == std::string::npos;
}

// A save a crash interrupted is finished (or undone) before the set is read.
CommitRecovery FinishInterruptedSave(const fs::path &studyFolder, const StudyWorkFiles &files) {
    CommitRecovery recovery;
    try {
        recovery = RecoverCommit(studyFolder, {}, StudySetFiles(files));
        SweepSaveScratch(studyFolder, files);
    } catch (const std::exception &) {
        // the marker stays for the next save; the set is read as it is
    }
    return recovery;
}

} // namespace

// ---- work files -----------------------------------------------------------------

std::vector<std::string> KillUnarTemporaries(const fs::path &folder, const StudyWorkFiles &files) {
    std::vector<std::string> kept = DeleteWorkFiles(folder, files.all);
    // the mark of an unflushed copy goes with the copy, and so does its
    // flush: nothing of it is left to flush before the next study's changes
    if (kept.empty())
        kept = DeleteWorkFiles(folder, {kOpenCopyFile});
    if (kept.empty())
        DropDeferredFlushFor(folder);
    return kept;
}

std::vector<std::string> KillUselessFiles(const fs::path &folder, const StudyWorkFiles &files) {
    return DeleteWorkFiles(folder, files.derived);
}

namespace {

// A scratch name of a writer that tags it with its process number
// ("~0001.FVT.<process>.<count>"): the process, 0 for another name.
pid_t ScratchWriter(const std::string &name) {
    const size_t last = name.rfind('.');
    if (last == std::string::npos || last == 0)
        return 0;
    const size_t before = name.rfind('.', last - 1);
    if (before == std::string::npos)
        return 0;
    const std::string pid = name.substr(before + 1, last - before - 1);
    const std::string count = name.substr(last + 1);
    auto digits = [](const std::string &t) {
        return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid) || !digits(count))
        return 0;
    return static_cast<pid_t>(std::stol(pid));
}

// Whether `name` of the program folder is a scratch file an interrupted
// change left: a work file's "~" copy, the category files' ".~new" ones,
// the renumbering's, and the pipe systems' of a process that has ended.
bool LeftScratch(const std::string &name, const StudyWorkFiles &files) {
    if (name.size() > 5 && name.ends_with(".~new"))
        return true;
    if (name.size() < 2 || name.front() != '~')
        return false;
    const std::string file = name.substr(1);
    if (file == "RENUMBER.@@@" || ProgramFolderRecordLength(file) != 0 ||
        std::find(files.all.begin(), files.all.end(), file) != files.all.end())
        return true;
    const pid_t writer = ScratchWriter(name);
    return writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH;
}

void SweepWorkScratch(const fs::path &folder, const StudyWorkFiles &files) {
    if (CommitPending(folder))
        return; // kept for the change the marker finishes
    std::error_code ec;
    std::vector<fs::path> left;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (LeftScratch(it->path().filename().string(), files) && it->is_regular_file(ec))
            left.push_back(it->path());
    for (const fs::path &p : left)
        fs::remove(p, ec);
    SweepBesideScratch(folder); // the copies a killed run left
}

} // namespace

namespace {

// A copy of a set the last run opened and never flushed (it ended before
// the first change): the set is copied again, flushed, when it is still
// sound; else the work files are kept as they are.  False when the files
// could be brought to neither.
bool RedoOpenCopy(const fs::path &folder, const StudyWorkFiles &files) noexcept {
    try {
        const fs::path mark = folder / kOpenCopyFile;
        const FileState state = FileExistsLen(mark);
        if (!state.exists)
            return true;
        std::string name;
        if (state.length > 0 && state.length <= 4096) {
            const std::string text = ReadBytes(mark);
            if (text.starts_with(kOpenCopyHead)) {
                name = text.substr(kOpenCopyHead.size());
                if (!name.empty() && name.back() == '\n')
                    name.pop_back();
            }
        }
        // a set of the study folder only, by its plain name
        const fs::path sht = StudyFolder(folder) / name;
        const bool plain =
            !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
        if (plain && FileExists(folder / kSheetsFile) && CheckStudySet(sht, files) == StudySetFault::None) {
            const StudyOpenResult again = OpenStudy(folder, sht, files);
            if (again.fault == StudySetFault::None && !again.stopped) {
                SettleDeferredFlush();
                return true;
            }
        }
        FlushOpenCopy(folder, {}); // the mark goes; the files stay as they are
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

StartRecovery RecoverWorkFilesAtStart(const fs::path &folder, const StudyWorkFiles &files) noexcept {
    StartRecovery out;
    try {
        out.work = RecoverCommit(
            folder, {kSheetsScratch, kLoopsScratch, "~" + files.levels, "~SIZING.TMP", kOpenCopyScratch},
            ProgramFolderRecordLength);
        SweepWorkScratch(folder, files);
    } catch (...) {
        out.ok = false;
    }
    out.studies = FinishInterruptedSave(StudyFolder(folder), files);
    if (out.ok)
        out.ok = RedoOpenCopy(folder, files);
    return out;
}

std::string StudyRecoveryText(const CommitRecovery &recovery, const StudyWorkFiles &files) {
    if (recovery.kind == CommitRecovery::Kind::SetAside)
        return CommitSetAsideText(recovery);
    std::vector<std::string> told = {kSheetsFile, kLoopsFile, files.levels};
    for (const std::string &file : recovery.emptied)
        if (StudySetRecordLength(file, files) != 0)
            told.push_back(file);
    return CommitEmptiedText(recovery, told);
}

InterruptedStudy FindInterruptedStudy(const fs::path &folder) {
    const FileState sheets = FileExistsLen(folder / kSheetsFile);
    const FileState loops = FileExistsLen(folder / kLoopsFile);
    if (sheets.length > 0 && loops.length > 0)
        return InterruptedStudy::Offer;
    if (sheets.exists && sheets.length == 0)
        return InterruptedStudy::Discard;
    // stored sheets beside an empty or missing loops file: the user's work
    if (sheets.length > 0)
        return InterruptedStudy::Orphan;
    if (loops.length > 0)
        return InterruptedStudy::Discard;
    return InterruptedStudy::None;
}

fs::path SetAsideOrphanSheets(const fs::path &folder) {
    const fs::path aside = folder / kSetAsideFolderName;
    fs::create_directories(aside);
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    // a free stamp for both copies
    std::string tag = stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(aside / ("SHEETS-" + tag + ".TMP"), ec) ||
                    fs::exists(aside / ("LOOPS-" + tag + ".TMP"), ec);
         ++n)
        tag = std::string(stamp) + "-" + std::to_string(n);
    fs::path sheetsCopy;
    for (const char *file : {kSheetsFile, kLoopsFile}) {
        const std::string name(file);
        const fs::path from = folder / name;
        if (!fs::exists(from, ec))
            continue;
        const std::string bytes = ReadBytes(from);
        const fs::path to = aside / (name.substr(0, name.find('.')) + "-" + tag + ".TMP");
        WriteFlushedFile(to, 1, [&](RecordFile &out) {
            if (!bytes.empty())
                out.writeRun(1, bytes);
        });
        if (name == kSheetsFile)
            sheetsCopy = to;
    }
    SyncFolder(aside);
    return sheetsCopy;
}

std::string OrphanSheetsText(const fs::path &copy) {
    return "... Βρέθηκαν Φύλλα Υπολογισμών προηγούμενης Μελέτης χωρίς τους Βρόχους τους ...\r"
           "... ΔΕΝ μπορούν να ανακτηθούν ως Μελέτη· φυλάχτηκαν ως < " +
           copy.string() + " > ...";
}

std::vector<std::string> RenamePictures(const fs::path &folder, std::string_view from, std::string_view to) {
    std::vector<std::string> failed;
    // the names straight from the folder: the pictures folder holds many
    // files and is gone through at every start and every end
    std::vector<std::string> names;
    std::error_code ec;
    if (DIR *dir = ::opendir(folder.c_str())) {
        const std::string suffix = FoldCase(from);
        while (const dirent *entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name.size() <= from.size() || name.front() == '.' ||
                FoldCase(name.substr(name.size() - from.size())) != suffix)
                continue;
            // a link or an unknown kind is asked about what it leads to
            const bool regular =
                entry->d_type == DT_REG || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                            fs::is_regular_file(folder / name, ec));
            if (regular)
                names.emplace_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const fs::path file = folder / name;
        const fs::path renamed = folder / (name.substr(0, name.size() - from.size()) + std::string(to));
        fs::rename(file, renamed, ec);
        if (ec) {
            fs::remove(renamed, ec);
            fs::rename(file, renamed, ec);
            if (ec)
                failed.push_back(name);
        }
    }
    return failed;
}

// ---- names -----------------------------------------------------------------------

fs::path StudyFolder(const fs::path &programFolder) {
    return programFolder / kStudyFolderName;
}

StudyNameFault CheckStudyName(std::string_view typed) {
    const std::string name = TrimBlanks(typed);
    if (name.empty())
        return StudyNameFault::Empty;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return StudyNameFault::Separator;
    if (name.find("..") != std::string::npos)
        return StudyNameFault::DotDot;
    if (name.front() == '.' || name.front() == '~')
        return StudyNameFault::Hidden;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return StudyNameFault::Control;
    if (!utf8::Valid(name))
        return StudyNameFault::NotGreekCodePage;
    size_t characters = 0;
    char32_t c = 0;
    for (size_t i = 0; utf8::Next(name, i, c); ++characters)
        if ((c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
            return StudyNameFault::Control;
    if (!cp1253::CanEncode(name))
        return StudyNameFault::NotGreekCodePage;
    if (characters > kMaxStudyNameLength)
        return StudyNameFault::TooLong;
    return StudyNameFault::None;
}

fs::path StudyFileFor(const fs::path &programFolder, std::string_view name) {
    return StudyFolder(programFolder) / fs::path(TrimBlanks(name) + kStudyExtension);
}

std::string StudyBaseName(const fs::path &sht) {
    return sht.stem().string();
}

fs::path StudySetFile(const fs::path &sht, const char *extension) {
    fs::path p = sht;
    p.replace_extension(extension);
    return p;
}

fs::path StudyOfSetFile(const fs::path &file) {
    const fs::path extension = file.extension();
    if (extension == kLoopsExtension || extension == kLevelsExtension)
        return StudySetFile(file, kStudyExtension);
    return file;
}

// ---- save ------------------------------------------------------------------------

namespace {

// The study folder made ready for a set: created, an interrupted change
// finished or undone, scratch files of a killed save swept.
CommitRecovery PrepareStudyFolder(const fs::path &folder, const StudyWorkFiles &files) {
    fs::create_directories(folder);
    CommitRecovery recovery = RecoverCommit(folder, {}, StudySetFiles(files));
    SweepSaveScratch(folder, files);
    return recovery;
}

// The bytes of the later stages' side files of a set or of the work files
// (`path` gives each file's place); a file that cannot be read or is too
// large is taken as missing.
std::vector<std::string>
SideFileBytes(const StudyWorkFiles &files,
              const std::function<fs::path(const StudyWorkFiles::SideFile &)> &path) {
    std::vector<std::string> out;
    for (const StudyWorkFiles::SideFile &side : files.sideFiles) {
        std::string bytes;
        try {
            bytes = ReadSideFile(path(side), side.most).value_or(std::string());
        } catch (const std::exception &) {
            // damaged: not carried over
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

// The set of `sht` written as one change of its folder: each file as "~"
// + its name, flushed, then all renamed; a companion without bytes (the
// sizing side file of a classic study too, and the later stages' side
// files `sides`, one per StudyWorkFiles::sideFiles) is removed.
void CommitStudySet(const fs::path &sht, const std::string &sheets, const std::string &loops,
                    const std::string &levels, const std::string &sizing, const StudyWorkFiles &files,
                    const std::vector<std::string> &sides) {
    const fs::path folder = sht.parent_path();
    std::vector<std::string> names = {sht.filename().string(),
                                      StudySetFile(sht, kLoopsExtension).filename().string(),
                                      StudySetFile(sht, kLevelsExtension).filename().string(),
                                      StudySetFile(sht, kSizingExtension).filename().string()};
    std::vector<const std::string *> bytes = {&sheets, &loops, &levels, &sizing};
    for (size_t i = 0; i < files.sideFiles.size() && i < sides.size(); ++i) {
        names.push_back(StudySetFile(sht, files.sideFiles[i].extension.c_str()).filename().string());
        bytes.push_back(&sides[i]);
    }
    FileCommit change(folder);
    try {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0 && bytes[i]->empty()) {
                std::error_code ec;
                if (i < 3 || fs::exists(folder / names[i], ec))
                    change.remove(names[i]);
                continue;
            }
            WriteScratch(folder / ("~" + names[i]), *bytes[i]);
            change.replace(names[i], "~" + names[i]);
        }
    } catch (...) {
        for (const std::string &name : names)
            RemoveQuietly(folder / ("~" + name));
        throw;
    }
    change.commit();
}

} // namespace

StudySaveResult SaveStudy(const fs::path &programFolder, const fs::path &sht, const StudyWorkFiles &files) {
    RecoverStudyFiles(programFolder);
    StudySaveResult result;
    const std::int64_t sheetsLength = Length(programFolder / kSheetsFile);
    if (sheetsLength <= 0) {
        result.kind = StudySaveResult::Kind::NoSheets;
        return result;
    }
    result.recovery = PrepareStudyFolder(sht.parent_path(), files);
    {
        std::string sheets = ReadBytes(programFolder / kSheetsFile);
        std::string loops = ReadBytes(programFolder / kLoopsFile);
        // a sheet calculated but never stored (its marker alone, appended
        // by the calculation and left by a crash) is no sheet of the set;
        // any other sheet without its eight loop records makes the set one
        // the open refuses, and the check below refuses the save
        size_t count = sheets.size() / SheetRecord::kLength;
        const size_t withLoops = loops.size() / (8 * LoopRecord::kLength);
        if (sheets.size() % SheetRecord::kLength == 0 && withLoops > 0 && count == withLoops + 1 &&
            MarkerAlone(std::string_view(sheets).substr((count - 1) * SheetRecord::kLength)))
            sheets.resize(--count * SheetRecord::kLength);
        result.sheetCount = static_cast<std::int32_t>(sheets.size() / SheetRecord::kLength);
        result.loops = !loops.empty();
        const std::string levels = result.loops ? ReadBytes(programFolder / files.levels) : std::string();
        result.levels = !levels.empty();
        // the set written must be one the open takes: else nothing is written
        result.fault = CheckStudySetSizes(static_cast<std::int64_t>(sheets.size()),
                                          static_cast<std::int64_t>(loops.size()),
                                          static_cast<std::int64_t>(levels.size()), files);
        if (result.fault == StudySetFault::None && FindDamagedLoad(loops))
            result.fault = StudySetFault::BadLoads;
        if (result.fault != StudySetFault::None) {
            result.kind = StudySaveResult::Kind::Damaged;
            return result;
        }

        // the method and the bypass shares beside the set, in the same change
        const std::string sizing = StudySetSizingText(programFolder);
        const std::vector<std::string> sides = SideFileBytes(
            files, [&](const StudyWorkFiles::SideFile &side) { return programFolder / side.work; });
        CommitStudySet(sht, sheets, loops, levels, sizing, files, sides);
    }
    return result;
}

// ---- a study brought in ------------------------------------------------------------

bool InStudyFolder(const fs::path &programFolder, const fs::path &sht) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(StudyFolder(programFolder), ec);
    if (ec)
        return false;
    const fs::path parent = fs::weakly_canonical(fs::absolute(sht, ec).parent_path(), ec);
    return !ec && parent == folder;
}

namespace {

// `path` as the file system resolves it (empty when it cannot).
fs::path Resolved(const fs::path &path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ec);
    if (ec)
        return {};
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? fs::path() : resolved;
}

// The extensions of a set's files.
std::vector<std::string> SetExtensions(const StudyWorkFiles &files) {
    std::vector<std::string> out = {kStudyExtension, kLoopsExtension, kLevelsExtension, kSizingExtension};
    for (const StudyWorkFiles::SideFile &side : files.sideFiles)
        out.push_back(side.extension);
    return out;
}

bool IsSetFileName(const std::string &name, const StudyWorkFiles &files) {
    for (const std::string &extension : SetExtensions(files))
        if (EndsWith(name, extension))
            return true;
    return false;
}

} // namespace

bool IsStudyFile(const fs::path &target, const fs::path &sht, const fs::path &programFolder,
                 const StudyWorkFiles &files) {
    const fs::path resolved = Resolved(target);
    if (resolved.empty())
        return false;
    const std::string name = resolved.filename().string();
    const fs::path parent = resolved.parent_path();
    // the folders whose sets are kept, and the program folder
    std::vector<fs::path> setFolders;
    if (!sht.empty())
        setFolders.push_back(Resolved(sht.parent_path()));
    if (!programFolder.empty())
        setFolders.push_back(Resolved(StudyFolder(programFolder)));
    const fs::path program = programFolder.empty() ? fs::path() : Resolved(programFolder);
    const auto workFile = [&files](const std::string &file) {
        return file == kStudiesIndexFile ||
               std::find(files.all.begin(), files.all.end(), file) != files.all.end();
    };
    if (IsSetFileName(name, files) &&
        std::find(setFolders.begin(), setFolders.end(), parent) != setFolders.end())
        return true;
    if (!program.empty() && parent == program && workFile(name))
        return true;
    if (!sht.empty())
        for (const std::string &extension : SetExtensions(files))
            if (Resolved(StudySetFile(sht, extension.c_str())) == resolved)
                return true;

    // the same file under another name: a hard link, a folder mounted twice
    struct stat at {};
    if (::stat(resolved.c_str(), &at) != 0)
        return false;
    const auto same = [&at](const fs::path &p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && st.st_dev == at.st_dev && st.st_ino == at.st_ino;
    };
    if (!sht.empty())
        for (const std::string &extension : SetExtensions(files))
            if (same(StudySetFile(sht, extension.c_str())))
                return true;
    std::error_code ec;
    for (const fs::path &folder : setFolders)
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (IsSetFileName(it->path().filename().string(), files) && same(it->path()))
                return true;
    if (!program.empty())
        for (fs::directory_iterator it(program, ec), end; !ec && it != end; it.increment(ec))
            if (workFile(it->path().filename().string()) && same(it->path()))
                return true;
    return false;
}

StudyCopyResult CopyStudySet(const fs::path &from, const fs::path &to, const StudyWorkFiles &files) {
    StudyCopyResult result;
    result.fault = CheckStudySet(from, files);
    if (result.fault != StudySetFault::None)
        return result;
    // read once, checked again on the bytes read
    const std::string sheets = ReadBytes(from);
    const fs::path fromLoops = StudySetFile(from, kLoopsExtension);
    const fs::path fromLevels = StudySetFile(from, kLevelsExtension);
    const std::string loops = FileExistsLen(fromLoops).exists ? ReadBytes(fromLoops) : std::string();
    const std::string levels = FileExistsLen(fromLevels).exists ? ReadBytes(fromLevels) : std::string();
    // the sizing side file goes with the set (a set without one loses it)
    const std::string sizing = ReadSideFile(StudySetFile(from, kSizingExtension)).value_or(std::string());
    result.fault =
        CheckStudySetSizes(static_cast<std::int64_t>(sheets.size()), static_cast<std::int64_t>(loops.size()),
                           static_cast<std::int64_t>(levels.size()), files);
    if (result.fault != StudySetFault::None)
        return result;

    const std::vector<std::string> sides = SideFileBytes(files, [&](const StudyWorkFiles::SideFile &side) {
        return StudySetFile(from, side.extension.c_str());
    });
    result.recovery = PrepareStudyFolder(to.parent_path(), files);
    CommitStudySet(to, sheets, loops, levels, sizing, files, sides);
    return result;
}

// ---- open ------------------------------------------------------------------------

StudySetFault CheckStudySetSizes(std::int64_t sheets, std::int64_t loops, std::int64_t levels,
                                 const StudyWorkFiles &files) {
    if (sheets <= 0 || sheets % static_cast<std::int64_t>(SheetRecord::kLength) != 0)
        return StudySetFault::BadSheets;
    const std::int64_t count = sheets / static_cast<std::int64_t>(SheetRecord::kLength);
    if (loops != count * 8 * static_cast<std::int64_t>(LoopRecord::kLength))
        return StudySetFault::BadLoops;
    if (!WholeLevelRecords(levels, files))
        return StudySetFault::BadLevels;
    return StudySetFault::None;
}

StudySetFault CheckStudySet(const fs::path &sht, const StudyWorkFiles &files) {
    const FileState sheets = FileExistsLen(sht);
    if (!sheets.exists)
        return StudySetFault::Missing;
    return CheckStudySetSizes(sheets.length, FileExistsLen(StudySetFile(sht, kLoopsExtension)).length,
                              FileExistsLen(StudySetFile(sht, kLevelsExtension)).length, files);
}

StudyOpenResult OpenStudy(const fs::path &programFolder, const fs::path &sht, const StudyWorkFiles &files,
                          const StudyProgress &progress) {
    const std::string levelsScratch = "~" + files.levels;
    StudyOpenResult result;
    result.recovery = FinishInterruptedSave(sht.parent_path(), files);
    result.fault = CheckStudySet(sht, files);
    if (result.fault != StudySetFault::None)
        return result;
    // the bytes are read once, checked again and only then written
    std::string sheets = ReadBytes(sht);
    std::string loops = ReadBytes(StudySetFile(sht, kLoopsExtension));
    const std::string levels = ReadBytes(StudySetFile(sht, kLevelsExtension));
    const size_t count = sheets.size() / SheetRecord::kLength;
    if (sheets.empty() || sheets.size() % SheetRecord::kLength != 0) {
        result.fault = StudySetFault::BadSheets;
        return result;
    }
    if (loops.size() != count * 8 * LoopRecord::kLength) {
        result.fault = StudySetFault::BadLoops;
        return result;
    }
    if (FindDamagedLoad(loops)) {
        result.fault = StudySetFault::BadLoads;
        return result;
    }
    if (!WholeLevelRecords(static_cast<std::int64_t>(levels.size()), files)) {
        result.fault = StudySetFault::BadLevels;
        return result;
    }

    // the set's sizing side file; a damaged one is refused, and the sheets
    // it sized are marked for a new calculation by the classic rule
    result.sizing = ReadStudySizingFile(StudySetFile(sht, kSizingExtension));
    if (result.sizing.refused) {
        Record r(SheetRecord::kLength);
        for (size_t i = 0; i < count; ++i) {
            r.bytes().assign(sheets, i * SheetRecord::kLength, SheetRecord::kLength);
            if (SheetRecord::Get(r, &SheetRecord::Calculated) == 0.0f)
                continue;
            SheetRecord::Set(r, &SheetRecord::Calculated, 0.0f);
            sheets.replace(i * SheetRecord::kLength, SheetRecord::kLength, r.bytes());
            result.marked.push_back(static_cast<std::int16_t>(std::min<size_t>(i + 1, 32767)));
        }
    }
    const std::string sizing = StudySizingBytes(result.sizing.sizing);
    const std::string sizingScratch = std::string("~") + kStudySizingFile;
    const std::vector<std::string> sides = SideFileBytes(files, [&](const StudyWorkFiles::SideFile &side) {
        return StudySetFile(sht, side.extension.c_str());
    });

    // the set read and checked (as many steps as its writing), then each
    // step of its writing, the last before the change is made
    const int written = static_cast<int>(StepsOf(sheets) + StepsOf(loops) + StepsOf(levels));
    const int steps = 2 * written + 2;
    int step = 0;
    const auto tellSteps = [&](int done) {
        step += done;
        if (progress && !progress(step, steps))
            throw OpenStopped{};
    };
    const auto tell = [&] { tellSteps(1); };
    try {
        tellSteps(written + 1);
    } catch (const OpenStopped &) {
        result.stopped = true;
        return result;
    }

    RecoverStudyFiles(programFolder);
    RemoveQuietly(programFolder / levelsScratch);
    FileCommit change(programFolder);
    // the work files the copy writes, flushed before any of them changes
    std::vector<std::string> copied = {kSheetsFile, kLoopsFile};
    try {
        WriteScratch(programFolder / kSheetsScratch, sheets, tell, Flush::Later);
        change.replaceUnflushed(kSheetsFile, kSheetsScratch);
        WriteScratch(programFolder / kLoopsScratch, loops, tell, Flush::Later);
        change.replaceUnflushed(kLoopsFile, kLoopsScratch);
        if (!levels.empty()) {
            WriteScratch(programFolder / levelsScratch, levels, tell, Flush::Later);
            change.replaceUnflushed(files.levels, levelsScratch);
            copied.push_back(files.levels);
        } else {
            change.remove(files.levels);
        }
        if (!sizing.empty()) {
            WriteScratch(programFolder / sizingScratch, sizing, {}, Flush::Later);
            change.replaceUnflushed(kStudySizingFile, sizingScratch);
            copied.emplace_back(kStudySizingFile);
        } else if (FileExists(programFolder / kStudySizingFile)) {
            change.remove(kStudySizingFile);
        }
        for (size_t i = 0; i < files.sideFiles.size(); ++i) {
            const std::string &work = files.sideFiles[i].work;
            if (!sides[i].empty()) {
                WriteScratch(programFolder / ("~" + work), sides[i], {}, Flush::Later);
                change.replaceUnflushed(work, "~" + work);
                copied.push_back(work);
            } else if (FileExists(programFolder / work)) {
                change.remove(work);
            }
        }
        // the mark of the unflushed copy, itself flushed, in the same change
        WriteScratch(programFolder / kOpenCopyScratch,
                     std::string(kOpenCopyHead) + sht.filename().string() + "\n");
        change.replace(kOpenCopyFile, kOpenCopyScratch);
        copied.emplace_back(kOpenCopyFile);
        // the previous study's network refers to its sheets: it goes in the
        // same change, so that no stage reads it beside the new study
        for (const std::string &name : files.network)
            if (ProgramFolderRecordLength(name) != 0 && FileExists(programFolder / name))
                change.remove(name);
        tell();
    } catch (...) {
        RemoveQuietly(programFolder / kSheetsScratch);
        RemoveQuietly(programFolder / kLoopsScratch);
        RemoveQuietly(programFolder / levelsScratch);
        RemoveQuietly(programFolder / sizingScratch);
        RemoveQuietly(programFolder / kOpenCopyScratch);
        for (const StudyWorkFiles::SideFile &side : files.sideFiles)
            RemoveQuietly(programFolder / ("~" + side.work));
        try {
            throw;
        } catch (const OpenStopped &) {
            result.stopped = true;
            return result;
        }
    }
    // an earlier open's copy not yet flushed is unchanged since (a change
    // flushes it first): every file of it is replaced or removed here, and
    // the set it came from stands flushed in the study folder
    change.supersedeDeferredFlush();
    change.commit();
    // flushed before any file of the study changes, those the copy left
    // alone too: a start that copies the set again removes them
    std::vector<std::string> study = {kSheetsFile, kLoopsFile, files.levels, kStudySizingFile};
    for (const StudyWorkFiles::SideFile &side : files.sideFiles)
        study.push_back(side.work);
    study.insert(study.end(), files.network.begin(), files.network.end());
    DeferFlush(programFolder, std::move(study),
               [programFolder, copied] { FlushOpenCopy(programFolder, copied); });
    // its reports and scratch files, which no stage reads
    DeleteWorkFiles(programFolder, files.network);
    result.sheetCount = static_cast<std::int32_t>(count);
    result.levels = !levels.empty();
    result.sheets = std::move(sheets);
    result.loops = std::move(loops);
    return result;
}

// ---- the study index ---------------------------------------------------------------

std::string StudyRecordBytes(const StudyRecord &study) {
    return StudyLayout().write(study).bytes();
}

StudyRecord StudyRecordFromBytes(std::string_view bytes) {
    Record r(StudyRecord::kLength);
    r.bytes().replace(0, std::min(bytes.size(), StudyRecord::kLength), bytes.substr(0, StudyRecord::kLength));
    return StudyLayout().read(r);
}

std::vector<StudyRecord> MakeCurrentStudiesFile(const fs::path &programFolder, const fs::path &studyFolder,
                                                const StudyWorkFiles &files, CommitRecovery *recovery) {
    std::vector<StudyRecord> studies;
    std::vector<std::string> names;
    const CommitRecovery finished = FinishInterruptedSave(studyFolder, files);
    if (recovery)
        *recovery = finished;
    std::error_code ec;
    for (fs::directory_iterator it(studyFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 4 || name.front() == '.' || name.front() == '~' ||
            name.compare(name.size() - 4, 4, kStudyExtension) != 0)
            continue;
        if (it->is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    const std::string folderText = AddBackslash(studyFolder.string());
    std::string image;
    for (const std::string &name : names) {
        const fs::path sht = studyFolder / name;
        Record first(SheetRecord::kLength);
        try {
            RecordFile f(sht, SheetRecord::kLength, RecordFile::Access::ReadOnly);
            if (!f.read(1, first))
                continue; // not a study: no whole sheet record
        } catch (const RecordFileError &) {
            continue;
        }
        StudyRecord s;
        s.Ordinal = static_cast<std::int16_t>(studies.size() + 1);
        s.Title = SheetRecord::Get(first, &SheetRecord::Subject);
        s.Folder = folderText;
        s.FileName = name;
        const DateTimeParts when = GetFileDateTimeParts(sht);
        s.DateText = when.dateText;
        s.TimeText = when.timeText;
        image += StudyRecordBytes(s);
        studies.push_back(std::move(s));
        if (studies.size() == 32767)
            break;
    }
    const fs::path index = programFolder / kStudiesIndexFile;
    const fs::path scratch = ScratchPath(index);
    WriteFlushedFile(scratch, StudyRecord::kLength, [&](RecordFile &out) {
        if (!image.empty())
            out.writeRun(1, image);
    });
    ReplaceFile(scratch, index);
    return studies;
}

std::vector<StudyRecord> ReadStudiesFile(const fs::path &programFolder) {
    std::vector<StudyRecord> out;
    RecordFile f(programFolder / kStudiesIndexFile, StudyRecord::kLength, RecordFile::Access::ReadOnly);
    const std::string bytes = f.readAll();
    for (size_t at = 0; at + StudyRecord::kLength <= bytes.size(); at += StudyRecord::kLength)
        out.push_back(StudyRecordFromBytes(std::string_view(bytes).substr(at, StudyRecord::kLength)));
    return out;
}

} // namespace tervan
