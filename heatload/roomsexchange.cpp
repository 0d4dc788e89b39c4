#include "heatload/roomsexchange.h"

#include "heatload/roomsworkbook.h"
#include "platform/workbook.h"

namespace tervan {

std::string ExportRoomsWorkbook(const std::filesystem::path &path, const Building &building,
                                PowerUnits units) {
    std::vector<Workbook> sheets = RoomsWorkbook(building);
    sheets.push_back(RoomsLoadsSheet(building, RoomLoads(building), units));
    std::string error;
    if (ReplaceWithWorkbook(path, sheets, &error))
        return {};
    return "Το βιβλίο «" + path.filename().string() + "» δεν γράφτηκε: " + error;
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
        for (const std::string &r : import.refusals)
            out.message += "\n" + r;
        return out;
    }
    out.building = std::move(import.building);
    return out;
}

} // namespace tervan
