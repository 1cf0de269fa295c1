/*
 * Checks resource texts on their way through the parser and the writer. The first tests cover
 * backslashes, doubled quotes and the limits on nesting and size. The others parse a text, write
 * its nodes out and parse the result again, then compare the two trees node by node, first for
 * small texts made for one point each and then for the files in the resource library.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"
#include "ui/ResourceWriter.h"

namespace {

using ui::ResourceParser;
using ui::ResourceWriter;

TEST(ResourceFormat, WindowsPathsInTextsReadAsWritten) {
  // A backslash is an ordinary character here, so the "\n" in "\new" is no line break; a quote
  // inside a text is written twice.
  auto f = ResourceParser::parse(R"(image ?LOGO file="C:\Forms\new\logo.png" tip="\\server\tallyra\" text="say ""hi""")",
                                 "test/paths");
  // The part after << is evaluated only when the check fails, so errors[0] is not touched on a
  // good parse.
  ASSERT_TRUE(f.ok()) << f.errors[0].toString();
  EXPECT_EQ(f.nodes[0].str("file"), "C:\\Forms\\new\\logo.png");
  EXPECT_EQ(f.nodes[0].str("tip"), "\\\\server\\tallyra\\");  // a backslash before the closing quote
  EXPECT_EQ(f.nodes[0].text, "say \"hi\"");
}

TEST(ResourceFormat, NestingAndSizeLimitsAreErrors) {
  // 200,000 nested groups: an error, the file's other nodes still read
  std::string deep = "window DEEP$W \"Deep\" {\n";
  for (int i = 0; i < 200000; ++i) deep += "group {";
  for (int i = 0; i < 200000; ++i) deep += "}";
  deep += "\n}\nwindow NEXT$W \"Next\"\n";
  auto f = ResourceParser::parse(deep, "test/deep");
  ASSERT_FALSE(f.ok());
  EXPECT_NE(f.errors[0].message.find("nested deeper than 64"), std::string::npos) << f.errors[0].toString();
  // The braces beyond the limit still have to be matched up, or NEXT$W would not come out as a
  // second top node.
  ASSERT_EQ(f.nodes.size(), 2u);
  EXPECT_EQ(f.nodes[1].label, "NEXT$W");

  // One byte over the limit and nothing but blanks, so the size is the only thing to complain
  // about.
  auto big = ResourceParser::parse(std::string(ResourceParser::kMaxSize + 1, ' '), "test/big");
  ASSERT_FALSE(big.ok());
  EXPECT_NE(big.errors[0].message.find("larger than"), std::string::npos);
}

// parse → write → parse gives the same nodes.
void roundTrip(const std::string& text, const char* what) {
  auto a = ResourceParser::parse(text, "test/rt");
  ASSERT_TRUE(a.ok()) << what << ": " << a.errors[0].toString();
  const std::string written = ResourceWriter::write(a.nodes);
  auto b = ResourceParser::parse(written, "test/rt");
  ASSERT_TRUE(b.ok()) << what << ": " << b.errors[0].toString() << "\n" << written;
  // The counts must agree before the loop uses one index for both lists.
  ASSERT_EQ(a.nodes.size(), b.nodes.size()) << what;
  for (std::size_t i = 0; i < a.nodes.size(); ++i) EXPECT_TRUE(ui::sameTree(a.nodes[i], b.nodes[i])) << what << "\n" << written;
}

TEST(ResourceFormat, TheWriterRoundTrips) {
  const char* cases[][2] = {
      {"empty values", "box at=,,,200 y=,2 z=\"\" flag"},
      {"labels", "entry ?JCH:JOBID \"Job\" label2=x\nentry label=\"odd label\" \"t\"\nwindow P1$W"},
      {"quotes and specials", "prompt \"a \"\"b\"\" c;{}=,#\" v=\"x y\",\"#z\",\"C:\\a\\\" w=a#b"},
      {"nesting", "window W$1 \"T\" { sheet ?S { tab ?T1 \"&One\" { entry ?E use=L:X; group { check ?C } } } }"},
      {"a flag that looks like a label", "entry \"text\" ?FLAG"},
  };
  // Each pair holds a title and then the text, while roundTrip takes the text first.
  for (const auto& c : cases) roundTrip(c[1], c[0]);
}

TEST(ResourceFormat, EveryResourceFileRoundTrips) {
  auto& lib = ui::ResourceLibrary::instance();
  for (const auto& name : lib.names()) {
    const ui::ResourceFile* f = lib.file(name);
    // A file with errors may have only part of its nodes, so it is left out of the comparison.
    if (!f->ok()) continue;
    auto b = ResourceParser::parse(ResourceWriter::write(f->nodes), name);
    ASSERT_TRUE(b.ok()) << name << ": " << b.errors[0].toString();
    ASSERT_EQ(f->nodes.size(), b.nodes.size()) << name;
    for (std::size_t i = 0; i < f->nodes.size(); ++i) EXPECT_TRUE(ui::sameTree(f->nodes[i], b.nodes[i])) << name;
  }
}

}  // namespace
