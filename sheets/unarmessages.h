// The main window's numbered messages on screen.
#pragma once

#include <cstdint>

class QWidget;

namespace tervan {

// Beeps twice and shows numbered message `code` over `parent`; true when a
// question is answered Yes (false for a message that asks nothing).
bool ShowUnarMessage(QWidget *parent, std::int16_t code);

} // namespace tervan
