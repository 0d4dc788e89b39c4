// The heat-pump file (".hpm", "HEATPUMP.TMP") as any bytes: what is taken
// writes back to a text that reads the same, the open of a set takes it
// exactly when it reads, and the file reads as its text does (a refusal
// says so, naming the file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "boilerroom/heatpumpinputs.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<HeatPumpInputs> read = ParseHeatPumpInputs(bytes);
    if (HeatPumpSideFileAccepted(bytes) != read.has_value())
        std::abort();
    if (read) {
        HeatPumpInputsFault(*read);
        const std::string written = HeatPumpInputsBytes(*read);
        const std::optional<HeatPumpInputs> again = ParseHeatPumpInputs(written);
        if (!again || *again != *read || HeatPumpInputsBytes(*again) != written)
            std::abort();
    }
    const auto file = fuzz::Folder() / "study.hpm";
    fuzz::Put(file, data, size);
    const HeatPumpInputsRead fromFile = ReadHeatPumpInputsFile(file);
    if (fromFile.inputs != read || fromFile.refused == read.has_value() ||
        (fromFile.refused && (fromFile.message.find("study.hpm") == std::string::npos || fromFile.tooLarge)))
        std::abort();
    return 0;
}
