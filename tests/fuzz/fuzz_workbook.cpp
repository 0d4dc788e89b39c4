// A workbook as any bytes: read as a package, then checked as the category
// and the pipe-data exchange check it.
#include <cstddef>
#include <cstdint>

#include "catalogue/categoryworkbook.h"
#include "pipelib/pipeworkbook.h"
#include "platform/workbook.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto file = fuzz::Folder() / "book.xlsx";
    fuzz::Put(file, data, size);
    const WorkbookRead read = ReadWorkbook(file);
    if (read.status != WorkbookReadStatus::Read) {
        if (!read.book.sheets.empty() || WorkbookReadText(read.status, "book.xlsx").empty())
            __builtin_trap(); // a refusal keeps nothing and always has its message
        return 0;
    }
    const CategoryImport category = ReadCategoryWorkbook(read.book, 1);
    if (category.problem)
        CellProblemText(category.problem);
    const PipeImport pipes = ReadPipeWorkbook(read.book);
    if (pipes.problem)
        CellProblemText(pipes.problem);
    return 0;
}
