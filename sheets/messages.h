// The main window's numbered messages: fixed Greek texts by code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tervan {

struct NumberedMessage {
    std::string title;
    std::string text;      // every line ended by "\r"
    bool stopIcon = true;  // critical stop; else information
    bool question = false; // Yes/No with No as the default; else OK
};

// The question before the study's sizing method changes (every sheet's
// results go), and the refusal of a bypass share outside 0,10 - 1,00.
NumberedMessage SizingMethodQuestion();
NumberedMessage BypassShareRangeMessage();

// A body load of the stored loop rows that is not a load: the file
// `file` ("LOOPS.TMP") is damaged at row `row` of sheet `sheet`; with
// `stagesStopped` the levels and the network are not gone on to.
NumberedMessage DamagedLoadMessage(const std::string &file, int sheet, int row, bool stagesStopped);

// The message of a code from -14 to -1; empty for any other code.
std::optional<NumberedMessage> UnarMessageText(std::int16_t code);

// The question before a sheet is deleted (message -11); when the study has
// building levels it also says that they will be discarded.
NumberedMessage SheetDeletionQuestion(bool levelsExist);

} // namespace tervan
