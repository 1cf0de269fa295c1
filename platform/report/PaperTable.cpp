/*
 * Looks up paper sizes by code in one constant table and converts them from points to thousandths
 * of an inch. Lookups by code go through findPaper(), a linear scan; paperSizePoints() copies the
 * row's size out, and paperSizeThou() builds on that, with Letter for an unknown code. The table
 * is never written, so calls need no order or lock.
 */
#include "report/PaperTable.h"

#include <cmath>

namespace report {

namespace {

// Windows paper codes with their portrait sizes in points. The C, D and E
// sheets are stored as 720 x 720, as the PDF output has always used them.
const PaperRow kRows[] = {
    {1, 612, 792, "Letter 8 1/2 x 11 in"},
    {2, 612, 792, "Letter Small 8 1/2 x 11 in"},
    {3, 792, 1224, "Tabloid 11 x 17 in"},
    {4, 1224, 792, "Ledger 17 x 11 in"},
    {5, 612, 1008, "Legal 8 1/2 x 14 in"},
    {6, 396, 612, "Statement 5 1/2 x 8 1/2 in"},
    {7, 522, 756, "Executive 7 1/4 x 10 1/2 in"},
    {8, 841.89, 1190.551, "A3 297 x 420 mm"},
    {9, 595.276, 841.89, "A4 210 x 297 mm"},
    {10, 595.276, 841.89, "A4 Small 210 x 297 mm"},
    {11, 419.528, 595.276, "A5 148 x 210 mm"},
    {12, 708.661, 1003.465, "B4 250 x 354"},
    {13, 515.906, 728.504, "B5 182 x 257 mm"},
    {14, 612, 936, "Folio 8 1/2 x 13 in"},
    {15, 609.449, 779.528, "Quarto 215 x 275 mm"},
    {16, 720, 1008, "10x14 in"},
    {17, 792, 1224, "11x17 in"},
    {18, 612, 792, "Note 8 1/2 x 11 in"},
    {19, 279, 639, "Envelope #9 3 7/8 x 8 7/8"},
    {20, 297, 684, "Envelope #10 4 1/8 x 9 1/2"},
    {21, 324, 747, "Envelope #11 4 1/2 x 10 3/8"},
    {22, 342, 792, "Envelope #12 4 ¾ x 11"},
    {23, 360, 828, "Envelope #14 5 x 11 1/2"},
    {24, 720, 720, "C size sheet"},
    {25, 720, 720, "D size sheet"},
    {26, 720, 720, "E size sheet"},
    {27, 311.811, 623.622, "Envelope DL 110 x 220mm"},
    {28, 459.213, 649.134, "Envelope C5 162 x 229 mm"},
    {29, 918.425, 1298.268, "Envelope C3  324 x 458 mm"},
    {30, 649.134, 918.425, "Envelope C4  229 x 324 mm"},
    {31, 323.15, 459.213, "Envelope C6  114 x 162 mm"},
    {32, 323.15, 649.134, "Envelope C65 114 x 229 mm"},
    {33, 708.661, 1000.63, "Envelope B4  250 x 353 mm"},
    {34, 498.898, 708.661, "Envelope B5  176 x 250 mm"},
    {35, 498.898, 354.331, "Envelope B6  176 x 125 mm"},
    {36, 311.811, 651.969, "Envelope 110 x 230 mm"},
    {37, 279, 540, "Envelope Monarch 3.875 x 7.5 in"},
    {38, 261, 468, "6 3/4 Envelope 3 5/8 x 6 1/2 in"},
    {39, 1071, 792, "US Std Fanfold 14 7/8 x 11 in"},
    {40, 612, 864, "German Std Fanfold 8 1/2 x 12 in"},
    {41, 612, 936, "German Legal Fanfold 8 1/2 x 13 in"},
};

}  // namespace

// The pointer is to static storage, not for the caller to free; code 1 is at index 0.
const PaperRow* paperTable(int& count) {
  count = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
  return kRows;
}

const PaperRow* findPaper(int code) {
  // Bound by reference so that the address returned is the table's own row; a copy would be gone
  // on return.
  for (const auto& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

bool paperSizePoints(int paperCode, double& width, double& height) {
  const PaperRow* r = findPaper(paperCode);
  // Both outputs stay untouched on failure; paperSizeThou() relies on this to keep its defaults.
  if (!r || r->width <= 0) return false;
  width = r->width;
  height = r->height;
  return true;
}

void paperSizeThou(int paperCode, Thou& width, Thou& height) {
  double w = 612, h = 792;
  // The answer is ignored: code 0 has no row, so w and h stay 612 x 792 and come out as 8500 x
  // 11000.
  paperSizePoints(paperCode, w, h);
  // Rounded to the nearest, not cut: A4's 595.276 points make 8267.7, stored as 8268.
  width = static_cast<Thou>(std::lround(w * 1000.0 / 72.0));
  height = static_cast<Thou>(std::lround(h * 1000.0 / 72.0));
}

}  // namespace report
