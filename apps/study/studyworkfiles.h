// The work files of the open study, composed from each stage's own list in
// the order they are deleted: the sheets' and the levels' own files, the
// catalogue's sizing copy, then what is derived again (the sheets' scratch
// file, the levels' scratch file, the network files the levels build and
// the network's own).
#pragma once

#include "sheets/studyfiles.h"

namespace tervan {

const StudyWorkFiles &ComposedStudyWorkFiles();

} // namespace tervan
