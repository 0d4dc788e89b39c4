// A study set as a damaged or hostile disk may hold it: ".sht", ".lps" and
// ".unf" are checked, opened over the work files, read sheet by sheet and
// listed in the study index.
#include <cstddef>
#include <cstdint>

#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "apps/study/studyworkfiles.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path program = fuzz::Folder() / "program";
    const fs::path studies = StudyFolder(program);
    std::error_code ec;
    fs::remove_all(program, ec);
    fs::create_directories(studies);
    fuzz::Pieces pieces{data, size};
    const fs::path files[] = {studies / "Μ.sht", studies / "Μ.lps", studies / "Μ.unf", program / kSheetsFile,
                              program / kLoopsFile};
    for (const fs::path &to : files) {
        const std::uint8_t *piece = nullptr;
        std::size_t length = 0;
        if (!pieces.next(piece, length))
            break;
        fuzz::Put(to, piece, length);
    }
    try {
        const StudyOpenResult r = OpenStudy(program, studies / "Μ.sht", ComposedStudyWorkFiles());
        const std::int32_t count = StoredSheetCount(program);
        if (r.fault == StudySetFault::None && count != r.sheetCount)
            __builtin_trap();
        for (std::int32_t s = 1; s <= count && s <= 64; ++s) {
            if (auto sheet = ReadSheet(program, s))
                ReadSheetLoops(program, sheet->SheetNo);
        }
        MakeCurrentStudiesFile(program, studies, ComposedStudyWorkFiles());
        ReadStudiesFile(program);
        FindInterruptedStudy(program);
    } catch (const RecordFileError &) {
    } catch (const std::filesystem::filesystem_error &) {
    }
    return 0;
}
