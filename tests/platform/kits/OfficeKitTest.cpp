#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "data/Globals.h"
#include "frame/TempDir.h"
#include "kits/OIEXCEL.h"
#include "kits/WorkbookExport.h"
#include "report/ReportExport.h"
#include "rt/Value.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/Workbook.h"

namespace fs = std::filesystem;
using kits::OIEXCEL;

namespace {

// What a spreadsheet program reads from the workbook: "C10.value" → "'text'".
std::map<std::string, std::string> readBack(const std::string& file, bool cached = false) {
  return tlytest::workbookCells(file, cached);
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The contract form's layout and values as the contract spreadsheet lays it
// out: every operation and code it uses, layout before values.
void layOutContract(OIEXCEL& xl) {
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  EXPECT_TRUE(xl.SETCOLUMNWIDTH("A", 2));
  EXPECT_TRUE(xl.SETCOLUMNWIDTH("B", 5.86));
  EXPECT_TRUE(xl.SETCOLUMNWIDTH("C", 43));
  EXPECT_TRUE(xl.SETCOLUMNWIDTH("D", 5.43));
  EXPECT_TRUE(xl.SETCOLUMNWIDTH("E:F", 20));
  EXPECT_TRUE(xl.SETCELLNUMBERFORMAT("A1:F27", 10, -1, -1, 0, 0, -1));
  EXPECT_TRUE(xl.MERGECELLS("E1:F1"));
  EXPECT_TRUE(xl.SETCELLFONTSIZE("E1:F1", 28));
  EXPECT_TRUE(xl.SETCELLFONTSTYLE("E1:F1", "Bold"));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("E1:F1", OIEXCEL::AlignCenter));
  for (const char* row : {"7", "9", "15", "25"}) EXPECT_TRUE(xl.SETROWHEIGHT(row, 11.25));
  EXPECT_TRUE(xl.SETCELLFONTSIZE("A7:F7", 8));
  for (int edge : {OIEXCEL::EdgeLeft, OIEXCEL::EdgeTop, OIEXCEL::EdgeBottom, OIEXCEL::EdgeRight,
                   OIEXCEL::InsideVertical})
    EXPECT_TRUE(xl.SETCELLBORDERS("E7:F8", edge, 1));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("E8:F8", OIEXCEL::AlignCenter));
  EXPECT_TRUE(xl.MERGECELLS("B18:F18"));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("B18:F18", OIEXCEL::AlignCenter));
  EXPECT_TRUE(xl.SETCELLBACKGROUNDCOLOR("B18:F18", 6));
  for (int edge : {OIEXCEL::EdgeLeft, OIEXCEL::EdgeTop, OIEXCEL::EdgeBottom, OIEXCEL::EdgeRight})
    EXPECT_TRUE(xl.SETCELLBORDERS("B18:F18", edge, 1));
  EXPECT_TRUE(xl.MERGECELLS("C20:F20"));
  EXPECT_TRUE(xl.SETROWHEIGHT("20", 316));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("C20:F20", 0, OIEXCEL::AlignTop, "1"));
  EXPECT_TRUE(xl.SETROWHEIGHT("23:24", 25.5));
  EXPECT_TRUE(xl.MERGECELLS("D23:E24"));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("D23:E24", OIEXCEL::AlignCenter, OIEXCEL::AlignCenter));
  EXPECT_TRUE(xl.MERGECELLS("F23:F24"));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("F23:F24", OIEXCEL::AlignRight, OIEXCEL::AlignCenter));
  EXPECT_TRUE(xl.SETCELLFONTSTYLE("F23:F24", "Bold"));
  EXPECT_TRUE(xl.SETCELLNUMBERFORMAT("F22:F24", 2, 3));
  EXPECT_TRUE(xl.MERGECELLS("B23:C24"));
  EXPECT_TRUE(xl.SETCELLFONTSIZE("B23:C24", 8));
  EXPECT_TRUE(xl.SETCELLALIGNMENT("B23:C24", 0, OIEXCEL::AlignTop, "1"));
  for (int edge : {OIEXCEL::EdgeLeft, OIEXCEL::EdgeTop, OIEXCEL::EdgeBottom, OIEXCEL::EdgeRight,
                   OIEXCEL::InsideVertical, OIEXCEL::InsideHorizontal})
    EXPECT_TRUE(xl.SETCELLBORDERS("B22:F24", edge, 1));
  EXPECT_TRUE(xl.SETCELLFONTSTYLE("G1", "bold italic"));

  EXPECT_TRUE(xl.WRITETOCELL("E1", "CONTRACT"));
  EXPECT_TRUE(xl.WRITETOCELL("C2", "Acme Builders"));
  EXPECT_TRUE(xl.WRITETOCELL("F8", "03/05/26"));
  EXPECT_TRUE(xl.WRITETOCELL("E16", "00123"));
  EXPECT_TRUE(xl.WRITETOCELL("B18", "We hereby agree to perform the work specified below:"));
  EXPECT_TRUE(xl.WRITETOCELL("C20", "Pour footings | level 2\n\n\nSecond line"));
  EXPECT_TRUE(xl.WRITETOCELL("D23", "CONTRACT PRICE"));
  EXPECT_TRUE(xl.WRITETOCELL("F23", rt::textToDecimal("-12345.67")));
  EXPECT_TRUE(xl.WRITETOCELL("F22", "2500.5"));
  EXPECT_TRUE(xl.WRITETOCELL("B23", "\nDate of agreement: _________________\nAuthorized"));
  EXPECT_TRUE(xl.WRITETOCELL("G1", 42));
  EXPECT_TRUE(xl.SELECTCELLS("A1"));
  EXPECT_TRUE(xl.SELECTWORKSHEET(1));
}

class OfficeKit : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GLO.TEMPPATH;
    ::setenv("TLY_USER_TEMP_DIR", (home.path() + "/private/temp").c_str(), 1);
  }
  void TearDown() override {
    GLO.TEMPPATH = saved_;
    ::unsetenv("TLY_USER_TEMP_DIR");
  }
  tlytest::TempDir dir, home;
  rt::FString<250> saved_;
};

TEST_F(OfficeKit, TheSheetReadsBackAsLaidOut) {
  OIEXCEL xl;
  layOutContract(xl);
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Contract", OIEXCEL::FormatWorkbook)) << xl.LastError();
  EXPECT_EQ(xl.GETFILENAME(), dir.path() + "/Contract.xlsx");
  auto got = readBack(xl.GETFILENAME());

  // "" = the sheet has no such setting.
  const std::pair<const char*, const char*> cases[] = {
      {"sheets", "1"},
      {"selection", "A1"},
      {"merged", "B18:F18 B23:C24 C20:F20 D23:E24 E1:F1 F23:F24"},
      {"height.7", "11.25"}, {"height.20", "316.0"}, {"height.24", "25.5"}, {"height.8", ""},
      // values and types
      {"E1.value", "'CONTRACT'"}, {"C2.value", "'Acme Builders'"}, {"C2.type", "s"},
      {"E16.value", "'00123'"}, {"E16.type", "s"}, {"F8.value", "'03/05/26'"},
      {"C20.value", "'Pour footings | level 2\\n\\n\\nSecond line'"},
      {"F23.value", "-12345.67"}, {"F23.type", "n"}, {"F22.value", "2500.5"}, {"F22.type", "n"},
      {"G1.value", "42"}, {"G1.type", "n"},
      // number formats
      {"A1.format", "@"}, {"F27.format", "@"}, {"G1.format", ""},
      {"F23.format", "#,##0.00_);(#,##0.00)"}, {"F22.format", "#,##0.00_);(#,##0.00)"},
      // fonts
      {"E1.size", "28"}, {"E1.bold", "1"}, {"C2.bold", ""}, {"A7.size", "8"}, {"F7.size", "8"},
      {"F23.bold", "1"}, {"G1.bold", "1"}, {"G1.italic", "1"}, {"E1.italic", ""},
      // alignment and wrapping
      {"E1.h", "center"}, {"E8.h", "center"}, {"E7.h", ""}, {"C20.v", "top"}, {"C20.wrap", "1"},
      {"D23.h", "center"}, {"D23.v", "center"}, {"F23.h", "right"}, {"F23.v", "center"},
      {"B23.wrap", "1"}, {"B23.v", "top"}, {"B18.wrap", ""},
      // borders: box with the inside vertical line
      {"E7.left", "thin"}, {"E7.top", "thin"}, {"E7.right", "thin"}, {"E7.bottom", ""},
      {"F7.left", "thin"}, {"F7.right", "thin"}, {"F8.bottom", "thin"}, {"E8.top", ""},
      {"B18.left", "thin"}, {"C18.top", "thin"}, {"C18.left", ""}, {"F18.right", "thin"},
      {"E22.bottom", "thin"}, {"D22.top", "thin"}, {"E22.right", "thin"}, {"F24.bottom", "thin"},
      // fills
      {"B18.fill", "FFD9D9D9"}, {"B19.fill", ""},
  };
  for (const auto& [key, want] : cases) {
    const auto it = got.find(key);
    EXPECT_EQ(it == got.end() ? std::string() : it->second, want) << key;
  }
  EXPECT_NEAR(std::stod(got["width.C"]), 43, 1);
  EXPECT_NEAR(std::stod(got["width.B"]), 5.86, 1);
  EXPECT_NEAR(std::stod(got["width.F"]), 20, 1);
  EXPECT_EQ(got["B23.value"].substr(0, 22), "'\\nDate of agreement: ");
}

// A formula written with its value keeps both: a reader of stored results
// sees the value, one that reads formulas the formula; a formula written
// without one is stored as coming to 0, all such a reader shows.
TEST_F(OfficeKit, AFormulaKeepsTheValueWrittenWithIt) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("A1", rt::Value(1.5)));
  ASSERT_TRUE(xl.WRITETOCELL("A2", rt::Value(2.25)));
  ASSERT_TRUE(xl.WRITEFORMULA("A3", "=SUM(A1:A2)", 3.75));
  ASSERT_TRUE(xl.WRITEFORMULA("A4", "=A3*2"));
  EXPECT_FALSE(xl.WRITEFORMULA("A5", "A1", 1));
  EXPECT_FALSE(xl.WRITEFORMULA("A5:A6", "=A1", 1));
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Sums", OIEXCEL::FormatWorkbook)) << xl.LastError();
  const auto formulas = readBack(dir.path() + "/Sums.xlsx");
  EXPECT_EQ(formulas.at("A3.value"), "'=SUM(A1:A2)'");
  const auto stored = tlytest::workbookCells(dir.path() + "/Sums.xlsx", true);
  EXPECT_EQ(stored.at("A3.value"), "3.75");
  EXPECT_EQ(stored.at("A4.value"), "0") << "written without a value";
}

TEST_F(OfficeKit, SaveNamesAndPlaces) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("A1", "x"));
  fs::create_directories(dir.path() + "/Out");
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  const struct {
    std::string name, file;
  } cases[] = {
      {dir.path() + "/Owner Change Order", dir.path() + "/Owner Change Order.xlsx"},
      {dir.path() + "/book.XLSX", dir.path() + "/book.XLSX"},
      {".\\Out\\Subcontract Change Order", dir.path() + "/Out/Subcontract Change Order.xlsx"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(xl.SAVEAS(c.name, 51)) << c.name << ": " << xl.LastError();
    EXPECT_EQ(xl.GETFILENAME(), c.file);
    EXPECT_TRUE(fs::is_regular_file(c.file)) << c.file;
  }
  rt::setFolder(rt::Folder::kCurrent, "");
  EXPECT_FALSE(xl.SAVEAS(dir.path() + "/x", 56));
  EXPECT_NE(xl.LastError().find("56"), std::string::npos);
}

TEST_F(OfficeKit, ASecondSaveReplacesTheFirstAndLeavesNoSideFiles) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("C2", "first"));
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Contract", 51)) << xl.LastError();
  ASSERT_TRUE(xl.CLOSEWORKBOOK());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("C2", "second"));
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Contract", 51)) << xl.LastError();
  EXPECT_EQ(readBack(dir.path() + "/Contract.xlsx")["C2.value"], "'second'");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Contract.xlsx"});
}

TEST_F(OfficeKit, AFailedSaveReportsItAndLeavesNothing) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("A1", "x"));
  // A folder that cannot take files: a plain file where the folder should be.
  dir.write("file", "keep");
  EXPECT_FALSE(xl.SAVEAS(dir.path() + "/file/Contract", 51));
  EXPECT_NE(xl.LastError().find("cannot be written"), std::string::npos) << xl.LastError();
  EXPECT_EQ(xl.GETFILENAME(), "");
  if (::geteuid() != 0) {  // permissions do not stop root
    fs::create_directory(dir.path() + "/ro");
    ::chmod((dir.path() + "/ro").c_str(), 0500);
    EXPECT_FALSE(xl.SAVEAS(dir.path() + "/ro/Contract", 51));
    EXPECT_TRUE(entries(dir.path() + "/ro").empty());
    ::chmod((dir.path() + "/ro").c_str(), 0700);
    fs::remove(dir.path() + "/ro");
  }
  // A target that cannot be replaced (a folder of that name) stays as it was,
  // and the side file goes.
  fs::create_directory(dir.path() + "/Contract.xlsx");
  dir.write("Contract.xlsx/inside", "keep");
  EXPECT_FALSE(xl.SAVEAS(dir.path() + "/Contract", 51));
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Contract.xlsx", "file"}));
  EXPECT_EQ(entries(dir.path() + "/Contract.xlsx"), std::vector<std::string>{"inside"});
}

// A workbook that does not fit on the disk: the user's message says why, in
// the workbook library's words too, and nothing reaches standard error.
TEST_F(OfficeKit, AFullDiskIsToldInTheMessageNotOnStandardError) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  // Letters that do not compress: the workbook is a zip file.
  unsigned seed = 12345;
  for (int r = 1; r <= 1000; ++r) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += static_cast<char>('a' + (seed = seed * 1103515245u + 12345u) / 65536u % 26u);
    ASSERT_TRUE(xl.WRITETOCELL("A" + std::to_string(r), text));
  }
  tlytest::SmallDisk disk(16 * 1024);
  std::optional<tlytest::FileSizeLimit> limit;
  const std::string folder = disk.mounted() ? disk.path() : dir.path();
  if (!disk.mounted()) limit.emplace(8 * 1024);
  testing::internal::CaptureStderr();
  const bool saved = xl.SAVEAS(folder + "/Contract", 51);
  limit.reset();
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved);
  const std::string said = xl.LastError();
  EXPECT_NE(said.find(disk.mounted() ? "No space left on device" : "File too large"), std::string::npos) << said;
  EXPECT_NE(said.find("The workbook library says: "), std::string::npos) << said;
  EXPECT_EQ(said.find("[ERROR]"), std::string::npos) << said;
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(entries(folder).empty());
}

TEST_F(OfficeKit, InitGivesABlankTempPathAPrivateFolder) {
  GLO.TEMPPATH = "";
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  const std::string temp = home.path() + "/private/temp";
  EXPECT_EQ(GLO.TEMPPATH.clip(), temp);
  struct stat st;
  ASSERT_EQ(::stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The program's own way of naming the workbook lands there.
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.SAVEAS(GLO.TEMPPATH.clip() + "\\" + "Contract", 51)) << xl.LastError();
  EXPECT_EQ(xl.GETFILENAME(), temp + "/Contract.xlsx");

  GLO.TEMPPATH = "/somewhere/set";
  ASSERT_TRUE(xl.INIT());
  EXPECT_EQ(GLO.TEMPPATH.clip(), "/somewhere/set");
}

TEST_F(OfficeKit, BadAddressesCodesAndOrderAreRefused) {
  OIEXCEL xl;
  EXPECT_FALSE(xl.NEWWORKBOOK()) << "before INIT";
  ASSERT_TRUE(xl.INIT());
  EXPECT_FALSE(xl.WRITETOCELL("A1", "x")) << "before NEWWORKBOOK";
  EXPECT_EQ(xl.LastError(), "No workbook is open.");
  ASSERT_TRUE(xl.NEWWORKBOOK());
  for (const char* bad : {"", "A0", "1A", "A", "A1:", "XFE1", "A1048577", "A1:B2:C3", "AAAA1", "A-1"}) {
    EXPECT_FALSE(xl.WRITETOCELL(bad, "x")) << bad;
    EXPECT_FALSE(xl.SETCELLFONTSIZE(bad, 9)) << bad;
    EXPECT_NE(xl.LastError().find("is not a cell or range"), std::string::npos) << bad;
  }
  EXPECT_FALSE(xl.WRITETOCELL("A1:B1", "x"));
  EXPECT_FALSE(xl.SETCELLNUMBERFORMAT("A1", 99));
  EXPECT_FALSE(xl.SETCELLBACKGROUNDCOLOR("A1", 99));
  EXPECT_FALSE(xl.SETCELLBORDERS("A1", 13, 1));
  EXPECT_FALSE(xl.SETCELLBORDERS("A1", OIEXCEL::EdgeLeft, 77));
  EXPECT_FALSE(xl.SETCELLALIGNMENT("A1", OIEXCEL::AlignTop));
  EXPECT_FALSE(xl.SETCELLALIGNMENT("A1", 0, OIEXCEL::AlignRight));
  EXPECT_FALSE(xl.SETCELLALIGNMENT("A1", 0, 0, "yes"));
  EXPECT_FALSE(xl.SETCELLFONTSTYLE("A1", "Heavy"));
  EXPECT_FALSE(xl.SETCELLFONTSIZE("A1", 0));
  EXPECT_FALSE(xl.SETCOLUMNWIDTH("1", 5));
  EXPECT_FALSE(xl.SETROWHEIGHT("B", 5));
  EXPECT_FALSE(xl.SETCELLFONTSIZE("A1:XFD1048576", 9)) << "too large";
  EXPECT_FALSE(xl.SELECTWORKSHEET(2));
  ASSERT_TRUE(xl.MERGECELLS("B2:C3"));
  EXPECT_TRUE(xl.MERGECELLS("$B$2:$C$3")) << "the same merge again";
  EXPECT_FALSE(xl.MERGECELLS("C3:D4")) << "overlaps";
  EXPECT_TRUE(xl.MERGECELLS("D4")) << "one cell: nothing to merge";
  // Nothing refused changed the sheet.
  EXPECT_EQ(xl.CellAt("A1"), nullptr);
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Refused", 51)) << xl.LastError();
  EXPECT_EQ(readBack(dir.path() + "/Refused.xlsx")["merged"], "B2:C3");
  xl.KILL();
  EXPECT_FALSE(xl.NEWWORKBOOK()) << "after KILL";
}

TEST_F(OfficeKit, ForeignBytesAndLongTextsStillMakeAReadableWorkbook) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("A1", std::string("caf\xe9 \x01<tag>&\"")));  // Latin-1 and a control byte
  ASSERT_TRUE(xl.WRITETOCELL("A2", std::string(40000, 'x')));
  ASSERT_TRUE(xl.WRITETOCELL("A3", "caf\xc3\xa9"));
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Odd", 51)) << xl.LastError();
  auto got = readBack(dir.path() + "/Odd.xlsx");
  EXPECT_EQ(got["A1.value"], "'caf\xc3\xa9 <tag>&\"'");
  EXPECT_EQ(got["A2.value"].size(), 32767u + 2);
  EXPECT_EQ(got["A3.value"], "'caf\xc3\xa9'");
}

// A report's export as a workbook: what was printed as a figure is a
// number (a sum over the column adds up), a date a date, the report's own
// formula a formula, and every other text a text, one beginning with "="
// (a printed rule, a name someone typed) too.
TEST_F(OfficeKit, AnExportsWorkbookHoldsFiguresDatesAndTexts) {
  const report::VectorExportSource lines({
      "5000\t17\t10/26/25\t10-26\tA/P 12\tConcrete\t\t\t     12.00\tCY\t    -300,767.12",
      std::string(20, '='),
      report::exportFormula("=SUM(K1:K1)") + "\t=HYPERLINK(\"http://x\",\"y\")",
      "0100\t(45.00)\t12.5-\t1,234\t02/30/25\t12/31/2025",
  });
  const std::string file = dir.path() + "/Export.xlsx";
  ASSERT_EQ(kits::WriteWorkbookExport(lines, file), 0);
  auto got = readBack(file, true);
  const std::pair<const char*, const char*> cases[] = {
      {"K1.value", "-300767.12"}, {"K1.type", "n"},          // "    -300,767.12" as printed
      {"I1.value", "12"}, {"I1.type", "n"},
      {"C1.value", "datetime.datetime(2025, 10, 26, 0, 0)"}, {"C1.format", "mm/dd/yy"},
      {"D1.value", "'10-26'"}, {"D1.type", "s"},              // a fiscal period stays its text
      {"A1.value", "5000"}, {"B1.value", "17"}, {"F1.value", "'Concrete'"},
      {"A2.value", "'===================='"}, {"A2.type", "s"},  // a printed rule, not a formula
      {"B3.value", "'=HYPERLINK(\"http://x\",\"y\")'"}, {"B3.type", "s"},
      {"A4.value", "'0100'"},                                  // an id keeps its leading zero
      {"B4.value", "-45"}, {"C4.value", "-12.5"}, {"D4.value", "1234"},
      {"E4.value", "'02/30/25'"},                              // no such day: a text
      {"F4.value", "datetime.datetime(2025, 12, 31, 0, 0)"}, {"F4.format", "mm/dd/yyyy"},
      {"A3.value", "-300767.12"},  // the report's formula, with the value it comes to over the printed figure
  };
  for (const auto& [key, want] : cases) EXPECT_EQ(got[key], want) << key;
  // The report's own formula is a formula.
  EXPECT_EQ(readBack(file)["A3.value"], "'=SUM(K1:K1)'");
  EXPECT_EQ(readBack(file)["A3.type"], "f");
}

// Report exports shaped as the families write them (the company, the title,
// an empty line and the column headings, then figures as their pictures
// print them), each written with what its columns hold, opened as a user
// opens them: LibreOffice shows the figures as the report prints them, with
// separators, never in scientific notation; the formats, widths, bold and
// frozen headings and the fit to one page across are in the file.
struct ExportFamily {
  const char* name;
  std::vector<std::string> lines;
  report::ExportLayout layout;
  std::vector<std::pair<const char*, const char*>> shown;     // LibreOffice's cells, as shown
  std::vector<std::pair<const char*, const char*>> written;   // openpyxl's keys
};

std::vector<ExportFamily> exportFamilies() {
  using K = report::ColumnKind;
  std::vector<ExportFamily> f;
  // The work-in-progress listing: amounts as "n-15.2" prints them, the
  // percent with its sign; nothing declared. Its hours are marked as
  // quantities (report::exportQuantity): up to two places, never money's
  // look; a change order's amount in the same column stays money.
  const auto Q = [](const char* figure) { return report::exportQuantity(figure); };
  f.push_back({"wip",
               {"Zentrova Builders", "Work in Progress Listing", "",
                "Job\tContract/Billed\tReceived\tLabor\tHours\tCost Totals\tPercent",
                "100 - Harbor View Apartments Phase Two    555-0100",
                "Estimate\t133,000,000.00\t\t1,250,000.50\t" + Q("16,220.00") + "\t14,900,000.00\t11.2%",
                "Actual\t1,000.00\t250.00\t-300,767.12\t" + Q("12.50") + "\t1,671,111.11\t-0.5%",
                "\tOriginal Contract:\t10,000.00\tPending Changes:\t1,500.00\t"},
               {4, {}},
               {{"B6", "133,000,000.00"}, {"D7", "-300,767.12"}, {"G6", "11.2%"}, {"G7", "-0.5%"},
                {"A5", "100 - Harbor View Apartments Phase Two    555-0100"}, {"B4", "Contract/Billed"},
                {"E6", "16,220.0"}, {"E7", "12.5"}, {"E8", "1,500.00"}},
               {{"B6.format", "#,##0.00"}, {"G6.value", "0.112"}, {"G6.format", "0.0%"}, {"G7.value", "-0.005"},
                {"E6.value", "16220"}, {"E6.format", "#,##0.0#"}, {"E7.value", "12.5"}, {"E8.format", "#,##0.00"},
                {"A4.bold", "1"}, {"G4.bold", "1"}, {"freeze", "A5"}, {"fit", "1x0"}, {"titles", "$1:$4"}}});
  // A bonding sheet: job ids texts, the amounts money, the totals the
  // report's own formulas (100,000,000 + 33,000,000 = 133,000,000; the
  // percent 33,000,000 / 133,000,000 x 100 = 24.81 → 24.8 at one place),
  // the percents its formulas in points, shown with a percent sign (30 →
  // "30.0%": a percent format would show 3000%).
  f.push_back({"bonding",
               {"Zentrova Builders", "Contracts in Progress - Financial Status Report", "", "Job #\tDescription\tContract\tCost\t%",
                "0100\tHarbor View Apartments\t100,000,000.00\t30,000,000.00\t" + report::exportFormula("=IF(C5=0,0,ROUND(D5/C5*100,1))"),
                "200\tBay Bridge\t33,000,000.00\t3,000,000.00\t" + report::exportFormula("=IF(C6=0,0,ROUND(D6/C6*100,1))"),
                "\tTotals:\t" + report::exportFormula("=SUM(C5:C6)") + "\t" + report::exportFormula("=SUM(D5:D6)") +
                    "\t" + report::exportFormula("=IF(C7=0,0,ROUND(D7/C7*100,1))")},
               {4, {K::Text, K::Text, K::Money, K::Money, K::Percent}},
               {{"C7", "133,000,000.00"}, {"D7", "33,000,000.00"}, {"E5", "30.0%"}, {"E6", "9.1%"}, {"E7", "24.8%"},
                {"A6", "200"}, {"A5", "0100"}},
               {{"C7.format", "#,##0.00"}, {"A6.type", "s"}, {"E7.format", "#,##0.0##\"%\""}, {"E7.value", "24.8"},
                {"freeze", "A5"}}});
  // An analysis: the percents in points ("45" is 45%), the account a text.
  f.push_back({"analysis",
               {"Zentrova Builders", "Cost vs Budget Job Cost Analysis", "", "Cost Code\tDescription\tTo-Date\tCalc\tAccount",
                "01-100 L\tSite work and excavation\t12,345.67\t45\t5000",
                "Harbor View Apartments Subtotal:\t\t12,345.67\t100\t"},
               {4, {K::Text, K::Text, K::Money, K::Percent, K::Text}},
               {{"C6", "12,345.67"}, {"D5", "45%"}, {"D6", "100%"}, {"E5", "5000"}},
               {{"D5.value", "0.45"}, {"D5.format", "0%"}, {"E5.type", "s"}}});
  // A detail listing: the date a date, the reference a text, the amount
  // money.
  f.push_back({"detail",
               {"Zentrova Builders", "Job Cost Detail Listing", "",
                "Control Account\tReference Number\tDate\tFiscal Period\tJournal ID\tTransaction Description\tCheck #\tBilled\tQuantity\tUnits\t",
                "5000\t12345\t10/26/25\t10-26\tA/P\tConcrete for the north footings\t1044\t\t12.00\tCY\t-1,234.50"},
               {4, {K::Text, K::Text, K::Date, K::Text, K::Text, K::Text, K::Text, K::Text, K::Number, K::Text, K::Money}},
               {{"B5", "12345"}, {"C5", "10/26/25"}, {"K5", "-1,234.50"}, {"I5", "12.00"}},
               {{"C5.format", "mm/dd/yy"}, {"K5.format", "#,##0.00"}, {"B5.type", "s"}}});
  // The analysis letters that count their percents in points mark each one
  // (report::exportPercent), the column left Typed: the point figure's
  // hundredth in a percent format with the places it printed with.
  // Comparison: Fld Rpt 45 → 0.45, Calc 100 → 1.
  const auto P = [](const char* points) { return report::exportPercent(points); };
  f.push_back({"comparison",
               {"Zentrova Builders", "Comparison Job Cost Analysis", "", "Cost Code\tDescription\tFld Rpt\tCalc\tOriginal",
                "01-100 L\tSite work\t" + P("45") + "\t" + P("100") + "\t12,000.00"},
               {4, {}},
               {{"C5", "45%"}, {"D5", "100%"}, {"E5", "12,000.00"}},
               {{"C5.value", "0.45"}, {"C5.format", "0%"}, {"D5.value", "1"}, {"E5.value", "12000"}}});
  // Complete: Report 0, Calc -7 (cost over a negative budget) → -0.07.
  f.push_back({"complete",
               {"Zentrova Builders", "Complete Job Cost Analysis", "", "Cost Code\tDescription\tReport\tCalc",
                "01-100 L\tSite work\t" + P("0") + "\t" + P("-7")},
               {4, {}},
               {{"C5", "0%"}, {"D5", "-7%"}},
               {{"C5.value", "0"}, {"C5.format", "0%"}, {"D5.value", "-0.07"}, {"D5.format", "0%"}}});
  // Job manager, committed costs and paid vs unpaid, estimated vs actual:
  // Calc 33 → 0.33, Comm 250 (committed beyond the budget) → 2.5.
  f.push_back({"jobmanager",
               {"Zentrova Builders", "Job Manager Job Cost Analysis", "", "Cost Code\tUnit\tField Rpt\tCalc",
                "01-100 L\tCY\t" + P("33") + "\t" + P("250")},
               {4, {}},
               {{"C5", "33%"}, {"D5", "250%"}},
               {{"C5.value", "0.33"}, {"D5.value", "2.5"}, {"D5.format", "0%"}}});
  // Cost vs budget: its percent columns declared Typed (the extended block
  // prints amounts under them), each percent marked: Over 12 → 0.12 beside
  // an amount of the block, 1,250.00, that stays an amount.
  f.push_back({"costvsbudget",
               {"Zentrova Builders", "Cost vs Budget Job Cost Analysis", "", "Cost Code\tDescription\tOver\tCalc",
                "01-100 L\tSite work\t" + P("12") + "\t" + P("100"),
                "\tEstimate\t1,250.00\t"},
               {4, {K::Text, K::Text, K::Typed, K::Typed}},
               {{"C5", "12%"}, {"C6", "1,250.00"}},
               {{"C5.value", "0.12"}, {"C5.format", "0%"}, {"C6.value", "1250"}, {"C6.format", "#,##0.00"}}});
  // The payables cost sheet's profit percents, printed as money prints
  // (places, separators), each marked: 90.29 → 0.9029, 1,250.00 (a profit
  // over a small base) → 12.5, -12.50 → -0.125, two places kept (the
  // percent format has no separators: 1250.00%).
  f.push_back({"costsheet",
               {"Zentrova Builders", "Job Cost Sheet", "", "\t\t\t\tOriginal\tOriginal\tApproved\tRevised",
                "\t\t\tProfit:\t\t50,000.00\t2,500.00\t-5,000.00",
                "\t\t\tProfit %:\t\t" + P("90.29") + "\t" + P("1,250.00") + "\t" + P("-12.50")},
               {4, {}},
               {{"F6", "90.29%"}, {"G6", "1250.00%"}, {"H6", "-12.50%"}, {"F5", "50,000.00"}},
               {{"F6.value", "0.9029"}, {"F6.format", "0.00%"}, {"G6.value", "12.5"}, {"H6.value", "-0.125"}}});
  // Equipment usage by job: its job headings in column A and its group
  // headings in B, alone on their rows, run on to the right; the charges and
  // totals stand in the columns after them.
  f.push_back({"equipment",
               {"Zentrova Builders", "Equipment Usage by Job", "",
                "\t\tDate\tCost Code\tQuantity\tUnit\tRate\tAmount",
                "Job J100 - North depot",
                "\tEquipment EQ1 - Loader",
                "\t\t11/02/26\t(01-100E) Line 01-100\t10.00\tHOURS\t45.00\t450.00",
                "\t\t\t\tTotal for Equipment EQ1:\t\t\t450.00",
                "\t\t\t\tTotal for Job J100:\t\t\t450.00",
                "Job J200 - Harbor View Apartments Phase Two",
                "\tEquipment EQ2 - Crane",
                "\t\t11/03/26\t(01-100E) Line 01-100\t-3.00\tHOURS\t100.00\t-300.00",
                "\t\t\t\tTotal for Equipment EQ2:\t\t\t-300.00",
                "\t\t\t\tTotal for Job J200:\t\t\t-300.00",
                "\t\t\t\tGrand Total:\t\t\t150.00"},
               {4, {}},
               {{"A5", "Job J100 - North depot"}, {"H7", "450.00"}, {"C7", "11/02/26"}},
               {{"H7.format", "#,##0.00"}, {"freeze", "A5"}}});
  return f;
}

TEST_F(OfficeKit, ReportWorkbooksOpenAsTheReportPrintsThem) {
  const std::vector<ExportFamily> families = exportFamilies();
  std::vector<std::string> books;
  for (const ExportFamily& f : families) {
    books.push_back(dir.path() + "/" + f.name + ".xlsx");
    ASSERT_EQ(kits::WriteWorkbookExport(report::VectorExportSource(f.lines, f.layout), books.back()), 0) << f.name;
  }
  for (std::size_t i = 0; i < families.size(); ++i) {
    auto got = readBack(books[i], true);
    for (const auto& [key, want] : families[i].written) EXPECT_EQ(got[key], want) << families[i].name << " " << key;
    // Each column as wide as its widest figure or heading shows.
    for (const auto& [key, value] : got) {
      if (key.rfind("width.", 0) == 0) {
        EXPECT_LE(std::stod(value), 62) << families[i].name << " " << key;
      }
    }
  }
  auto wip = readBack(books[0]);
  EXPECT_GE(std::stod(wip["width.B"]), 14 + 2) << "\"133,000,000.00\" shows whole";
  EXPECT_GE(std::stod(wip["width.B"]), 15) << "and its heading";
  EXPECT_LT(std::stod(wip["width.A"]), 20) << "the job's caption alone on its row runs on to the right";
  EXPECT_EQ(wip["orientation"], "portrait") << "seven columns fit a portrait page";
  auto detail = readBack(books[3]);
  EXPECT_GE(std::stod(detail["width.F"]), 31) << "the description shows whole beside its check number";
  EXPECT_EQ(detail["orientation"], "landscape") << "eleven wide columns print across";
  auto equipment = readBack(books[families.size() - 1]);
  ASSERT_EQ(std::string(families.back().name), "equipment");
  // The job and equipment headings run on from two narrow columns, an
  // indent each, not two columns of the default width left of the charges.
  for (const char* c : {"width.A", "width.B"}) {
    ASSERT_TRUE(equipment.count(c)) << c << ": the column has no width";
    EXPECT_LT(std::stod(equipment[c]), 6) << c;
  }
  EXPECT_GE(std::stod(equipment["width.D"]), 22) << "the charge's description shows whole";

  if (tlytest::sofficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbooks were not opened in it";
  const auto shown = tlytest::sofficeCsv(books, dir.path() + "/lo");
  for (std::size_t i = 0; i < families.size(); ++i) {
    const auto it = shown.find(books[i]);
    if (it == shown.end()) continue;
    for (const auto& [cell, want] : families[i].shown)
      EXPECT_EQ(tlytest::csvCell(it->second, cell), want) << families[i].name << " " << cell;
    EXPECT_EQ(tlytest::scientificCell(it->second), "") << families[i].name;
  }
}

// A text written into a cell is never a formula: one that begins with "="
// stays the text, whatever cell it is in.
TEST_F(OfficeKit, ATextBeginningWithAnEqualsSignIsAText) {
  OIEXCEL xl;
  ASSERT_TRUE(xl.INIT());
  ASSERT_TRUE(xl.NEWWORKBOOK());
  ASSERT_TRUE(xl.WRITETOCELL("A1", "=1+2"));
  ASSERT_TRUE(xl.WRITEFORMULA("A2", "=1+2"));
  EXPECT_FALSE(xl.WRITEFORMULA("A3", "1+2")) << "a formula begins with =";
  ASSERT_TRUE(xl.SAVEAS(dir.path() + "/Equals", 51)) << xl.LastError();
  auto got = readBack(dir.path() + "/Equals.xlsx");
  EXPECT_EQ(got["A1.value"], "'=1+2'");
  EXPECT_EQ(got["A1.type"], "s");
  EXPECT_EQ(got["A2.type"], "f");
}

}  // namespace
