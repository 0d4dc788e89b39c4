// The pipe library on screen: the systems of the program folder, the system
// and entry being edited, the editor's modes and its one level of undo of an
// insertion.  The editor windows (FrmTube, FrmTbM) show it and hand it the
// user's entries; it alone reads and writes the pipe-system files.
//
// Rows of the system list are bound to file names: a row always edits its
// own file.  File operations throw RecordFileError (or a filesystem error)
// when a file cannot be written; the file is then left as it was.
#pragma once

#include <QObject>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "pipelib/pipefiles.h"
#include "pipelib/tubeentry.h"

namespace tervan {

class TubeDocument : public QObject {
    Q_OBJECT
public:
    TubeDocument(std::filesystem::path folder, TubeVariant variant, Separators seps,
                 QObject *parent = nullptr);

    const std::filesystem::path &folder() const { return folder_; }
    TubeVariant variant() const { return variant_; }
    const Separators &seps() const { return seps_; }

    // --- the systems -------------------------------------------------------
    // Lists the folder again (damaged files included, by name).
    void refresh();
    const std::vector<PipeSystemFile> &systems() const { return systems_; }
    // Whether a sound system other than `exceptFile` carries the title.
    bool titleTaken(const std::string &title, const std::string &exceptFile) const;

    // --- the system and entry being edited ---------------------------------
    const std::string &currentFile() const { return currentFile_; }
    const std::string &currentTitle() const { return currentTitle_; }
    // The file the entries go to: the new system's (once its first entry is
    // stored) or the selected system's; empty when none.
    std::filesystem::path fileInUse() const;
    // Entries of the file in use, from its length now.
    std::int32_t entryCount() const;
    std::int16_t currentEntry() const { return currentEntry_; }
    // The entry shown and the texts its boxes showed.
    const TubeRecord &entry() const { return entry_; }
    const TubeTexts &shown() const { return shown_; }

    // Selects a sound system by file name and reads its entry 1.
    bool select(const std::string &fileName);
    // Reads entry n of the file in use; false when there is none.
    bool read(std::int32_t n);
    // Makes entry n (count + 1 for a new one) the current one without
    // reading (a new entry).
    void beginNewEntry();

    // Stores the changes of the entry shown: the entry is written at its
    // place; a changed roughness or specific weight goes into every entry
    // when the matching "to all" flag is set.  The entry is read back.
    void storeChanges(const TakenEntry &taken, bool roughnessToAll, bool specGravToAll);

    // Stores the entry being typed at the current place (new system, append
    // mode, an insertion): the new system's file is created on its first
    // entry (the first free number, exclusively), and a title changed since
    // the entries before is written into every entry.
    void storeTyped(TubeRecord entry, const std::string &material);

    // The entry before the current one (to refuse a repeated nominal size).
    std::optional<TubeRecord> entryBefore() const;

    // --- modes --------------------------------------------------------------
    bool newSystemMode() const { return newSystem_; }
    bool appendMode() const { return append_; }
    // Starts a new system: nothing is written until its first entry.
    void beginNewSystem();
    void setNewTitle(const std::string &title);
    // Writes the title into every stored entry of the new system when it
    // differs from theirs (a title changed after the last stored entry).
    void commitNewTitle();
    // Ends the new system; returns the file name of the system to show
    // (the new one, or the first listed when nothing was stored).
    std::string endNewSystem();
    const std::string &newFile() const { return newFile_; }

    void beginAppend();
    void endAppend();

    // --- insertion and deletion -----------------------------------------------
    // A new empty entry at the current place; it can be undone until the
    // next move.  False when nothing is selected.
    bool insert();
    bool insertionPending() const { return undo_.has_value(); }
    // Puts the file back as it was before the insertion.
    void undoInsert();
    // The insertion stays.
    void keepInsert() { undo_.reset(); }

    enum class DeleteResult { Deleted, LastEntry, Nothing };
    // Deletes the current entry and renumbers; the last entry of a system is
    // never deleted.  The entry now at the place (or the new last) is read.
    DeleteResult deleteCurrent();

private:
    void readShown(const TubeRecord &r);

    std::filesystem::path folder_;
    TubeVariant variant_;
    Separators seps_;
    std::vector<PipeSystemFile> systems_;

    std::string currentFile_;
    std::string currentTitle_;
    std::string newFile_;
    std::int16_t currentEntry_ = 0;
    TubeRecord entry_;
    TubeTexts shown_;
    bool newSystem_ = false;
    bool append_ = false;
    std::optional<std::string> undo_;
};

} // namespace tervan
