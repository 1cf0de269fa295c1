/*
 * Checks the resource parser on texts written here and then on the resources of the source tree.
 * The first tests parse a window and a report and read the nodes back by position, label and
 * attribute; a table of broken texts pins the line and wording of each fault. The last two tests
 * compare the resource library with the files below TLY_SOURCE_DIR, so the source tree must be
 * there when they run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "rt/Strings.h"
#include "support/Files.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"

using ui::ResourceParser;

TEST(ResourceParser, WindowWithControlsInDeclarationOrder) {
  // This one text mixes the ways of writing a node: a comment line, nested blocks, two nodes on a
  // line parted by a semicolon, and a node carried on to the next line by a backslash.
  auto f = ResourceParser::parse(R"(
# the job browse, shortened
window P205$QUICKWINDOW "Job Setup" icon="Jc.ico" font="Segoe UI",9 timer=100 {
  entry ?JOBLOCATOR picture=@s20 use=JobLocator
  string ?LOC:RECORDCOUNTDISPLAY picture=@s20 hidden
  list ?BROWSE:1 icons="~attach.ico","~checkoff.ico" alert=32,45 drag=FromList drop="~FILE" {
    column use=TagStr width=10 icon colors
    column "Cust. ID" use=JCH:CustomerID width=26 picture=@n6b align=right
  }
  button ?RESETLIST icon="ResetList.ico" tip="Reset column widths"
  button ?INSERT "&Add"; button ?CHANGE "&Change"
  check ?SHOWACTIVE "Show Active Jobs" use=ShowActive values=1,0 disabled=0
  option ?TYPE use=Type { radio "Lump ""Sum""" value=L; radio "Unit" value=U }
  combo ?CLASS use=Class from="One|Two" \
        picture=@s20
}
)", "test/jobs");
  ASSERT_TRUE(f.ok()) << f.errors[0].toString();
  ASSERT_EQ(f.nodes.size(), 1u);
  const auto& w = f.nodes[0];
  EXPECT_EQ(w.kind, "window");
  EXPECT_EQ(w.label, "P205$QUICKWINDOW");
  EXPECT_EQ(w.text, "Job Setup");
  EXPECT_EQ(w.str("font"), "Segoe UI");
  // The last argument is the place in the comma list, counted from 0: font="Segoe UI",9 has 9 at
  // place 1.
  EXPECT_EQ(w.num("font", 0, 1), 9);
  EXPECT_EQ(w.num("timer"), 100);
  // Only direct children count: the columns belong to the list and the radios to the option.
  ASSERT_EQ(w.children.size(), 9u);
  const char* order[] = {"?JOBLOCATOR", "?LOC:RECORDCOUNTDISPLAY", "?BROWSE:1", "?RESETLIST", "?INSERT",
                         "?CHANGE",     "?SHOWACTIVE",             "?TYPE",     "?CLASS"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(w.children[i].label, order[i]);
  EXPECT_TRUE(w.children[1].flag("hidden"));
  // An attribute written as disabled=0 reads as off, while the bare word hidden above reads as on.
  EXPECT_FALSE(w.children[6].flag("disabled"));
  // The label is declared in capitals and asked for in small letters, so find has to ignore case.
  const auto* list = w.find("?browse:1");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->list("icons"), (std::vector<std::string>{"~attach.ico", "~checkoff.ico"}));
  EXPECT_EQ(list->num("alert", 0, 1), 45);
  EXPECT_EQ(list->str("drop"), "~FILE");
  ASSERT_EQ(list->children.size(), 2u);
  // This column gives only attributes; hasText tells a text left out from one that is there.
  EXPECT_FALSE(list->children[0].hasText);
  EXPECT_TRUE(list->children[0].flag("icon"));
  EXPECT_EQ(list->children[1].text, "Cust. ID");
  EXPECT_EQ(list->children[1].str("picture"), "@n6b");
  EXPECT_EQ(w.find("?TYPE")->children[0].text, "Lump \"Sum\"");
  EXPECT_EQ(w.find("?TYPE")->children[1].str("value"), "U");
  // The picture stands on the line after the backslash, so finding it shows that both lines were
  // read as one node.
  EXPECT_EQ(w.find("?CLASS")->str("picture"), "@s20");
}

TEST(ResourceParser, ReportBandsPositionsAndColours) {
  auto f = ResourceParser::parse(R"(
report P862$REPORT "Job Listing" paper=letter orientation=landscape margins=250,500,250,500 font="Arial",8 {
  header ?HEADER at=,,,1000 {
    string ?TITLE "Job Listing" at=100,100,3000,200 font="Arial",12,700 color=0x0000FF align=center
    line at=0,900,10000,0 width=10 color=-1
  }
  break ?BYJOB use=JCH:JobID {
    header ?JOBHEAD at=,,,250
    footer ?JOBFOOT at=,,,250 pagebefore
  }
  detail ?DETAIL at=,,,200 { string ?JCH:JOBID picture=@s10 use=JCH:JobID at=0,0,1000,200 }
  footer ?FOOTER at=,,,300
  form ?FORM at=0,0,10500,8000
}
)", "test/report");
  ASSERT_TRUE(f.ok()) << f.errors[0].toString();
  const auto& r = f.nodes[0];
  EXPECT_EQ(r.kind, "report");
  EXPECT_EQ(r.num("margins", 0, 1), 500);
  // The title lies inside a header inside the report, so find on the file has to search below the
  // top nodes.
  const auto* title = f.find("?TITLE");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->color("color"), 0xFF);
  EXPECT_EQ(title->num("font", 0, 2), 700);
  std::int64_t v = 0;
  // In at=,,,1000 the first three places are empty, yet they still count: place 0 has no number
  // and place 3 has 1000.
  EXPECT_FALSE(f.find("?HEADER")->numAt("at", 0, v));  // left out
  EXPECT_TRUE(f.find("?HEADER")->numAt("at", 3, v));
  EXPECT_EQ(v, 1000);
  EXPECT_EQ(r.children[0].children[1].color("color"), -1);
  EXPECT_EQ(r.children[0].children[1].color("fill"), -1);  // absent colour = none
  EXPECT_TRUE(f.find("?JOBFOOT")->flag("pagebefore"));
  // The label and the field it uses are kept apart, and the value of use keeps its mixed case.
  EXPECT_EQ(f.find("?JCH:JOBID")->str("use"), "JCH:JobID");
}

TEST(ResourceParser, ReportsEveryFaultWithItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"window W$X {\n  bogus ?A\n}\n", 2, "unknown kind 'bogus'"},
      {"window W$X {\n  entry ?A\n", 1, "never closed"},
      {"window W$X \"a\n", 1, "unterminated text"},
      {"}\n", 1, "unexpected '}'"},
      {"window W$X {\n button ?A tip=\"x\" tip=\"y\"\n}", 2, "given twice"},
      {"window W$X {\n button ?A \"x\" \"y\"\n}", 2, "second text"},
  };
  for (const auto& c : cases) {
    auto f = ResourceParser::parse(c.text, "bad");
    ASSERT_FALSE(f.ok()) << c.text;
    EXPECT_EQ(f.errors[0].line, c.line) << c.text;
    // Only a part of the message is compared, so the words around it may change freely.
    EXPECT_NE(f.errors[0].message.find(c.message), std::string::npos) << f.errors[0].toString();
  }
}

TEST(ResourceParser, NumbersInTheirSpellings) {
  std::int64_t v = 0;
  EXPECT_TRUE(ui::parseResourceNumber("0xC8C8FF", v));
  EXPECT_EQ(v, 0xC8C8FF);
  // A trailing h marks hexadecimal as the 0x prefix does, so 0FF00h is 65280.
  EXPECT_TRUE(ui::parseResourceNumber("0FF00h", v));
  EXPECT_EQ(v, 0xFF00);
  EXPECT_TRUE(ui::parseResourceNumber("-1", v));
  EXPECT_EQ(v, -1);
  // The whole text must be a number: "12px" is refused, not read as 12.
  EXPECT_FALSE(ui::parseResourceNumber("12px", v));
  EXPECT_FALSE(ui::parseResourceNumber("", v));
}

// Every resource file of the tree parses, and the embedded copies are the same
// files.
TEST(ResourceLibrary, EveryResourceFileLoads) {
  namespace fs = std::filesystem;
  std::string dir = std::string(TLY_SOURCE_DIR) + "/resources";
  std::size_t onDisk = 0;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".res") continue;
    ++onDisk;
  }
  auto& lib = ui::ResourceLibrary::instance();
  // Each parse error becomes a failure of its own, so one run shows them all.
  for (const auto& err : lib.errors()) ADD_FAILURE() << err.toString();
  // Fails when a .res file was added or removed on disk without the embedded set following.
  EXPECT_EQ(ui::kEmbeddedResourceCount, onDisk);
  EXPECT_NE(lib.find("PROGRESS$WINDOW"), nullptr);
  EXPECT_NE(lib.file("classlib/classlib"), nullptr);
}

// Every control label ("?JCH:JOBID") that the system's code names is declared
// in some resource.
TEST(ResourceLibrary, EveryLabelTheCodeNamesExists) {
  namespace fs = std::filesystem;
  // Matches a string literal that is a label from quote to quote; group 1 is the label without the
  // quotes. A literal with a blank in it, such as "?A b", does not match.
  std::regex literal(R"re("(\?[A-Za-z][A-Za-z0-9:_]*)")re");
  auto& lib = ui::ResourceLibrary::instance();
  std::set<std::string> declared;
  for (const auto& name : lib.names()) {
    for (const auto& top : lib.file(name)->nodes)
      top.walk([&](const ui::ResourceNode& n) {
        // Labels are put in capitals here and again at the lookup below, so the spelling in the
        // code may differ in case.
        std::string l = rt::UPPER(n.label);
        if (!l.empty()) declared.insert(l);
      });
  }
  for (const char* top : {"frame", "calc", "tables", "schedule", "reports"}) {
    fs::path dir = fs::path(TLY_SOURCE_DIR) / top;
    // A folder that is not there is passed over, because the directory iterator would throw on it.
    if (!fs::is_directory(dir)) continue;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      // The text needs a variable of its own: the regex iterator points into it for the whole
      // loop.
      std::string text = tlytest::slurp(e.path());
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        std::string l = rt::UPPER((*it)[1].str());
        EXPECT_TRUE(declared.count(l)) << e.path().string() << " names " << l << ", which no resource declares";
      }
    }
  }
}
