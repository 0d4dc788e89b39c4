#include "sheets/sheetrecords.h"

#include "catalogue/categoryexponents.h"
#include "heatload/constructions.h"
#include "heatload/places.h"

#include "foundation/text.h"
#include "platform/recordlayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/recordcommit.h"
#include "sheets/studyfiles.h"

namespace tervan {

namespace {

const RecordLayout<SheetRecord> &SheetLayout() {
    static const RecordLayout<SheetRecord> layout = RecordLayout<SheetRecord>(SheetRecord::kLength)
                                                        .i16(&SheetRecord::SheetNo, 0)
                                                        .text(&SheetRecord::Subject, 2, 78)
                                                        .text(&SheetRecord::Ownership, 80, 30)
                                                        .text(&SheetRecord::LoopNo, 110, 30)
                                                        .f32(&SheetRecord::TempDrop, 140)
                                                        .text(&SheetRecord::Pipe, 144, 8)
                                                        .f32(&SheetRecord::Flow, 152)
                                                        .f32(&SheetRecord::Velocity, 156)
                                                        .f32(&SheetRecord::SpecificResistance, 160)
                                                        .f32(&SheetRecord::LoopLength, 164)
                                                        .f32(&SheetRecord::InletTemp, 168)
                                                        .f32(&SheetRecord::OtherRes, 172)
                                                        .f32(&SheetRecord::Calculated, 176)
                                                        .f32(&SheetRecord::Category, 180)
                                                        .f32(&SheetRecord::Load, 184)
                                                        .f32(&SheetRecord::Output, 188)
                                                        .f32(&SheetRecord::Water, 192);
    return layout;
}

// The reserved fields at 110 (53 bytes) and 282 (16 bytes) stay zero.
const RecordLayout<LoopRecord> &LoopLayout() {
    static const RecordLayout<LoopRecord> layout = RecordLayout<LoopRecord>(LoopRecord::kLength)
                                                       .i16(&LoopRecord::SheetNo, 0)
                                                       .text(&LoopRecord::Subject, 2, 78)
                                                       .text(&LoopRecord::Ownership, 80, 30)
                                                       .text(&LoopRecord::LoopNo, 163, 30)
                                                       .text(&LoopRecord::Pipe, 193, 8)
                                                       .i16(&LoopRecord::Row, 201)
                                                       .text(&LoopRecord::Label, 203, 5)
                                                       .f32(&LoopRecord::RoomTemp, 208)
                                                       .f32(&LoopRecord::Load, 212)
                                                       .f32(&LoopRecord::TempIn, 216)
                                                       .f32(&LoopRecord::TempOut, 220)
                                                       .f32(&LoopRecord::TempMean, 224)
                                                       .f32(&LoopRecord::Factor, 228)
                                                       .f32(&LoopRecord::EquivalentLoad, 232)
                                                       .text(&LoopRecord::Type, 236, 15)
                                                       .text(&LoopRecord::Body, 251, 15)
                                                       .f32(&LoopRecord::BodyOutput, 266)
                                                       .f32(&LoopRecord::BodySurface, 270)
                                                       .f32(&LoopRecord::BodyLength, 274)
                                                       .f32(&LoopRecord::TypeWater, 278);
    return layout;
}

} // namespace

SheetRecord SheetRecord::FromRecord(const Record &r) {
    return SheetLayout().read(r);
}
Record SheetRecord::ToRecord() const {
    return SheetLayout().write(*this);
}
const RecordLayout<SheetRecord> &SheetRecord::Layout() {
    return SheetLayout();
}
const RecordLayout<LoopRecord> &LoopRecord::Layout() {
    return LoopLayout();
}
LoopRecord LoopRecord::FromRecord(const Record &r) {
    return LoopLayout().read(r);
}
Record LoopRecord::ToRecord() const {
    return LoopLayout().write(*this);
}

std::int16_t SheetRecord::Get(const Record &r, std::int16_t SheetRecord::*f) {
    return SheetLayout().get(r, f);
}
float SheetRecord::Get(const Record &r, float SheetRecord::*f) {
    return SheetLayout().get(r, f);
}
std::string SheetRecord::Get(const Record &r, std::string SheetRecord::*f) {
    return SheetLayout().get(r, f);
}
void SheetRecord::Set(Record &r, std::int16_t SheetRecord::*f, std::int16_t v) {
    SheetLayout().set(r, f, v);
}
void SheetRecord::Set(Record &r, float SheetRecord::*f, float v) {
    SheetLayout().set(r, f, v);
}
void SheetRecord::Set(Record &r, std::string SheetRecord::*f, const std::string &v) {
    SheetLayout().set(r, f, v);
}
std::string_view SheetRecord::Raw(const Record &r, std::string SheetRecord::*f) {
    return SheetLayout().raw(r, f);
}
std::string_view LoopRecord::Raw(const Record &r, std::string LoopRecord::*f) {
    return LoopLayout().raw(r, f);
}
std::int16_t LoopRecord::Get(const Record &r, std::int16_t LoopRecord::*f) {
    return LoopLayout().get(r, f);
}
float LoopRecord::Get(const Record &r, float LoopRecord::*f) {
    return LoopLayout().get(r, f);
}
std::string LoopRecord::Get(const Record &r, std::string LoopRecord::*f) {
    return LoopLayout().get(r, f);
}
void LoopRecord::Set(Record &r, std::int16_t LoopRecord::*f, std::int16_t v) {
    LoopLayout().set(r, f, v);
}
void LoopRecord::Set(Record &r, float LoopRecord::*f, float v) {
    LoopLayout().set(r, f, v);
}
void LoopRecord::Set(Record &r, std::string LoopRecord::*f, const std::string &v) {
    LoopLayout().set(r, f, v);
}

} // namespace tervan

namespace tervan {

namespace fs = std::filesystem;

std::uint32_t ProgramFolderRecordLength(const std::string &file) {
    if (file == kSheetsFile)
        return SheetRecord::kLength;
    if (file == kLoopsFile)
        return LoopRecord::kLength;
    // the later stages' work files (the levels, the network), each in its
    // own layout: bounded by their sizes, byte by byte
    if (file.size() > 4 && file.front() != '~' && file.compare(file.size() - 4, 4, ".TMP") == 0)
        return 1;
    // the network calculation's report, written with its other files
    if (file == "SectionsFlows.txt")
        return 1;
    // the side file of the category folder, text
    if (file == kCategoryExponentsFile)
        return 1;
    // the network's catalogue side files (network/valvecatalogue.h,
    // network/pumpcatalogue.h), text; named here, below the network
    if (file == "ValveSeries.txt" || file == "Pumps.txt")
        return 1;
    // the catalogue of constructions the rooms are built of, text
    if (file == kConstructionsFile)
        return 1;
    // the places the user keeps, with their outdoor temperatures, text
    if (file == kPlacesFile)
        return 1;
    return 0;
}

CommitRecovery RecoverStudyFiles(const fs::path &folder) {
    return RecoverCommit(folder, {kSheetsScratch, kLoopsScratch, "~SIZING.TMP"}, ProgramFolderRecordLength);
}

bool TryRecoverStudyFiles(const fs::path &folder, CommitRecovery *recovery) noexcept {
    try {
        const CommitRecovery r = RecoverStudyFiles(folder);
        if (recovery)
            *recovery = r;
        return true;
    } catch (...) {
        return false;
    }
}

void FinishInterruptedStudyChange(const fs::path &folder) noexcept {
    if (CommitPending(folder))
        TryRecoverStudyFiles(folder);
}

std::string SubjectOf(const std::vector<SheetRecord> &sheets, const std::string &title) {
    return sheets.empty() ? title : TrimBlanks(sheets.back().Subject);
}

std::string StoredSubject(const fs::path &folder, const std::string &title) {
    FinishInterruptedStudyChange(folder);
    std::error_code ec;
    if (!fs::exists(folder / kSheetsFile, ec))
        return title;
    RecordFile file(folder / kSheetsFile, SheetRecord::kLength, RecordFile::Access::ReadOnly);
    const std::int32_t count = file.count();
    if (count < 1)
        return title;
    return TrimBlanks(SheetLayout().read(file.read(count)).Subject);
}

// Records read at a time from a study file.
constexpr size_t kRecordsARun = 256;

std::vector<SheetRecord> ReadStoredSheets(const fs::path &folder) {
    return ReadStoredSheets(folder, SheetLayout());
}

std::vector<SheetRecord> ReadStoredSheets(const fs::path &folder, const RecordLayout<SheetRecord> &part) {
    FinishInterruptedStudyChange(folder);
    RecordFile file(folder / kSheetsFile, SheetRecord::kLength, RecordFile::Access::ReadOnly);
    std::vector<SheetRecord> sheets;
    sheets.reserve(static_cast<size_t>(file.count()));
    Record r(SheetRecord::kLength);
    // a few records at a time: a large study's file is never held whole
    file.eachRun(kRecordsARun, [&](std::string_view run) {
        for (size_t at = 0; at < run.size(); at += SheetRecord::kLength) {
            r.bytes().assign(run.data() + at, SheetRecord::kLength);
            sheets.push_back(part.read(r));
        }
    });
    return sheets;
}

void EachStoredLoop(const fs::path &folder, const std::function<void(const Record &)> &row) {
    FinishInterruptedStudyChange(folder);
    RecordFile file(folder / kLoopsFile, LoopRecord::kLength, RecordFile::Access::ReadOnly);
    Record r(LoopRecord::kLength);
    file.eachRun(kRecordsARun, [&](std::string_view run) {
        for (size_t at = 0; at < run.size(); at += LoopRecord::kLength) {
            r.bytes().assign(run.data() + at, LoopRecord::kLength);
            row(r);
        }
    });
}

void EachStoredLoopRun(const fs::path &folder, const std::function<void(std::string_view run)> &run) {
    FinishInterruptedStudyChange(folder);
    RecordFile file(folder / kLoopsFile, LoopRecord::kLength, RecordFile::Access::ReadOnly);
    file.eachRun(kRecordsARun, run);
}

bool SoundBodyLoad(float load) {
    // as a float: the largest load a cell takes is stored rounded up to 10^8
    return std::isfinite(load) && load >= 0 && load <= static_cast<float>(kMaxBodyLoad);
}

std::optional<DamagedLoad> FindDamagedLoad(std::string_view bytes) {
    static const auto label = LoopLayout().part({&LoopRecord::Label}).span();
    static const auto load = LoopLayout().part({&LoopRecord::Load}).span();
    static_assert(sizeof(float) == 4);
    for (size_t at = 0; at + LoopRecord::kLength <= bytes.size(); at += LoopRecord::kLength) {
        // a row without a body (its label blank) is read by no one
        if (bytes.substr(at + label.from, label.to - label.from).find_first_not_of(' ') ==
            std::string_view::npos)
            continue;
        // the load read in place, as Record::f32 reads it: the record is
        // copied only for the row it names
        float value;
        std::memcpy(&value, bytes.data() + at + load.from, sizeof value);
        if (!SoundBodyLoad(value)) {
            Record r(LoopRecord::kLength);
            r.bytes().assign(bytes.data() + at, LoopRecord::kLength);
            return DamagedLoad{LoopRecord::Get(r, &LoopRecord::SheetNo),
                               LoopRecord::Get(r, &LoopRecord::Row)};
        }
    }
    return std::nullopt;
}

std::optional<DamagedLoad> FindDamagedStoredLoad(const fs::path &folder) {
    FinishInterruptedStudyChange(folder);
    RecordFile file(folder / kLoopsFile, LoopRecord::kLength, RecordFile::Access::ReadOnly);
    return FindDamagedLoad(file.readAll());
}

std::vector<LoopRecord> ReadStoredLoops(const fs::path &folder) {
    std::vector<LoopRecord> loops;
    EachStoredLoop(folder, [&](const Record &r) { loops.push_back(LoopRecord::FromRecord(r)); });
    return loops;
}

std::int32_t RewriteStudyFiles(const fs::path &folder, const RecordEdit &sheetEdit,
                               const RecordEdit &loopEdit, const MoreSteps &more) {
    RecoverStudyFiles(folder);
    FileCommit change(folder);
    // the order of the renames: "SHEETS.TMP", then "LOOPS.TMP"
    const std::int32_t kept =
        WriteEditedCopy(folder / kSheetsFile, SheetRecord::kLength, folder / kSheetsScratch, sheetEdit);
    if (kept >= 0)
        change.replace(kSheetsFile, kSheetsScratch);
    CommitStep("scratch written");
    try {
        if (WriteEditedCopy(folder / kLoopsFile, LoopRecord::kLength, folder / kLoopsScratch, loopEdit) >= 0)
            change.replace(kLoopsFile, kLoopsScratch);
        CommitStep("scratch written");
        if (more)
            more(change);
    } catch (...) {
        std::error_code ec;
        fs::remove(folder / kSheetsScratch, ec);
        fs::remove(folder / kLoopsScratch, ec);
        throw;
    }
    change.commit();
    return kept;
}

void RewriteSubject(const fs::path &folder, const std::string &subject) {
    RewriteStudyFiles(
        folder,
        [&](std::int32_t, Record &r) {
            SheetRecord::Set(r, &SheetRecord::Subject, subject);
            return true;
        },
        [&](std::int32_t, Record &r) {
            LoopRecord::Set(r, &LoopRecord::Subject, subject);
            return true;
        });
}

void MarkSheetsForCalculation(const fs::path &folder) {
    RewriteStudyFiles(
        folder,
        [](std::int32_t, Record &r) {
            SheetRecord::Set(r, &SheetRecord::Calculated, 0.0f);
            return true;
        },
        [](std::int32_t, Record &) { return true; });
}

std::int32_t MarkSheetCalculated(const fs::path &folder, std::int32_t sheet) {
    RecoverStudyFiles(folder);
    const fs::path path = folder / kSheetsFile;
    std::int32_t count = 0;
    Record r(SheetRecord::kLength);
    std::error_code ec;
    if (!fs::exists(path, ec))
        RecordFile(path, SheetRecord::kLength); // created empty, as the calculation always has
    {
        RecordFile f(path, SheetRecord::kLength, RecordFile::Access::ReadOnly);
        count = f.count();
        if (sheet < 1 || sheet > count)
            return count;
        f.read(sheet, r);
    }
    SheetRecord::Set(r, &SheetRecord::Calculated, -1.0f);
    FileCommit change(folder);
    change.write(kSheetsFile, static_cast<std::uint64_t>(sheet - 1) * SheetRecord::kLength, r.bytes());
    change.commit();
    return count;
}

} // namespace tervan
