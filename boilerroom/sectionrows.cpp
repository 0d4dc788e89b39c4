#include "boilerroom/sectionrows.h"

#include <cmath>

#include "boilerroom/equipment.h"
#include "levels/floorrecord.h"
#include "levels/levelfiles.h"
#include "network/networkrecords.h"
#include "platform/recordfile.h"

namespace tervan {

namespace {
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{220, 220, 220};
constexpr Rgb kPaleYellow{255, 255, 220};
constexpr Rgb kPaleCyan{220, 255, 255};
constexpr Rgb kPaleGreen{220, 255, 220};
} // namespace

const std::array<SectionColumn, kSectionColumns> &SectionColumns() {
    static const std::array<SectionColumn, kSectionColumns> columns = {{
        {5, {"α/α", "ΤΜΗ-", "ΜΑ-", "ΤΟΣ"}, true, kGrey},
        {5, {"ΑΡΧ.", "ΚΟΜ-", "ΒΟΣ"}, false, kWhite},
        {2, {"/"}, false, kWhite},
        {5, {"ΤΕΛ.", "ΚΟΜ-", "ΒΟΣ"}, false, kWhite},
        {5, {"ΜΗ-", "ΚΟΣ", "[m]"}, true, kPaleYellow},
        {10, {"ΦΟΡΤΙΟ", "ΤΜΗΜΑΤΟΣ", "ΣΩΛΗΝΟΣ", "[Kcal/h]"}, true, kWhite},
        {6, {"ΕΙΚΟ-", "ΝΙΚΟ", "ΣΩΜΑ", "ΘΕΡΜ.", "ΕΠΙ-", "ΠΕΔΟΥ"}, false, kWhite},
        {8, {"ΠΑΡΟΧΗ", "ΝΕΡΟΥ", "[Lit/h]"}, true, kWhite},
        {8, {"ΤΑΧΥ-", "ΤΗΤΑ", "ΝΕΡΟΥ", "[m/sec]"}, true, kPaleCyan},
        {13, {"ΟΝΟΜΑΣΤΙΚΗ", "ΔΙΑΜΕΤΡΟΣ", "ΣΩΛΗΝΟΣ"}, false, kWhite},
        {8, {"ΠΤΩΣΗ ΠΙΕΣΗΣ", "[mm w.g.]"}, true, kPaleGreen},
        // half a character wider than the layout's 9, for «ΔΙΑΘΕΣΙΜΗ» in Arial's widths
        {9.5, {"ΔΙΑΘΕΣΙΜΗ", "ΠΙΕΣΗ", "ΣΤΟΝ", "ΤΕΛΙΚΟ", "ΚΟΜΒΟ", "[mm w.g.]"}, true, kPaleGreen},
    }};
    return columns;
}

SectionFileSet BoilerSectionSet(std::int16_t levelCount, std::int16_t boilerLevel) {
    return ChooseNetworkSet(false, boilerLevel, levelCount);
}

namespace {

std::vector<Spread2Row> EmptyRows(std::int32_t n) {
    std::vector<Spread2Row> rows(static_cast<size_t>(std::max<std::int32_t>(n, kSectionRowsLaidOut)));
    rows[0][1] = "ANT";
    return rows;
}

// A record whose shown numbers are numbers within what a network can hold.
bool Plausible(const FloorRecord &s) {
    constexpr float kLimit = 1e9f;
    for (float v : {s.Length, s.LevelLoad, s.Flow, s.Velocity, s.PressureDrop, s.EndNodePressure})
        if (!std::isfinite(v) || std::fabs(v) > kLimit)
            return false;
    return true;
}

// The rows of the set's final section file; empty for a damaged file.
std::optional<std::vector<Spread2Row>> RowsOf(const std::vector<FloorRecord> &sections,
                                              const Separators &seps) {
    std::vector<Spread2Row> rows = EmptyRows(static_cast<std::int32_t>(sections.size()));
    auto figure = [&](float v) { return ShowFixedFigure(v, 2, seps); };
    for (size_t i = 0; i < sections.size(); ++i) {
        const FloorRecord &s = sections[i];
        if (!Plausible(s))
            return std::nullopt;
        Spread2Row &row = rows[i];
        row[0] = std::to_string(s.SectionNo);
        row[1] = StartNode(s.SectionName);
        row[2] = "/";
        row[3] = EndNode(s.SectionName);
        row[4] = figure(s.Length);
        if (s.LevelBody == 1) {
            row[5] = figure(s.LevelLoad);
            row[6] = "ΝΑΙ";
        } else if (s.LevelBody == 0) {
            row[5].clear();
            row[6].clear();
        }
        if (s.ResultMark == -1.0f) {
            row[7] = figure(s.Flow);
            row[8] = figure(s.Velocity);
            std::string size = s.NominalDiameter;
            std::erase(size, '\0');
            row[9] = size;
            row[10] = figure(s.PressureDrop);
            row[11] = figure(s.EndNodePressure);
        }
    }
    return rows;
}

} // namespace

SectionTable ReadSectionTable(const std::filesystem::path &folder, std::int16_t levelCount,
                              std::int16_t boilerLevel, const Separators &seps) {
    std::optional<std::vector<FloorRecord>> sections;
    try {
        sections = ReadFinalSections(folder, BoilerSectionSet(levelCount, boilerLevel));
    } catch (const RecordFileError &) {
    }
    return SectionTableOf(sections, levelCount, boilerLevel, seps);
}

SectionTable SectionTableOf(const std::optional<std::vector<FloorRecord>> &sections, std::int16_t levelCount,
                            std::int16_t boilerLevel, const Separators &seps) {
    SectionTable table;
    if (sections)
        if (auto rows = RowsOf(*sections, seps)) {
            table.rows = std::move(*rows);
            return table;
        }
    table.rows = EmptyRows(0);
    table.unreadable = FinalSectionFile(BoilerSectionSet(levelCount, boilerLevel));
    return table;
}

} // namespace tervan
