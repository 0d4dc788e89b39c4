// The two record formats of a study's sheets: "SHEETS.TMP" (one SheetRecord
// per sheet) and "LOOPS.TMP" (eight LoopRecords per sheet, one per row).
#pragma once

#include <cstdint>
#include <string>

#include "platform/recordcommit.h"
#include "platform/recordfile.h"

namespace tervan {

template <class T>
class RecordLayout;

inline constexpr const char *kSheetsFile = "SHEETS.TMP";
inline constexpr const char *kLoopsFile = "LOOPS.TMP";

struct SheetRecord {
    static constexpr size_t kLength = 196;

    std::int16_t SheetNo = 0;     // 0
    std::string Subject;          // 2, 78
    std::string Ownership;        // 80, 30
    std::string LoopNo;           // 110, 30
    float TempDrop = 0;           // 140
    std::string Pipe;             // 144, 8
    float Flow = 0;               // 152, l/h
    float Velocity = 0;           // 156, m/s
    float SpecificResistance = 0; // 160, mm water column per m
    float LoopLength = 0;         // 164, m
    float InletTemp = 0;          // 168
    float OtherRes = 0;           // 172, m
    float Calculated = 0;         // 176, -1 valid results, 0 not
    float Category = 0;           // 180
    float Load = 0;               // 184, kcal/h
    float Output = 0;             // 188, kcal/h
    float Water = 0;              // 192, l

    static SheetRecord FromRecord(const Record &r);
    Record ToRecord() const;
    // One field of a record, through the declared layout.
    static std::int16_t Get(const Record &r, std::int16_t SheetRecord::*field);
    static float Get(const Record &r, float SheetRecord::*field);
    static std::string Get(const Record &r, std::string SheetRecord::*field);
    static void Set(Record &r, std::int16_t SheetRecord::*field, std::int16_t value);
    static void Set(Record &r, float SheetRecord::*field, float value);
    static void Set(Record &r, std::string SheetRecord::*field, const std::string &value);
    // The stored bytes of a text field, undecoded.
    static std::string_view Raw(const Record &r, std::string SheetRecord::*field);
    // The declared layout, for a reader that decodes a part of it.
    static const RecordLayout<SheetRecord> &Layout();
};

struct LoopRecord {
    static constexpr size_t kLength = 298;

    std::int16_t SheetNo = 0; // 0
    std::string Subject;      // 2, 78
    std::string Ownership;    // 80, 30
    // 110, 53 bytes reserved: zero bytes
    std::string LoopNo;       // 163, 30
    std::string Pipe;         // 193, 8
    std::int16_t Row = 0;     // 201
    std::string Label;        // 203, 5
    float RoomTemp = 0;       // 208
    float Load = 0;           // 212
    float TempIn = 0;         // 216
    float TempOut = 0;        // 220
    float TempMean = 0;       // 224
    float Factor = 0;         // 228
    float EquivalentLoad = 0; // 232
    std::string Type;         // 236, 15
    std::string Body;         // 251, 15
    float BodyOutput = 0;     // 266
    float BodySurface = 0;    // 270
    float BodyLength = 0;     // 274
    float TypeWater = 0;      // 278
    // 282, 16 bytes reserved: zero bytes

    static LoopRecord FromRecord(const Record &r);
    Record ToRecord() const;
    // One field of a record, through the declared layout.
    static std::int16_t Get(const Record &r, std::int16_t LoopRecord::*field);
    static float Get(const Record &r, float LoopRecord::*field);
    static std::string Get(const Record &r, std::string LoopRecord::*field);
    static void Set(Record &r, std::int16_t LoopRecord::*field, std::int16_t value);
    static void Set(Record &r, float LoopRecord::*field, float value);
    static void Set(Record &r, std::string LoopRecord::*field, const std::string &value);
    // The stored bytes of a text field, undecoded.
    static std::string_view Raw(const Record &r, std::string LoopRecord::*field);
    // The declared layout, for a reader that decodes a part of it.
    static const RecordLayout<LoopRecord> &Layout();
};

// Record number of row `row` (1..8) of sheet `sheet` in "LOOPS.TMP".
constexpr std::int32_t LoopRecordNo(int sheet, int row) {
    return (sheet - 1) * 8 + row;
}

} // namespace tervan

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tervan {

// The scratch files through which the study files are rewritten whole.
inline constexpr const char *kSheetsScratch = "~SHEETS.TMP";
inline constexpr const char *kLoopsScratch = "~LOOPS.TMP";

// Every change below spans the two study files as one all-or-nothing step
// (platform/recordcommit.h): a whole-file rewrite writes and flushes
// "~SHEETS.TMP" and then "~LOOPS.TMP", commits, and renames "~SHEETS.TMP"
// over "SHEETS.TMP" before "~LOOPS.TMP" over "LOOPS.TMP"; a change of
// records in place writes the changed records of "SHEETS.TMP" before those
// of "LOOPS.TMP".  Each change first finishes an interrupted one.

// Finishes a change of the study files that a crash interrupted, or removes
// what was left of one that had not reached its commit.  Run before the
// study files are read.  A marker that cannot be finished is set aside
// (see platform/recordcommit.h) and told in the result.  Throws
// RecordFileError when it cannot do either.
CommitRecovery RecoverStudyFiles(const std::filesystem::path &folder);
// What a change of the program folder may touch (see CommitFiles): the two
// study files in whole records, the later stages' ".TMP" work files.
std::uint32_t ProgramFolderRecordLength(const std::string &file);
// The same for the start-up: a failure is not thrown but leaves the marker
// for the next change to finish (and report); returns false then.
bool TryRecoverStudyFiles(const std::filesystem::path &folder, CommitRecovery *recovery = nullptr) noexcept;

using RecordEdit = std::function<bool(std::int32_t n, Record &record)>;

// Rewrites both study files as one change: every record of "SHEETS.TMP"
// passes `sheetEdit`, every record of "LOOPS.TMP" `loopEdit` (each may
// change its record and returns whether it is kept).  A missing file stays
// missing.  `more`, when given, adds the steps of another file of the
// folder to the same change (its scratch file written by then).  Returns
// the sheet records kept (-1 for no "SHEETS.TMP").
using MoreSteps = std::function<void(FileCommit &change)>;
std::int32_t RewriteStudyFiles(const std::filesystem::path &folder, const RecordEdit &sheetEdit,
                               const RecordEdit &loopEdit, const MoreSteps &more = {});

// ---- the readers of the study files ------------------------------------------
//
// Every reader of "SHEETS.TMP" and "LOOPS.TMP" (these, and the store's in
// sheets/sheetstore.h) first finishes a change a crash or a failed step
// interrupted, as FinishInterruptedStudyChange does: the files are never
// read half changed.  A change that cannot be finished then is left for
// the next change (which reports it) and the files are read as they are.

// With a commit marker waiting in the folder, TryRecoverStudyFiles.
void FinishInterruptedStudyChange(const std::filesystem::path &folder) noexcept;

// The stored sheets: every whole record of "SHEETS.TMP" in file order (a
// missing file holds none).  Every stage that reads the sheets reads them
// here.  Throws RecordFileError when the file cannot be read.
std::vector<SheetRecord> ReadStoredSheets(const std::filesystem::path &folder);
// The same with only the fields of `part` (a part of SheetRecord::Layout())
// decoded, the others as a new record holds them.
std::vector<SheetRecord> ReadStoredSheets(const std::filesystem::path &folder,
                                          const RecordLayout<SheetRecord> &part);

// The study's subject: the trimmed subject of the last stored sheet;
// `title` when no sheet is stored.  Every stage and output that names the
// study's subject takes it here.
std::string SubjectOf(const std::vector<SheetRecord> &sheets, const std::string &title = std::string());
// The same read from the folder's stored sheets, of the last record alone
// (a command names its file by it before it reads the study).  Throws
// RecordFileError when the file cannot be read.
std::string StoredSubject(const std::filesystem::path &folder, const std::string &title = std::string());

// The stored loop rows: every whole record of "LOOPS.TMP" in file order
// (eight a sheet, see LoopRecordNo; a missing file holds none).  Every stage
// that reads the loop rows reads them here.  Throws RecordFileError when the
// file cannot be read.
std::vector<LoopRecord> ReadStoredLoops(const std::filesystem::path &folder);
// The same rows undecoded, each handed to `row` in file order (for a reader
// that takes a field or two of many rows, through LoopRecord::Get/Raw).
void EachStoredLoop(const std::filesystem::path &folder, const std::function<void(const Record &)> &row);
// The same rows a run at a time, undecoded and uncopied: `run` is handed
// whole records (LoopRecord::kLength bytes each) in file order, for a
// reader of every row that takes its fields at their offsets
// (LoopRecord::Layout().at, found once).
void EachStoredLoopRun(const std::filesystem::path &folder,
                       const std::function<void(std::string_view run)> &run);

// ---- damaged body loads ------------------------------------------------------
//
// A body load is kcal/h from 0 to what a load cell of the sheet takes; a
// stored load that is not a number, negative or beyond that was not
// written by the program: the file holding it is damaged.
inline constexpr double kMaxBodyLoad = 99999999.99;
bool SoundBodyLoad(float load);
struct DamagedLoad {
    std::int16_t sheet = 0; // as the record holds it
    std::int16_t row = 0;
};
// The first loop record of `bytes` (whole records of "LOOPS.TMP" or of a
// study's ".lps") whose body load is not sound; none for a sound file.
std::optional<DamagedLoad> FindDamagedLoad(std::string_view bytes);
// The same over "LOOPS.TMP" of `folder` (a missing file holds none).
std::optional<DamagedLoad> FindDamagedStoredLoad(const std::filesystem::path &folder);

// Gives every sheet and loop record of the study the subject `subject`.
void RewriteSubject(const std::filesystem::path &folder, const std::string &subject);

// Clears the calculated marker of every stored sheet (their results were
// sized by a rule the study no longer follows), as one change of the files.
void MarkSheetsForCalculation(const std::filesystem::path &folder);

// Sets the calculated marker of stored sheet `sheet` in "SHEETS.TMP".  A
// sheet never stored gets no record: a record is never marked calculated
// without the sheet's figures, which its store writes with the marker.
// Returns the sheet count.
std::int32_t MarkSheetCalculated(const std::filesystem::path &folder, std::int32_t sheet);

} // namespace tervan
