// The sizing method of a study and the bypass share of its loops, kept
// beside the sheet files in a versioned side file: the work side file
// "SIZING.TMP" of the program folder while the study is open, "<name>.szm"
// beside the saved set.  A study that keeps the straight line and full flow
// through every body has no side file at all, so that its files are those of
// a program without this choice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/numbers.h"
#include "sheets/sheetstore.h"

namespace tervan {

struct SheetRecord;

inline constexpr const char *kStudySizingFile = "SIZING.TMP";
inline constexpr const char *kSizingExtension = ".szm";

// How the bodies are sized: the straight line (equivalent load =
// load · 60 / Δθ) or the body's characteristic (load · (60 / Δθ)^n).
enum class SizingMethod { Linear, Characteristic };

// The share of the loop's flow that passes through its bodies.
inline constexpr float kLeastBypassShare = 0.10f;
inline constexpr float kFullBypassShare = 1.00f;
bool BypassShareAccepted(double share);

struct StudySizing {
    SizingMethod method = SizingMethod::Linear;
    // The bypass share of each sheet that has one below 1, by sheet number.
    std::map<std::int16_t, float> bypass;
    // Under the characteristic: the exponent the calculated sheets of each
    // category were sized with, by category number (see
    // FollowCategoryExponents).  Empty under the straight line.
    std::map<std::int16_t, double> sizedWith;
    // The study's set carries the first version of the side file (no
    // exponents): the open study keeps its exponents in the work side file,
    // and its set is written back in the first version while they are the
    // categories' exponents now (see StudySetSizingBytes).  Another method or
    // a changed exponent ends it.
    bool firstVersionSet = false;

    float bypassShare(std::int16_t sheet) const;
    // A share of 1 removes the sheet's entry.
    void setBypassShare(std::int16_t sheet, float share);
    // Sheet `sheet` deleted: the entries of the sheets after it move down
    // one number, as the sheets do.
    void sheetDeleted(std::int16_t sheet);
    // Everything as a study without a side file.
    bool classic() const { return method == SizingMethod::Linear && bypass.empty(); }
    bool operator==(const StudySizing &) const = default;
};

// The side file's text (empty for a classic study) and its reading; a text
// that is no side file of a version this program reads gives nothing.  The
// first version has no exponents; a study with some is written in the
// second (the work side file of a study whose set is of the first version
// says so in a line of its own).
std::string StudySizingBytes(const StudySizing &sizing);
std::optional<StudySizing> ParseStudySizing(std::string_view bytes);

// The text of the set's side file for the open study `sizing`: a set of the
// first version stays so, byte for byte, while every exponent it would
// carry is the one `exponentsNow` gives its category (the first version's
// reading records those at the next open: nothing is lost); else the
// second version.
std::string StudySetSizingBytes(const StudySizing &sizing,
                                const std::map<std::int16_t, double> &exponentsNow);

// A side file read: `refused` when it is there but damaged (or of a later
// version); then the sizing is the classic one and `message` tells why.
struct StudySizingRead {
    StudySizing sizing;
    bool refused = false;
    std::string message; // Greek, for the user
};
StudySizingRead ReadStudySizingFile(const std::filesystem::path &file);

// The open study's side file in the program folder.
StudySizingRead ReadStudySizing(const std::filesystem::path &programFolder);
// Writes it through the folder's one all-or-nothing change (removes it for a
// classic study).  Throws RecordFileError when it cannot.
void WriteStudySizing(const std::filesystem::path &programFolder, const StudySizing &sizing);

// The same, and in the same change the calculated marker of every stored
// sheet `mark` picks cleared (its results were sized by another rule).
// Returns the numbers of the sheets whose marker it cleared.  Throws
// RecordFileError when it cannot; then nothing has changed.
std::vector<std::int16_t> WriteStudySizingMarking(const std::filesystem::path &programFolder,
                                                  const StudySizing &sizing,
                                                  const std::function<bool(const SheetRecord &)> &mark);

// Deletes stored sheet `sheet` (see DeleteStoredSheet) and, in the same
// change, the bypass shares of the sheets after it move down one number
// with them, and what `beside` changes (see DeleteStoredSheet).  Returns
// `sizing` so moved.  Throws RecordFileError when it cannot; then nothing
// has changed.
StudySizing DeleteSheetAndShares(const std::filesystem::path &programFolder, std::int16_t sheet,
                                 const StudySizing &sizing, const StoreBeside &beside = {});

// What the save writes beside the set for the open study's work side file
// (StudySetSizingBytes; empty for a classic study).  Throws RecordFileError
// when the stored sheets cannot be read.
std::string StudySetSizingText(const std::filesystem::path &programFolder);

// The side file beside the set of `sht` (".szm").
std::filesystem::path StudySizingFileOf(const std::filesystem::path &sht);
// Save: the open study's side file goes beside the set of `sht` (a set of a
// classic study loses any it had).  Throws RecordFileError when it cannot.
void SaveStudySizing(const std::filesystem::path &programFolder, const std::filesystem::path &sht);
// Open: the side file beside the set of `sht` becomes the open study's
// (none for a set without one); a damaged one is refused, the study opens
// with the classic rule and `message` tells so.  Throws RecordFileError
// when the work side file cannot be written.
StudySizingRead OpenStudySizing(const std::filesystem::path &programFolder, const std::filesystem::path &sht);

// What the user is told when the sheets `sheets` were marked for a new
// calculation because the rule they were sized with is no longer known (a
// refused side file): added to the refusal.
std::string SheetsMarkedText(const std::vector<std::int16_t> &sheets);

// The exponent now of the category of every stored sheet and of
// `screenCategory` (when not 0), by category number: the first category
// file carrying the number gives it, 1,30 where none does.
// `exponentsRefused` and `refusal` tell of a damaged side file of the
// categories.
std::map<std::int16_t, double> StudyCategoryExponents(const std::filesystem::path &programFolder,
                                                      std::int16_t screenCategory,
                                                      bool *exponentsRefused = nullptr,
                                                      std::string *refusal = nullptr);

// The categories' exponents followed: under the characteristic method every
// category of the stored sheets (and `screenCategory`, the sheet on
// screen's, when not 0) whose exponent is no longer the one its sheets were
// sized with has those sheets marked for a new calculation, and the side
// file keeps the exponent now, in one change.  A category not recorded yet
// is recorded as it is.  The exponent changes in the category editor, by a
// workbook import that renumbers a category, with a side file of the
// categories damaged or mended, or edited outside the program.
struct ExponentChange {
    std::int16_t category = 0;
    double before = 0, after = 0;
    bool operator==(const ExponentChange &) const = default;
};
struct ExponentsFollowed {
    StudySizing sizing;                  // as now written
    std::vector<ExponentChange> changed; // the categories whose exponent changed
    std::vector<std::int16_t> marked;    // the stored sheets marked
    std::string message;                 // what the user is told (Greek), empty for nothing
};
// The exponents in the message are written with `seps`.  Throws
// RecordFileError when the side file or the sheets cannot be written.
ExponentsFollowed FollowCategoryExponents(const std::filesystem::path &programFolder,
                                          std::int16_t screenCategory = 0,
                                          const Separators &seps = kGreekSeparators);

// The file each category number of the folder is read from now (the first
// of the list that carries it).
std::map<std::int16_t, std::string> CategoryFilesByNumber(const std::filesystem::path &programFolder);

// The category files followed after they changed (the category editor: a
// workbook imported and saved over another category's file gives that file
// the imported number): a number whose file now carries another number, or
// that another file carries now, no longer names the catalogue its sheets
// were sized from.  Its calculated stored sheets are marked for a new
// calculation in one change (the side file `sizing` written with them), and
// the user is told.  `before` is CategoryFilesByNumber before the change.
struct CategoriesMoved {
    std::vector<std::int16_t> numbers; // the category numbers whose file changed
    std::vector<std::int16_t> marked;  // the stored sheets marked
    std::string message;               // what the user is told (Greek), empty for nothing moved
};
// Throws RecordFileError when the sheets cannot be written (nothing changed).
CategoriesMoved FollowMovedCategories(const std::filesystem::path &programFolder,
                                      const std::map<std::int16_t, std::string> &before,
                                      const StudySizing &sizing);

// The bypass share of sheet `sheet` of the open study: 1 without a side
// file or with a damaged one.
float LoopBypassShare(const std::filesystem::path &programFolder, std::int16_t sheet);

// What a printout and the screen say of the method: «Μέθοδος: EN 442,
// n = 1,30» or «Μέθοδος: γραμμική» (`exponent` is the sheet's category's),
// the figure with the user's separators as every other figure.
std::string SizingMethodText(SizingMethod method, double exponent, const Separators &seps);
// What a page says of a sheet marked for a new calculation: its figures
// may have been sized by another rule, so none is named.
std::string PendingMethodText();
// The bypass share as shown: «α = 0,85».
std::string BypassShareText(float share, const Separators &seps);
// Why, with a share below 1, a body's outlet is not the next body's inlet
// (the screen's note and the loop page's, two lines); empty for a share
// of 1.
std::string BypassOutletNote(float share, const Separators &seps);
// The same in one line, for the main window under its button bar; empty
// for a share of 1.
std::string BypassOutletLine(float share, const Separators &seps);

} // namespace tervan
