// The sheet store: the sheets of the open study in "SHEETS.TMP" (one record
// per sheet) and "LOOPS.TMP" (eight records per sheet, one per grid row).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"
#include "sheets/loopcalc.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// ---- records ----------------------------------------------------------------

// Writes sheet record `sheet.SheetNo` and its eight loop records.  A sheet
// may be at most one past the last stored one (no gaps are ever made).
void StoreSheet(const std::filesystem::path &folder, const SheetRecord &sheet,
                const std::array<LoopRecord, 8> &loops);
// The store as the main window makes it: StoreSheet and then
// UpdateWaterContent as one all-or-nothing change, which writes only the
// records whose bytes change.
void StoreSheetAndWater(const std::filesystem::path &folder, const SheetRecord &sheet,
                        const std::array<LoopRecord, 8> &loops,
                        const std::vector<std::filesystem::path> &categoryFiles);

// What a study's store keeps between stores: the bytes of the two study
// files as last read or written, the type figures of the categories, and
// whether every stored water figure follows them.  With a current image a
// store reads no file and computes and writes only what it changes; files
// changed by anyone else (their size, time or identity differ), a changed
// category file or a damaged layout make the store read the study again.
class StudyCache {
public:
    StudyCache();
    ~StudyCache();
    StudyCache(const StudyCache &) = delete;
    StudyCache &operator=(const StudyCache &) = delete;
    // The files were changed elsewhere: the next store reads them again.
    void forget();
    struct Impl;

private:
    friend class StudyCacheAccess;
    std::unique_ptr<Impl> impl_;
};

// The same store with the study kept in `cache`: the files hold the bytes
// of the store above once it returns.  Only the sheet's own records (and
// a cut of a partial last record) go as one all-or-nothing change; the
// other records whose only change is their water figure (the sheet's
// water content, a loop's water per unit of its type) are then written in
// place, unflushed.  Those figures are derived: a crash may leave them
// stale or half written, and a study read again (LoadStudy, or a cache that
// finds the files changed) computes them anew, so the next store writes
// them.  A failed write of them is not the store's failure: the cache
// forgets the study and the next store reads and writes it again.
// `beside` changes other records and files in the same change as the
// sheet's own records: once the sheet is put, every loop record of the study
// passes `loop` and then every sheet record `sheet` (each may change its
// record; a record whose bytes change is written as the store's own), and
// `more` adds the steps of another file of the folder.  When any of them
// fails nothing is changed.
struct StoreBeside {
    std::function<void(Record &record)> loop, sheet;
    MoreSteps more;
};
void StoreSheetAndWater(const std::filesystem::path &folder, const SheetRecord &sheet,
                        const std::array<LoopRecord, 8> &loops,
                        const std::vector<std::filesystem::path> &categoryFiles, StudyCache &cache,
                        const StoreBeside &beside = {});
// Reads the study files into `cache` and computes their water content in
// memory (an opened study): the next store writes what the pass changes
// with its own records.  Writes nothing; when the stored figures need
// refreshing, the files' pages not yet on the disk start going there, so
// that the first store's flush does not wait for them.
void LoadStudy(const std::filesystem::path &folder, const std::vector<std::filesystem::path> &categoryFiles,
               StudyCache &cache);
// The same for study files just written as `sheets` and `loops` (the bytes
// of "SHEETS.TMP" and "LOOPS.TMP"): they are kept, not read back, and their
// water content is computed by the first store (an opened study shows its
// sheets as stored; a study only looked at never needs the pass).
void LoadStudy(const std::filesystem::path &folder, const std::vector<std::filesystem::path> &categoryFiles,
               StudyCache &cache, std::string sheets, std::string loops);
// FindDamagedStoredLoad, from the image in `cache` when it is as the files
// are (no file is read then).
std::optional<DamagedLoad> FindDamagedStoredLoad(const std::filesystem::path &folder,
                                                 const StudyCache &cache);
// MarkSheetCalculated, the image in `cache` kept current.
std::int32_t MarkSheetCalculated(const std::filesystem::path &folder, std::int32_t sheet, StudyCache &cache);

std::int32_t StoredSheetCount(const std::filesystem::path &folder);
std::optional<SheetRecord> ReadSheet(const std::filesystem::path &folder, std::int32_t sheet);
// The loop records of a sheet in record order (scanning stops at the first
// record of a later sheet).
std::vector<LoopRecord> ReadSheetLoops(const std::filesystem::path &folder, std::int32_t sheet);
// The same taken from the stored loop rows `all` (ReadStoredLoops), by the
// same rule: from the sheet's own first record on.
std::vector<LoopRecord> SheetLoopsOf(const std::vector<LoopRecord> &all, std::int32_t sheet);

// Water per metre of loop pipe [l/m]: 0.15 for "Φ16x1", 0.20 for "Φ18x1",
// else the inner section of the size (π/4 · d² · 1000); 0 for a text that is
// no loop-pipe size.
double PipeWaterPerMetre(const std::string &pipe);

// Units (sections or steps) of a sized body, from its designation: the number
// after the last "/" divided by the category's step.
int BodyUnits(const std::string &designation, float step);

// Brings the water content of every stored sheet up to date with the
// category files: pipe water plus, for every body, its type's water per unit
// times its units.  `categoryFiles` are the category files in list order;
// a sheet's category is the first whose record 1 carries its number (a
// category field that holds no 16-bit whole number matches none).  The pass
// is computed in memory and writes only the records whose bytes change; as
// the whole-file rewrite it replaces, it drops a partial last record.
void UpdateWaterContent(const std::filesystem::path &folder,
                        const std::vector<std::filesystem::path> &categoryFiles);

// The sheet shown once stored sheet `deleted` of `countBefore` is gone: the
// one that followed it (now under its number), or the one before the last.
std::int32_t SheetShownAfterDeletion(std::int32_t deleted, std::int32_t countBefore);

// Whether storing `sheet` and its loops would change what is stored of it
// (the water figures of the sheet and of its body types, which the store
// computes, left aside); a sheet not yet stored differs.
bool StoreDiffers(const std::filesystem::path &folder, const SheetRecord &sheet,
                  const std::array<LoopRecord, 8> &loops);

// Removes sheet `sheet` from both files (later sheets move down one number)
// through "~SHEETS.TMP" and "~LOOPS.TMP"; `more` adds the steps of another
// file to the same change (see RewriteStudyFiles).  `beside`, when given,
// edits the records kept as they are numbered anew, in the same change:
// every sheet record passes its `sheet`, then every loop record its
// `loop`; its `more` adds its steps after those of `more`.  Returns the new
// sheet count.
std::int32_t DeleteStoredSheet(const std::filesystem::path &folder, std::int32_t sheet,
                               const MoreSteps &more = {}, const StoreBeside &beside = {});

} // namespace tervan
