"""Workbooks written by openpyxl, for the cell differential test
(tests/unit/cell_text_test.cpp): every format of the display model over
numbers of each sign, dates in both date systems, booleans, texts under
number formats, error cells, formulas without cached values, and a chart
sheet between worksheets.

usage: python3 openpyxl_workbooks.py OUTDIR
"""
import datetime
import sys

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.utils.datetime import CALENDAR_MAC_1904

FORMATS = [
    "General", "0", "#,##0", "0.00", "#,##0.00", "0%", "0.00%", "0.00E+00", "##0.0E+0",
    "#,##0 ;(#,##0)", "#,##0 ;[Red](#,##0)", "#,##0.00;(#,##0.00)", "#,##0.00;[Red](#,##0.00)",
    "0.0%", "@", "0.000", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "h:mm AM/PM", "[h]:mm:ss", "mm:ss",
    "d-mmm-yy", 'yyyy"年"m"月"d"日"', "dddd, mmmm d, yyyy", "hh:mm:ss.000", "m/d/yy h:mm",
]
NUMBERS = [0, 1, -1, 0.5, -0.5, 1234.5678, -1234.5678, 0.125, 2.675, 10.220000000000001, 1e-7, 45366.75, 1e15]
TEXTS = ["name", "12.5", " padded ", "中文"]
ERRORS = ["#N/A", "#DIV/0!", "#VALUE!"]


def fill(ws):
    for col, code in enumerate(FORMATS, start=1):
        ws.cell(row=1, column=col, value=code)
        values = NUMBERS + [True, False] + TEXTS + ERRORS
        for row, value in enumerate(values, start=2):
            cell = ws.cell(row=row, column=col, value=value)
            cell.number_format = code
    base = len(NUMBERS) + 2 + len(TEXTS) + len(ERRORS) + 2
    ws.cell(row=base, column=1, value=datetime.datetime(2024, 3, 15, 18, 30, 5))
    ws.cell(row=base, column=2, value=datetime.date(1904, 1, 1))
    ws.cell(row=base, column=3, value=datetime.time(6, 0, 0))
    ws.cell(row=base, column=4, value="=1+1")
    ws.cell(row=base, column=5, value=datetime.datetime(1900, 3, 1))
    ws.merge_cells(start_row=base + 1, start_column=1, end_row=base + 2, end_column=3)
    ws.cell(row=base + 1, column=1, value="merged")


def main(out):
    for name, epoch in (("openpyxl_1900", None), ("openpyxl_1904", CALENDAR_MAC_1904)):
        wb = openpyxl.Workbook()
        if epoch is not None:
            wb.epoch = epoch
        fill(wb.active)
        wb.active.title = "formats"
        more = wb.create_sheet("more")
        more.append(["a", 1, True])
        wb.save(f"{out}/{name}.xlsx")

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "data"
    for row in range(1, 5):
        ws.append([row, row * row])
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4))
    wb.create_chartsheet("chart").add_chart(chart)
    wb.create_sheet("after").append(["x", 2])
    wb.save(f"{out}/openpyxl_chartsheet.xlsx")


if __name__ == "__main__":
    main(sys.argv[1])
