// The main window's numbered messages on screen.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class QWidget;

namespace tervan {

// Beeps twice and shows numbered message `code` over `parent`; true when a
// question is answered Yes (false for a message that asks nothing).
bool ShowUnarMessage(QWidget *parent, std::int16_t code);

// Tells that the study's work files could not be read or written.
void TellFileError(QWidget *parent, const std::exception &e);
void TellFileError(QWidget *parent, const std::string &what);

} // namespace tervan
