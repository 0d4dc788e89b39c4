// The document of the levels windows: the level records of the study (the
// model, read once from the level file and kept in step with it by every
// change made here: the one home of the level count), the level being
// edited, the number of stored sheets, the study's level state, the program
// folder and the locale's separators.  The levels, distribution
// and fittings windows read the model and change it only through the
// methods below; each change writes the level files at once and returns
// what it came to, and the window shows it.  No method shows anything.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/leveledits.h"
#include "levels/levelshandover.h"
#include "levels/levelsstate.h"
#include "levels/leveltotals.h"
#include "levels/networkbuild.h"
#include "levels/networkstage.h"

namespace tervan {

// What a change of the level files came to.  A change that failed left the
// files (and the model) as they were; `error` tells why.
struct LevelsEdit {
    bool done = true;
    bool listTooLong = false; // a give refused: the level's list would pass 200 characters
    std::string error;        // the file failure when not done

    bool failed() const { return !done && !listTooLong; }
    explicit operator bool() const { return done; }
};

class LevelsDocument : public QObject {
    Q_OBJECT
public:
    LevelsDocument(LevelsState &state, NetworkStage &network, std::filesystem::path folder, Separators seps,
                   QObject *parent = nullptr);

    LevelsState &state() { return st_; }
    const LevelsState &state() const { return st_; }
    // The network stage's flags (read by the node-name rules, cleared by
    // the end command).
    NetworkStage &network() { return network_; }
    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }

    // --- the model -----------------------------------------------------------
    // Reads the level file (an empty one is deleted: no levels) and the
    // stored sheets.  A file that cannot be read leaves no levels.
    LevelsEdit load();
    // The level records in file order (never-written ones as cleared records).
    const std::vector<FloorRecord> &levels() const { return levels_; }
    std::int16_t levelCount() const { return static_cast<std::int16_t>(levels_.size()); }
    // Level n as stored; empty beyond the last level.
    std::optional<FloorRecord> level(int n) const;
    // Level n, or a cleared record when it is not stored or was never written.
    FloorRecord levelOrCleared(int n) const;
    // The number of stored sheets (the loops to place).
    std::int16_t sheetCount() const { return sheets_; }
    // Each level's totals over the stored sheets it lists now, and the
    // building's; none when the stored sheets could not be read.
    LevelTotals totals() const;
    // How many sheets lie on no level.
    int unplacedSheets() const;
    // Whether a level holds no loop (a never-written one included).
    bool anyLevelWithoutLoops() const;

    // The level being edited (its number = its record in the level file;
    // 0 before any) and its record as stored, cleared when not stored or
    // never written.
    std::int16_t currentLevel() const { return current_; }
    void setCurrentLevel(std::int16_t level) { current_ = level; }
    FloorRecord currentRecord() const { return levelOrCleared(current_); }
    // Whether the current level's section data were entered: its section
    // name holds a start node.
    bool currentLevelEntered() const;

    // What the network takes of the levels when the levels window ended.
    LevelsHandover handover() const;

    // --- the distribution ------------------------------------------------------
    // Gives loops to a level (refused, nothing written, when its list would
    // pass 200 characters).
    LevelsEdit giveLoops(std::int16_t level, const std::vector<std::int16_t> &loops);
    // The level keeps only `kept`.
    LevelsEdit keepLoops(std::int16_t level, const std::vector<std::int16_t> &kept);
    // Every level's list emptied; lengths and fittings stay.
    LevelsEdit resetDistribution();
    // The levels beyond `levels` cut off; their loops go to `freed`.
    LevelsEdit cutLevels(std::int16_t levels, std::vector<std::int16_t> &freed);
    // The level file deleted and the levels forgotten (levelsDeleted follows).
    LevelsEdit deleteEverything();
    // Each level's totals over its loops stored.
    LevelsEdit acceptDistribution();

    // --- the levels window -------------------------------------------------------
    // Stores the current level with its supply length and the sums of
    // `loops`; the study subject becomes the sheet store's.
    LevelsEdit saveLevel(float length, std::string_view loops);
    // The boiler stands elsewhere: the work files of an intermediate
    // position go when it moved.
    LevelsEdit setBoilerLevel(std::int16_t level);
    // The pump sits on the supply pipe (kPumpOnSupply) or on the return
    // (kPumpOnReturn).
    void setPumpSide(const std::string &side);
    // The end of the entry: the boiler position and pump side taken, the
    // single-level network written or the tee counts of several levels fixed.
    LevelsEdit endEntry(std::int16_t boilerLevel, const std::string &pumpSide);
    // The level file and the network work files deleted, the levels forgotten.
    LevelsEdit clearLevels();
    // The network's load step once the entry ended: with more than one level
    // the network files are built from the levels held here (one level has
    // its files from the end command); the subject becomes the sheet store's.
    NetworkBuildResult buildNetwork();

    // --- the fittings window ------------------------------------------------------
    // Stores the current level's section name, length and fittings.
    LevelsEdit saveFittings(const FittingsEntry &entry);

    // The study changed (the fittings or the same-as choice).
    void markStudyChanged() { emit studyChanged(); }

signals:
    // Every level was deleted: the windows show no levels.
    void levelsDeleted();
    // The study changed: the program marks it unsaved.
    void studyChanged();

private:
    // Runs a change of the level files; the model follows what was written.
    template <class Change>
    LevelsEdit change(Change &&edit);
    // The levels become `next` in the file (one commit) and in the model.
    void commit(std::vector<FloorRecord> next);
    std::vector<FloorRecord> withLevel(std::int16_t n, const FloorRecord &rec) const;

    LevelsState &st_;
    NetworkStage &network_;
    std::filesystem::path folder_;
    Separators seps_;
    std::vector<FloorRecord> levels_;
    std::int16_t sheets_ = 0;
    std::optional<StudySheets> study_; // the stored sheets as load() read them
    std::int16_t current_ = 0;
};

} // namespace tervan
