// The messages the levels windows share: a change of the level files that
// could not be made, and the warning about loops that lie on no level.
#pragma once

#include <string>

class QWidget;

namespace tervan {

struct LevelsEdit;

// Shows the failure of a change over `parent` when the change failed;
// returns whether it was done.
bool ShowIfFailed(QWidget *parent, const LevelsEdit &edit);

// The warning about `unplaced` loops on no level; true when the user
// insists on leaving.
bool AskLeaveWithUnplacedLoops(QWidget *parent, int unplaced);

} // namespace tervan
