// The one reader of the calculation's pipe statistics, "STATIST.TMP": one
// record per pipe of the library the network was sized with, in library
// order, with the metres, the water and the fittings of the sections sized
// to it.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "network/networkrecords.h"

namespace tervan {

// The statistics of the program folder `folder`: none when the file is
// missing (no network was calculated); a partial last record is left out,
// nothing is created.  Throws RecordFileError when the file cannot be read.
std::optional<std::vector<StatistRecord>> ReadStatistics(const std::filesystem::path &folder);

} // namespace tervan
