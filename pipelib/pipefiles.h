// Pipe-system files in a folder: "NNNN.fvt", one system a file, one
// TubeRecord (128 bytes) an entry, entry n at byte (n - 1) x 128.  The entry
// count is always the file length / 128 at the moment of use.
//
// Every change that rebuilds a file (insertion, deletion, a title or a
// figure written into every entry, the conversion of the older record)
// writes a scratch file of a unique name and renames it over the file in one
// step: an interruption leaves either the old file or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pipelib/tuberecord.h"

namespace tervan {

// Why a ".fvt" file of the folder is no pipe system the lists can read.
enum class PipeFileFault : std::uint8_t {
    None,
    Empty,           // no bytes (or none left by the time entry 1 was read)
    NotWholeRecords, // a length that is no whole multiple of 128
    Unreadable,      // the file could not be opened
};

// One ".fvt" file of the folder as the lists show it.
struct PipeSystemFile {
    std::string fileName; // as it is in the folder
    std::string title;    // trimmed title of entry 1 ("" when damaged)
    std::string material; // material of entry 1 as the record holds it
    std::int32_t entries = 0;
    PipeFileFault fault = PipeFileFault::None;
    // A damaged file is listed by its file name, never read, never changed,
    // never deleted.
    bool damaged() const { return fault != PipeFileFault::None; }
};

// Whether a file name is that of a pipe-system file (".fvt" in any case).
bool IsPipeFileName(const std::string &name);

// "0003.fvt" for 3.
std::string PipeFileName(int number);
// The number of a pipe file's name ("0004.fvt": 4); 0 when the name is no
// number of 1 to 9999.
std::int16_t PipeFileNumber(const std::string &fileName);
// The file of a number in the folder: its name in whatever letter case the
// folder holds it ("0003.FVT" for "0003.fvt"), the name of PipeFileName
// when there is none.  Nothing is created.
std::filesystem::path PipeFilePath(const std::filesystem::path &folder, int number);

// Every ".fvt" file of the folder in ascending file-name order, damaged ones
// included: the one walk of the pipe folder.  A missing folder lists
// nothing; the listing reads entry 1 of each sound file and changes nothing.
std::vector<PipeSystemFile> ListPipeSystems(const std::filesystem::path &folder);

// One entry of the network's library list: the file it stands for and its
// text.
struct PipeLibraryEntry {
    std::int16_t number = 0; // the file's number ("0004.fvt": 4)
    std::string fileName;    // the file the entry stands for, as the folder names it
    std::string text;        // " 0003. <title> " (the entry's place in the list)
    std::string material;    // the material of the file's first pipe, as the record holds it
};

// Two files of one number ("0001.FVT" and "0001.fvt"): the one listed and
// the one left out.
struct SharedLibraryNumber {
    std::string listed;
    std::string leftOut;
};

struct PipeLibraryListing {
    std::vector<PipeLibraryEntry> entries;   // in file-name order
    bool unsuitable = false;                 // a file of no whole pipe records was left out
    std::vector<std::string> unreadable;     // files that could not be read, left out
    std::vector<SharedLibraryNumber> shared; // files left out for a number already listed
};

// The pipe libraries the network offers, from ListPipeSystems: an empty file
// left out silently, a file of no whole records left out (and told), a file
// whose name is no number of 1 to 9999 left out, a file that cannot be read
// left out (and told).  One entry per number: the first file of a number in
// name order; a later one of the same number is left out (and told).
// Nothing is deleted (see RemoveEmptyPipeFiles).
PipeLibraryListing ListPipeLibraries(const std::filesystem::path &folder);

// Deletes the ".fvt" files of the folder that hold no byte (what an editor
// interrupted while creating a system leaves); the network's window does so
// before it lists the libraries.  A file that cannot be deleted stays.
void RemoveEmptyPipeFiles(const std::filesystem::path &folder);

// Entry count of a sound file, nullopt for a missing or damaged one.
std::optional<std::int32_t> PipeEntryCount(const std::filesystem::path &path);

// Entry n (from 1) of a sound file; nullopt beyond its end or when damaged.
std::optional<TubeRecord> ReadPipeEntry(const std::filesystem::path &path, std::int32_t n);
// Every entry of a sound file (none when missing or damaged): the one
// reader of a whole pipe system, the network's calculation included.
std::vector<TubeRecord> ReadPipeEntries(const std::filesystem::path &path);

// Writes entry n in place (n at most the count + 1).
void WritePipeEntry(const std::filesystem::path &path, std::int32_t n, const TubeRecord &entry);

// The first number from 1 up that no ".fvt" file of the folder carries (in
// any letter case), or 0 when all 9999 are taken.
int FirstFreePipeNumber(const std::filesystem::path &folder);

// Creates the file of the first free number exclusively (it never writes
// over a file that appeared meanwhile) and returns its name; "" when no
// number is free.  Throws RecordFileError when the folder cannot be written.
std::string CreatePipeFile(const std::filesystem::path &folder);

// A new empty entry before entry k (1..count + 1): `blank` is stored there
// with RecordNumber k, the entries from k on move one place back and are
// renumbered.  Returns the bytes of the file before the change (the undo
// copy).
std::string InsertPipeEntry(const std::filesystem::path &path, std::int32_t k, TubeRecord blank);

// Removes entry k and renumbers the rest 1..n - 1.  Returns the new count.
std::int32_t DeletePipeEntry(const std::filesystem::path &path, std::int32_t k);

// Puts back the bytes an insertion returned.
void RestorePipeFile(const std::filesystem::path &path, const std::string &bytes);

// Copies the sound pipe system `from` (from anywhere) to `to` in one step
// (a scratch file renamed over `to`).  False, nothing written, when `from`
// is missing or damaged; throws RecordFileError when `to` cannot be written.
bool CopyPipeSystem(const std::filesystem::path &from, const std::filesystem::path &to);

// Writes the title into every entry; no other byte changes.
void WritePipeTitle(const std::filesystem::path &path, const std::string &title);

// Writes entry n and, in the same one-step rebuild, each of `toAll`'s
// figures (Roughness, SpecGrav) of the entry into every other entry; with
// nothing for all, entry n is written in place.
void StorePipeEntry(const std::filesystem::path &path, std::int32_t n, const TubeRecord &entry,
                    const std::vector<float TubeRecord::*> &toAll);

// Writes one figure (Roughness or SpecGrav) into every entry; no other byte
// changes.
void WritePipeFigureToAll(const std::filesystem::path &path, float TubeRecord::*field, float value);

// --- the older 124-byte record ----------------------------------------------

// The specific weight a converted record gets from its material: 8000 for
// "ΣΙΔΗΡΟΣ" or "ΧΑΛΥΒΑΣ", 8890 for "ΧΑΛΚΟΣ", 0 (unknown) otherwise.
float SpecGravOfMaterial(const std::string &material);

enum class ConvertResult {
    Converted,
    AlreadyCurrent, // a valid 128-byte file (or a length both fit): untouched
    NotOldLayout,   // no whole number of 124-byte records, or their numbers do not run 1..n
    Missing,
};

// Converts a file of the older 124-byte records into 128-byte records, the
// specific weight taken from the material.  Only a file whose length is a
// multiple of 124 and not of 128, and whose entries are numbered 1..n, is
// converted.
ConvertResult ConvertOldPipeFile(const std::filesystem::path &path);

// --- the material list "Material.mtr" ----------------------------------------

inline constexpr const char *kMaterialFile = "Material.mtr";

// The materials in file order (a missing file gives none).
std::vector<std::string> ReadMaterials(const std::filesystem::path &folder);
// Appends the material as a quoted line unless the list holds it already;
// returns whether it was appended.
bool AddMaterial(const std::filesystem::path &folder, const std::string &material);
// The file's text for a list of materials (code page 1253, quoted, CR LF).
std::string MaterialFileText(const std::vector<std::string> &materials);

} // namespace tervan
