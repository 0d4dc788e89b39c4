/*
 * Writes a building out as a workbook and reads one back. The export builds the building's sheets,
 * adds a loads sheet with loads worked out afresh by RoomLoads, and hands them all to
 * ReplaceWithWorkbook. The import reads the workbook first and then the building from it, and
 * turns a failure at either step into one Greek message with no building.
 */
#include "heatload/roomsexchange.h"

#include "heatload/roomsworkbook.h"
#include "platform/workbook.h"

namespace tervan {

std::vector<Workbook> RoomsExchangeSheets(const Building &building, const BuildingLoad &loads,
                                          PowerUnits units) {
    std::vector<Workbook> sheets = RoomsWorkbook(building);
    // The loads sheet is appended after the sheets that hold the building itself.
    sheets.push_back(RoomsLoadsSheet(building, loads, units));
    return sheets;
}

std::string RoomsWorkbookNotWritten(const std::filesystem::path &path, const std::string &error) {
    return "Το βιβλίο «" + path.filename().string() + "» δεν γράφτηκε: " + error;
}

std::string ExportRoomsWorkbook(const std::filesystem::path &path, const Building &building,
                                PowerUnits units) {
    std::string error;
    // An empty result means the book was written; otherwise the error the writer filled in is
    // wrapped for the user.
    if (ReplaceWithWorkbook(path, RoomsExchangeSheets(building, RoomLoads(building), units), &error))
        return {};
    return RoomsWorkbookNotWritten(path, error);
}

RoomsWorkbookRead ImportRoomsWorkbook(const std::filesystem::path &path, const Separators &seps) {
    RoomsWorkbookRead out;
    const WorkbookRead read = ReadWorkbook(path);
    if (read.status != WorkbookReadStatus::Read) {
        out.message = WorkbookReadText(read.status, path.filename().string());
        return out;
    }
    RoomsImport import = ReadRoomsWorkbook(read.book, seps);
    if (import.failed()) {
        out.message = "Το κτίριο δεν διαβάστηκε από το βιβλίο «" + path.filename().string() + "»:";
        // Each refusal the reader gave becomes its own line under the heading, and `out.building`
        // stays empty.
        for (const std::string &r : import.refusals)
            out.message += "\n" + r;
        return out;
    }
    out.building = std::move(import.building);
    return out;
}

} // namespace tervan
