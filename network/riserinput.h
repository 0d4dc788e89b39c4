// The riser diagram's input from the network window's document: the final
// section file it calculates on (for one heated level before a
// calculation, the sections as the window read them), the levels'
// hand-over, the loops' loads from the study's sheets and, once the
// results are shown, the calculation's index circuit.
#pragma once

#include "network/riserdiagram.h"

namespace tervan {

class NetworkDocument;

// Throws RecordFileError when the section file cannot be read.
RiserInput RiserInputOf(const NetworkDocument &doc);

} // namespace tervan
