#include "report/PageFile.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "report/FontMetrics.h"
#include "report/PageFileQueue.h"
#include "report/PageSpooler.h"
#include "report/PaperTable.h"
#include "report/ValueFormat.h"
#include "rt/Picture.h"
#include "support/Files.h"

namespace {

using namespace report;

TEST(PageFile, EveryOperationSurvivesTheRoundTrip) {
  PageWriter w;
  PageHeader h;
  h.width = 11000;
  h.height = 8500;
  h.paperCode = 1;
  h.landscape = true;
  h.pageNo = 7;
  w.begin(h);
  const auto f0 = w.font({"Arial Narrow", 8, 0});
  const auto f1 = w.font({"Times New Roman", 12.5, kBold | kItalic});
  EXPECT_EQ(w.font({"Arial Narrow", 8, 0}), f0) << "a font is defined once per page";
  w.text({100, 200, 3000, 167}, f1, 255, 0xC0C0C0, Align::Decimal, 400, false, "1,234.56");
  w.box({{0, 0, 500, 400}, 0, 0x00FF00, 20, true});
  w.line({10, 20, 30, 40, 0xFF0000, 15});
  w.image({{5, 6, 7, 8}, "/tmp/logo.png", std::string("\x89PNG\0\r\n", 7)});
  w.text({0, 0, 0, 0}, f0, kNoColour, kNoColour, Align::Left, 0, true, "Page <#> of <##>");
  const std::string file = newPageFileName(1);
  ASSERT_TRUE(w.save(file));

  PageData p;
  ASSERT_TRUE(readPage(file, p));
  EXPECT_EQ(p.header.width, 11000);
  EXPECT_EQ(p.header.height, 8500);
  EXPECT_TRUE(p.header.landscape);
  EXPECT_EQ(p.header.pageNo, 7);
  ASSERT_EQ(p.fonts.size(), 2u);
  EXPECT_EQ(p.fonts[1], (FontDef{"Times New Roman", 12.5, kBold | kItalic}));
  ASSERT_EQ(p.ops.size(), 5u);
  const auto& t = std::get<TextOp>(p.ops[0]);
  EXPECT_EQ(t.text, "1,234.56");
  EXPECT_EQ(t.box.y, 200);
  EXPECT_EQ(t.colour, 255);
  EXPECT_EQ(t.fill, 0xC0C0C0);
  EXPECT_EQ(t.align, Align::Decimal);
  EXPECT_EQ(t.decimalOffset, 400);
  const auto& b = std::get<BoxOp>(p.ops[1]);
  EXPECT_EQ(b.fill, 0x00FF00);
  EXPECT_TRUE(b.rounded);
  EXPECT_EQ(std::get<LineOp>(p.ops[2]).y2, 40);
  EXPECT_EQ(std::get<ImageOp>(p.ops[3]).path, "/tmp/logo.png");
  EXPECT_EQ(std::get<ImageOp>(p.ops[3]).data, std::string("\x89PNG\0\r\n", 7));
  EXPECT_EQ(p.resolvedText(std::get<TextOp>(p.ops[4])), "Page 7 of ?");

  ASSERT_TRUE(setPageCount(file, 12));
  ASSERT_TRUE(readPage(file, p));
  EXPECT_EQ(p.resolvedText(std::get<TextOp>(p.ops[4])), "Page 7 of 12");
  double wpt = 0, hpt = 0;
  ASSERT_TRUE(readPageSizePoints(file, wpt, hpt));
  EXPECT_DOUBLE_EQ(wpt, 792);
  EXPECT_DOUBLE_EQ(hpt, 612);
  std::remove(file.c_str());
}

TEST(PageFile, ImagesOfOlderPageFilesKeepTheirPath) {
  // An image operation as older writers made it: box and path, no data.
  PageWriter w;
  w.begin({});
  std::string bytes = w.bytes();
  std::string op;
  for (std::int32_t v : {5, 6, 7, 8, 13}) op.append(reinterpret_cast<const char*>(&v), 4);
  op += "/tmp/logo.png";
  const std::int32_t len = static_cast<std::int32_t>(op.size()), count = 1;
  bytes += '\5';
  bytes.append(reinterpret_cast<const char*>(&len), 4);
  bytes += op;
  bytes.replace(28, 4, reinterpret_cast<const char*>(&count), 4);
  PageData p;
  ASSERT_TRUE(parsePage(bytes, p));
  ASSERT_EQ(p.ops.size(), 1u);
  const auto& im = std::get<ImageOp>(p.ops[0]);
  EXPECT_EQ(im.box.h, 8);
  EXPECT_EQ(im.path, "/tmp/logo.png");
  EXPECT_TRUE(im.data.empty());
}

TEST(PageFile, ForeignAndDamagedFilesAreRefused) {
  const std::string file = newPageFileName(2);
  {
    std::ofstream(file) << "not a page";
  }
  PageData p;
  EXPECT_FALSE(readPage(file, p));
  EXPECT_FALSE(isPageFile(file));
  EXPECT_FALSE(setPageCount(file, 3));
  PageWriter w;
  w.begin({});
  w.text({}, w.font({"Arial", 8, 0}), 0, kNoColour, Align::Left, 0, false, "cut short");
  std::string bytes = w.bytes();
  bytes.resize(bytes.size() - 3);
  EXPECT_FALSE(parsePage(bytes, p));
  // 48 bytes claiming four billion operations: refused, nothing reserved for them.
  std::string huge = w.bytes().substr(0, 48);
  for (std::size_t i = 28; i < 32; ++i) huge[i] = '\xff';
  EXPECT_FALSE(parsePage(huge, p));
  EXPECT_FALSE(readPage("/nonexistent/page.tpg", p));
  std::remove(file.c_str());
}

// Each text is written against the one before it: every field that changes
// alone, steps both ways, the extremes of the coordinates, empty texts and
// page numbers on and off come back exactly.
TEST(PageFile, TextsWrittenAgainstTheTextBeforeThemComeBackExactly) {
  constexpr std::int32_t lo = INT32_MIN, hi = INT32_MAX;
  const TextOp texts[] = {
      {{100, 200, 1200, 167}, 0, kNoColour, kNoColour, Align::Left, 0, false, "01-100 L"},
      {{1400, 200, 1200, 167}, 0, kNoColour, kNoColour, Align::Left, 0, false, "Site work"},
      {{2700, 200, 900, 167}, 0, kNoColour, kNoColour, Align::Decimal, 500, false, "1,234.56"},
      {{2700, 367, 900, 167}, 0, kNoColour, kNoColour, Align::Decimal, 500, false, "-0.01"},
      {{50, 100, 900, 200}, 1, 0xFF0000, 0xC0C0C0, Align::Right, 0, false, ""},
      {{50, 100, 900, 200}, 1, 0xFF0000, kNoColour, Align::Right, 0, true, "Page <#> of <##>"},
      {{50, 100, 900, 200}, 0, 0, kNoColour, Align::Center, -250, false, "same place"},
      // One field apart from the text before.
      {{50, 100, 900, 180}, 0, 0, kNoColour, Align::Center, -250, false, "height"},
      {{50, 100, 900, 180}, 1, 0, kNoColour, Align::Center, -250, false, "font"},
      {{50, 100, 900, 180}, 1, 7, kNoColour, Align::Center, -250, false, "colour"},
      {{50, 100, 900, 180}, 1, 7, 9, Align::Center, -250, false, "fill"},
      {{50, 100, 900, 180}, 1, 7, 9, Align::Decimal, -250, false, "alignment"},
      {{50, 100, 900, 180}, 1, 7, 9, Align::Decimal, 40, false, "decimal offset"},
      {{50, 100, 700, 180}, 1, 7, 9, Align::Decimal, 40, false, "width"},
      {{50, 100, 700, 180}, 1, 7, 9, Align::Decimal, 40, true, "<#>"},
      {{hi, lo, hi, lo}, 1, hi, lo, Align::Left, hi, false, "far"},
      {{lo, hi, lo, hi}, 0, lo, hi, Align::Left, lo, false, "back"},
      {{0, 0, 0, 0}, 0, kNoColour, kNoColour, Align::Left, 0, false, std::string("nul\0inside", 10)},
  };
  PageWriter w;
  w.begin({});
  w.font({"Arial Narrow", 8, 0});
  w.font({"Arial", 10, kBold});
  for (const TextOp& t : texts) w.text(t);
  w.line({1, 2, 3, 4, 0, 10});
  w.text(texts[1]);
  PageData p;
  ASSERT_TRUE(parsePage(w.bytes(), p));
  ASSERT_EQ(p.ops.size(), std::size(texts) + 2);
  auto same = [](const TextOp& a, const TextOp& b) {
    return a.box.x == b.box.x && a.box.y == b.box.y && a.box.w == b.box.w && a.box.h == b.box.h &&
           a.font == b.font && a.colour == b.colour && a.fill == b.fill && a.align == b.align &&
           a.decimalOffset == b.decimalOffset && a.pageOfPages == b.pageOfPages && a.text == b.text;
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_TRUE(same(std::get<TextOp>(p.ops[i]), texts[i])) << i;
  EXPECT_TRUE(same(std::get<TextOp>(p.ops.back()), texts[1])) << "a line between texts changes nothing";
  // A page starts afresh: its first text does not lean on the last page's.
  w.begin({});
  w.font({"Arial Narrow", 8, 0});
  w.text(texts[3]);
  ASSERT_TRUE(parsePage(w.bytes(), p));
  ASSERT_EQ(p.ops.size(), 1u);
  EXPECT_TRUE(same(std::get<TextOp>(p.ops[0]), texts[3]));
}

// Texts are written into room made ahead of them: texts longer than that
// room, fonts, boxes and lines among them, and the page's bytes taken half
// way (then written on) must all leave exactly the operations written.
TEST(PageFile, TextsOfAnyLengthAmongOtherOperationsComeBackWhole) {
  PageWriter w;
  w.begin({});
  std::vector<std::string> want;  // texts, or "#box"/"#line"/"#font" for the others
  std::size_t halfOps = 0;
  std::string half;
  for (int i = 0; i < 400; ++i) {
    const std::uint16_t f = w.font({"Arial Narrow", 8.0 + (i / 50), 0});
    if (i % 50 == 0) want.push_back("#font");
    std::string t(static_cast<std::size_t>((i * 131) % 5000), static_cast<char>('a' + i % 26));
    if (!t.empty()) t.back() = '!';
    w.text({i, 2 * i, 900, 167}, f, kNoColour, kNoColour, Align::Left, 0, false, t);
    want.push_back(t);
    if (i % 7 == 3) {
      w.box({{i, i, 10, 10}, 0, kNoColour, 10, false});
      want.push_back("#box");
    }
    if (i % 11 == 5) {
      w.line({i, 0, i, 10, 0, 10});
      want.push_back("#line");
    }
    if (i == 200) {
      half = w.bytes();
      halfOps = want.size();
    }
  }
  auto check = [&](std::string_view bytes, std::size_t n) {
    PageData p;
    ASSERT_TRUE(parsePage(bytes, p));
    ASSERT_EQ(p.ops.size() + p.fonts.size(), n);
    std::size_t op = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (want[i] == "#font") continue;
      ASSERT_LT(op, p.ops.size());
      const PageOp& o = p.ops[op++];
      if (want[i] == "#box") EXPECT_TRUE(std::holds_alternative<BoxOp>(o)) << i;
      else if (want[i] == "#line") EXPECT_TRUE(std::holds_alternative<LineOp>(o)) << i;
      else {
        ASSERT_TRUE(std::holds_alternative<TextOp>(o)) << i;
        EXPECT_EQ(std::get<TextOp>(o).text, want[i]) << i;
      }
    }
  };
  check(half, halfOps);
  check(w.bytes(), want.size());
}

// Texts as older writers made them (every field in full) still read, and a
// text naming a font the page lacks or stopping inside a step is refused.
TEST(PageFile, TextsOfOlderPageFilesStillReadAndBrokenOnesAreRefused) {
  PageWriter w;
  w.begin({});
  w.font({"Arial", 8, 0});
  std::string bytes = w.bytes();
  std::string op;
  for (std::int32_t v : {10, 20, 30, 40}) op.append(reinterpret_cast<const char*>(&v), 4);
  op.append("\0\0", 2);  // font 0
  for (std::int32_t v : {255, -1}) op.append(reinterpret_cast<const char*>(&v), 4);
  op += '\3';  // decimal
  const std::int32_t offset = 120, size = 4;
  op.append(reinterpret_cast<const char*>(&offset), 4);
  op += '\0';
  op.append(reinterpret_cast<const char*>(&size), 4);
  op += "9.50";
  const std::int32_t len = static_cast<std::int32_t>(op.size()), count = 2;
  bytes += '\2';
  bytes.append(reinterpret_cast<const char*>(&len), 4);
  bytes += op;
  bytes.replace(28, 4, reinterpret_cast<const char*>(&count), 4);
  PageData p;
  ASSERT_TRUE(parsePage(bytes, p));
  ASSERT_EQ(p.ops.size(), 1u);
  const auto& t = std::get<TextOp>(p.ops[0]);
  EXPECT_EQ(t.box.h, 40);
  EXPECT_EQ(t.colour, 255);
  EXPECT_EQ(t.align, Align::Decimal);
  EXPECT_EQ(t.decimalOffset, 120);
  EXPECT_EQ(t.text, "9.50");

  const auto withText = [](std::string payload) {
    PageWriter w;
    w.begin({});
    w.font({"Arial", 8, 0});
    std::string b = w.bytes();
    const std::int32_t n = static_cast<std::int32_t>(payload.size()), ops = 2;
    b += '\7';
    b.append(reinterpret_cast<const char*>(&n), 4);
    b += payload;
    b.replace(28, 4, reinterpret_cast<const char*>(&ops), 4);
    return b;
  };
  EXPECT_TRUE(parsePage(withText(std::string("\0\2\4ok", 5)), p));
  EXPECT_FALSE(parsePage(withText(std::string("\4\2\4\1ok", 6)), p)) << "font 1 of a page with one font";
  EXPECT_FALSE(parsePage(withText(std::string("\0\x80", 2)), p)) << "a step cut off";
  EXPECT_FALSE(parsePage(withText(std::string("\0\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\1", 12)), p))
      << "a step longer than any value";
}

TEST(PageFileQueue, NamesAreFreshEachTime) {
  const std::string a = newPageFileName(1), b = newPageFileName(1);
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(pageFolder(), 0), 0u);
  PageFileQueue q;
  q.add(a);
  q.add(b);
  q.deleteFiles();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(std::ifstream(a).good());
}

// A run's pages go one after another into one page book: one file made and
// deleted per run, not one per page.
TEST(PageSpooler, EveryPageReachesItsPlaceInOneBookWhateverTheBatching) {
  // More pages than the spooler holds pending, and not a whole number of its
  // batches: the last pages are written only because drain() asks for them.
  PageSpooler spooler;
  std::vector<std::string> names;
  std::string buffer;
  for (int page = 1; page <= 77; ++page) {
    buffer = "page " + std::to_string(page) + std::string(static_cast<std::size_t>(page) * 100, 'x');
    names.push_back(spooler.submit(buffer, page));
    ASSERT_FALSE(names.back().empty());
    EXPECT_TRUE(buffer.empty());
  }
  int error = -1;
  EXPECT_TRUE(spooler.drain(error).empty());
  EXPECT_EQ(error, 0);
  std::string book, other;
  std::uint64_t offset = 0, length = 0;
  ASSERT_TRUE(pageBookOf(names[0], book, offset, length));
  EXPECT_EQ(book.rfind(pageFolder(), 0), 0u);
  PageFileQueue q;
  for (int page = 1; page <= 77; ++page) {
    std::string got;
    ASSERT_TRUE(readPageBytes(names[page - 1], got)) << names[page - 1];
    EXPECT_EQ(got, "page " + std::to_string(page) + std::string(static_cast<std::size_t>(page) * 100, 'x')) << page;
    ASSERT_TRUE(pageBookOf(names[page - 1], other, offset, length));
    EXPECT_EQ(other, book) << "one book for the run";
    q.add(names[page - 1]);
  }
  // A new run writes a book of its own; deleting the first run's pages
  // removes its book and leaves the second's.
  spooler.newBook();
  buffer = "next run";
  const std::string next = spooler.submit(buffer, 1);
  EXPECT_TRUE(spooler.drain(error).empty());
  ASSERT_TRUE(pageBookOf(next, other, offset, length));
  EXPECT_NE(other, book);
  q.deleteFiles();
  EXPECT_FALSE(std::ifstream(book).good());
  std::string got;
  EXPECT_TRUE(readPageBytes(next, got));
  EXPECT_EQ(got, "next run");
  PageFileQueue last;
  last.add(next);
  last.deleteFiles();
  EXPECT_FALSE(std::ifstream(other).good());
  // A spooler that is drained again, or ends, with nothing queued returns at once.
  EXPECT_TRUE(spooler.drain(error).empty());
}

// A run of many pages (beyond what a short run keeps until drain()) goes
// through the writer and keeps every page in its place; so does a spooler
// ended with pages still queued.
TEST(PageSpooler, ALongRunAndAnUndrainedOneKeepEveryPage) {
  std::vector<std::string> names;
  auto text = [](int page) {
    return "page " + std::to_string(page) + std::string(static_cast<std::size_t>(page % 7) * 300, 'y');
  };
  {
    PageSpooler spooler;
    std::string buffer;
    for (int page = 1; page <= 300; ++page) {
      buffer = text(page);
      names.push_back(spooler.submit(buffer, page));
      ASSERT_FALSE(names.back().empty());
    }
    int error = -1;
    EXPECT_TRUE(spooler.drain(error).empty());
    EXPECT_EQ(error, 0);
    for (int page = 1; page <= 300; ++page) {
      std::string got;
      ASSERT_TRUE(readPageBytes(names[static_cast<std::size_t>(page - 1)], got)) << page;
      EXPECT_EQ(got, text(page)) << page;
    }
    spooler.newBook();
    for (int page = 1; page <= 3; ++page) {
      buffer = text(page);
      names.push_back(spooler.submit(buffer, page));
    }
  }
  for (int page = 1; page <= 3; ++page) {
    std::string got;
    ASSERT_TRUE(readPageBytes(names[static_cast<std::size_t>(299 + page)], got)) << page;
    EXPECT_EQ(got, text(page)) << page;
  }
  PageFileQueue q;
  for (const std::string& n : names) q.add(n);
  q.deleteFiles();
}

// Only a name that ends in a book's "@offset+length" points into a book.
TEST(PageFileQueue, BookNamesAreReadBackExactly) {
  struct Case {
    std::string name;
    bool book;
    std::string path;
    std::uint64_t offset, length;
  };
  const Case cases[] = {
      {pageInBook("/tmp/f/ab.tpb", 0, 40), true, "/tmp/f/ab.tpb", 0, 40},
      {pageInBook("/tmp/f@x/ab.tpb", 123456789012ULL, 7), true, "/tmp/f@x/ab.tpb", 123456789012ULL, 7},
      {"/tmp/f/0123-0001.tpg", false, "", 0, 0},
      {"/tmp/f@1+2/page.tpg", false, "", 0, 0},
      {"/tmp/f/ab.tpb@12", false, "", 0, 0},
      {"/tmp/f/ab.tpb@1x+2", false, "", 0, 0},
      {"/tmp/f/ab.tpb@+2", false, "", 0, 0},
      {"/tmp/f/ab.tpb@1+", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    std::string book;
    std::uint64_t offset = 99, length = 99;
    EXPECT_EQ(pageBookOf(c.name, book, offset, length), c.book) << c.name;
    if (!c.book) continue;
    EXPECT_EQ(book, c.path);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(length, c.length);
  }
}

// The queue gives back each name as it was added, whatever its form: pages
// of two books taking turns, a page file of its own between them, names
// whose parts would not make them again (a leading zero, a length past 32
// bits), through the queue, its copies and a queue appended to itself.
TEST(PageFileQueue, EveryNameComesBackAsAdded) {
  const std::string dir = pageFolder();
  ASSERT_FALSE(dir.empty());
  const std::string a = dir + "/queue-a.tpb", b = dir + "/queue-b.tpb";
  const std::string own = newPageFileName(3);
  for (const std::string& f : {a, b}) std::ofstream(f) << "book";
  const std::vector<std::string> names = {
      pageInBook(a, 0, 40),   pageInBook(a, 40, 12),  own,
      pageInBook(a, 52, 9),   pageInBook(b, 0, 7),    pageInBook(a, 61, 3),
      a + "@007+5",           pageInBook(b, 7, 1ULL << 33), "/tmp/f/ab.tpb@12",
  };
  PageFileQueue q;
  for (const std::string& n : names) q.add(n);
  ASSERT_EQ(q.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(q[i], names[i]) << i;
  EXPECT_EQ(q.files(), names);
  PageFileQueue twice = q;
  twice.append(twice);
  std::vector<std::string> both = names;
  both.insert(both.end(), names.begin(), names.end());
  EXPECT_EQ(twice.files(), both);
  twice.dropLast();
  both.pop_back();
  EXPECT_EQ(twice.files(), both);
  q.deleteFiles();
  EXPECT_TRUE(q.empty());
  for (const std::string& f : {a, b, own}) EXPECT_FALSE(std::ifstream(f).good()) << f;
}

// A long run's page list costs a few bytes a page, not a name each: 100,000
// pages of one book, 16 bytes each with the vector's room to grow (at most
// as much again), stay under 4 MB, where their names (about 60 characters
// each, on the heap) took 9 MB.
TEST(PageFileQueue, ALongRunsPagesTakeLittleMemory) {
  const std::string book = pageFolder() + "/0123456789abcdef-0001.tpb";
  auto used = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const std::size_t before = used();
  PageFileQueue q;
  for (std::uint64_t page = 0; page < 100000; ++page) q.add(pageInBook(book, page * 4096, 4096));
  const std::size_t after = used();
  EXPECT_LT(after - before, std::size_t(4) << 20);
  EXPECT_EQ(q[99999], pageInBook(book, 99999ULL * 4096, 4096));
}

// A page in a book is read, measured and given its page count like a page
// file; a place past the book's end reads as nothing.
TEST(PageFile, PagesInABookReadLikePageFiles) {
  PageWriter w;
  PageHeader h;
  h.width = 8500;
  h.height = 11000;
  h.pageNo = 2;
  w.begin(h);
  w.text({100, 200, 3000, 167}, w.font({"Arial", 10, 0}), 0, kNoColour, Align::Left, 0, false, "In a book");
  const std::string page = w.bytes();
  const std::string book = pageFolder() + "/read-test.tpb";
  {
    std::ofstream out(book, std::ios::binary);
    out << std::string(17, '-') << page;
  }
  const std::string name = pageInBook(book, 17, page.size());
  PageData p;
  ASSERT_TRUE(readPage(name, p));
  EXPECT_EQ(p.header.pageNo, 2);
  ASSERT_EQ(p.ops.size(), 1u);
  ASSERT_TRUE(setPageCount(name, 9));
  PageHeader back;
  ASSERT_TRUE(readPageHeader(name, back));
  EXPECT_EQ(back.pageCount, 9);
  EXPECT_TRUE(isPageFile(name));
  EXPECT_FALSE(readPage(pageInBook(book, 17 + page.size(), page.size()), p)) << "past the end";
  EXPECT_FALSE(isPageFile(pageInBook(book, 1, page.size()))) << "not where a page starts";
  std::remove(book.c_str());
}

// The reader the outputs take a run's pages through: pages read in order
// across its read-ahead blocks, back again, from another book and from a
// file of their own all come back as written; a page past a book's end or
// in a missing book does not.
TEST(PageReader, PagesComeBackAsWrittenInAnyOrderFromAnyBook) {
  auto pageBytes = [](int no, std::size_t textLength) {
    PageWriter w;
    PageHeader h;
    h.width = 8500;
    h.height = 11000;
    h.pageNo = no;
    w.begin(h);
    w.text({100, 200, 3000, 167}, w.font({"Arial", 10, 0}), 0, kNoColour, Align::Left, 0, false,
           std::string(textLength, static_cast<char>('a' + no % 26)));
    return w.bytes();
  };
  // 300 pages of about 5 KB: the first book spans two read-ahead blocks.
  const std::string first = pageFolder() + "/reader-first.tpb", second = pageFolder() + "/reader-second.tpb";
  std::vector<std::string> names;
  {
    std::ofstream out(first, std::ios::binary);
    std::uint64_t at = 0;
    for (int no = 1; no <= 300; ++no) {
      const std::string b = pageBytes(no, 5000 + no);
      out << b;
      names.push_back(pageInBook(first, at, b.size()));
      at += b.size();
    }
    ASSERT_GT(at, 1u << 20);
  }
  std::string other;
  {
    std::ofstream out(second, std::ios::binary);
    other = pageBytes(7, 10);
    out << std::string(3, '-') << other;
  }
  const std::string own = pageFolder() + "/reader-own.tpg";
  {
    std::ofstream out(own, std::ios::binary);
    out << pageBytes(9, 20);
  }
  auto check = [](const PageData& p, int no, std::size_t length) {
    ASSERT_EQ(p.header.pageNo, no);
    ASSERT_EQ(p.ops.size(), 1u);
    EXPECT_EQ(std::get<TextOp>(p.ops[0]).text, std::string(length, static_cast<char>('a' + no % 26)));
  };
  PageReader reader;
  PageData p;
  for (int no = 1; no <= 300; ++no) {
    SCOPED_TRACE(no);
    ASSERT_TRUE(reader.read(names[static_cast<std::size_t>(no - 1)], p));
    check(p, no, 5000 + static_cast<std::size_t>(no));
  }
  for (int no : {150, 2, 299}) {
    SCOPED_TRACE(no);
    ASSERT_TRUE(reader.read(names[static_cast<std::size_t>(no - 1)], p));
    check(p, no, 5000 + static_cast<std::size_t>(no));
  }
  ASSERT_TRUE(reader.read(pageInBook(second, 3, other.size()), p));
  check(p, 7, 10);
  ASSERT_TRUE(reader.read(own, p));
  check(p, 9, 20);
  ASSERT_TRUE(reader.read(names[0], p));
  check(p, 1, 5001);
  std::string_view bytes;
  EXPECT_FALSE(reader.bytes(pageInBook(second, 3 + other.size(), other.size()), bytes)) << "past the end";
  EXPECT_FALSE(reader.read(pageInBook(pageFolder() + "/no-such-book.tpb", 0, 40), p));
  std::remove(first.c_str());
  std::remove(second.c_str());
  std::remove(own.c_str());
}

TEST(FontMetricsTest, LayoutFontsMapToLiberationFamilies) {
  EXPECT_EQ(mapFontFamily("Arial Narrow"), FontFamily::SansNarrow);
  EXPECT_EQ(mapFontFamily("arial narrow"), FontFamily::SansNarrow);
  EXPECT_EQ(mapFontFamily("Arial"), FontFamily::Sans);
  EXPECT_EQ(mapFontFamily("MS Sans Serif"), FontFamily::Sans);
  EXPECT_EQ(mapFontFamily("Times New Roman"), FontFamily::Serif);
  EXPECT_EQ(mapFontFamily("Courier New"), FontFamily::Mono);
  EXPECT_STREQ(familyName(FontFamily::SansNarrow), "Liberation Sans Narrow");
  EXPECT_FALSE(fontFile(FontFamily::SansNarrow, 0).empty()) << "fonts-liberation is installed";
}

TEST(FontMetricsTest, WidthsFollowTheFonts) {
  FontMetrics narrow("Arial Narrow", 8, 0), sans("Arial", 8, 0), mono("Courier New", 10, 0);
  // Liberation Sans: "M" advances 1706 of 2048 units; at 8 points that is 92.5 thousandths.
  EXPECT_NEAR(sans.width("M"), 1706.0 / 2048 * 8 * 1000 / 72, 0.01);
  EXPECT_LT(narrow.width("Job Costs"), sans.width("Job Costs"));
  EXPECT_DOUBLE_EQ(mono.width("iiii"), mono.width("MMMM"));
  EXPECT_DOUBLE_EQ(sans.width("ab") * 2, sans.width("abab"));
  EXPECT_EQ(sans.fit("abcdef", sans.width("abc") + 0.5), 3u);
  EXPECT_GT(sans.lineHeight(), sans.ascent());
}

// A text measures as the sum of its characters and fits as far as their
// widths allow wherever a non-ASCII character stands in it (ASCII runs are
// measured several characters at a time).
TEST(FontMetricsTest, TextsMeasureAsTheirCharactersWhereverUtf8Stands) {
  const FontMetrics sans("Arial", 9, 0);
  const std::string accented = "\xc3\xa9";  // two bytes, one character
  for (std::size_t length = 0; length <= 11; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text;
      double sum = 0;
      for (std::size_t i = 0; i < length; ++i) {
        const std::string ch = i == at ? accented : std::string(1, "1,234.50-W"[i % 10]);
        text += ch;
        sum += sans.width(ch);
      }
      EXPECT_NEAR(sans.width(text), sum, 1e-9) << text;
      EXPECT_EQ(sans.fit(text, sum + 0.01), text.size()) << text;
      if (length > 0) { EXPECT_LT(sans.fit(text, sum - 0.01), text.size()) << text; }
    }
  }
}

// A text fits up to the last character that ends within the width, wherever
// that character falls among the ASCII characters measured together.
TEST(FontMetricsTest, TextsFitUpToTheLastCharacterEndingWithinTheWidth) {
  const FontMetrics sans("Arial", 8, 0);
  const std::string texts[] = {"Concrete foundations and footings, east wing",
                               "Caf\xc3\xa9 fit-out, level 2 (phase 1b) \xe2\x80\x93 rework"};
  for (const std::string& text : texts) {
    std::size_t previous = 0;
    for (std::size_t end = 1; end <= text.size(); ++end) {
      if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
      const double w = sans.width(std::string_view(text).substr(0, end));
      EXPECT_EQ(sans.fit(text, w + 0.01), end) << text << " at " << end;
      EXPECT_EQ(sans.fit(text, w - 0.01), previous) << text << " at " << end;
      previous = end;
    }
  }
}

TEST(FontMetricsTest, WrapBreaksAtBlanksAndCutsLongWords) {
  FontMetrics m("Arial", 10, 0);
  std::vector<std::string> lines;
  wrapText(m, "alpha beta gamma", m.width("alpha beta") + 1, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta", "gamma"}));
  FontMetrics mono("Courier New", 10, 0);
  wrapText(mono, "abcdefghij", mono.width("abcd") + 1, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  wrapText(m, "one\ntwo\r\n\nthree", 10000, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
  wrapText(m, "", 1000, lines);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(PaperTableTest, CodesGiveTheirSizes) {
  double w = 0, h = 0;
  ASSERT_TRUE(paperSizePoints(9, w, h));
  EXPECT_DOUBLE_EQ(w, 595.276);
  EXPECT_DOUBLE_EQ(h, 841.89);
  ASSERT_TRUE(paperSizePoints(24, w, h));
  EXPECT_DOUBLE_EQ(w, 720);
  EXPECT_FALSE(paperSizePoints(99, w, h));
  int n = 0;
  paperTable(n);
  EXPECT_EQ(n, 41);
  Thou tw = 0, th = 0;
  paperSizeThou(5, tw, th);
  EXPECT_EQ(tw, 8500);
  EXPECT_EQ(th, 14000);
}

TEST(ValueFormatTest, EachKindOfValueGoesThroughTheRuntimePicture) {
  const rt::Decimal d = rt::Decimal::fromRaw(-123456789, 2);
  EXPECT_EQ(formatValue(rt::Value(d), "@n-14.2"), " -1,234,567.89");
  EXPECT_EQ(formatValue(rt::Value(7), "@n3"), "  7");
  EXPECT_EQ(formatValue(rt::Value(2.5), "@n6.2"), "  2.50");
  EXPECT_EQ(formatValue(rt::Value("ABCDEFGHIJKL"), "@s10"), "ABCDEFGHIJ");
  EXPECT_EQ(formatValue(rt::Value(rt::Decimal::fromRaw(150, 2)), ""), "1.50");
  EXPECT_EQ(formatValue(rt::Value(std::int64_t{42}), ""), "42");
}

// The figure a picture shows stands for the figure in every text made of it:
// rounded half away from zero to the picture's places, scaled up to them,
// or left as it is where 64 bits cannot hold the step.
TEST(ValueFormatTest, ShownFigurePrintsAsTheFigureItself) {
  const struct {
    const char* value;
    const char* picture;
    std::int64_t raw;  // at the picture's places; 0 with `same`
    bool same;         // left as it is
  } cases[] = {
      {"2.5", "@n-4.0", 3, false},         {"2.4999999999", "@n-4", 2, false}, {"-2.5", "@n-4", -3, false},
      {"-0.49", "@n-4", 0, false},         {"1.005", "@n-14.2", 101, false},   {"-1.00499", "@n-14.2", -100, false},
      {"12.5", "@n-14.2", 1250, false},    {"7", "@n10.4", 70000, false},      {"12.34", "@n-14.2", 1234, false},
      {"1.5", "@n-40.19", 0, true},        {"1", "@n-40.25", 0, true},
      {"12345678901234567890.5", "@n-30", 0, true},
  };
  for (const auto& c : cases) {
    rt::Decimal v;
    ASSERT_TRUE(rt::Decimal::parse(c.value, v)) << c.value;
    const rt::Picture picture(c.picture);
    const rt::Decimal shown = shownFigure(v, picture.spec().places);
    if (c.same) {
      EXPECT_EQ(shown.raw(), v.raw()) << c.value << " " << c.picture;
      EXPECT_EQ(shown.scale(), v.scale()) << c.value << " " << c.picture;
    } else {
      EXPECT_EQ(shown.raw(), c.raw) << c.value << " " << c.picture;
      EXPECT_EQ(shown.scale(), picture.spec().places) << c.value << " " << c.picture;
    }
    EXPECT_EQ(picture.format(shown), picture.format(v)) << c.value << " " << c.picture;
  }
}

}  // namespace
