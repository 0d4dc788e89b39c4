// The study's sizing file (".szm", "SIZING.TMP") as any bytes: what is taken
// holds shares and exponents a study may have, its text is written the same
// each time and reads back to it, the set's text of it reads too, and the
// file reads as its text does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/categoryexponents.h"
#include "sheets/studysizing.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<StudySizing> read = ParseStudySizing(bytes);
    if (read) {
        for (const auto &[sheet, share] : read->bypass)
            if (sheet < 1 || !BypassShareAccepted(share) || share >= kFullBypassShare)
                std::abort();
        for (const auto &[category, n] : read->sizedWith)
            if (category < 1 || !ExponentAccepted(n))
                std::abort();
        const std::string written = StudySizingBytes(*read);
        if (!read->classic()) {
            const std::optional<StudySizing> again = ParseStudySizing(written);
            if (!again || StudySizingBytes(*again) != written || again->bypass != read->bypass ||
                again->sizedWith != read->sizedWith || again->method != read->method)
                std::abort();
        } else if (!written.empty()) {
            std::abort();
        }
        const std::string set = StudySetSizingBytes(*read, {});
        if (!set.empty() && !ParseStudySizing(set))
            std::abort();
    }
    const auto file = fuzz::Folder() / "study.szm";
    fuzz::Put(file, data, size);
    const StudySizingRead fromFile = ReadStudySizingFile(file);
    if (fromFile.refused == read.has_value() || (read && fromFile.sizing != *read) ||
        (fromFile.refused && (!fromFile.sizing.classic() || fromFile.message.empty())))
        std::abort();
    return 0;
}
