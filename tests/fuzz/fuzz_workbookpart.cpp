// One part of a workbook as any bytes, inside an otherwise sound package:
// the first byte chooses the part (the package relationships, the workbook,
// its relationships, the shared strings or the sheet), the rest is its
// content.  The package is stored (not deflated), so the XML reader and
// the walkers see the bytes as they are.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/categoryworkbook.h"
#include "pipelib/pipeworkbook.h"
#include "platform/workbook.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

namespace {

void Le(std::string &out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A zip of stored parts.
std::string Zip(const std::vector<std::pair<std::string, std::string>> &parts) {
    std::string out, dir;
    for (const auto &[name, body] : parts) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size())));
        const auto at = static_cast<std::uint32_t>(out.size());
        const auto size = static_cast<std::uint32_t>(body.size());
        out += "PK\x03\x04";
        Le(out, 20, 2), Le(out, 0, 2), Le(out, 0, 2), Le(out, 0, 4), Le(out, crc, 4);
        Le(out, size, 4), Le(out, size, 4), Le(out, static_cast<std::uint32_t>(name.size()), 2),
            Le(out, 0, 2);
        out += name + body;
        dir += "PK\x01\x02";
        Le(dir, 20, 2), Le(dir, 20, 2), Le(dir, 0, 2), Le(dir, 0, 2), Le(dir, 0, 4), Le(dir, crc, 4);
        Le(dir, size, 4), Le(dir, size, 4), Le(dir, static_cast<std::uint32_t>(name.size()), 2);
        Le(dir, 0, 2), Le(dir, 0, 2), Le(dir, 0, 2), Le(dir, 0, 2), Le(dir, 0, 4), Le(dir, at, 4);
        dir += name;
    }
    const auto dirAt = static_cast<std::uint32_t>(out.size());
    out += dir + "PK\x05\x06";
    Le(out, 0, 2), Le(out, 0, 2), Le(out, static_cast<std::uint32_t>(parts.size()), 2);
    Le(out, static_cast<std::uint32_t>(parts.size()), 2), Le(out, static_cast<std::uint32_t>(dir.size()), 4);
    Le(out, dirAt, 4), Le(out, 0, 2);
    return out;
}

const char *const kRels = "<?xml version=\"1.0\"?><Relationships "
                          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                          "2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const char *const kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Sheet2\" sheetId=\"2\" r:id=\"rId2\"/>"
    "</sheets></workbook>";
const char *const kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
const char *const kShared = "<?xml version=\"1.0\"?><sst><si><t>II/905</t></si><si><r><t>Χάλυβας</t></r>"
                            "<rPh><t>x</t></rPh></si></sst>";
const char *const kSheet =
    "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
    "<c r=\"B1\"><v>12.5</v></c><c t=\"inlineStr\"><is><t>κείμενο</t></is></c></row>"
    "<row><c r=\"F2\"><v>1</v></c><c r=\"G2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", kRels},
        {"xl/workbook.xml", kWorkbook},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/sharedStrings.xml", kShared},
        {"xl/worksheets/sheet1.xml", kSheet},
        {"xl/worksheets/sheet2.xml", kSheet},
    };
    parts[data[0] % parts.size()].second.assign(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string zip = Zip(parts);
    const auto file = fuzz::Folder() / "part.xlsx";
    fuzz::Put(file, reinterpret_cast<const std::uint8_t *>(zip.data()), zip.size());
    const WorkbookRead read = ReadWorkbook(file);
    if (read.status == WorkbookReadStatus::Read) {
        ReadCategoryWorkbook(read.book, 1);
        ReadPipeWorkbook(read.book);
    } else if (!read.book.sheets.empty()) {
        __builtin_trap();
    }
    return 0;
}
