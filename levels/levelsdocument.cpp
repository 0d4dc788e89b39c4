#include "levels/levelsdocument.h"

#include <algorithm>
#include <exception>

#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "platform/recordfile.h"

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
        result.done = false;
        result.error = e.what();
    }
    st_.LevelCount = levelCount();
    return result;
}

void LevelsDocument::reread() {
    levels_ = ReadLevels(folder_);
}

// A record as the file now holds it (texts padded as stored), the records
// skipped on the way never written.
void LevelsDocument::put(std::int16_t n, const FloorRecord &rec) {
    if (n < 1)
        return;
    if (static_cast<size_t>(n) > levels_.size())
        levels_.resize(static_cast<size_t>(n), FloorRecord::FromRecord(Record(FloorRecord::kLength)));
    levels_[static_cast<size_t>(n - 1)] = FloorRecord::FromRecord(rec.ToRecord());
}

LevelsEdit LevelsDocument::load() {
    levels_.clear();
    sheets_ = 0;
    const LevelsEdit result = change([&] {
        TidyLevelFile(folder_);
        reread();
    });
    try {
        sheets_ = StudySheets::Read(folder_).SheetCount();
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
    if (!rec || rec->RecNo == 0)
        return FloorRecord{};
    return *rec;
}

int LevelsDocument::unplacedSheets() const {
    return CountUnplacedSheets(levels_, sheets_);
}

bool LevelsDocument::anyLevelWithoutLoops() const {
    return std::any_of(levels_.begin(), levels_.end(),
                       [](const FloorRecord &r) { return IsEmptyText(r.LoopList); });
}

LevelsEdit LevelsDocument::giveLoops(std::int16_t level, const std::vector<std::int16_t> &loops) {
    const std::optional<FloorRecord> rec =
        WithLoopsGiven(levelOrCleared(level), level, loops, st_.StudyTitle);
    if (!rec) {
        LevelsEdit refused;
        refused.done = false;
        refused.listTooLong = true;
        return refused;
    }
    st_.CurrentLevel = level;
    return change([&] {
        WriteLevel(folder_, level, *rec);
        put(level, *rec);
    });
}

LevelsEdit LevelsDocument::keepLoops(std::int16_t level, const std::vector<std::int16_t> &kept) {
    st_.CurrentLevel = level;
    const FloorRecord rec = WithLoopsKept(levelOrCleared(level), level, kept, st_.StudyTitle);
    return change([&] {
        WriteLevel(folder_, level, rec);
        put(level, rec);
    });
}

LevelsEdit LevelsDocument::resetDistribution() {
    return change([&] {
        ResetDistribution(folder_, st_);
        reread();
    });
}

LevelsEdit LevelsDocument::cutLevels(std::int16_t levels, std::vector<std::int16_t> &freed) {
    return change([&] {
        freed = CutLevels(folder_, st_, levels);
        reread();
    });
}

LevelsEdit LevelsDocument::deleteEverything() {
    LevelsEdit result = change([&] {
        DeleteEverything(folder_, st_);
        levels_.clear();
    });
    if (result)
        emit levelsDeleted();
    return result;
}

LevelsEdit LevelsDocument::acceptDistribution() {
    return change([&] {
        AcceptDistribution(folder_, st_);
        reread();
    });
}

LevelsEdit LevelsDocument::saveLevel(float length, std::string_view loops) {
    const std::int16_t level = st_.CurrentLevel;
    return change([&] {
        const FloorRecord rec = WithLevelSums(levelOrCleared(level), level, length, loops,
                                              StudySheets::Read(folder_), st_.StudyTitle);
        WriteLevel(folder_, level, rec);
        put(level, rec);
        st_.FloorRec = rec;
    });
}

LevelsEdit LevelsDocument::setBoilerLevel(std::int16_t level) {
    const std::int16_t before = st_.BoilerLevel;
    st_.BoilerLevel = level;
    if (level == before)
        return {};
    // the boiler moves only when the plan of its old position is gone
    const LevelsEdit result = change([&] { KillFloorWorkFiles(folder_); });
    if (result.failed())
        st_.BoilerLevel = before;
    return result;
}

LevelsEdit LevelsDocument::endEntry(std::int16_t boilerLevel, const std::string &pumpSide) {
    const LevelsEdit result = change([&] {
        EndLevelEntry(folder_, st_, network_);
        if (levels_.size() > 1)
            reread();
    });
    if (result) {
        st_.BoilerLevel = boilerLevel;
        st_.PumpSide = pumpSide;
    }
    return result;
}

LevelsEdit LevelsDocument::clearLevels() {
    return change([&] {
        levels_.clear();
        ClearLevels(folder_, st_, network_);
    });
}

LevelsEdit LevelsDocument::saveFittings(const FittingsEntry &entry) {
    const std::int16_t level = st_.CurrentLevel;
    const FloorRecord rec = WithFittings(levelOrCleared(level), level, entry);
    return change([&] {
        WriteLevel(folder_, level, rec);
        put(level, rec);
        st_.FloorRec = rec;
    });
}

} // namespace tervan
