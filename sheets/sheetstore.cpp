#include "sheets/sheetstore.h"

#include <cmath>
#include <cstdlib>

namespace fs = std::filesystem;

namespace tervan {

void StoreSheet(const fs::path &folder, const SheetRecord &sheet,
                const std::array<LoopRecord, 8> &loops) {
    RecordFile sheets(folder / kSheetsFile, SheetRecord::kLength);
    RecordFile loopFile(folder / kLoopsFile, LoopRecord::kLength);
    const std::int32_t n = sheet.SheetNo;
    if (n < 1 || n > sheets.count() + 1 || LoopRecordNo(n, 1) > loopFile.count() + 1)
        throw RecordFileError("sheet " + std::to_string(n) + " lies beyond the stored sheets");
    sheets.write(n, sheet.ToRecord());
    for (int r = 1; r <= 8; ++r)
        loopFile.write(LoopRecordNo(n, r), loops[static_cast<size_t>(r - 1)].ToRecord());
}

std::int32_t StoredSheetCount(const fs::path &folder) {
    std::error_code ec;
    const auto size = fs::file_size(folder / kSheetsFile, ec);
    return ec ? 0 : static_cast<std::int32_t>(size / SheetRecord::kLength);
}

std::optional<SheetRecord> ReadSheet(const fs::path &folder, std::int32_t sheet) {
    std::error_code ec;
    if (!fs::is_regular_file(folder / kSheetsFile, ec))
        return std::nullopt;
    RecordFile f(folder / kSheetsFile, SheetRecord::kLength);
    Record r(SheetRecord::kLength);
    if (!f.read(sheet, r))
        return std::nullopt;
    return SheetRecord::FromRecord(r);
}

namespace {

// Passes every loop record of a sheet, with its record number, to `visit`:
// the scan starts where the sheet's records lie and stops at the first
// record of a later sheet.
template <class Visit>
void ForEachSheetLoop(RecordFile &loops, std::int32_t sheet, Visit visit) {
    const std::int32_t n = loops.count();
    Record r(LoopRecord::kLength);
    for (std::int32_t i = std::max(1, LoopRecordNo(sheet, 1)); i <= n; ++i) {
        loops.read(i, r);
        const LoopRecord l = LoopRecord::FromRecord(r);
        if (l.SheetNo > sheet)
            break;
        if (l.SheetNo == sheet)
            visit(i, l);
    }
}

} // namespace

std::vector<LoopRecord> ReadSheetLoops(const fs::path &folder, std::int32_t sheet) {
    std::vector<LoopRecord> out;
    std::error_code ec;
    if (!fs::is_regular_file(folder / kLoopsFile, ec))
        return out;
    RecordFile f(folder / kLoopsFile, LoopRecord::kLength);
    ForEachSheetLoop(f, sheet, [&](std::int32_t, const LoopRecord &l) { out.push_back(l); });
    return out;
}

double PipeWaterPerMetre(const std::string &pipe) {
    if (pipe == "Φ16x1")
        return 0.15;
    if (pipe == "Φ18x1")
        return 0.20;
    const auto p = FindPipeArea(pipe, kGreekSeparators);
    if (!p)
        return 0.0;
    const double d = p->diameter;
    return 3.14159 / 4.0 * d * d * 1000.0;
}

int BodyUnits(const std::string &designation, float step) {
    const size_t slash = designation.rfind('/');
    if (slash == std::string::npos)
        return 0;
    const std::string tail = TrimBlanks(designation.substr(slash + 1));
    if (tail.empty())
        return 0;
    char *end = nullptr;
    const double size = std::strtod(tail.c_str(), &end);
    if (end == tail.c_str() || size <= 0)
        return 0;
    const double units = step > 0 ? size / step : size;
    return static_cast<int>(std::lround(units));
}

void UpdateWaterContent(const fs::path &folder, const std::vector<fs::path> &categoryFiles) {
    const std::int32_t sheets = StoredSheetCount(folder);
    if (sheets == 0)
        return;
    // category number of record 1 of each file, read once per pass
    std::vector<std::pair<std::int16_t, fs::path>> numbers;
    for (const auto &p : categoryFiles) {
        std::error_code ec;
        if (fs::file_size(p, ec) < SomaTypeRecord::kLength || ec)
            continue;
        RecordFile f(p, SomaTypeRecord::kLength);
        numbers.emplace_back(f.read(1).i16(0), p);
    }

    std::vector<float> sheetWater(static_cast<size_t>(sheets) + 1, 0.0f);
    std::vector<float> typeWater;   // per loop record, in record order
    std::vector<bool> typeFound;
    {
        RecordFile loops(folder / kLoopsFile, LoopRecord::kLength);
        const std::int32_t nLoops = loops.count();
        typeWater.assign(static_cast<size_t>(nLoops) + 1, 0.0f);
        typeFound.assign(static_cast<size_t>(nLoops) + 1, false);
        for (std::int32_t s = 1; s <= sheets; ++s) {
            const auto sheet = ReadSheet(folder, s);
            if (!sheet)
                continue;
            std::vector<SomaTypeRecord> catalogue;
            const auto category = static_cast<std::int16_t>(std::nearbyint(sheet->Category));
            for (const auto &[number, path] : numbers) {
                if (number == category) {
                    catalogue = ReadSomaFile(path);
                    break;
                }
            }
            double water = sheet->LoopLength * PipeWaterPerMetre(TrimBlanks(sheet->Pipe));
            ForEachSheetLoop(loops, s, [&](std::int32_t i, const LoopRecord &l) {
                const std::string typeName = TrimBlanks(l.Type);
                const SomaTypeRecord *type = FindSomaType(catalogue, typeName);
                if (!type || typeName.empty())
                    return;
                typeWater[static_cast<size_t>(i)] = type->UnitWater;
                typeFound[static_cast<size_t>(i)] = true;
                // the figure is per section or step: a body holds it once per unit
                water += static_cast<double>(type->UnitWater) * BodyUnits(TrimBlanks(l.Body), type->Step);
            });
            sheetWater[static_cast<size_t>(s)] = static_cast<float>(water);
        }
    }
    RewriteRecordFile(folder / kSheetsFile, SheetRecord::kLength, "~SHEETS.TMP",
                      [&](std::int32_t n, Record &r) {
                          if (n <= sheets)
                              r.setF32(192, sheetWater[static_cast<size_t>(n)]);
                          return true;
                      });
    RewriteRecordFile(folder / kLoopsFile, LoopRecord::kLength, "~LOOPS.TMP",
                      [&](std::int32_t n, Record &r) {
                          if (static_cast<size_t>(n) < typeFound.size() && typeFound[static_cast<size_t>(n)])
                              r.setF32(278, typeWater[static_cast<size_t>(n)]);
                          return true;
                      });
}

std::int32_t SheetShownAfterDeletion(std::int32_t deleted, std::int32_t countBefore) {
    const std::int32_t shown = deleted == countBefore ? deleted - 1 : deleted;
    return shown < 1 ? 1 : shown;
}

std::int32_t DeleteStoredSheet(const fs::path &folder, std::int32_t sheet) {
    std::int32_t kept = 0;
    kept = RewriteRecordFile(folder / kSheetsFile, SheetRecord::kLength, "~SHEETS.TMP",
                             [&](std::int32_t n, Record &r) {
                                 if (n == sheet)
                                     return false;
                                 if (n > sheet)
                                     r.setI16(0, static_cast<std::int16_t>(n - 1));
                                 return true;
                             });
    RewriteRecordFile(folder / kLoopsFile, LoopRecord::kLength, "~LOOPS.TMP",
                      [&](std::int32_t, Record &r) {
                          const std::int16_t s = r.i16(0);
                          if (s == sheet)
                              return false;
                          if (s > sheet)
                              r.setI16(0, static_cast<std::int16_t>(s - 1));
                          return true;
                      });
    return kept;
}

} // namespace tervan
