# Prints the numbers a workbook's XML holds, one a line ("part what<TAB>text"):
# the cells' numbers, the column widths, the row heights, the page margins.
# A spreadsheet program reads a decimal comma there as a whole number.
import re
import sys
import zipfile

ATTRIBUTES = r'\b(width|ht|left|right|top|bottom|header|footer|defaultRowHeight|defaultColWidth)="([^"]*)"'

with zipfile.ZipFile(sys.argv[1]) as z:
    for name in sorted(z.namelist()):
        if not name.endswith(".xml"):
            continue
        xml = z.read(name).decode("utf-8")
        for m in re.finditer(r"<c\b([^>]*?)(/>|>(.*?)</c>)", xml, re.S):
            kind = re.search(r'\bt="([^"]*)"', m.group(1))
            if kind and kind.group(1) in ("s", "str", "inlineStr", "e"):
                continue  # a text, a formula's text or an error
            v = re.search(r"<v>([^<]*)</v>", m.group(3) or "")
            if v:
                print("%s v\t%s" % (name, v.group(1)))
        for m in re.finditer(r"<(col|row|pageMargins|sheetFormatPr)\b([^>]*)>", xml):
            for a in re.finditer(ATTRIBUTES, m.group(2)):
                print("%s %s@%s\t%s" % (name, m.group(1), a.group(1), a.group(2)))
