#pragma once
// Page files: one printed page as a small vector file of our own. The engine
// writes one per page; preview, printing, copies and the PDF output read them.
//
// Layout (little-endian): a 40-byte header — "TLYPAGE1", page width and height
// in thousandths of an inch as printed (landscape already turned), paper code,
// landscape flag, page number, page count (0 until known; patched in place by
// setPageCount), number of drawing operations — followed by the operations in
// drawing order, each a kind byte, a 32-bit payload length and the payload.
// Images carry their file's bytes. A text says only what differs from the
// page's text before it: its place as varint steps from that text's, its
// size, font, colours, alignment and decimal offset only when they change,
// then its characters to the end of the payload (a report's rows repeat all
// but the place and the characters, so pages are a third of the size).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/ReportLayout.h"

namespace report {

struct PageHeader {
  Thou width = 0;   // as printed
  Thou height = 0;
  std::int16_t paperCode = 0;
  bool landscape = false;
  std::int32_t pageNo = 0;
  std::int32_t pageCount = 0;  // 0 = not known
};

struct FontDef {
  std::string name;  // the layout's font name; renderers map it (FontMetrics.h)
  double size = 8;   // points
  std::uint8_t style = 0;
  bool operator==(const FontDef&) const = default;
};

struct TextOp {
  Rect box;
  std::uint16_t font = 0;  // index into PageData::fonts
  Colour colour = kNoColour;  // none = black
  Colour fill = kNoColour;
  Align align = Align::Left;
  Thou decimalOffset = 0;
  bool pageOfPages = false;  // "<#>" page, "<##>" page count, resolved when drawn
  std::string text;
};

struct BoxOp {
  Rect box;
  Colour border = kNoColour;
  Colour fill = kNoColour;
  Thou lineWidth = 10;
  bool rounded = false;
  bool ellipse = false;  // the ellipse inside the box
};

struct LineOp {
  Thou x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Colour colour = 0;
  Thou width = 10;
};

struct ImageOp {
  Rect box;
  std::string path;
  // The image file's bytes as they were when the page was made, so that the
  // page prints the same when the file changes or goes; empty when it could
  // not be read (and in page files of older writers: `path` is drawn then).
  std::string data;
};

using PageOp = std::variant<TextOp, BoxOp, LineOp, ImageOp>;

// What a page's next text is written against: the text before it.
struct TextRun {
  Thou x = 0, y = 0, w = 0, h = 0;
  std::uint16_t font = 0;
  Colour colour = kNoColour, fill = kNoColour;
  Align align = Align::Left;
  Thou decimalOffset = 0;
};

struct PageData {
  PageHeader header;
  std::vector<FontDef> fonts;
  std::vector<PageOp> ops;

  // The text of a page-of-pages template with its numbers filled in.
  std::string resolvedText(const TextOp& t) const;
};

// Builds one page in memory; save() writes it in one go.
class PageWriter {
 public:
  PageWriter();
  void begin(const PageHeader& h);
  std::uint16_t font(const FontDef& f);  // the font's index, added on first use
  void text(const TextOp& t);
  // Inline (in every library, not one shared copy) for the usual text of
  // a report's row: the style of the text before it but perhaps its
  // alignment, a short text; textStyled() writes the others.
  [[gnu::always_inline]] void text(const Rect& box, std::uint16_t font, Colour colour, Colour fill, Align align,
                                   Thou decimalOffset, bool pageOfPages, std::string_view text) {
    const TextRun& l = last_;
    if (text.size() > kQuickText || box.h != l.h || font != l.font || colour != l.colour || fill != l.fill ||
        decimalOffset != l.decimalOffset) [[unlikely]] {
      textStyled(box, font, colour, fill, align, decimalOffset, pageOfPages, text);
      return;
    }
    textQuick(box, align, pageOfPages, text);
  }
  void box(const BoxOp& b);
  void line(const LineOp& l);
  void image(const ImageOp& i);
  void image(const Rect& box, std::string_view path, std::string_view data);
  std::uint32_t opCount() const { return ops_; }
  // Writes the page to `path` (created with mode 0600, or emptied). False on an
  // I/O error, with errno left as the system set it.
  bool save(const std::string& path);
  // Writes the page to a new file in the private page folder; the file's
  // name, or empty on failure (errno set).
  std::string saveNew(int pageNo);
  const std::string& bytes();
  // The finished page's buffer itself, for a spooler to take over; begin()
  // works with whatever buffer is left in its place.
  std::string& finishedBuffer();

 private:
  void op(std::uint8_t kind, std::size_t payloadAt);
  void textStyled(const Rect& box, std::uint16_t font, Colour colour, Colour fill, Align align, Thou decimalOffset,
                  bool pageOfPages, std::string_view text);
  // What textQuick() needs of the page file's encoding (PageFile.cpp).
  static constexpr std::size_t kQuickText = 32;
  static constexpr std::uint8_t kTextRunOp = 7, kWidthFlag = 1, kAlignFlag = 32, kPageOfPagesFlag = 128;
  static char* putStep(char* p, std::int32_t from, std::int32_t to) {
    auto u = (static_cast<std::uint64_t>(static_cast<std::int64_t>(to) - from) << 1) ^
             static_cast<std::uint64_t>((static_cast<std::int64_t>(to) - from) >> 63);
    while (u >= 0x80) {
      *p++ = static_cast<char>(u | 0x80);
      u >>= 7;
    }
    *p++ = static_cast<char>(u);
    return p;
  }
  // A text of the style before it but perhaps its alignment, at most
  // kQuickText bytes: its place and width as steps, its alignment when it
  // changes, then its characters in two overlapping fixed-size copies (a
  // library call costs more than the copying at these lengths).
  [[gnu::always_inline]] void textQuick(const Rect& box, Align align, bool pageOfPages, std::string_view text) {
    TextRun& l = last_;
    char* const start = room(5 + 1 + 3 * 5 + 1 + kQuickText);
    char* p = start + 6;
    p = putStep(p, l.x, box.x);
    p = putStep(p, l.y, box.y);
    std::uint8_t flags = pageOfPages ? kPageOfPagesFlag : 0;
    if (box.w != l.w) {
      flags |= kWidthFlag;
      p = putStep(p, l.w, box.w);
    }
    if (align != l.align) {
      flags |= kAlignFlag;
      *p++ = static_cast<char>(align);
      l.align = align;
    }
    start[5] = static_cast<char>(flags);
    const std::size_t n = text.size();
    const char* const t = text.data();
    if (n >= 16) {
      std::memcpy(p, t, 16);
      std::memcpy(p + n - 16, t + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(p, t, 8);
      std::memcpy(p + n - 8, t + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(p, t, 4);
      std::memcpy(p + n - 4, t + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) p[i] = t[i];
    }
    p += n;
    const auto payload = static_cast<std::uint32_t>(p - start - 5);
    start[0] = static_cast<char>(kTextRunOp);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(start + 1, &payload, 4);
    } else {
      start[1] = static_cast<char>(payload), start[2] = static_cast<char>(payload >> 8),
      start[3] = static_cast<char>(payload >> 16), start[4] = static_cast<char>(payload >> 24);
    }
    len_ += 5 + payload;
    l.x = box.x;
    l.y = box.y;
    l.w = box.w;
    ++ops_;
  }
  // n writable bytes at len_.
  char* room(std::size_t n) {
    if (buf_.size() - len_ < n) [[unlikely]] grow(n);
    return buf_.data() + len_;
  }
  void grow(std::size_t n);
  std::string buf_;
  std::size_t len_ = 0;  // bytes written; buf_ may hold room beyond
  std::vector<FontDef> fonts_;
  std::uint32_t ops_ = 0;
  TextRun last_;
};

// A page is a page file of its own or a page in a page book (PageFileQueue.h);
// every reader below takes either name.
// All of a page's bytes as written; false when it cannot be read.
bool readPageBytes(const std::string& path, std::string& bytes);
// True when the file starts like a page file.
bool isPageFile(const std::string& path);
bool readPageHeader(const std::string& path, PageHeader& h);
bool readPage(const std::string& path, PageData& page);
bool parsePage(std::string_view bytes, PageData& page);
// The header of a page's bytes; false when they do not start like a page.
bool parsePageHeader(std::string_view bytes, PageHeader& h);
// Reads a run's pages one after another, as the outputs take them: the book
// they are in stays open and is read ahead in large blocks, so that pages
// following one another cost no system call each. A page file of its own is
// read whole each time.
class PageReader {
 public:
  PageReader() = default;
  ~PageReader();
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;
  // The bytes of a page, valid until the next call; false when it cannot be
  // read.
  bool bytes(const std::string& path, std::string_view& out);
  bool read(const std::string& path, PageData& page);

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::string book_;  // the open book
  int fd_ = -1;
  std::string buf_;          // bytes of the book from bufAt_
  std::uint64_t bufAt_ = 0;
  std::size_t bufLen_ = 0;
};
// Patches the page count into a written page file.
bool setPageCount(const std::string& path, std::int32_t count);
// Page size in points (1/72 inch) as printed; false for a file that is no page file.
bool readPageSizePoints(const std::string& path, double& width, double& height);

}  // namespace report
