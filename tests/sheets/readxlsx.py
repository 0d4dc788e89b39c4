# Prints what a workbook holds, for the tests: one line per cell that has a
# value ("CELL row col kind value"), the row breaks, the print area, the
# paper and orientation, the fit to pages (on, wide, high); the fonts the
# workbook names, the column widths and each filled cell's font and
# horizontal alignment, wrapping, number format and shown value ("STYLE row
# col font size bold align wrap format kind value").
import sys
import zipfile
import xml.etree.ElementTree as ET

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
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
with zipfile.ZipFile(sys.argv[1]) as z:
    styles = ET.fromstring(z.read("xl/styles.xml"))
names = [n.get("val") for n in styles.findall("m:fonts/m:font/m:name", ns)]
print("FONTS\t" + "\t".join(names))
for letter, dim in sorted(ws.column_dimensions.items()):
    if dim.width:
        print("WIDTH\t%d\t%r" % (openpyxl.utils.column_index_from_string(letter), float(dim.width)))
# the values as they were saved (a formula's too)
shown = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        v = shown.cell(row=c.row, column=c.column).value
        if v is None or v == "":
            continue
        kind = "n" if isinstance(v, (int, float)) else "s"
        value = repr(float(v)) if kind == "n" else str(v).replace("\t", " ").replace("\n", " ")
        print("STYLE\t%d\t%d\t%s\t%r\t%s\t%s\t%s\t%s\t%s\t%s" % (
            c.row, c.column, c.font.name, float(c.font.sz or 11), bool(c.font.b),
            c.alignment.horizontal or "general", bool(c.alignment.wrap_text), c.number_format, kind, value))
