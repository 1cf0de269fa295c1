#pragma once
// OIEXCEL: the office kit's spreadsheet class. A procedure lays out and fills
// a workbook cell by cell, in any order, and saves it as an .xlsx file that
// any spreadsheet program opens. No spreadsheet program runs meanwhile: the
// sheet is kept in memory and written whole at SAVEAS (on libxlsxwriter).
//
//   class Book : public kits::OIEXCEL { … INIT/KILL overrides … } xl;
//   if (!xl.INIT()) …;                       // true at once: nothing to start
//   xl.NEWWORKBOOK();
//   xl.SETCOLUMNWIDTH("C", 43);
//   xl.MERGECELLS("E1:F1");
//   xl.SETCELLFONTSTYLE("E1:F1", "Bold");
//   xl.SETCELLALIGNMENT("E1:F1", kits::OIEXCEL::AlignCenter);
//   xl.WRITETOCELL("E1", "CONTRACT");
//   xl.SAVEAS(GLO.TEMPPATH.clip() + "\\Contract", kits::OIEXCEL::FormatWorkbook);
//   name = xl.GETFILENAME();                 // the host path written
//   xl.CLOSEWORKBOOK(); xl.KILL();
//
// Cells are addressed as "C10" (or "$C$10"), ranges as "A1:F1"; column and
// row operations also take "E:F" and "22:24". The numeric codes (number
// formats, colours, alignment, borders) are the spreadsheet's own; what each
// becomes is listed in OIEXCEL.cpp. Every operation answers true when done;
// false leaves the sheet as it was and LastError() says why.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Value.h"

namespace kits {

class OIEXCEL {
 public:
  // Alignment constants.
  static constexpr int AlignGeneral = 1;
  static constexpr int AlignCenter = -4108;
  static constexpr int AlignRight = -4152;
  static constexpr int AlignLeft = -4131;
  static constexpr int AlignTop = -4160;
  static constexpr int AlignBottom = -4107;
  static constexpr int AlignJustify = -4130;
  // Border edges, set one call each.
  static constexpr int EdgeLeft = 7;
  static constexpr int EdgeTop = 8;
  static constexpr int EdgeBottom = 9;
  static constexpr int EdgeRight = 10;
  static constexpr int InsideVertical = 11;
  static constexpr int InsideHorizontal = 12;
  // Line styles.
  static constexpr int LineContinuous = 1;
  static constexpr int LineNone = -4142;
  // SAVEAS file format: an .xlsx workbook (the only one written).
  static constexpr int FormatWorkbook = 51;

  OIEXCEL();
  virtual ~OIEXCEL();
  OIEXCEL(const OIEXCEL&) = delete;
  OIEXCEL& operator=(const OIEXCEL&) = delete;

  // Ready to build workbooks; true at once (no program has to start). Gives
  // GLO:TEMPPATH this user's private folder when it is blank.
  virtual bool INIT();
  // Drops any open workbook unsaved.
  virtual void KILL();

  bool NEWWORKBOOK();
  // Columns "C", "E:F" or the columns of a range; width in characters.
  bool SETCOLUMNWIDTH(std::string_view columns, double width);
  // Rows "7", "22:24" or the rows of a range; height in points.
  bool SETROWHEIGHT(std::string_view rows, double height);
  // A number format code with its further arguments (see OIEXCEL.cpp).
  bool SETCELLNUMBERFORMAT(std::string_view range, int code, int option = -1, int a3 = -1, int a4 = 0,
                           int a5 = 0, int a6 = -1);
  // A number format given as the spreadsheet writes it ("#,##0.00", "0.0%",
  // "mm/dd/yyyy", "@" for text); replaces a code set before.
  bool SETNUMBERFORMAT(std::string_view range, std::string_view format);
  bool MERGECELLS(std::string_view range);
  bool SETCELLFONTSIZE(std::string_view range, double points);
  // "Bold", "Italic", "Bold Italic", "Underline", "Regular" (any case).
  bool SETCELLFONTSTYLE(std::string_view range, std::string_view style);
  // Horizontal and vertical alignment constants (0 = leave as it is) and
  // wrapping ("1" on, "0" off, "" leave).
  bool SETCELLALIGNMENT(std::string_view range, int horizontal, int vertical = 0, std::string_view wrap = {});
  bool SETCELLBORDERS(std::string_view range, int edge, int lineStyle = LineContinuous);
  bool SETCELLBACKGROUNDCOLOR(std::string_view range, int colourCode);
  // A number is stored as a number. A text is read as a spreadsheet reads
  // what is typed (ReadText): a figure becomes a number, a date a date;
  // anything else stays the text, one beginning with "=" too (never a
  // formula), and in a cell formatted as text (10) every text stays text.
  bool WRITETOCELL(std::string_view cell, const rt::Value& value);
  // A formula of the program's own ("=SUM(C7:C9)"), as written; with the
  // value it comes to, that value is stored beside it for the readers that
  // show a workbook's stored results.
  bool WRITEFORMULA(std::string_view cell, std::string_view formula);
  bool WRITEFORMULA(std::string_view cell, std::string_view formula, double value);
  bool SELECTCELLS(std::string_view range);
  bool SELECTWORKSHEET(int sheet);
  // The rows above and the columns left of the cell stay in view while the
  // sheet scrolls ("A5": the first four rows); "A1" freezes nothing.
  bool FREEZEPANES(std::string_view cell);
  // Printing: the sheet is scaled to `wide` pages across and `tall` pages
  // down (0: as many as it takes); `repeatRows` ("1:4", empty none) print at
  // the top of every page. A sheet whose columns come to more than a
  // portrait page holds prints landscape.
  bool FITTOPAGES(int wide, int tall, std::string_view repeatRows = {});
  // Writes the workbook to the program-style or host name (".xlsx" added when
  // the name has no extension) through a side file renamed over the target:
  // a failed save leaves no file and an existing one untouched.
  bool SAVEAS(std::string_view fileName, int fileFormat = FormatWorkbook);
  // The full host path of the last good save; empty before.
  std::string GETFILENAME() const;
  bool CLOSEWORKBOOK();
  // The kit's window events; nothing to do while no program runs.
  virtual int TAKEEVENT(std::string_view a = {}, std::string_view b = {}, std::string_view c = {});

  // Why the last operation answered false.
  const std::string& LastError() const { return error_; }
  bool Ready() const { return ready_; }

  // --- the sheet as held in memory (what SAVEAS writes)
  struct CellStyle {
    double fontSize = 0;  // 0: the workbook's default
    bool bold = false, italic = false, underline = false;
    int horizontal = 0, vertical = 0;  // alignment constants, 0 none
    bool wrap = false;
    int left = 0, top = 0, bottom = 0, right = 0;  // line styles, 0 none
    int fill = 0;                                   // colour code, 0 none
    int numberFormat = 0;                           // code, 0 none
    int numberOption = -1;
    std::string format;                             // a format's text (SETNUMBERFORMAT), "" none
    auto operator<=>(const CellStyle&) const = default;
  };
  struct Cell {
    // A formula is kept as written; a date is its serial number.
    enum class Kind { None, Text, Number, Date, Formula } kind = Kind::None;
    std::string text;
    double number = 0;   // a number; a date's serial; a formula's value when `valued`
    bool valued = false;
    int yearDigits = 0;  // a date's, as written
    // The number format the typed text shows ("#,##0.00" for "1,234.50",
    // "0.0%" for "11.2%", "mm/dd/yy" for "10/26/25"); "" general. A cell's
    // own format, when it has one, wins.
    std::string typed;
    CellStyle style;
  };
  // What a typed text is (the one rule of every workbook the program
  // writes): blanks around it ignored, a number ("1,234.50", "-300,767.12",
  // "12.5-", "(45.00)"; an id with a leading zero such as "0100" stays a
  // text unless `figures` says the cell is formatted for numbers), a
  // percent ("11.2%": 0.112), a date as the date pictures write it
  // ("10/26/25", "10/26/2025"), else a text. A figure keeps the look it was
  // typed with (`typed`): its places, its separators, its percent sign.
  static Cell ReadText(std::string_view text, bool figures = false);
  struct Range {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // 0-based, inclusive
  };
  // The cell at "C10" as it stands; null when nothing was set there.
  const Cell* CellAt(std::string_view cell) const;

  // Parses "C10", "$C$10" or "A1:F1" (0-based, ordered); false when bad.
  static bool ParseRange(std::string_view text, Range& out);
  // What a number format code becomes ("" when the code is unknown).
  static std::string NumberFormatText(int code, int option);
  // The width in characters that shows a cell whole in the format it is
  // written with (its longest line for a text).
  static double ShownWidth(const Cell& cell, std::string_view format);

 private:
  struct Sheet;
  bool requireBook();
  bool fail(std::string text);
  // The widths of the columns given none, from what they show.
  std::map<int, double> fittedWidths() const;
  bool rangeOf(std::string_view text, Range& r);
  template <class F>
  bool forEach(std::string_view range, F&& f);

  bool ready_ = false;
  std::unique_ptr<Sheet> sheet_;
  std::string fileName_;
  std::string error_;
};

}  // namespace kits
