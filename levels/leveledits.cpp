/*
 * Builds the level records each edit of the levels windows comes to, as value transforms: every
 * With... function takes records by copy, sets lists, numbering, sums, tees or fittings, and
 * returns the result without touching a file. Loop lists go through AnalyzeAndShortSheets, so a
 * given or kept list is stored sorted. CommitLevels is the one step that reaches the disk: it
 * compares the next records with the current ones byte by byte and gathers only the differing
 * writes, a cut or a removal into one FileCommit, which it commits after any interrupted change is
 * recovered.
 */
#include "levels/leveledits.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "foundation/text.h"
#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "platform/recordcommit.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// Reads the trimmed piece's leading digits and stops at the first other character: "12a" gives 12,
// "x5" and "" give 0. The check runs after each digit, so "40000" gives 0 once the value passes
// 32767, instead of wrapping in the int16_t cast.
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

// Record n of the file carries n as its record, level and section number.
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
        // On the last piece `comma` is npos, and npos minus start still exceeds what is left, so
        // substr takes the rest of the text. Example: " 3, 1,x" yields 3, 1 and 0.
        numbers.push_back(LeadingNumber(std::string_view(t).substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // std::sort keeps equal numbers, so a loop listed twice stays twice: 3,1,3 becomes 1,3,3.
    std::sort(numbers.begin(), numbers.end());
    return JoinCommaList(numbers);
}

std::optional<FloorRecord> WithLoopsGiven(FloorRecord rec, std::int16_t level,
                                          const std::vector<std::int16_t> &loops, const std::string &title) {
    std::string list = JoinCommaList(loops);
    // The new loops are appended to the existing list and the whole is sorted again: "5,9" given 7
    // becomes 5,7,9.
    if (!IsEmptyText(rec.LoopList))
        list = TrimmedText(rec.LoopList) + "," + list;
    list = AnalyzeAndShortSheets(list);
    // The width is checked on the merged, sorted text, so a give is refused as a whole and `rec`
    // is never returned half-changed.
    if (list.size() > kLoopListWidth)
        return std::nullopt;
    rec.LoopList = list;
    Numbered(rec, level);
    rec.Subject = title;
    return rec;
}

FloorRecord WithLoopsKept(FloorRecord rec, std::int16_t level, const std::vector<std::int16_t> &kept,
                          const std::string &title) {
    // `kept` replaces the list outright; unlike a give, no width check is made here.
    rec.LoopList = AnalyzeAndShortSheets(JoinCommaList(kept));
    Numbered(rec, level);
    rec.Subject = title;
    return rec;
}

std::vector<FloorRecord> WithDistributionReset(std::vector<FloorRecord> levels) {
    for (FloorRecord &rec : levels)
        rec.LoopList.clear();
    return levels;
}

std::vector<FloorRecord> WithLevelsCut(std::vector<FloorRecord> levels, std::int16_t count,
                                       std::vector<std::int16_t> &freed) {
    // A count of 0 or below keeps no level, so every level's loops are freed and the vector comes
    // back empty.
    const size_t kept = static_cast<size_t>(std::max<std::int16_t>(count, 0));
    // Example: four levels and count 2 append level 3's loops, then level 4's, each in its list
    // order.
    for (size_t i = kept; i < levels.size(); ++i)
        if (!IsEmptyText(levels[i].LoopList))
            for (std::int16_t s : ParseCommaList(TrimmedText(levels[i].LoopList)))
                freed.push_back(s);
    if (levels.size() > kept)
        levels.resize(kept);
    return levels;
}

std::vector<FloorRecord> WithDistributionAccepted(std::vector<FloorRecord> levels, const StudySheets &study,
                                                  const std::string &title) {
    for (FloorRecord &rec : levels) {
        // Sums are taken for every level, an empty list included, so each record's totals follow
        // its list.
        const SheetSums s = SumSheetsData(study, TrimmedText(rec.LoopList));
        rec.LevelLoad = s.load;
        rec.LevelOutput = s.output;
        rec.MaxLoopDrop = s.maxDrop;
        rec.MaxDropSheet = s.maxSheet;
        rec.Flow = s.flow;
        rec.Subject = title;
    }
    return levels;
}

std::vector<FloorRecord> WithRiserTees(std::vector<FloorRecord> levels) {
    const size_t top = levels.size();
    for (size_t i = 0; i < top; ++i) {
        levels[i].TeesBranch = 0;
        // Every level but the top gets one through tee: three levels give 1, 1, 0; a single level
        // gets 0.
        levels[i].TeesThrough = static_cast<std::int16_t>(i + 1 < top ? 1 : 0);
        levels[i].TeesJunction = 0;
    }
    return levels;
}

void CommitLevels(const fs::path &folder, const std::vector<FloorRecord> &now,
                  const std::vector<FloorRecord> &next) {
    // a level skipped on the way stays never written: zero bytes
    const std::string neverWritten = FloorRecord::FromRecord(Record(FloorRecord::kLength)).ToRecord().bytes();
    FileCommit change(folder);
    // With no level left the file is removed, but only when it held records; an empty `now` adds
    // nothing to the commit.
    if (next.empty()) {
        if (!now.empty())
            change.remove(kFloorsFile);
    } else {
        for (size_t i = 0; i < next.size(); ++i) {
            std::string bytes = next[i].ToRecord().bytes();
            // A record whose bytes match what the file holds adds no write.
            if (i < now.size() && bytes == now[i].ToRecord().bytes())
                continue;
            // A new record that only carries the round-tripped zero image is written as raw zero
            // bytes, so it reads back as never written.
            if (i >= now.size() && bytes == neverWritten)
                bytes.assign(FloorRecord::kLength, '\0');
            change.write(kFloorsFile, i * FloorRecord::kLength, std::move(bytes));
        }
        if (next.size() < now.size())
            change.cut(kFloorsFile, next.size() * FloorRecord::kLength);
    }
    // With nothing to change, neither the recovery nor a commit runs.
    if (change.empty())
        return;
    // an interrupted change is finished first: its marker is not overwritten
    RecoverCommit(folder, {}, ProgramFolderRecordLength);
    change.commit();
}

FloorRecord WithLevelSums(FloorRecord rec, std::int16_t level, float length, std::string_view loops,
                          const StudySheets &study, const std::string &title) {
    Numbered(rec, level);
    rec.Length = length;
    // The sums come from `loops`, which is not stored: LoopList keeps whatever `rec` held.
    const SheetSums s = SumSheetsData(study, TrimmedText(loops));
    rec.LevelLoad = s.load;
    rec.Flow = s.flow;
    rec.LevelOutput = s.output;
    rec.MaxLoopDrop = s.maxDrop;
    rec.MaxDropSheet = s.maxSheet;
    rec.Subject = title;
    return rec;
}

int CountUnplacedSheets(const std::vector<FloorRecord> &levels, int sheets) {
    // Numbers outside 1 .. sheets are ignored and a sheet listed twice counts once. Example: 5
    // sheets and lists "1,3" and "3,9" mark 1 and 3, leaving 3 unplaced; 0 or fewer sheets give 0.
    std::vector<bool> placed(static_cast<size_t>(std::max(sheets, 0)), false);
    for (const FloorRecord &rec : levels)
        for (std::int16_t s : ParseCommaList(TrimmedText(rec.LoopList)))
            if (s >= 1 && s <= sheets)
                placed[static_cast<size_t>(s - 1)] = true;
    return static_cast<int>(std::count(placed.begin(), placed.end(), false));
}

FloorRecord WithFittings(FloorRecord rec, std::int16_t level, const FittingsEntry &e) {
    // Only the record and level numbers are set; the section number keeps what `rec` holds.
    rec.RecNo = rec.LevelNo = level;
    rec.SectionName = SectionNameOf(e.startNode, e.endNode);
    rec.Length = e.length;
    rec.Elbows = e.elbows;
    rec.Bends90 = e.bends90;
    // The eight counts map to the entry's array by position, from valves to check valves.
    std::int16_t *counts[] = {&rec.Valves,       &rec.StraightRegValves, &rec.AngleRegValves,
                              &rec.TeesBranch,   &rec.TeesThrough,       &rec.TeesCounterflow,
                              &rec.TeesJunction, &rec.CheckValves};
    for (size_t i = 0; i < 8; ++i)
        *counts[i] = e.counts[i];
    rec.OtherDrop = e.otherDrop;
    rec.OtherEqLength = e.otherEqLength;
    return rec;
}

std::string ShortestFloatText(float value, const Separators &seps) {
    char buf[64];
    // Fixed format without a precision yields the shortest digits that read back as the same
    // float; 64 characters hold even the largest float written out in full.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string t(buf, res.ptr);
    if (t == "-0")
        t = "0";
    // Example: 2.5f gives "2.5", and "2,5" when the decimal separator is a comma.
    for (char &c : t)
        if (c == '.')
            c = seps.decimal;
    return t;
}

} // namespace tervan
