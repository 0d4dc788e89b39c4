// The study's network choices (".nch", "NETCHOICES.TMP") as any bytes, as a
// text and as the file: a refusal takes nothing and says why, what is taken
// is names the file keeps and writes back to a text that reads the same,
// and the file reads as its text does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "network/networkchoices.h"
#include "platform/sidetext.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const NetworkChoicesRead read = ParseNetworkChoices(bytes);
    if (read.refused && (!read.choices.empty() || read.message.empty()))
        std::abort();
    if (!read.refused) {
        const NetworkChoices &c = read.choices;
        if ((!c.valveSeries.empty() && !SideNameAccepted(c.valveSeries)) ||
            (!c.pump.empty() && (!SideNameAccepted(c.pump) || !SideNameAccepted(c.pumpSpeed))))
            std::abort();
        if (!c.empty()) {
            const NetworkChoicesRead again = ParseNetworkChoices(NetworkChoicesBytes(c));
            if (again.refused || again.choices != c)
                std::abort();
        }
    }
    const auto file = fuzz::Folder() / "choices.nch";
    fuzz::Put(file, data, size);
    const NetworkChoicesRead fromFile = ReadNetworkChoicesFile(file);
    if (fromFile.refused != read.refused || fromFile.choices != read.choices ||
        fromFile.laterVersion != read.laterVersion)
        std::abort();
    return 0;
}
