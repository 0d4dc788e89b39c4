# Prints what a workbook holds, for the tests: one line per cell that has a
# value ("CELL row col kind value"), the row breaks, the print area, the
# paper and orientation, the fit to pages (on, wide, high).
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
print("SHEETS\t" + "\t".join(book.sheetnames))
ws = book.worksheets[0]
print("MAXROW\t%d" % ws.max_row)
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        kind = "n" if isinstance(c.value, (int, float)) else ("f" if str(c.value).startswith("=") else "s")
        value = repr(float(c.value)) if kind == "n" else str(c.value).replace("\t", " ").replace("\n", " ")
        print("CELL\t%d\t%d\t%s\t%s" % (c.row, c.column, kind, value))
for b in ws.row_breaks.brk:
    print("BREAK\t%d" % b.id)
print("AREA\t%s" % ws.print_area)
print("PAPER\t%s\t%s" % (ws.page_setup.paperSize, ws.page_setup.orientation))
fit = ws.sheet_properties.pageSetUpPr
# an absent fitToWidth or fitToHeight is 1 (the file format's default)
wide = 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth
high = 1 if ws.page_setup.fitToHeight is None else ws.page_setup.fitToHeight
print("FIT\t%s\t%s\t%s" % (bool(fit is not None and fit.fitToPage), wide, high))
