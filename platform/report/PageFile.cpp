/*
 * Encodes a printed page into a byte buffer and decodes it again. PageWriter starts with begin(),
 * which writes the header, then appends font, text, box, line and image records; finishedBuffer()
 * fills in their count at the end. Texts are stored as steps from the text before, so the writer's
 * last_ and the local last in parsePage() must pass through the same values in the same order.
 * Readers take a page's own file or a byte range inside a book, told apart by pageBookOf();
 * PageReader keeps one book open for neighbouring pages.
 */
#include "report/PageFile.h"

#include "report/PageFileQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace report {

namespace {

constexpr char kMagic[8] = {'T', 'L', 'Y', 'P', 'A', 'G', 'E', '1'};
constexpr std::size_t kHeaderSize = 40;
// Both offsets follow from the order of the puts in begin(): 8 magic bytes, two 4-byte sizes, 2 +
// 1 + 1 bytes and a 4-byte page number make 24, and the 4-byte page count leads to 28.
constexpr std::size_t kPageCountAt = 24;
constexpr std::size_t kOpCountAt = 28;

// kOpImage (path only) is what older writers made; images now carry their
// data. kOpText (every field in full) likewise; texts are now kOpTextRun.
enum : std::uint8_t {
  // These numbers are stored in the files, so a kind keeps its number; parsePage() still reads the
  // two old kinds.
  kOpFont = 1,
  kOpText = 2,
  kOpBox = 3,
  kOpLine = 4,
  kOpImage = 5,
  kOpImageData = 6,
  kOpTextRun = 7
};
// The fields of a kOpTextRun that differ from the text before it.
enum : std::uint8_t {
  // Place has no flag, because x and y steps are written for every text. The flagged fields follow
  // in the order of these bits; kRunPageOfPages is itself the value and has no bytes behind it.
  kRunWidth = 1,
  kRunHeight = 2,
  kRunFont = 4,
  kRunColour = 8,
  kRunFill = 16,
  kRunAlign = 32,
  kRunDecimal = 64,
  kRunPageOfPages = 128
};
constexpr std::size_t kMaxVarint = 10;

// Undoes the sign folding of putStep(), which keeps small steps short either way: 0, -1, 1, -2 are
// stored as 0, 1, 2, 3. For 3 this gives 1 ^ -1 = -2.
std::int64_t unzigzag(std::uint64_t u) { return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1); }
// Low seven bits first, with the top bit set on each byte but the last: 300 becomes 0xAC 0x02.
// Returns the place after the last byte; the caller provides the room.
char* putVarint(char* p, std::uint64_t u) {
  while (u >= 0x80) {
    *p++ = static_cast<char>(u | 0x80);
    u >>= 7;
  }
  *p++ = static_cast<char>(u);
  return p;
}

void put32(std::string& b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  char c[4];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(c, &u, 4);
  } else {
    c[0] = static_cast<char>(u), c[1] = static_cast<char>(u >> 8), c[2] = static_cast<char>(u >> 16), c[3] = static_cast<char>(u >> 24);
  }
  b.append(c, 4);
}
// Writes little-endian values at a place in a buffer.
struct Packer {
  char* buf;
  std::size_t n = 0;
  void i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(buf + n, &u, 4);
    } else {
      buf[n] = static_cast<char>(u), buf[n + 1] = static_cast<char>(u >> 8), buf[n + 2] = static_cast<char>(u >> 16),
      buf[n + 3] = static_cast<char>(u >> 24);
    }
    n += 4;
  }
  void i16(std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    buf[n] = static_cast<char>(u), buf[n + 1] = static_cast<char>(u >> 8);
    n += 2;
  }
  void u8(int v) { buf[n++] = static_cast<char>(v); }
};
void put16(std::string& b, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  const char c[2] = {static_cast<char>(u), static_cast<char>(u >> 8)};
  b.append(c, 2);
}
void put8(std::string& b, int v) { b.push_back(static_cast<char>(v)); }
void putStr(std::string& b, std::string_view s) {
  put32(b, static_cast<std::int32_t>(s.size()));
  b.append(s);
}
void putRect(std::string& b, const Rect& r) {
  put32(b, r.x);
  put32(b, r.y);
  put32(b, r.w);
  put32(b, r.h);
}
void patch32(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
  b[at + 2] = static_cast<char>(v >> 16);
  b[at + 3] = static_cast<char>(v >> 24);
}

// Checks the bounds before each read. The first read past the end clears ok for good; from then on
// numbers read as zero and strings as empty, so a caller can read a whole record and test ok once
// afterwards.
struct Reader {
  std::string_view b;
  std::size_t p = 0;
  bool ok = true;
  bool need(std::size_t n) {
    if (p + n > b.size()) ok = false;
    return ok;
  }
  std::int32_t i32() {
    if (!need(4)) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(b.data() + p);
    p += 4;
    return static_cast<std::int32_t>(std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]) << 16 | std::uint32_t(s[3]) << 24);
  }
  std::int32_t i16() {
    if (!need(2)) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(b.data() + p);
    p += 2;
    return static_cast<std::int16_t>(std::uint16_t(s[0] | s[1] << 8));
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(i16()); }
  int u8() {
    if (!need(1)) return 0;
    return static_cast<unsigned char>(b[p++]);
  }
  std::uint64_t varint() {
    std::uint64_t u = 0;
    // Shifts run from 0 to 63, ten bytes in all; if the tenth still announces another, the input
    // is malformed.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!need(1)) return 0;
      const auto c = static_cast<unsigned char>(b[p++]);
      u |= std::uint64_t(c & 0x7f) << shift;
      if (!(c & 0x80)) return u;
    }
    ok = false;
    return 0;
  }
  // A value written as its step from `from` (wrapping as the writer's
  // 32-bit values do).
  std::int32_t step(std::int32_t from) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(unzigzag(varint())));
  }
  std::string str() {
    // Taken as unsigned, a negative length becomes a huge one, which need() refuses before
    // anything is copied.
    const auto n = static_cast<std::uint32_t>(i32());
    if (!ok || !need(n)) return {};
    std::string s(b.substr(p, n));
    p += n;
    return s;
  }
  Rect rect() {
    Rect r;
    r.x = i32();
    r.y = i32();
    r.w = i32();
    r.h = i32();
    return r;
  }
};

bool parseHeader(std::string_view b, PageHeader& h, std::uint32_t* ops) {
  if (b.size() < kHeaderSize || std::memcmp(b.data(), kMagic, 8) != 0) return false;
  Reader r{b, 8};
  h.width = r.i32();
  h.height = r.i32();
  h.paperCode = static_cast<std::int16_t>(r.i16());
  h.landscape = r.u8() != 0;
  r.u8();
  h.pageNo = r.i32();
  h.pageCount = r.i32();
  const auto n = static_cast<std::uint32_t>(r.i32());
  if (ops) *ops = n;
  return r.ok;
}

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size())) s.replace(p, what.size(), with);
}

}  // namespace

// With page 3 of 12, "Page <#> of <##>" gives "Page 3 of 12"; with a count of 0 it gives "Page 3
// of ?". Without the flag the text comes back unchanged, marks included.
std::string PageData::resolvedText(const TextOp& t) const {
  if (!t.pageOfPages) return t.text;
  std::string s = t.text;
  replaceAll(s, "<##>", header.pageCount > 0 ? std::to_string(header.pageCount) : std::string("?"));
  replaceAll(s, "<#>", std::to_string(header.pageNo));
  return s;
}

PageWriter::PageWriter() { buf_.reserve(16384); }

// Texts are written into room made ahead at the buffer's end, past len_:
// sizing the buffer for each text would zero-fill bytes about to be
// written. Other operations are few; they shrink the buffer to len_ first.
void PageWriter::grow(std::size_t n) { buf_.resize(len_ + n + 1024); }

void PageWriter::begin(const PageHeader& h) {
  buf_.clear();
  if (buf_.capacity() < 16384) buf_.reserve(16384);
  fonts_.clear();
  ops_ = 0;
  // The first text is measured from a default TextRun, the one parsePage() also starts with;
  // values left from the last page would misplace this page's texts.
  last_ = TextRun{};
  buf_.append(kMagic, 8);
  put32(buf_, h.width);
  put32(buf_, h.height);
  put16(buf_, h.paperCode);
  put8(buf_, h.landscape ? 1 : 0);
  put8(buf_, 0);
  put32(buf_, h.pageNo);
  put32(buf_, h.pageCount);
  put32(buf_, 0);
  put32(buf_, 0);
  put32(buf_, 0);
  len_ = buf_.size();
}

// Closes a record begun by cutting buf_ to len_ and appending five bytes. The payload must run to
// the end of buf_, where its length is taken from: with payloadAt 45 and a size of 69, length 24
// goes to bytes 41 to 44 and the kind to byte 40.
void PageWriter::op(std::uint8_t kind, std::size_t payloadAt) {
  // The kind byte and length sit in front of the payload written at payloadAt.
  patch32(buf_, payloadAt - 4, static_cast<std::uint32_t>(buf_.size() - payloadAt));
  buf_[payloadAt - 5] = static_cast<char>(kind);
  len_ = buf_.size();
  ++ops_;
}

// Writes a definition only for a font new to the page. It lands in the buffer before the text that
// uses the returned index, as parsePage() refuses a text whose font it has not met.
std::uint16_t PageWriter::font(const FontDef& f) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == f) return static_cast<std::uint16_t>(i);
  fonts_.push_back(f);
  buf_.resize(len_);
  buf_.append(5, '\0');
  const std::size_t at = buf_.size();
  put16(buf_, static_cast<std::int32_t>(fonts_.size() - 1));
  // Hundredths of a point, rounded: 8.25 is stored as 825.
  put32(buf_, static_cast<std::int32_t>(f.size * 100 + 0.5));
  put8(buf_, f.style);
  putStr(buf_, f.name);
  op(kOpFont, at);
  return static_cast<std::uint16_t>(fonts_.size() - 1);
}

// Writes a text that is too long for textQuick() or differs in more than place, width and
// alignment. The fields must go out in the order parsePage() reads them, and last_ must end up
// with exactly this text's values, since both ways of writing measure the next text from it.
void PageWriter::textStyled(const Rect& box, std::uint16_t font, Colour colour, Colour fill, Align align,
                            Thou decimalOffset, bool pageOfPages, std::string_view text) {
  static_assert(kTextRunOp == kOpTextRun && kWidthFlag == kRunWidth && kAlignFlag == kRunAlign &&
                kPageOfPagesFlag == kRunPageOfPages);
  // Kind, length, then the payload as parsePage() reads it. A row's texts
  // mostly differ from the one before in place and width only.
  TextRun& l = last_;
  // A step between two 32-bit values fits in five bytes, so seven steps and a 16-bit font index
  // take 38 bytes at most, inside the 70 counted here. The pointer holds only until the buffer
  // next grows.
  char* const start = room(5 + 1 + 7 * kMaxVarint + 1 + text.size());
  char* p = start + 6;
  p = putStep(p, l.x, box.x);
  p = putStep(p, l.y, box.y);
  std::uint8_t flags = pageOfPages ? kRunPageOfPages : 0;
  if (box.w != l.w) {
    flags |= kRunWidth;
    p = putStep(p, l.w, box.w);
  }
  if (box.h != l.h || font != l.font || colour != l.colour || fill != l.fill || align != l.align ||
      decimalOffset != l.decimalOffset) [[unlikely]] {
    if (box.h != l.h) flags |= kRunHeight, p = putStep(p, l.h, box.h);
    if (font != l.font) flags |= kRunFont, p = putVarint(p, font);
    if (colour != l.colour) flags |= kRunColour, p = putStep(p, l.colour, colour);
    if (fill != l.fill) flags |= kRunFill, p = putStep(p, l.fill, fill);
    if (align != l.align) flags |= kRunAlign, *p++ = static_cast<char>(align);
    if (decimalOffset != l.decimalOffset) flags |= kRunDecimal, p = putStep(p, l.decimalOffset, decimalOffset);
    l.h = box.h;
    l.font = font;
    l.colour = colour;
    l.fill = fill;
    l.align = align;
    l.decimalOffset = decimalOffset;
  }
  start[5] = static_cast<char>(flags);
  // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p += text.size();
  // The length counts the flags byte but not the five bytes of kind and length: one byte each for
  // flags, x and y plus the text "AB" give 5, and len_ moves on by 10.
  const std::size_t payload = static_cast<std::size_t>(p - start) - 5;
  Packer k{start};
  k.u8(kOpTextRun);
  k.i32(static_cast<std::int32_t>(payload));
  len_ += 5 + payload;
  l.x = box.x;
  l.y = box.y;
  l.w = box.w;
  ++ops_;
}

void PageWriter::text(const TextOp& t) { text(t.box, t.font, t.colour, t.fill, t.align, t.decimalOffset, t.pageOfPages, t.text); }

void PageWriter::box(const BoxOp& b) {
  buf_.resize(len_);
  buf_.append(5, '\0');
  const std::size_t at = buf_.size();
  putRect(buf_, b.box);
  put32(buf_, b.border);
  put32(buf_, b.fill);
  put32(buf_, b.lineWidth);
  put8(buf_, b.ellipse ? 2 : b.rounded ? 1 : 0);
  op(kOpBox, at);
}

void PageWriter::line(const LineOp& l) {
  buf_.resize(len_);
  buf_.append(5, '\0');
  const std::size_t at = buf_.size();
  put32(buf_, l.x1);
  put32(buf_, l.y1);
  put32(buf_, l.x2);
  put32(buf_, l.y2);
  put32(buf_, l.colour);
  put32(buf_, l.width);
  op(kOpLine, at);
}

void PageWriter::image(const ImageOp& i) { image(i.box, i.path, i.data); }

void PageWriter::image(const Rect& box, std::string_view path, std::string_view data) {
  buf_.resize(len_);
  buf_.append(5, '\0');
  const std::size_t at = buf_.size();
  putRect(buf_, box);
  putStr(buf_, path);
  putStr(buf_, data);
  op(kOpImageData, at);
}

const std::string& PageWriter::bytes() { return finishedBuffer(); }

// Cuts off the spare room and writes the operation count into the header. More operations may
// follow and this be called again, as len_ is left alone; once the buffer is moved away, begin()
// has to come first.
std::string& PageWriter::finishedBuffer() {
  buf_.resize(len_);
  patch32(buf_, kOpCountAt, ops_);
  return buf_;
}

bool PageWriter::save(const std::string& path) {
  const std::string& b = bytes();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  return writeAndClose(fd, b) == 0;
}

std::string PageWriter::saveNew(int pageNo) {
  const std::string& b = bytes();
  std::string path;
  const int fd = createPageFile(pageNo, path);
  if (fd < 0 || writeAndClose(fd, b) != 0) return {};
  return path;
}

// Reads as many records as the header counts and ignores bytes after the last. On false the page
// may already hold a header, fonts and operations, so its content counts only after true.
bool parsePage(std::string_view b, PageData& page) {
  // Emptied, keeping its room: a reader parses page after page into one.
  page.header = PageHeader{};
  page.fonts.clear();
  page.ops.clear();
  std::uint32_t n = 0;
  if (!parseHeader(b, page.header, &n)) return false;
  Reader r{b, kHeaderSize};
  TextRun last;
  // The count comes from the file: an op takes at least five bytes, so no
  // more can be there than the file's size allows.
  page.ops.reserve(std::min<std::size_t>(n, (b.size() - std::min(b.size(), kHeaderSize)) / 5));
  for (std::uint32_t i = 0; i < n && r.ok; ++i) {
    const int kind = r.u8();
    const auto len = static_cast<std::uint32_t>(r.i32());
    if (!r.ok || !r.need(len)) return false;
    // Limited to its own payload, so that a wrong field length cannot run into the next record. As
    // r moves on by len whatever the case below consumes, payload bytes left unread are passed
    // over.
    Reader o{b.substr(r.p, len)};
    r.p += len;
    switch (kind) {
      case kOpFont: {
        FontDef f;
        const std::uint16_t id = o.u16();
        f.size = o.i32() / 100.0;
        f.style = static_cast<std::uint8_t>(o.u8());
        f.name = o.str();
        // Definitions must arrive in order without gaps, since a font's index is its place in
        // page.fonts.
        if (id != page.fonts.size()) return false;
        page.fonts.push_back(std::move(f));
        break;
      }
      case kOpText: {
        TextOp t;
        t.box = o.rect();
        t.font = o.u16();
        t.colour = o.i32();
        t.fill = o.i32();
        t.align = static_cast<Align>(o.u8());
        t.decimalOffset = o.i32();
        t.pageOfPages = o.u8() != 0;
        t.text = o.str();
        if (t.font >= page.fonts.size()) return false;
        page.ops.emplace_back(std::move(t));
        break;
      }
      case kOpTextRun: {
        TextOp t;
        const int flags = o.u8();
        t.box.x = o.step(last.x);
        t.box.y = o.step(last.y);
        // A field without its flag repeats the last text's value and takes no bytes. With last.w
        // 500, a stored 40 means +20 and gives 520.
        t.box.w = flags & kRunWidth ? o.step(last.w) : last.w;
        t.box.h = flags & kRunHeight ? o.step(last.h) : last.h;
        // Held in 64 bits until checked: cut to 16 bits first, 65536 would pass as font 0.
        const std::uint64_t font = flags & kRunFont ? o.varint() : last.font;
        t.colour = flags & kRunColour ? o.step(last.colour) : last.colour;
        t.fill = flags & kRunFill ? o.step(last.fill) : last.fill;
        t.align = flags & kRunAlign ? static_cast<Align>(o.u8()) : last.align;
        t.decimalOffset = flags & kRunDecimal ? o.step(last.decimalOffset) : last.decimalOffset;
        t.pageOfPages = (flags & kRunPageOfPages) != 0;
        if (!o.ok || font >= page.fonts.size()) return false;
        t.font = static_cast<std::uint16_t>(font);
        t.text.assign(o.b.substr(o.p));
        last = TextRun{t.box.x, t.box.y, t.box.w, t.box.h, t.font, t.colour, t.fill, t.align, t.decimalOffset};
        page.ops.emplace_back(std::move(t));
        break;
      }
      case kOpBox: {
        BoxOp x;
        x.box = o.rect();
        x.border = o.i32();
        x.fill = o.i32();
        x.lineWidth = o.i32();
        const std::uint8_t shape = o.u8();
        x.rounded = shape == 1;
        x.ellipse = shape == 2;
        page.ops.emplace_back(x);
        break;
      }
      case kOpLine: {
        LineOp l;
        l.x1 = o.i32();
        l.y1 = o.i32();
        l.x2 = o.i32();
        l.y2 = o.i32();
        l.colour = o.i32();
        l.width = o.i32();
        page.ops.emplace_back(l);
        break;
      }
      case kOpImage:
      case kOpImageData: {
        ImageOp im;
        im.box = o.rect();
        im.path = o.str();
        if (kind == kOpImageData) im.data = o.str();
        page.ops.emplace_back(std::move(im));
        break;
      }
      default:
        break;  // unknown kinds are skipped: newer writers stay readable
    }
    if (!o.ok) return false;
  }
  return r.ok;
}

namespace {

// Fetches a page from its own file or from its range in a book; a limit of 0 means the whole page.
// A file of its own that is shorter than the limit still gives true, so the caller checks the
// size, while a book's range must be there in full.
bool pageBytes(const std::string& path, std::string& out, std::size_t limit) {
  std::string book;
  std::uint64_t offset = 0, length = 0;
  if (!pageBookOf(path, book, offset, length)) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    if (limit == 0) {
      out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      return true;
    }
    out.resize(limit);
    in.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
  }
  if (limit != 0 && length > limit) length = limit;
  const int fd = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  return done == length;
}

}  // namespace

bool readPageBytes(const std::string& path, std::string& bytes) { return pageBytes(path, bytes, 0); }

PageReader::~PageReader() {
  if (fd_ >= 0) ::close(fd_);
}

// While a book is in use, buf_ holds bufLen_ of its bytes from offset bufAt_ on. They are as they
// were when the block was read, so a later change to the book is not seen until another block is
// loaded.
bool PageReader::bytes(const std::string& path, std::string_view& out) {
  std::string book;
  std::uint64_t offset = 0, length = 0;
  if (!pageBookOf(path, book, offset, length)) {
    // buf_ is about to hold a separate file, so it must stop counting as part of the open book.
    // The book itself stays open.
    bufLen_ = 0;
    if (!pageBytes(path, buf_, 0)) return false;
    out = buf_;
    return true;
  }
  if (book != book_) {
    if (fd_ >= 0) ::close(fd_);
    bufLen_ = 0;
    // Emptied before the open, so that after a failure the same book is tried afresh instead of
    // being matched with a descriptor of -1.
    book_.clear();
    fd_ = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    book_ = std::move(book);
  }
  // With pages of 3000 bytes from offset 0, one block of 1048576 bytes covers 349 of them; the
  // 350th would end at 1050000, so it starts a new block at its own offset, 1047000.
  if (offset < bufAt_ || offset + length > bufAt_ + bufLen_) {
    // From this page on, a block at a time.
    const std::size_t want = static_cast<std::size_t>(std::max<std::uint64_t>(length, kBlock));
    if (buf_.size() < want) buf_.resize(want);
    bufAt_ = offset;
    bufLen_ = 0;
    while (bufLen_ < want) {
      const ssize_t n = ::pread(fd_, buf_.data() + bufLen_, want - bufLen_, static_cast<off_t>(offset + bufLen_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bufLen_ += static_cast<std::size_t>(n);
    }
    // Near the end of a book fewer bytes than want are normal; only a page that is itself cut
    // short fails.
    if (bufLen_ < length) {
      bufLen_ = 0;
      return false;
    }
  }
  out = std::string_view(buf_.data() + (offset - bufAt_), static_cast<std::size_t>(length));
  return true;
}

bool parsePageHeader(std::string_view bytes, PageHeader& h) { return parseHeader(bytes, h, nullptr); }

bool PageReader::read(const std::string& path, PageData& page) {
  std::string_view b;
  return bytes(path, b) && parsePage(b, page);
}

bool readPage(const std::string& path, PageData& page) {
  std::string b;
  return pageBytes(path, b, 0) && parsePage(b, page);
}

bool readPageHeader(const std::string& path, PageHeader& h) {
  std::string b;
  if (!pageBytes(path, b, kHeaderSize) || b.size() < kHeaderSize) return false;
  return parseHeader(std::string_view(b.data(), kHeaderSize), h, nullptr);
}

bool isPageFile(const std::string& path) {
  PageHeader h;
  return readPageHeader(path, h);
}

bool setPageCount(const std::string& path, std::int32_t count) {
  PageHeader h;
  if (!readPageHeader(path, h)) return false;
  std::string file = path;
  std::uint64_t offset = 0, length = 0;
  // On false pageBookOf() leaves `file` as it was but may have stored an offset before it gave up,
  // so the offset is set back to 0.
  if (!pageBookOf(path, file, offset, length)) offset = 0;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string b;
  put32(b, count);
  // For a page at offset 3000 of a book, the count goes to bytes 3024 to 3027.
  const bool ok = ::pwrite(fd, b.data(), 4, static_cast<off_t>(offset + kPageCountAt)) == 4;
  // The result of close() counts too, as some file systems report a failed write only then.
  return ::close(fd) == 0 && ok;
}

bool readPageSizePoints(const std::string& path, double& width, double& height) {
  PageHeader h;
  if (!readPageHeader(path, h)) return false;
  // Sizes are in thousandths of an inch: 8500 by 11000 gives 612 by 792 points.
  width = h.width * 72.0 / 1000.0;
  height = h.height * 72.0 / 1000.0;
  return true;
}

}  // namespace report
