// What the check at a lower supply temperature reads of the stored study:
// every stored sheet as a loop of its installed bodies (the sizes the sheets
// chose and their outputs at a mean excess of 60 K), its flow as designed,
// each body's category exponent and the loop's bypass share.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "sheets/lowtempcheck.h"
#include "sheets/loopprintout.h"
#include "sheets/sheetrecords.h"
#include "sheets/studysizing.h"

namespace tervan {

// The exponent n of the bodies of category `category` (the physics of the
// check, whatever rule the study was sized with): the category folder's
// side file, 1,30 where it gives none.
double CategoryExponentFor(const std::filesystem::path &folder, std::int16_t category);

// The share α of the flow of the loop of sheet `sheetNo` that passes
// through its bodies: the study's sizing side file, 1,00 where it gives none.
double LoopBypassShareFor(const std::filesystem::path &folder, std::int16_t sheetNo);

// The loops of the stored study in `folder` whose pages are `pages` (as
// ReadLoopPages reads them), in their order.
std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder);

// What the check takes of the program folder beside the pages, read
// already: the study's sizing (the bypass shares), the category list and
// the categories' exponents.
struct CheckFolder {
    StudySizing sizing;
    std::vector<CategoryEntry> categories;
    CategoryExponents exponents;
};
// The folder's, read now.
CheckFolder ReadCheckFolder(const std::filesystem::path &folder);
std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const CheckFolder &folder);

// What the check is given of `pages`: their loops, or, when a body load of
// them is damaged (see SoundBodyLoad), the first such row and no loops: the
// check refuses a study it cannot read as written.
struct CheckInput {
    std::vector<CheckLoop> loops;
    std::optional<DamagedLoad> damaged;
};
CheckInput CheckInputOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder);
CheckInput CheckInputOf(const std::vector<LoopPage> &pages, const CheckFolder &folder);
// The same input read straight from the stored study in `folder`, keeping
// of each loop row only what the check takes (a large study's pages are
// never built).  Throws RecordFileError when a study file cannot be read.
// Once `stop` is set (from another thread) the read ends early with no
// loops.
CheckInput ReadCheckInput(const std::filesystem::path &folder, const std::atomic<bool> *stop = nullptr);

// The loops of the stored study in `folder`, in sheet order: a loop's
// bodies are its rows up to the first without a label.  Throws
// RecordFileError when a study file cannot be read.
std::vector<CheckLoop> ReadCheckLoops(const std::filesystem::path &folder);

} // namespace tervan
