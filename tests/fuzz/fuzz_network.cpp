// The network's section files as the levels stage leaves them, as any
// bytes: the end-feed and intermediate-feed final section files, the stored
// sheets and the error list.  The window's table is read, the calculation
// runs on every feed (one level, the boiler at an end, the boiler between)
// and its record files are read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "levels/levelfiles.h"
#include "network/networkcalc.h"
#include "network/networkrecords.h"
#include "network/networktable.h"
#include "sheets/sheetrecords.h"
#include "tests/fuzz/fuzzfolder.h"
#include "tests/network/networkbuilder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

template <class R>
void ReadBack(const fs::path &path) {
    if (!fs::exists(path))
        return;
    RecordFile file(path, R::kLength, RecordFile::Access::ReadOnly);
    Record r(R::kLength);
    for (std::int32_t i = 1, n = file.count(); i <= n; ++i) {
        file.read(i, r);
        (void)R::FromRecord(r);
    }
}

void Calculate(const fs::path &folder, std::int16_t levels, std::int16_t boiler, bool single,
               const NetworkTable &table) {
    NetworkCalcInput in;
    in.folder = folder;
    in.settings.meanWaterTemp = 80;
    in.settings.meanVelocity = 1;
    in.settings.pipeLibraryNumber = 1;
    in.settings.pipeMaterial = "STEEL";
    in.settings.studyTitle = "Μελέτη";
    in.settings.pumpSide = "Go";
    in.settings.levelCount = levels;
    in.settings.loopsFlowLh = static_cast<float>(table.loopsFlow);
    in.boilerLevel = boiler;
    in.singleLevel = single;
    if (single)
        in.sections = table.levelSections;
    const NetworkCalcOutcome out = CalculateNetwork(in);
    (void)out;
    ReadBack<DataResRecord>(folder / kDataResFile);
    ReadBack<DataResRecord>(folder / kBodiesFile);
    ReadBack<StatistRecord>(folder / kStatistFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path folder = fuzz::Folder() / "network";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz::Pieces pieces{data, size};
    for (const char *name : {kEdgeFinalFile, kInterFinalFile, kSheetsFile, kErrorsFile}) {
        const std::uint8_t *piece = nullptr;
        std::size_t length = 0;
        if (!pieces.next(piece, length))
            break;
        fuzz::Put(folder / name, piece, length);
    }
    test::WriteRecordFile(folder / "0001.fvt", test::SteelLibrary());
    try {
        const NetworkTable single = ReadNetworkTable(folder, true, SectionFileSet::EndFeed);
        const NetworkTable table = ReadNetworkTable(folder, false, SectionFileSet::IntermediateFeed);
        Calculate(folder, 3, 2, false, table);  // the boiler between: the intermediate-feed file
        Calculate(folder, 3, -1, false, table); // the boiler below: the end-feed file
        Calculate(folder, 1, -1, true, single); // one heated level
    } catch (const RecordFileError &) {
    } catch (const fs::filesystem_error &) {
    }
    return 0;
}
