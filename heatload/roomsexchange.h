// The commands the rooms' window gives the user over its building: the
// workbook written out and read back (heatload/roomsworkbook.h), and the
// rooms' pages (heatload/roompages.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "heatload/building.h"
#include "heatload/roomloads.h"
#include "platform/workbook.h"

namespace tervan {

// Writes `building` to the workbook `path`, whole or not at all (an earlier
// file stays as it was): its three sheets and, after them, its loads in W
// and in the unit `units` shows the rooms in.  What the user is told
// (Greek), empty when written.
std::string ExportRoomsWorkbook(const std::filesystem::path &path, const Building &building,
                                PowerUnits units = PowerUnits::KcalPerHour);

// The sheets ExportRoomsWorkbook writes, of `building` and its `loads`.
std::vector<Workbook> RoomsExchangeSheets(const Building &building, const BuildingLoad &loads,
                                          PowerUnits units);

// What the user is told when the workbook `path` was not written (Greek),
// `error` saying why.
std::string RoomsWorkbookNotWritten(const std::filesystem::path &path, const std::string &error);

// Reads the building of the workbook `path`.  None, and why (Greek: the
// file, or one line a refused cell), when it is refused: nothing of it is
// then taken.
struct RoomsWorkbookRead {
    std::optional<Building> building;
    std::string message;
};
RoomsWorkbookRead ImportRoomsWorkbook(const std::filesystem::path &path, const Separators &seps);

} // namespace tervan
