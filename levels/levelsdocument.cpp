/*
 * Keeps the level records in memory in step with the level file. Each public change builds its
 * next records with the leveledits functions and passes them to commit, which writes them through
 * CommitLevels and only then replaces levels_; change() runs such a step and turns a thrown
 * std::exception into a failed LevelsEdit. load must run first: it fills the records, the sheet
 * count and the study snapshot totals() uses. current_ is set by giveLoops, keepLoops and
 * setCurrentLevel, and saveLevel and saveFittings store to it.
 */
#include "levels/levelsdocument.h"

#include <algorithm>
#include <exception>

#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"

namespace tervan {

LevelsDocument::LevelsDocument(LevelsState &state, NetworkStage &network, std::filesystem::path folder,
                               Separators seps, QObject *parent)
    : QObject(parent), st_(state), network_(network), folder_(std::move(folder)), seps_(seps) {}

template <class Change>
LevelsEdit LevelsDocument::change(Change &&edit) {
    LevelsEdit result;
    try {
        edit();
    } catch (const std::exception &e) {
        // listTooLong stays false, so failed() reports true for any caught error.
        result.done = false;
        result.error = e.what();
    }
    return result;
}

void LevelsDocument::commit(std::vector<FloorRecord> next) {
    for (FloorRecord &rec : next)
        rec = FloorRecord::FromRecord(rec.ToRecord()); // as the file will hold it
    try {
        // Any other exception leaves levels_ as it was, since the assignment below is skipped.
        CommitLevels(folder_, levels_, next);
    } catch (const CommitUnfinished &) {
        // past its commit point the change counts as made: the recovery of
        // the next change finishes it, and the model already shows it
        levels_ = std::move(next);
        throw;
    }
    levels_ = std::move(next);
}

// The levels with record n replaced by `rec`; the levels skipped on the way
// never written.
std::vector<FloorRecord> LevelsDocument::withLevel(std::int16_t n, const FloorRecord &rec) const {
    std::vector<FloorRecord> next = levels_;
    // A level below 1 leaves the records as they are, so the commit that follows writes nothing.
    if (n < 1)
        return next;
    if (static_cast<size_t>(n) > next.size())
        next.resize(static_cast<size_t>(n), FloorRecord::FromRecord(Record(FloorRecord::kLength)));
    next[static_cast<size_t>(n - 1)] = rec;
    return next;
}

LevelsEdit LevelsDocument::load() {
    // Everything is cleared first, so a failed read leaves no levels and no sheets.
    levels_.clear();
    sheets_ = 0;
    study_.reset();
    const LevelsEdit result = change([&] {
        TidyLevelFile(folder_);
        levels_ = ReadLevels(folder_);
    });
    // A missing sheet store only sets the count to 0; the result reports the level file alone.
    try {
        study_ = StudySheets::Read(folder_);
        sheets_ = study_->SheetCount();
    } catch (const std::exception &) {
        sheets_ = 0; // no sheet store: no loops to place
    }
    return result;
}

std::optional<FloorRecord> LevelsDocument::level(int n) const {
    if (n < 1 || static_cast<size_t>(n) > levels_.size())
        return std::nullopt;
    return levels_[static_cast<size_t>(n - 1)];
}

FloorRecord LevelsDocument::levelOrCleared(int n) const {
    const std::optional<FloorRecord> rec = level(n);
    // RecNo 0 marks a never-written record, which is returned as a default record.
    if (!rec || rec->RecNo == 0)
        return FloorRecord{};
    return *rec;
}

LevelTotals LevelsDocument::totals() const {
    // unreadable sheets: no totals rather than wrong ones
    return study_ ? TotalsPerLevel(levels_, *study_) : LevelTotals{};
}

bool LevelsDocument::currentLevelEntered() const {
    const std::string &name = currentRecord().SectionName;
    // The name must be non-empty, must not start with a NUL byte and must yield a start node.
    return !name.empty() && name.front() != '\0' && !StartNode(name).empty();
}

int LevelsDocument::unplacedSheets() const {
    return CountUnplacedSheets(levels_, sheets_);
}

bool LevelsDocument::anyLevelWithoutLoops() const {
    return std::any_of(levels_.begin(), levels_.end(),
                       [](const FloorRecord &r) { return IsEmptyText(r.LoopList); });
}

LevelsHandover LevelsDocument::handover() const {
    return st_.HandOver(levelCount());
}

LevelsEdit LevelsDocument::giveLoops(std::int16_t level, const std::vector<std::int16_t> &loops) {
    const std::optional<FloorRecord> rec =
        WithLoopsGiven(levelOrCleared(level), level, loops, st_.StudyTitle);
    // A refused give returns before current_ changes and before anything is written.
    if (!rec) {
        LevelsEdit refused;
        refused.done = false;
        refused.listTooLong = true;
        return refused;
    }
    current_ = level;
    return change([&] { commit(withLevel(level, *rec)); });
}

LevelsEdit LevelsDocument::keepLoops(std::int16_t level, const std::vector<std::int16_t> &kept) {
    current_ = level;
    const FloorRecord rec = WithLoopsKept(levelOrCleared(level), level, kept, st_.StudyTitle);
    return change([&] { commit(withLevel(level, rec)); });
}

LevelsEdit LevelsDocument::resetDistribution() {
    return change([&] { commit(WithDistributionReset(levels_)); });
}

LevelsEdit LevelsDocument::cutLevels(std::int16_t levels, std::vector<std::int16_t> &freed) {
    std::vector<std::int16_t> cutOff;
    // `freed` is filled only when the commit succeeds; on failure it keeps what the caller passed.
    const LevelsEdit result = change([&] { commit(WithLevelsCut(levels_, levels, cutOff)); });
    if (result)
        freed = std::move(cutOff);
    return result;
}

LevelsEdit LevelsDocument::deleteEverything() {
    LevelsEdit result = change([&] {
        // the level file goes whatever the model holds (a file the load
        // could not read included)
        FileCommit drop(folder_);
        drop.remove(kFloorsFile);
        RecoverCommit(folder_, {}, ProgramFolderRecordLength);
        drop.commit();
        levels_.clear();
        st_.ClearSingleLevel();
    });
    if (result)
        emit levelsDeleted();
    return result;
}

LevelsEdit LevelsDocument::acceptDistribution() {
    return change([&] {
        // The sheets are read again from the folder, not taken from load()'s snapshot; the title
        // is kept only once the commit succeeded.
        const StudySheets study = StudySheets::Read(folder_);
        const std::string title = SubjectOf(study.sheets, st_.StudyTitle);
        commit(WithDistributionAccepted(levels_, study, title));
        st_.StudyTitle = title;
    });
}

LevelsEdit LevelsDocument::saveLevel(float length, std::string_view loops) {
    // The level is taken from current_ now, so whichever level was set last gets the length and
    // sums.
    const std::int16_t level = current_;
    return change([&] {
        const StudySheets study = StudySheets::Read(folder_);
        const std::string title = SubjectOf(study.sheets, st_.StudyTitle);
        const FloorRecord rec = WithLevelSums(levelOrCleared(level), level, length, loops, study, title);
        commit(withLevel(level, rec));
        st_.StudyTitle = title;
    });
}

LevelsEdit LevelsDocument::setBoilerLevel(std::int16_t level) {
    const std::int16_t before = st_.BoilerLevel;
    // The new position is stored before the deletion and restored if it fails; the same level
    // returns done without deleting.
    st_.BoilerLevel = level;
    if (level == before)
        return {};
    // the boiler moves only when the plan of its old position is gone
    const LevelsEdit result = change([&] { KillFloorWorkFiles(folder_); });
    if (result.failed())
        st_.BoilerLevel = before;
    return result;
}

void LevelsDocument::setPumpSide(const std::string &side) {
    st_.PumpSide = side;
}

LevelsEdit LevelsDocument::endEntry(std::int16_t boilerLevel, const std::string &pumpSide) {
    const LevelsEdit result = change([&] {
        // Zero levels only clear the single-level flag and the network's calculated mark.
        if (levels_.size() == 1) {
            const SingleLevelBuild built = WriteSingleLevelNetwork(folder_, levels_.front(), st_.StudyTitle);
            st_.StudyTitle = built.subject;
            st_.SingleLevelNetwork = true;
            st_.SingleLevel = built.totals;
        } else {
            st_.SingleLevelNetwork = false;
            if (levels_.size() > 1)
                commit(WithRiserTees(levels_));
        }
        network_.ClearNetworkCalculated();
    });
    // Boiler position and pump side are taken only when the whole end step succeeded.
    if (result) {
        st_.BoilerLevel = boilerLevel;
        st_.PumpSide = pumpSide;
    }
    return result;
}

LevelsEdit LevelsDocument::clearLevels() {
    return change([&] {
        // The model is emptied before the deletions, so it stays empty even when one of them
        // fails.
        levels_.clear();
        DiscardLevelsAndNetwork(folder_, network_.NetworkWorkFiles());
    });
}

NetworkBuildResult LevelsDocument::buildNetwork() {
    // One level or none builds nothing here and returns a default result.
    if (levels_.size() <= 1)
        return {};
    NetworkBuildResult built = BuildNetworkFiles(folder_, levels_, st_.BoilerLevel, st_.StudyTitle);
    if (built.subject)
        st_.StudyTitle = *built.subject;
    return built;
}

LevelsEdit LevelsDocument::saveFittings(const FittingsEntry &entry) {
    const std::int16_t level = current_;
    const FloorRecord rec = WithFittings(levelOrCleared(level), level, entry);
    return change([&] { commit(withLevel(level, rec)); });
}

} // namespace tervan
