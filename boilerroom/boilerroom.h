// The way into the boiler room: the network stage's command opens it over
// its window with what the calculation left.
#pragma once

#include <QWidget>
#include <filesystem>

#include "boilerroom/boilerroomstate.h"
#include "boilerroom/equipment.h"

namespace tervan {

// Shows the boiler-room window modally over `parent`; returns when it
// closes.  `folder` is the program folder with the study's work files.
void ShowBoilerRoom(QWidget *parent, const BoilerRoomInputs &inputs, BoilerRoomState &state,
                    const std::filesystem::path &folder);

} // namespace tervan
