#include "platform/workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/fontnames.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace tervan {

namespace {

// libxlsxwriter prints the cells' numbers, the column widths and the page
// margins through the C library, in the locale of the calling thread.  The
// thread writes its numbers in the "C" locale (the rest of the program's
// locale kept) for as long as the workbook is written, so the XML holds
// points whatever locale the program was given.
class PointsWhileWriting {
public:
    PointsWhileWriting() {
        const locale_t program = duplocale(LC_GLOBAL_LOCALE);
        if (!program)
            return;
        c_ = newlocale(LC_NUMERIC_MASK, "C", program);
        if (!c_) {
            freelocale(program);
            return;
        }
        before_ = uselocale(c_);
    }
    ~PointsWhileWriting() {
        if (!c_)
            return;
        uselocale(before_);
        freelocale(c_);
    }
    PointsWhileWriting(const PointsWhileWriting &) = delete;
    PointsWhileWriting &operator=(const PointsWhileWriting &) = delete;

private:
    locale_t c_ = static_cast<locale_t>(nullptr);
    locale_t before_ = LC_GLOBAL_LOCALE;
};

// libxlsxwriter (and libcrypto and minizip, which it brings) is loaded with
// the first workbook written, not with every start of the programs.  Its
// header gives every function's type.
#define TERVAN_XLSX_FUNCTIONS(X)                                                                             \
    X(format_set_align)                                                                                      \
    X(format_set_bold)                                                                                       \
    X(format_set_border)                                                                                     \
    X(format_set_font_name)                                                                                  \
    X(format_set_font_size)                                                                                  \
    X(format_set_num_format)                                                                                 \
    X(format_set_text_wrap)                                                                                  \
    X(lxw_strerror)                                                                                          \
    X(workbook_add_format)                                                                                   \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_close)                                                                                        \
    X(workbook_new)                                                                                          \
    X(worksheet_fit_to_pages)                                                                                \
    X(worksheet_print_area)                                                                                  \
    X(worksheet_set_column)                                                                                  \
    X(worksheet_set_h_pagebreaks)                                                                            \
    X(worksheet_set_margins)                                                                                 \
    X(worksheet_set_paper)                                                                                   \
    X(worksheet_set_portrait)                                                                                \
    X(worksheet_write_blank)                                                                                 \
    X(worksheet_write_formula_num)                                                                           \
    X(worksheet_write_formula_str)                                                                           \
    X(worksheet_write_number)                                                                                \
    X(worksheet_write_string)

struct XlsxLibrary {
#define TERVAN_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
    TERVAN_XLSX_FUNCTIONS(TERVAN_XLSX_MEMBER)
#undef TERVAN_XLSX_MEMBER
    bool loaded = false;
};

// Loaded once and kept for the program's life; null when it cannot be.
const XlsxLibrary *Xlsx() {
    static const XlsxLibrary xlsx = [] {
        XlsxLibrary x;
        void *library = dlopen(TERVAN_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return x;
        bool all = true;
#define TERVAN_XLSX_RESOLVE(name)                                                                            \
    x.name = reinterpret_cast<decltype(x.name)>(dlsym(library, #name));                                      \
    all = all && x.name != nullptr;
        TERVAN_XLSX_FUNCTIONS(TERVAN_XLSX_RESOLVE)
#undef TERVAN_XLSX_RESOLVE
        x.loaded = all;
        return x;
    }();
    return xlsx.loaded ? &xlsx : nullptr;
}

struct Formats {
    lxw_format *plain, *title, *label, *heading, *value0, *value1, *value2, *centred;

    Formats(const XlsxLibrary &x, lxw_workbook *wb) {
        // Every text in the font the windows and pages draw Arial with: the
        // workbook's default format (its "Normal" style, first in the list)
        // and each of ours.  Left alone they name Calibri, which a Debian
        // desktop draws in its default font, wider than Arial.
        if (lxw_format *normal = STAILQ_FIRST(wb->formats))
            x.format_set_font_name(normal, kArialLikeFamily);
        plain = x.workbook_add_format(wb);
        title = x.workbook_add_format(wb);
        x.format_set_bold(title);
        x.format_set_font_size(title, 11);
        label = x.workbook_add_format(wb);
        x.format_set_bold(label);
        x.format_set_font_size(label, 8);
        heading = x.workbook_add_format(wb);
        x.format_set_bold(heading);
        x.format_set_font_size(heading, 7);
        x.format_set_text_wrap(heading);
        x.format_set_align(heading, LXW_ALIGN_CENTER);
        x.format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
        x.format_set_border(heading, LXW_BORDER_THIN);
        value0 = x.workbook_add_format(wb);
        x.format_set_num_format(value0, "#,##0");
        value1 = x.workbook_add_format(wb);
        x.format_set_num_format(value1, "#,##0.0");
        value2 = x.workbook_add_format(wb);
        x.format_set_num_format(value2, "#,##0.00");
        centred = x.workbook_add_format(wb);
        x.format_set_align(centred, LXW_ALIGN_CENTER);
        for (lxw_format *f : {plain, title, label, heading, value0, value1, value2, centred})
            x.format_set_font_name(f, kArialLikeFamily);
    }

    lxw_format *of(WorkbookCell::Style s) const {
        switch (s) {
        case WorkbookCell::Style::Title:
            return title;
        case WorkbookCell::Style::Label:
            return label;
        case WorkbookCell::Style::Heading:
            return heading;
        case WorkbookCell::Style::Value0:
            return value0;
        case WorkbookCell::Style::Value1:
            return value1;
        case WorkbookCell::Style::Value2:
            return value2;
        case WorkbookCell::Style::Centred:
            return centred;
        case WorkbookCell::Style::Plain:
            break;
        }
        return plain;
    }
};

} // namespace

namespace {

// Fills one worksheet; the first error of a call is kept in `err`.
// Cells filled between two questions of a workbook's progress (asked at
// the first and the last cell too).
constexpr std::size_t kCellsBetweenAsks = 2000;

// How far the cells of a workbook are filled, and whether to go on.
struct CellsFilled {
    const WorkbookProgress &goOn;
    std::size_t cells = 0;
    std::size_t filled = 0;
    bool stopped = false;
    // After one more cell: false once the writing is stopped.
    bool next() {
        if (goOn && !stopped && (++filled % kCellsBetweenAsks == 0 || filled == cells))
            stopped = !goOn(filled, cells);
        return !stopped;
    }
};

void FillSheet(const XlsxLibrary &x, lxw_worksheet *ws, const Workbook &book, const Formats &f,
               lxw_error &err, CellsFilled &progress) {
    auto keep = [&](lxw_error e) {
        if (err == LXW_NO_ERROR)
            err = e;
    };
    for (size_t c = 0; c < book.columnWidths.size(); ++c)
        keep(x.worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                    book.columnWidths[c], nullptr));
    for (const WorkbookCell &c : book.cells) {
        if (!progress.next())
            return;
        if (c.row < 1 || c.col < 1) {
            keep(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            continue;
        }
        const auto row = static_cast<lxw_row_t>(c.row - 1);
        const auto col = static_cast<lxw_col_t>(c.col - 1);
        switch (c.kind) {
        case WorkbookCell::Kind::Text:
            if (c.text.empty())
                keep(x.worksheet_write_blank(ws, row, col, f.of(c.style)));
            else
                keep(x.worksheet_write_string(ws, row, col, c.text.c_str(), f.of(c.style)));
            break;
        case WorkbookCell::Kind::Number:
            keep(x.worksheet_write_number(ws, row, col, c.number, f.of(c.style)));
            break;
        case WorkbookCell::Kind::Formula:
            if (c.blankResult)
                keep(x.worksheet_write_formula_str(ws, row, col, c.text.c_str(), f.of(c.style), ""));
            else
                keep(x.worksheet_write_formula_num(ws, row, col, c.text.c_str(), f.of(c.style), c.number));
            break;
        }
    }
    x.worksheet_set_paper(ws, 9); // A4
    x.worksheet_set_portrait(ws);
    x.worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
    // one page wide, as many pages high as the rows and their breaks need
    x.worksheet_fit_to_pages(ws, 1, 0);
    if (book.rows > 0)
        keep(x.worksheet_print_area(
            ws, 0, 0, static_cast<lxw_row_t>(book.rows - 1),
            static_cast<lxw_col_t>(book.columnWidths.empty() ? 0 : book.columnWidths.size() - 1)));
    std::vector<lxw_row_t> breaks;
    for (int r : book.pageBreaks)
        breaks.push_back(static_cast<lxw_row_t>(r - 1));
    breaks.push_back(0);
    if (breaks.size() > 1)
        keep(x.worksheet_set_h_pagebreaks(ws, breaks.data()));
}

bool Fail(std::string *error, const std::string &what) {
    if (error)
        *error = what;
    return false;
}

} // namespace

WorkbookCell TextCell(int row, int col, std::string text, WorkbookCell::Style style) {
    WorkbookCell c;
    c.row = row;
    c.col = col;
    c.kind = WorkbookCell::Kind::Text;
    c.text = std::move(text);
    c.style = style;
    return c;
}

WorkbookCell NumberCell(int row, int col, double number) {
    WorkbookCell c;
    c.row = row;
    c.col = col;
    c.kind = WorkbookCell::Kind::Number;
    c.number = number;
    return c;
}

WorkbookCell FormulaCell(int row, int col, std::string formula, double value) {
    WorkbookCell c;
    c.row = row;
    c.col = col;
    c.kind = WorkbookCell::Kind::Formula;
    c.text = std::move(formula);
    c.number = value;
    return c;
}

double WorkbookNumber(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

bool WriteWorkbook(const std::filesystem::path &path, const Workbook &book, std::string *error) {
    return WriteWorkbook(path, std::vector<Workbook>{book}, error);
}

bool WriteWorkbook(const std::filesystem::path &path, const std::vector<Workbook> &sheets, std::string *error,
                   const WorkbookProgress &goOn) {
    const XlsxLibrary *library = Xlsx();
    if (!library)
        return Fail(error, "libxlsxwriter cannot be loaded");
    const XlsxLibrary &x = *library;
    const PointsWhileWriting points;
    lxw_workbook *wb = x.workbook_new(path.c_str());
    if (!wb)
        return Fail(error, "the workbook cannot be created");
    const Formats f(x, wb);
    lxw_error err = LXW_NO_ERROR;
    CellsFilled progress{goOn};
    for (const Workbook &book : sheets)
        progress.cells += book.cells.size();
    if (goOn && !goOn(0, progress.cells))
        progress.stopped = true;
    for (const Workbook &book : sheets) {
        if (progress.stopped)
            break;
        lxw_worksheet *ws = x.workbook_add_worksheet(wb, book.sheetName.c_str());
        if (!ws) {
            x.workbook_close(wb);
            return Fail(error, "the worksheet " + book.sheetName + " cannot be added");
        }
        FillSheet(x, ws, book, f, err, progress);
    }
    if (progress.stopped) {
        // the workbook is left unwritten: closed with no file of it kept
        x.workbook_close(wb);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return Fail(error, "the workbook was stopped");
    }
    const lxw_error closed = x.workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return Fail(error, x.lxw_strerror(err));
    if (closed != LXW_NO_ERROR)
        return Fail(error, x.lxw_strerror(closed));
    return true;
}

bool ReplaceWithWorkbook(const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                         std::string *error, const WorkbookProgress &goOn) {
    // written whole beside the workbook and renamed into its place: the
    // writer takes a file name, given as the scratch file's own
    try {
        WriteBeside(path, [&](BesideFile &f) {
            std::string why;
            if (!WriteWorkbook(f.openName(), sheets, &why, goOn))
                throw RecordFileError(why);
        });
    } catch (const std::exception &e) {
        return Fail(error, e.what());
    }
    return true;
}

std::string CellName(int row, int col) {
    std::string letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

} // namespace tervan
