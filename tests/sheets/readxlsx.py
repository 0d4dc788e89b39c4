# Prints what a workbook holds, for the tests: one line per cell that has a
# value ("CELL row col kind value"), the row breaks, the print area, the
# paper and orientation.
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
