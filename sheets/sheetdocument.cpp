/*
 * SheetDocument holds the sheet on screen (`sheet_`), its number and the study's files in the
 * program folder, and moves data between the two: it reads stored sheets and loops into `sheet_`,
 * and turns edits back into stored records. When the sizing rule, the category exponents or the
 * category files change, it clears calculated results and marks the study changed. Room links are
 * kept twice: `links_` as edited and `storedLinks_` as on disk. `shares_` is a lazy cache of the
 * bodies' room loads, reset whenever the links or the building change. `cache_` is forgotten
 * before files are written, and most methods return an error's text instead of throwing.
 */
#include "sheets/sheetdocument.h"

#include <algorithm>
#include <limits>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/files.h"
#include "heatload/roomsfile.h"
#include "sheets/looppipes.h"
#include "sheets/sheetstore.h"

namespace tervan {

SheetDocument::SheetDocument(std::filesystem::path programFolder, StudyWorkFiles workFiles, QObject *parent)
    : QObject(parent), folder_(std::move(programFolder)), files_(std::move(workFiles)) {}

// `sheetCount` clamps the stored count to the int16 range, so a count above 32767 is shown as
// 32767 rather than wrapping to a negative number.
std::int16_t SheetDocument::sheetCount() const {
    return static_cast<std::int16_t>(
        std::min<std::int32_t>(StoredSheetCount(folder_), std::numeric_limits<std::int16_t>::max()));
}

std::optional<SheetRecord> SheetDocument::storedSheet(std::int32_t sheet) const {
    return ReadSheet(folder_, sheet);
}

std::vector<LoopRecord> SheetDocument::storedLoops(std::int32_t sheet) const {
    return ReadSheetLoops(folder_, sheet);
}

// `followSizing` runs before `LoadStudy` because it may write marks into the files, and the load
// must read them. Its result is not needed here because the files are read in any case.
void SheetDocument::loadStudy() {
    cache_.forget(); // the files of another study
    followSizing();
    readRooms();
    LoadStudy(folder_, categoryFiles_, cache_);
}

void SheetDocument::loadStudy(std::string sheets, std::string loops) {
    cache_.forget();
    readRooms();
    // Sheet and loop text handed in by the caller is used only when no sheet was marked. Marks
    // would make that text stale, so in that case the files are read again.
    if (followSizing()) // sheets marked since: read again
        LoadStudy(folder_, categoryFiles_, cache_);
    else
        LoadStudy(folder_, categoryFiles_, cache_, std::move(sheets), std::move(loops));
}

// `sizing_` is set first from the side file as read, then replaced by the exponents' follow-up.
// Refusal and follow-up messages, and any exception's text, are joined with "\r" in
// `sizingRefusal_`. The return value tells whether any sheet lost its calculated mark.
bool SheetDocument::followSizing() {
    const StudySizingRead read = ReadStudySizing(folder_);
    sizing_ = read.sizing;
    sizingRefusal_ = read.message;
    bool marked = false;
    try {
        if (read.refused) {
            // sized by a rule no longer known: the classic rule from now on,
            // and every calculated sheet calculated again
            const auto sheets =
                WriteStudySizingMarking(folder_, StudySizing{}, [](const SheetRecord &) { return true; });
            sizingRefusal_ += SheetsMarkedText(sheets);
            marked = !sheets.empty();
        }
        // The category given here is 0, whereas `followExponents` passes the category of the sheet
        // on screen.
        const ExponentsFollowed followed = FollowCategoryExponents(folder_, 0, seps_);
        sizing_ = followed.sizing;
        if (!followed.message.empty())
            sizingRefusal_ += (sizingRefusal_.empty() ? "" : "\r") + followed.message;
        marked = marked || !followed.marked.empty();
    } catch (const std::exception &e) {
        sizingRefusal_ += (sizingRefusal_.empty() ? "" : "\r") + std::string(e.what());
    }
    return marked;
}

// Follows changed category exponents for the sheet on screen. It returns the message to show, or
// the exception's text; nothing is thrown.
std::string SheetDocument::followExponents() {
    std::string told;
    try {
        const ExponentsFollowed followed = FollowCategoryExponents(folder_, sheet_.header.category, seps_);
        sizing_ = followed.sizing;
        told = followed.message;
        if (!followed.marked.empty())
            cache_.forget(); // the files were written
        // Only a calculated sheet on screen whose own category's exponent changed loses its
        // results. Once its `calculated` is false, later changes for the same category skip it.
        for (const ExponentChange &c : followed.changed) {
            if (c.category != sheet_.header.category || !sheet_.calculated)
                continue;
            // the results on screen were sized with the exponent before
            sheet_.calculated = false;
            sheet_.clearResults();
            sheet_.figures.flow.reset();
            sheet_.figures.velocity.reset();
            sheet_.figures.specificResistance.reset();
            markStudyChanged();
        }
        if (!followed.marked.empty())
            markStudyChanged();
    } catch (const std::exception &e) {
        told = e.what();
    }
    return told;
}

std::map<std::int16_t, std::string> SheetDocument::categoryFilesByNumber() const {
    try {
        // Any exception gives an empty map.
        return CategoryFilesByNumber(folder_);
    } catch (const std::exception &) {
        return {};
    }
}

std::string SheetDocument::followMovedCategories(const std::map<std::int16_t, std::string> &before) {
    CategoriesMoved moved;
    try {
        moved = FollowMovedCategories(folder_, before, sizing_);
    } catch (const std::exception &e) {
        return e.what();
    }
    if (moved.numbers.empty())
        return {};
    // `screen` is true only when the sheet on screen is calculated and its category is among those
    // whose numbers moved.
    const bool screen = sheet_.calculated && std::find(moved.numbers.begin(), moved.numbers.end(),
                                                       sheet_.header.category) != moved.numbers.end();
    // Empty text is returned both when no category moved and when nothing calculated used a moved
    // category; in neither case is the study marked changed.
    if (moved.marked.empty() && !screen)
        return {};   // nothing was calculated with those categories
    cache_.forget(); // the files were written
    if (screen) {
        // the results on screen were sized from the category's file before
        sheet_.calculated = false;
        sheet_.clearResults();
        sheet_.figures.flow.reset();
        sheet_.figures.velocity.reset();
        sheet_.figures.specificResistance.reset();
    }
    markStudyChanged();
    return moved.message;
}

std::string SheetDocument::writeSizing() {
    try {
        WriteStudySizing(folder_, sizing_);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

double SheetDocument::categoryExponent() const {
    return CategoryExponentOfNumber(folder_, sheet_.header.category);
}

// Runs before each store, so the records carry the category's exponent under the Characteristic
// method and no exponent under any other method.
void SheetDocument::applySizing() {
    if (sizing_.method == SizingMethod::Characteristic)
        sheet_.exponent = categoryExponent();
    else
        sheet_.exponent.reset();
}

// Choosing the current method does nothing. `sizing_` and the screen are replaced only after the
// side file and the marks of every sheet were written. A failed write therefore leaves the
// document on the old method.
std::string SheetDocument::setSizingMethod(SizingMethod method) {
    if (method == sizing_.method)
        return {};
    StudySizing next = sizing_;
    next.method = method;
    next.sizedWith.clear();
    next.firstVersionSet = false; // the set is written in the version of the new method's content
    // the method and the marks of every sheet go in one change: the results
    // of every sheet were sized by the other method
    try {
        if (method == SizingMethod::Characteristic)
            next.sizedWith = StudyCategoryExponents(folder_, sheet_.header.category);
        // The cache is dropped before the write, so even a failed write leaves no cached copy of
        // files that may have changed.
        cache_.forget(); // the files are written again
        WriteStudySizingMarking(folder_, next, [](const SheetRecord &) { return true; });
    } catch (const std::exception &e) {
        return e.what();
    }
    sizing_ = next;
    markStudyChanged();
    sheet_.calculated = false;
    sheet_.clearResults();
    sheet_.figures.flow.reset();
    sheet_.figures.velocity.reset();
    sheet_.figures.specificResistance.reset();
    return {};
}

// A zero-length sheets file is deleted and reported as Emptied, which keeps it apart from a file
// that was never there (Missing).
SheetDocument::SheetStoreState SheetDocument::checkSheetStore() {
    const FileState f = FileExistsLen(folder_ / kSheetsFile);
    if (!f.exists)
        return SheetStoreState::Missing;
    if (f.length == 0) {
        DeleteFileIfExists(folder_ / kSheetsFile);
        return SheetStoreState::Emptied;
    }
    return SheetStoreState::Holding;
}

bool SheetDocument::studyStored() const {
    // True only when the sheets file holds at least one byte.
    return FileExistsLen(folder_ / kSheetsFile).length > 0;
}

std::vector<LoopPage> SheetDocument::storedPages() const {
    return ReadLoopPages(folder_);
}

std::vector<std::string> SheetDocument::loopPipes() const {
    return ReadLoopPipes(folder_ / kLoopPipesFile, seps_);
}

std::vector<SomaTypeRecord> SheetDocument::sizingCatalogue() const {
    return ReadSomaFile(folder_ / kSizingCopyFile);
}

SizingCopy SheetDocument::sizingCopy() const {
    return ReadSizingCopy(folder_);
}

// `categoryFiles_` is rebuilt index for index with the returned texts. `makeSizingCopy` and the
// loads index it by the position the user picked.
std::vector<std::string> SheetDocument::listCategories() {
    categoryFiles_.clear();
    std::vector<std::string> texts;
    for (const CategoryEntry &c : ListCategories(folder_)) {
        categoryFiles_.push_back(c.path);
        texts.push_back(c.listText);
    }
    return texts;
}

CategoryNumbering SheetDocument::numberCategories() {
    return SetCategoryNumbers(folder_, ScanCategoryFiles(folder_));
}

bool SheetDocument::makeSizingCopy(std::size_t index) {
    // An index past the list copies nothing and gives false.
    return index < categoryFiles_.size() && CopyToSizingCopy(folder_, categoryFiles_[index]);
}

// The sizing catalogue is read only for a refresh of a sheet whose category is not 1. `out.stored`
// stays false when any write throws, but a bypass share already written by then stays written.
SheetDocument::StoreOutcome SheetDocument::store(bool refresh) {
    std::vector<SomaTypeRecord> catalogue;
    if (refresh && sheet_.header.category != 1)
        catalogue = sizingCatalogue();
    applySizing();
    const SheetRecords records = PrepareStore(sheet_, refresh, catalogue);
    // a store that changes what was stored is a change of the study
    const bool differs = StoreDiffers(folder_, records.sheet, records.loops);
    StoreOutcome out;
    try {
        // the sheet's bypass share goes first into the side file, with the
        // stored sheet marked for a new calculation: never is a sheet kept
        // calculated beside a share it was not sized with
        const std::int16_t no = sheet_.header.sheetNo;
        // For example, if sheet 3's typed bypass share differs from the side file's, the new share
        // is written with only sheet 3 marked for a new calculation.
        if (sizing_.bypassShare(no) != sheet_.header.bypassShare) {
            StudySizing next = sizing_;
            next.setBypassShare(no, sheet_.header.bypassShare);
            cache_.forget();
            WriteStudySizingMarking(folder_, next, [no](const SheetRecord &s) { return s.SheetNo == no; });
            sizing_ = next;
            markStudyChanged();
        }
        // the links, when a body names another room, go in the same change,
        // the rooms' other bodies taking their shares anew
        std::optional<RoomLoadsStore> rooms;
        // The RoomLoadsStore exists only when the edited links differ from the stored ones. It
        // must stay alive through `StoreSheetAndWater`, which runs its `beside` in the same
        // change, and `applied()` is read after that.
        if (links_ != storedLinks_)
            rooms.emplace(folder_, building_ ? &*building_ : nullptr, links_);
        StoreSheetAndWater(folder_, records.sheet, records.loops, categoryFiles_, cache_,
                           rooms ? rooms->beside() : StoreBeside{});
        out.stored = true;
        if (rooms) {
            // `storedLinks_` follows `links_` only after the change succeeded.
            storedLinks_ = links_;
            out.reshared = ResharedText(records.sheet.SheetNo, rooms->applied());
        }
        if (differs)
            markStudyChanged();
    } catch (const std::exception &e) {
        out.error = e.what();
    }
    return out;
}

// Replaces the screen with the stored sheet `currentSheet_`. The bypass share comes from the
// sizing side file, not from the records. Applying room shares afterwards can clear `calculated`
// when the rooms' shares differ from the stored loads.
bool SheetDocument::showStored() {
    const auto stored = storedSheet(currentSheet_);
    if (!stored)
        return false;
    // the stored marker tells whether the results are valid
    sheet_ = FromRecords(*stored, ReadSheetLoops(folder_, currentSheet_));
    sheet_.header.bypassShare = sizing_.bypassShare(sheet_.header.sheetNo);
    applyRoomShares();
    return true;
}

std::optional<DamagedLoad> SheetDocument::damagedLoad() const {
    try {
        // Any exception reads as no damaged load.
        return FindDamagedStoredLoad(folder_, cache_);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// At most `rows` rows are filled, and no more than kBodyRows or `res.rows` holds. Temperatures are
// always overwritten; a running sum or body only when the result has one. `storedFlow` goes false
// because the flow shown is now calculated.
void SheetDocument::applyResult(const LoopResult &res, int rows) {
    sheet_.figures.flow = ShownFlow(res.flow);
    sheet_.figures.velocity = ShownFigure(res.velocity, 2);
    sheet_.figures.specificResistance = ShownFigure(res.specificResistance, 2);
    sheet_.figures.storedFlow = false;
    sheet_.figures.load = ShownFigure(res.totalLoad, 0);
    for (int r = 1; r <= rows && r <= kBodyRows && static_cast<size_t>(r) <= res.rows.size(); ++r) {
        const BodyResult &b = res.rows[static_cast<size_t>(r - 1)];
        BodyRow &row = sheet_.rows[static_cast<size_t>(r - 1)];
        if (b.runningSum)
            row.runningSum = b.runningSum;
        row.temps = b.temps;
        if (b.body)
            row.body = b.body;
    }
}

std::string SheetDocument::markCalculated() {
    // `calculated` is set before `ToRecords`, so the comparison includes the marker. A sheet
    // stored uncalculated with equal figures therefore still counts as a change.
    sheet_.calculated = true;
    // new results are a change of the study: a calculation that gives the
    // figures the sheet already keeps is none
    const SheetRecords kept = ToRecords(sheet_);
    if (StoreDiffers(folder_, kept.sheet, kept.loops))
        markStudyChanged();
    std::string error;
    try {
        MarkSheetCalculated(folder_, sheet_.header.sheetNo, cache_);
    } catch (const std::exception &e) {
        error = e.what();
    }
    return error;
}

// The renumbered links start from `links_`, unstored edits included. `links_` and `shares_` change
// only after the deletion succeeded. `reshared` may be null, and then no text is made.
std::string SheetDocument::deleteStored(std::int16_t sheet, std::string *reshared) {
    cache_.forget(); // the files are written whole again
    // the shares of the sheets after it move down with them, and its
    // bodies' rooms are shared among the bodies left, in the same change
    RoomLinks next = links_;
    next.sheetDeleted(sheet);
    try {
        std::optional<RoomLoadsStore> rooms;
        if (next != storedLinks_)
            rooms.emplace(folder_, building_ ? &*building_ : nullptr, next);
        // The returned sizing has the bypass shares of later sheets moved down one number.
        sizing_ = DeleteSheetAndShares(folder_, sheet, sizing_,
                                       rooms ? rooms->besideDeletion(sheet) : StoreBeside{});
        if (rooms) {
            storedLinks_ = next;
            if (reshared)
                *reshared = ResharedAfterDeletionText(sheet, rooms->applied());
        }
    } catch (const std::exception &e) {
        return e.what();
    }
    links_ = std::move(next);
    shares_.reset();
    return {};
}

std::string SheetDocument::rewriteSubject(const std::string &subject) {
    cache_.forget(); // the files are written whole again
    try {
        RewriteSubject(folder_, subject);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

// Each pass deletes the first blank row up to `lastRow`, moving its links with the rows below. For
// example, with rows 2 and 4 blank, row 2 is deleted, old row 4 becomes row 3, and the next pass
// deletes row 3.
void SheetDocument::squeezeBlankRows() {
    for (;;) {
        const int last = sheet_.lastRow();
        int blank = 0;
        for (int r = 1; r <= last && !blank; ++r)
            if (sheet_.rows[static_cast<size_t>(r - 1)].blank())
                blank = r;
        if (!blank)
            return;
        sheet_.deleteRow(blank);
        links_.rowDeleted(currentSheet_, blank);
        shares_.reset();
        emit rowRemoved(blank);
    }
}

void SheetDocument::putBody(int row, const BodyRow &body) {
    // A row outside 1..kBodyRows is ignored, and no signal is sent.
    if (row < 1 || row > kBodyRows)
        return;
    sheet_.rows[static_cast<size_t>(row - 1)] = body;
    emit rowsChanged();
}

void SheetDocument::copyRoomOfBody(std::int16_t fromSheet, int fromRow, int row) {
    // the stored body's link, as stored with its records
    const RoomLink *link = storedLinks_.of(fromSheet, fromRow);
    if (!link || row < 1 || row > kBodyRows)
        return;
    links_.bodies[BodyKey{currentSheet_, row}] = *link;
    shares_.reset();
    applyRoomShares();
    emit rowsChanged();
    emit figuresChanged();
}

void SheetDocument::clearBodies() {
    sheet_.clearBodies();
    // The current sheet's links go with its bodies.
    links_.sheetCleared(currentSheet_);
    shares_.reset();
    emit bodiesCleared();
}

void SheetDocument::showLoopLoad(std::optional<float> load) {
    sheet_.figures.load = load;
    emit figuresChanged();
}

void SheetDocument::setFigures(const LoopFigures &figures) {
    sheet_.figures = figures;
    emit figuresChanged();
}

void SheetDocument::showCurrentSheetNumber() {
    sheet_.header.sheetNo = currentSheet_;
    emit sheetNumberChanged();
}

void SheetDocument::clearLoopFigures() {
    sheet_.figures.clear();
    emit figuresChanged();
}

// ---- the rooms the bodies name -----------------------------------------------

std::string SheetDocument::readBuilding() {
    // Room loads are computed once per read, and room choices are rebuilt in `RoomsOf` order. The
    // message is returned only when the rooms' file was refused.
    const RoomsRead rooms = ReadRooms(folder_);
    building_ = rooms.building;
    roomLoads_ = building_ ? RoomLoads(*building_, BuildingChecked{}) : BuildingLoad{}; // checked as read
    shares_.reset();
    roomChoices_.clear();
    if (building_)
        for (const RoomRef &r : RoomsOf(*building_))
            roomChoices_.push_back(RoomText(r));
    return rooms.refused ? rooms.message : std::string();
}

std::string SheetDocument::readRooms() {
    std::string told = readBuilding();
    // A refused links file yields no link. Both `links_` and `storedLinks_` take what was read, so
    // no unstored edit survives a read.
    const RoomLinksRead links = ReadRoomLinks(folder_);
    links_ = links.links;
    storedLinks_ = links_;
    shares_.reset();
    if (links.refused)
        told += (told.empty() ? "" : "\r") + links.message;
    roomsRefusal_ = told;
    return told;
}

// Computed on first use after any reset. Without a building the map is empty.
const std::map<BodyKey, BodyLoad> &SheetDocument::shares() {
    if (!shares_)
        shares_ =
            building_ ? BodyLoadsFromRooms(*building_, roomLoads_, links_) : std::map<BodyKey, BodyLoad>{};
    return *shares_;
}

// Only rows of the current sheet whose link resolves to a known room take a share; others keep
// their typed load. Loads and room temperatures compare exactly as floats. Any change clears
// `calculated`; results and figures are cleared only if present, leaving the sheet's load shown to
// two decimals.
bool SheetDocument::applyRoomShares() {
    if (!building_)
        return false;
    const std::map<BodyKey, BodyLoad> &linked = shares();
    bool changed = false;
    for (int r = 1; r <= kBodyRows; ++r) {
        const auto it = linked.find(BodyKey{currentSheet_, r});
        if (it == linked.end())
            continue;
        BodyRow &row = sheet_.rows[static_cast<size_t>(r - 1)];
        if (row.load != it->second.load || row.roomTemp != it->second.roomTemp) {
            row.load = it->second.load;
            row.roomTemp = it->second.roomTemp;
            changed = true;
        }
    }
    if (changed && sheet_.hasResults()) {
        sheet_.clearResults();
        sheet_.figures.clear();
        sheet_.figures.load = ShownFigure(SheetLoad(sheet_), 2);
    }
    if (changed)
        sheet_.calculated = false;
    return changed;
}

// An empty `room` removes the row's link. The study is marked changed even when the link was
// already the same, and the link is written only at the next store.
void SheetDocument::setRoomOfRow(int row, const std::optional<RoomRef> &room, std::optional<double> share) {
    if (row < 1 || row > kBodyRows)
        return;
    const BodyKey key{currentSheet_, row};
    if (room)
        links_.bodies[key] = RoomLink{*room, share};
    else
        links_.bodies.erase(key);
    shares_.reset();
    applyRoomShares();
    markStudyChanged();
    emit rowsChanged();
    emit figuresChanged();
}

std::string SheetDocument::roomsCheckText() const {
    if (!building_)
        return {};
    std::map<BodyKey, float> stored;
    // Stored loads are gathered only for bodies linked in `links_`. Without a loops file the map
    // stays empty, so every linked body is checked against no stored load.
    if (FileExistsLen(folder_ / kLoopsFile).exists)
        for (const LoopRecord &l : ReadStoredLoops(folder_))
            if (links_.of(l.SheetNo, l.Row))
                stored[BodyKey{l.SheetNo, l.Row}] = l.Load;
    return RoomsCheckText(CheckRooms(*building_, roomLoads_, links_, stored), seps_);
}

// `readBuilding` is called rather than `readRooms` so `links_` keeps the screen's unstored links.
// The cache is forgotten only when `FollowRooms` succeeded. The rows are refreshed and signalled
// only when a share changed.
std::string SheetDocument::followRooms(const Building &before) {
    // the links of the sheet on screen not stored yet are kept
    std::string told = readBuilding();
    if (!building_)
        return told;
    try {
        const RoomsFollowed followed = FollowRooms(folder_, before, *building_);
        cache_.forget();
        if (!followed.message.empty())
            told += (told.empty() ? "" : "\r") + followed.message;
    } catch (const std::exception &e) {
        told += (told.empty() ? "" : "\r") + std::string(e.what());
    }
    if (applyRoomShares()) {
        emit rowsChanged();
        emit figuresChanged();
    }
    return told;
}

} // namespace tervan
