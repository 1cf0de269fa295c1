"""Prints what a spreadsheet program would find in a workbook's first sheet,
one "key=value" a line, for the tests (tests/support/Workbook.h). With
--cached, a formula's value is the result stored with it, as a reader that
does not recalculate shows it."""
import sys

import openpyxl

cached = "--cached" in sys.argv[2:]
wb = openpyxl.load_workbook(sys.argv[1], data_only=cached)
ws = wb.worksheets[0]
out = [f"sheets={len(wb.worksheets)}", f"selection={ws.sheet_view.selection[0].sqref}"]
out.append("merged=" + " ".join(sorted(str(r) for r in ws.merged_cells.ranges)))
out.append(f"freeze={ws.freeze_panes or ''}")
fit = ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage
out.append(f"fit={'%sx%s' % (1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth, 1 if ws.page_setup.fitToHeight is None else ws.page_setup.fitToHeight) if fit else ''}")
out.append(f"orientation={ws.page_setup.orientation or ''}")
out.append(f"titles={ws.print_title_rows or ''}")
for letter, dim in ws.column_dimensions.items():
    if dim.width:
        out.append(f"width.{letter}={dim.width}")
for row, dim in ws.row_dimensions.items():
    if dim.height:
        out.append(f"height.{row}={dim.height}")
for row in ws.iter_rows():
    for c in row:
        k = c.coordinate
        if c.value is not None:
            out.append(f"{k}.value={c.value!r}")
            out.append(f"{k}.type={c.data_type}")
        if c.number_format != "General":
            out.append(f"{k}.format={c.number_format}")
        if c.font.sz and c.font.sz != 11:
            out.append(f"{k}.size={c.font.sz:g}")
        if c.font.b:
            out.append(f"{k}.bold=1")
        if c.font.i:
            out.append(f"{k}.italic=1")
        if c.alignment.horizontal:
            out.append(f"{k}.h={c.alignment.horizontal}")
        if c.alignment.vertical:
            out.append(f"{k}.v={c.alignment.vertical}")
        if c.alignment.wrap_text:
            out.append(f"{k}.wrap=1")
        for side in ("left", "top", "bottom", "right"):
            b = getattr(c.border, side)
            if b is not None and b.style:
                out.append(f"{k}.{side}={b.style}")
        if c.fill.fill_type == "solid":
            out.append(f"{k}.fill={c.fill.fgColor.rgb}")
print("\n".join(out))
