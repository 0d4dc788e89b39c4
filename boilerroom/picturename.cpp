#include "boilerroom/picturename.h"

#include "foundation/files.h"
#include "sheets/studyfiles.h"

namespace tervan {

std::optional<std::string> ProperImageName(std::int16_t levelCount, std::int16_t boilerLevel,
                                           const std::string &pumpSide) {
    if (levelCount < 1 || levelCount > 6)
        return std::nullopt;
    std::string position;
    if (boilerLevel == -1)
        position = "Under1";
    else if (boilerLevel >= 1 && boilerLevel <= levelCount)
        position = std::to_string(boilerLevel);
    else if (boilerLevel > levelCount)
        position = std::to_string(levelCount) + "Over";
    else
        return std::nullopt;
    std::string side;
    if (pumpSide == "Go")
        side = "G";
    else if (pumpSide == "Return")
        side = "R";
    else
        return std::nullopt;
    return "Unar" + std::to_string(levelCount) + "_" + position + side;
}

std::optional<std::filesystem::path> ProperImagePath(const std::filesystem::path &folder,
                                                     std::int16_t levelCount, std::int16_t boilerLevel,
                                                     const std::string &pumpSide) {
    const auto name = ProperImageName(levelCount, boilerLevel, pumpSide);
    if (!name)
        return std::nullopt;
    for (const char *ext : {".jpg", ".unr"}) {
        const std::filesystem::path p = folder / kPicturesFolderName / (*name + ext);
        if (FileExists(p))
            return p;
    }
    return std::nullopt;
}

std::vector<std::string> AllImageNames() {
    std::vector<std::string> names;
    for (std::int16_t f = 1; f <= 6; ++f)
        for (std::int16_t pos = -1; pos <= f + 1; ++pos)
            for (const char *side : {"Go", "Return"})
                if (auto n = ProperImageName(f, pos, side))
                    names.push_back(*n);
    return names;
}

} // namespace tervan
