// A workbook of 10,000 rows x 10 formatted cells written through the office
// kit (laid out in memory, written at SAVEAS through a side file) against the
// same sheet written straight through libxlsxwriter.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kits/OIEXCEL.h"

namespace {

constexpr int kRows = 10000, kCols = 10;

// Both arguments count from zero while sheet rows count from one: row 0, column 9 gives "J1". One
// letter is all it can make, so `col` must stay within 0 to 25.
std::string cellName(int row, int col) { return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1); }

std::string scratchFolder() {
  // Made on the first call and shared by both benchmarks. mkdtemp writes the unique name over the
  // X's in `t` itself, hence the writable buffer; if it fails, the files go to the current folder.
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tly-bench-office-XXXXXX").string();
    return ::mkdtemp(t.data()) ? t : std::string(".");
  }();
  return dir;
}

// Even columns: text, bold, bordered; odd columns: money amounts.
void BM_OfficeKit(benchmark::State& state) {
  const std::string file = scratchFolder() + "/kit";
  for (auto _ : state) {
    kits::OIEXCEL xl;
    xl.INIT();
    xl.NEWWORKBOOK();
    xl.SETCOLUMNWIDTH("A:J", 14);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const std::string cell = cellName(r, c);
        if (c % 2 == 0) {
          xl.SETCELLFONTSTYLE(cell, "Bold");
          xl.SETCELLBORDERS(cell, kits::OIEXCEL::EdgeBottom, 1);
          // The number runs on across the whole sheet, so no text occurs twice: row 2, column 4
          // gives "Item 24".
          xl.WRITETOCELL(cell, "Item " + std::to_string(r * kCols + c));
        } else {
          xl.SETCELLNUMBERFORMAT(cell, 2, 3);
          xl.WRITETOCELL(cell, (r * kCols + c) * 1.25);
        }
      }
    }
    // Saving stays inside the timed loop because the direct side also pays for its file there.
    if (!xl.SAVEAS(file, 51)) state.SkipWithError(xl.LastError().c_str());
    xl.CLOSEWORKBOOK();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_OfficeKit)->Unit(benchmark::kMillisecond);

void BM_LibxlsxwriterDirect(benchmark::State& state) {
  const std::string file = scratchFolder() + "/direct.xlsx";
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(file.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Each format is made once a workbook and shared by its 50,000 cells (10,000 rows x 5
    // columns), whereas the kit is told the style cell by cell.
    lxw_format* text = workbook_add_format(wb);
    format_set_bold(text);
    format_set_bottom(text, LXW_BORDER_THIN);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00_);(#,##0.00)");
    // Columns count from zero here: 0 to 9 are the kit side's A:J.
    worksheet_set_column(ws, 0, 9, 14, nullptr);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (c % 2 == 0)
          worksheet_write_string(ws, r, c, ("Item " + std::to_string(r * kCols + c)).c_str(), text);
        else
          worksheet_write_number(ws, r, c, (r * kCols + c) * 1.25, money);
      }
    }
    // Closing assembles the file and frees the workbook with its sheet and formats, so none of
    // these pointers may be used afterwards, even when it reports an error.
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("workbook_close");
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond);

}  // namespace
