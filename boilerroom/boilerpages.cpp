#include "boilerroom/boilerpages.h"

#include <algorithm>

#include "foundation/text.h"
#include "foundation/utf8.h"

namespace tervan {

std::string DesignerLine(const std::string &designerName) {
    return "ΜΕΛΕΤΗΤΗΣ : " + TrimBlanks(designerName);
}

std::vector<std::string> EquipmentPageLines(const std::array<std::string, kEquipmentRows> &captions,
                                            const std::array<std::string, kEquipmentRows> &values,
                                            const std::optional<float> &expansionVolume,
                                            const std::optional<float> &pressureFactor,
                                            const Separators &seps, const std::string &dutyWithValves) {
    std::vector<std::string> lines;
    for (int r = 1; r <= kEquipmentRows; ++r) {
        if (r == 9)
            lines.push_back("...............ΟΓΚΟΣ ΔΙΑΣΤΟΛΗΣ ΝΕΡΟΥ, Lit : " +
                            (expansionVolume ? FormatNumberText(*expansionVolume, seps) : std::string()));
        if (r == 11)
            lines.push_back("...............ΣΥΝΤΕΛΕΣΤΗΣ ΠΙΕΣΗΣ (ΚΑΘΑΡΟΣ ΑΡΙΘΜΟΣ) : " +
                            (pressureFactor ? FormatNumberText(*pressureFactor, seps) : std::string()));
        lines.push_back(captions[static_cast<size_t>(r - 1)] + " : " + values[static_cast<size_t>(r - 1)]);
    }
    if (!dutyWithValves.empty()) {
        lines.push_back(std::string("...............") + kWithoutValvesCaption);
        lines.push_back(std::string("...............") + kWithValvesCaption + ": " + dutyWithValves);
    }
    return lines;
}

namespace {
// Characters, not bytes: a malformed byte counts as one.
int CharCount(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++n) {
        char32_t c;
        if (!utf8::Next(text, i, c))
            ++i;
    }
    return n;
}

std::string Centred(const std::string &text, int width) {
    const int blanks = std::max(0, (width - CharCount(text)) / 2);
    return std::string(static_cast<size_t>(blanks), ' ') + text;
}
} // namespace

std::array<std::string, 4> NetworkHeaderLines(const std::string &designerName,
                                              const std::string &studyTitle) {
    return {Centred("Μελετητής : " + designerName, 168), " ", Centred(TrimBlanks(studyTitle), 160), " "};
}

} // namespace tervan
