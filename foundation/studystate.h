// The program-wide state of the open study, in one place.
//
// Every window of the main program works on one StudyState; the new-study
// reset (InitializeVariables) clears it in one call.  Values that are not
// part of the study (the separators, the sheet on screen) survive the reset.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numbers.h"

namespace tervan {

struct StudyState {
    // result channels of helpers and numbered messages
    std::int16_t ReturnCode = 0;
    std::string Answer;            // "YES", "NO" or empty

    // number texts (taken when a window that edits numbers loads)
    Separators seps = kGreekSeparators;

    // the sheets
    std::int16_t CurrentSheet = 0;
    std::int16_t SheetCount = 0;
    bool SheetCalculated = false;
    bool StudyChanged = false;
    std::string StudyTitle;
    std::int16_t SomaCategory = 0;
    bool InputColumnsUnlocked = false;
    float LoopPipeArea = 0.0f;
    std::string CurrentStudyFile;
    std::int32_t RecordCount = 0;

    // the levels (what the sheets need of them)
    std::int16_t LevelCount = 0;
    std::int16_t CurrentLevel = 0;
    bool LevelDataExist = false;

    // the network
    std::int16_t SectionCount = 0;
    bool NetworkCalculated = false;

    double parse(std::string_view text) { return ParseNumber(text, seps, &ReturnCode); }

    // Resets the study to its empty values (a new study).
    void InitializeVariables() {
        StudyChanged = false;
        CurrentStudyFile.clear();
        SomaCategory = 0;
        InputColumnsUnlocked = false;
        LoopPipeArea = 0.0f;
        SheetCalculated = false;
        SheetCount = 0;
        StudyTitle.clear();
        LevelCount = 0;
        CurrentLevel = 0;
        LevelDataExist = false;
        SectionCount = 0;
        NetworkCalculated = false;
    }
};

} // namespace tervan
