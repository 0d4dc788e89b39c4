#include "platform/workbook.h"

#include <xlsxwriter.h>

namespace tervan {

namespace {

struct Formats {
    lxw_format *plain, *title, *label, *heading, *value0, *value1, *value2;

    explicit Formats(lxw_workbook *wb) {
        plain = workbook_add_format(wb);
        title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 11);
        label = workbook_add_format(wb);
        format_set_bold(label);
        format_set_font_size(label, 8);
        heading = workbook_add_format(wb);
        format_set_bold(heading);
        format_set_font_size(heading, 7);
        format_set_text_wrap(heading);
        format_set_align(heading, LXW_ALIGN_CENTER);
        format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(heading, LXW_BORDER_THIN);
        value0 = workbook_add_format(wb);
        format_set_num_format(value0, "#,##0");
        value1 = workbook_add_format(wb);
        format_set_num_format(value1, "#,##0.0");
        value2 = workbook_add_format(wb);
        format_set_num_format(value2, "#,##0.00");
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
        case WorkbookCell::Style::Plain:
            break;
        }
        return plain;
    }
};

} // namespace

bool WriteWorkbook(const std::filesystem::path &path, const Workbook &book, std::string *error) {
    auto fail = [&](const std::string &what) {
        if (error)
            *error = what;
        return false;
    };
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return fail("the workbook cannot be created");
    lxw_worksheet *ws = workbook_add_worksheet(wb, book.sheetName.c_str());
    const Formats f(wb);
    lxw_error err = LXW_NO_ERROR;
    auto keep = [&](lxw_error e) {
        if (err == LXW_NO_ERROR)
            err = e;
    };
    if (!ws) {
        workbook_close(wb);
        return fail("the worksheet cannot be added");
    }
    for (size_t c = 0; c < book.columnWidths.size(); ++c)
        keep(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  book.columnWidths[c], nullptr));
    for (const WorkbookCell &c : book.cells) {
        const auto row = static_cast<lxw_row_t>(c.row - 1);
        const auto col = static_cast<lxw_col_t>(c.col - 1);
        switch (c.kind) {
        case WorkbookCell::Kind::Text:
            if (c.text.empty())
                keep(worksheet_write_blank(ws, row, col, f.of(c.style)));
            else
                keep(worksheet_write_string(ws, row, col, c.text.c_str(), f.of(c.style)));
            break;
        case WorkbookCell::Kind::Number:
            keep(worksheet_write_number(ws, row, col, c.number, f.of(c.style)));
            break;
        case WorkbookCell::Kind::Formula:
            if (c.blankResult)
                keep(worksheet_write_formula_str(ws, row, col, c.text.c_str(), f.of(c.style), ""));
            else
                keep(worksheet_write_formula_num(ws, row, col, c.text.c_str(), f.of(c.style), c.number));
            break;
        }
    }
    worksheet_set_paper(ws, 9); // A4
    worksheet_set_portrait(ws);
    worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
    worksheet_set_print_scale(ws, 85);
    if (book.rows > 0)
        keep(worksheet_print_area(
            ws, 0, 0, static_cast<lxw_row_t>(book.rows - 1),
            static_cast<lxw_col_t>(book.columnWidths.empty() ? 0 : book.columnWidths.size() - 1)));
    std::vector<lxw_row_t> breaks;
    for (int r : book.pageBreaks)
        breaks.push_back(static_cast<lxw_row_t>(r - 1));
    breaks.push_back(0);
    if (breaks.size() > 1)
        keep(worksheet_set_h_pagebreaks(ws, breaks.data()));
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return fail(lxw_strerror(err));
    if (closed != LXW_NO_ERROR)
        return fail(lxw_strerror(closed));
    return true;
}

} // namespace tervan
