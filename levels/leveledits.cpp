#include "levels/leveledits.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "levels/networkbuild.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

std::string Join(const std::vector<std::int16_t> &numbers) {
    std::string out;
    for (std::int16_t n : numbers) {
        if (!out.empty())
            out += ',';
        out += std::to_string(n);
    }
    return out;
}

std::int16_t LeadingNumber(std::string_view piece) {
    const std::string t = TrimmedText(piece);
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > 32767)
            return 0;
    }
    return static_cast<std::int16_t>(v);
}

void Numbered(FloorRecord &rec, std::int16_t level) {
    rec.RecNo = rec.LevelNo = rec.SectionNo = level;
}

} // namespace

std::string AnalyzeAndShortSheets(std::string_view list) {
    const std::string t = TrimmedText(list);
    if (t.empty())
        return {};
    std::vector<std::int16_t> numbers;
    size_t start = 0;
    while (true) {
        const size_t comma = t.find(',', start);
        numbers.push_back(LeadingNumber(std::string_view(t).substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    return Join(numbers);
}

FloorRecord LevelOrCleared(const fs::path &folder, std::int16_t n) {
    const std::optional<FloorRecord> rec = ReadLevel(folder, n);
    if (!rec || rec->RecNo == 0)
        return FloorRecord{};
    return *rec;
}

std::optional<FloorRecord> WithLoopsGiven(FloorRecord rec, std::int16_t level,
                                          const std::vector<std::int16_t> &loops, const std::string &title) {
    std::string list = Join(loops);
    if (!IsEmptyText(rec.LoopList))
        list = TrimmedText(rec.LoopList) + "," + list;
    list = AnalyzeAndShortSheets(list);
    if (list.size() > kLoopListWidth)
        return std::nullopt;
    rec.LoopList = list;
    Numbered(rec, level);
    rec.Subject = title;
    return rec;
}

FloorRecord WithLoopsKept(FloorRecord rec, std::int16_t level, const std::vector<std::int16_t> &kept,
                          const std::string &title) {
    rec.LoopList = AnalyzeAndShortSheets(Join(kept));
    Numbered(rec, level);
    rec.Subject = title;
    return rec;
}

GiveResult GiveLoops(const fs::path &folder, LevelsState &state, std::int16_t level,
                     const std::vector<std::int16_t> &loops) {
    state.CurrentLevel = level;
    const std::optional<FloorRecord> rec =
        WithLoopsGiven(LevelOrCleared(folder, level), level, loops, state.StudyTitle);
    if (!rec)
        return GiveResult::ListTooLong;
    WriteLevel(folder, level, *rec);
    state.LevelCount = LevelFileCount(folder);
    return GiveResult::Ok;
}

void KeepLoops(const fs::path &folder, LevelsState &state, std::int16_t level,
               const std::vector<std::int16_t> &kept) {
    state.CurrentLevel = level;
    WriteLevel(folder, level, WithLoopsKept(LevelOrCleared(folder, level), level, kept, state.StudyTitle));
    state.LevelCount = LevelFileCount(folder);
}

void ResetDistribution(const fs::path &folder, LevelsState &state) {
    RewriteLevels(folder, [](std::int32_t, FloorRecord &rec) {
        rec.LoopList.clear();
        return true;
    });
    state.LevelCount = LevelFileCount(folder);
}

void DeleteEverything(const fs::path &folder, LevelsState &state) {
    RemoveIfPresent(folder / kFloorsFile);
    state.LevelCount = 0;
    state.LevelDataExist = false;
    ResetFloorVariables(state);
    state.ClearSingleLevel();
}

std::vector<std::int16_t> CutLevels(const fs::path &folder, LevelsState &state, std::int16_t levels) {
    std::vector<std::int16_t> freed;
    if (LevelFileCount(folder) <= levels)
        return freed;
    if (levels <= 0) {
        for (const FloorRecord &rec : ReadLevels(folder))
            if (!IsEmptyText(rec.LoopList))
                for (std::int16_t s : ParseCommaList(TrimmedText(rec.LoopList)))
                    freed.push_back(s);
        RemoveIfPresent(folder / kFloorsFile);
    } else {
        RewriteLevels(folder, [&](std::int32_t n, FloorRecord &rec) {
            if (n <= levels)
                return true;
            if (!IsEmptyText(rec.LoopList))
                for (std::int16_t s : ParseCommaList(TrimmedText(rec.LoopList)))
                    freed.push_back(s);
            return false;
        });
    }
    state.LevelCount = LevelFileCount(folder);
    return freed;
}

bool AnyLevelWithoutLoops(const fs::path &folder, LevelsState &state) {
    const std::vector<FloorRecord> levels = ReadLevels(folder);
    state.LevelCount = static_cast<std::int16_t>(levels.size());
    return std::any_of(levels.begin(), levels.end(),
                       [](const FloorRecord &r) { return IsEmptyText(r.LoopList); });
}

void AcceptDistribution(const fs::path &folder, LevelsState &state) {
    const StudySheets study = StudySheets::Read(folder);
    RewriteLevels(folder, [&](std::int32_t, FloorRecord &rec) {
        const SheetSums s = SumSheetsData(study, TrimmedText(rec.LoopList), state.StudyTitle);
        rec.LevelLoad = s.load;
        rec.LevelOutput = s.output;
        rec.MaxLoopDrop = s.maxDrop;
        rec.MaxDropSheet = s.maxSheet;
        rec.Flow = s.flow;
        rec.Subject = state.StudyTitle;
        return true;
    });
    state.LevelCount = LevelFileCount(folder);
}

FloorRecord WithLevelSums(FloorRecord rec, std::int16_t level, float length, std::string_view loops,
                          const StudySheets &study, std::string &title) {
    Numbered(rec, level);
    rec.Length = length;
    const SheetSums s = SumSheetsData(study, TrimmedText(loops), title);
    rec.LevelLoad = s.load;
    rec.Flow = s.flow;
    rec.LevelOutput = s.output;
    rec.MaxLoopDrop = s.maxDrop;
    rec.MaxDropSheet = s.maxSheet;
    rec.Subject = title;
    return rec;
}

void SaveLevel(const fs::path &folder, LevelsState &state, float length, std::string_view loops) {
    const std::int16_t level = state.CurrentLevel;
    const FloorRecord rec = WithLevelSums(LevelOrCleared(folder, level), level, length, loops,
                                          StudySheets::Read(folder), state.StudyTitle);
    WriteLevel(folder, level, rec);
    state.FloorRec = rec;
    state.LevelCount = LevelFileCount(folder);
}

int CountUnplacedSheets(const std::vector<FloorRecord> &levels, int sheets) {
    std::vector<bool> placed(static_cast<size_t>(std::max(sheets, 0)), false);
    for (const FloorRecord &rec : levels)
        for (std::int16_t s : ParseCommaList(TrimmedText(rec.LoopList)))
            if (s >= 1 && s <= sheets)
                placed[static_cast<size_t>(s - 1)] = true;
    return static_cast<int>(std::count(placed.begin(), placed.end(), false));
}

void EndLevelEntry(const fs::path &folder, LevelsState &state, NetworkStage &network) {
    state.LevelCount = LevelFileCount(folder);
    if (state.LevelCount == 1) {
        WriteSingleLevelNetwork(folder, state);
    } else {
        state.SingleLevelNetwork = false;
        const std::int16_t top = state.LevelCount;
        if (top > 1)
            RewriteLevels(folder, [top](std::int32_t n, FloorRecord &rec) {
                rec.TeesBranch = 0;
                rec.TeesThrough = static_cast<std::int16_t>(n < top ? 1 : 0);
                rec.TeesJunction = 0;
                return true;
            });
    }
    network.ClearNetworkCalculated();
}

void ClearLevels(const fs::path &folder, LevelsState &state, const NetworkStage &network) {
    DiscardLevelsAndNetwork(folder, state, network.NetworkWorkFiles());
}

FloorRecord WithFittings(FloorRecord rec, std::int16_t level, const FittingsEntry &e) {
    rec.RecNo = rec.LevelNo = level;
    rec.SectionName = SectionNameOf(e.startNode, e.endNode);
    rec.Length = e.length;
    rec.Elbows = e.elbows;
    rec.Bends90 = e.bends90;
    std::int16_t *counts[] = {&rec.Valves,       &rec.StraightRegValves, &rec.AngleRegValves,
                              &rec.TeesBranch,   &rec.TeesThrough,       &rec.TeesCounterflow,
                              &rec.TeesJunction, &rec.CheckValves};
    for (size_t i = 0; i < 8; ++i)
        *counts[i] = e.counts[i];
    rec.OtherDrop = e.otherDrop;
    rec.OtherEqLength = e.otherEqLength;
    return rec;
}

FloorRecord SaveAccessoriesFloorData(const fs::path &folder, LevelsState &state, const FittingsEntry &e) {
    const std::int16_t level = state.CurrentLevel;
    const std::optional<FloorRecord> stored = ReadLevel(folder, level);
    const FloorRecord rec = WithFittings(stored && stored->RecNo != 0 ? *stored : FloorRecord{}, level, e);
    WriteLevel(folder, level, rec);
    state.FloorRec = rec;
    state.LevelCount = LevelFileCount(folder);
    return rec;
}

std::string ShortestFloatText(float value, const Separators &seps) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string t(buf, res.ptr);
    if (t == "-0")
        t = "0";
    for (char &c : t)
        if (c == '.')
            c = seps.decimal;
    return t;
}

} // namespace tervan
