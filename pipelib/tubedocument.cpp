/*
 * Holds the editing state over one folder's pipe-system files: the listing, the file being edited,
 * the current entry number, the entry last shown with its display texts, and the bytes that undo
 * an insertion. fileInUse picks the new system's file while one is being entered, otherwise the
 * selected file, and every count and read goes to that file. A new system gets its file only on
 * its first store, and endNewSystem drops that file when nothing was stored. The undo bytes exist
 * only right after insert; other changes discard them.
 */
#include "pipelib/tubedocument.h"

#include "foundation/text.h"

namespace fs = std::filesystem;

namespace tervan {

TubeDocument::TubeDocument(fs::path folder, TubeVariant variant, Separators seps, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), variant_(variant), seps_(seps) {
    refresh();
}

void TubeDocument::refresh() {
    systems_ = ListPipeSystems(folder_);
}

// Compares against the listing as last refreshed, skipping damaged files and exceptFile.
bool TubeDocument::titleTaken(const std::string &title, const std::string &exceptFile) const {
    const std::string t = TrimBlanks(title);
    for (const PipeSystemFile &f : systems_)
        if (!f.damaged() && f.fileName != exceptFile && f.title == t)
            return true;
    return false;
}

fs::path TubeDocument::fileInUse() const {
    const std::string &name = newSystem_ ? newFile_ : currentFile_;
    return name.empty() ? fs::path() : folder_ / name;
}

// With no file in use the count is 0, as it is for a missing or damaged file.
std::int32_t TubeDocument::entryCount() const {
    const fs::path p = fileInUse();
    if (p.empty())
        return 0;
    return PipeEntryCount(p).value_or(0);
}

void TubeDocument::readShown(const TubeRecord &r) {
    entry_ = r;
    shown_ = ShownTexts(r, variant_, seps_);
}

// A file whose entry 1 cannot be read is refused, and the state stays unchanged.
bool TubeDocument::select(const std::string &fileName) {
    const auto first = ReadPipeEntry(folder_ / fileName, 1);
    if (!first)
        return false;
    undo_.reset();
    currentFile_ = fileName;
    currentTitle_ = TrimBlanks(first->Titlos);
    currentEntry_ = 1;
    readShown(*first);
    return true;
}

bool TubeDocument::read(std::int32_t n) {
    const fs::path p = fileInUse();
    if (p.empty())
        return false;
    const auto r = ReadPipeEntry(p, n);
    if (!r)
        return false;
    currentEntry_ = static_cast<std::int16_t>(n);
    readShown(*r);
    return true;
}

void TubeDocument::beginNewEntry() {
    // Points one past the last entry, so the next storeTyped appends.
    currentEntry_ = static_cast<std::int16_t>(entryCount() + 1);
}

std::optional<TubeRecord> TubeDocument::entryBefore() const {
    const fs::path p = fileInUse();
    if (p.empty() || currentEntry_ <= 1)
        return std::nullopt;
    return ReadPipeEntry(p, currentEntry_ - 1);
}

void TubeDocument::storeChanges(const TakenEntry &taken, bool roughnessToAll, bool specGravToAll) {
    TubeRecord r = taken.entry;
    r.RecordNumber = currentEntry_;
    std::vector<float TubeRecord::*> toAll;
    for (TubeField f : taken.changed) {
        if (f == TubeField::Roughness && roughnessToAll)
            toAll.push_back(&TubeRecord::Roughness);
        if (f == TubeField::SpecGrav && specGravToAll)
            toAll.push_back(&TubeRecord::SpecGrav);
    }
    StorePipeEntry(fileInUse(), currentEntry_, r, toAll);
    // Re-reading refreshes entry_ and the shown texts with what the file now holds.
    read(currentEntry_);
}

void TubeDocument::storeTyped(TubeRecord entry, const std::string &material) {
    // A new system's file is created on its first store, so abandoning the system before any store
    // leaves no file.
    if (newSystem_ && newFile_.empty()) {
        newFile_ = CreatePipeFile(folder_);
        if (newFile_.empty())
            throw RecordFileError("no free pipe-system number is left");
    }
    const fs::path p = fileInUse();
    const std::int32_t count = entryCount();
    // An out-of-range position, such as the -1 set by beginNewSystem, becomes an append: with 4
    // entries it becomes entry 5.
    if (currentEntry_ < 1 || currentEntry_ > count + 1)
        currentEntry_ = static_cast<std::int16_t>(count + 1);
    entry.Titlos = currentTitle_;
    entry.Material = TrimBlanks(material);
    entry.RecordNumber = currentEntry_;
    // the whole file carries one title: a title changed while the system is
    // entered is written into every stored entry with this store
    if (count > 0) {
        const auto first = ReadPipeEntry(p, 1);
        if (first && TrimBlanks(first->Titlos) != currentTitle_)
            WritePipeTitle(p, currentTitle_);
    }
    WritePipeEntry(p, currentEntry_, entry);
    undo_.reset();
    readShown(entry);
}

void TubeDocument::beginNewSystem() {
    newSystem_ = true;
    append_ = false;
    undo_.reset();
    newFile_.clear();
    currentTitle_.clear();
    currentEntry_ = -1;
}

void TubeDocument::setNewTitle(const std::string &title) {
    currentTitle_ = TrimBlanks(title);
}

void TubeDocument::commitNewTitle() {
    if (!newSystem_ || newFile_.empty() || currentTitle_.empty())
        return;
    const fs::path p = fileInUse();
    const auto first = ReadPipeEntry(p, 1);
    if (first && TrimBlanks(first->Titlos) != currentTitle_)
        WritePipeTitle(p, currentTitle_);
}

std::string TubeDocument::endNewSystem() {
    newSystem_ = false;
    undo_.reset();
    const std::string made = newFile_;
    newFile_.clear();
    refresh();
    // A system with stored entries is kept and returned; otherwise the first undamaged system in
    // listing order is returned, or "" when there is none.
    if (!made.empty() && PipeEntryCount(folder_ / made).value_or(0) > 0)
        return made;
    // nothing stored: the file was never made (or is ours and empty)
    if (!made.empty()) {
        std::error_code ec;
        // The file is removed only if its size could be read and is still zero bytes.
        if (fs::file_size(folder_ / made, ec) == 0 && !ec)
            fs::remove(folder_ / made, ec);
        refresh();
    }
    for (const PipeSystemFile &f : systems_)
        if (!f.damaged())
            return f.fileName;
    return {};
}

void TubeDocument::beginAppend() {
    append_ = true;
    undo_.reset();
    beginNewEntry();
}

void TubeDocument::endAppend() {
    append_ = false;
}

bool TubeDocument::insert() {
    const fs::path p = fileInUse();
    if (p.empty() || currentEntry_ < 1 || currentEntry_ > entryCount())
        return false;
    // The blank is a copy of the entry last shown, given the current title; after the insertion,
    // position k holds it.
    TubeRecord blank = entry_;
    blank.Titlos = currentTitle_;
    const std::string before = InsertPipeEntry(p, currentEntry_, blank);
    undo_ = before;
    return true;
}

void TubeDocument::undoInsert() {
    if (!undo_)
        return;
    RestorePipeFile(fileInUse(), *undo_);
    undo_.reset();
    // If the position no longer exists after the restore, the last entry is shown.
    if (!read(currentEntry_))
        read(entryCount());
}

TubeDocument::DeleteResult TubeDocument::deleteCurrent() {
    const fs::path p = fileInUse();
    const std::int32_t count = entryCount();
    if (p.empty() || currentEntry_ < 1 || currentEntry_ > count)
        return DeleteResult::Nothing;
    // The only entry is never deleted, since a file with no entries would be empty and listed as
    // damaged.
    if (count <= 1)
        return DeleteResult::LastEntry;
    undo_.reset();
    const std::int32_t left = DeletePipeEntry(p, currentEntry_);
    // The view stays at the same position, or moves to the new last entry when the last one was
    // deleted: deleting 5 of 5 shows 4.
    read(currentEntry_ <= left ? currentEntry_ : left);
    return DeleteResult::Deleted;
}

} // namespace tervan
