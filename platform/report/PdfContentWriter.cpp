#include "report/PdfContentWriter.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "report/FontMetrics.h"
#include "report/TrueTypeFont.h"
#include "rt/Utf8.h"
#include "rt/SideFile.h"

namespace report {

namespace {

constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4;

// Fonts are read once per process: every document shares them.
std::shared_ptr<const TrueTypeFont> loadFont(FontFamily family, std::uint8_t style) {
  static std::mutex mu;
  static std::array<std::shared_ptr<const TrueTypeFont>, 16> fonts;
  static std::array<bool, 16> tried{};
  const int i = static_cast<int>(family) * 4 + (style & (kBold | kItalic));
  std::lock_guard<std::mutex> lock(mu);
  if (!tried[i]) {
    tried[i] = true;
    const std::string file = fontFile(family, style);
    if (!file.empty()) fonts[i] = TrueTypeFont::load(file);
  }
  return fonts[i];
}

// The font a character the Liberation fonts lack is drawn in: DejaVu Sans
// (upright or bold), read once per process.
std::shared_ptr<const TrueTypeFont> loadFallbackFont(bool bold) {
  static std::mutex mu;
  static std::array<std::shared_ptr<const TrueTypeFont>, 2> fonts;
  static std::array<bool, 2> tried{};
  std::lock_guard<std::mutex> lock(mu);
  if (!tried[bold]) {
    tried[bold] = true;
    const std::string file = fallbackFontFile(bold);
    if (!file.empty()) fonts[bold] = TrueTypeFont::load(file);
  }
  return fonts[bold];
}

// Numbers of page units as two decimals at most (a hundredth of a
// thousandth of an inch is far below what any device shows).
void hundredths(std::string& o, long long c) {
  // Made in place and appended once: a page writes several a text.
  char buf[32];
  char* p = buf;
  if (c < 0) {
    *p++ = '-';
    c = -c;
  }
  p = std::to_chars(p, buf + 28, c / 100).ptr;
  if (const int f = static_cast<int>(c % 100)) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + f / 10);
    if (f % 10) *p++ = static_cast<char>('0' + f % 10);
  }
  o.append(buf, static_cast<std::size_t>(p - buf));
}
void num(std::string& o, double v) { hundredths(o, std::llround(v * 100)); }

// A word of the content stream, appended by its known length.
template <std::size_t N>
void word(std::string& o, const char (&w)[N]) {
  o.append(w, N - 1);
}

void integer(std::string& o, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  o.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void real(std::string& o, double v) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%.4f", v);
  while (n > 0 && buf[n - 1] == '0') --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  o.append(buf, static_cast<std::size_t>(n));
}

// A colour component (0 to 255) as real() writes it over 255, made once.
std::string_view component(unsigned c) {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> t;
    for (unsigned k = 0; k < 256; ++k) real(t[k], k / 255.0);
    return t;
  }();
  return texts[c & 0xFF];
}

// A colour reference as the three components of a PDF colour.
void colour(std::string& o, Colour c, const char* op) {
  o += component(static_cast<unsigned>(c));
  o += ' ';
  o += component(static_cast<unsigned>(c) >> 8);
  o += ' ';
  o += component(static_cast<unsigned>(c) >> 16);
  o += ' ';
  o += op;
  o += '\n';
}

// A document information text: plain when it is printable ASCII, else
// UTF-16 with its byte order mark.
std::string pdfText(std::string_view s) {
  bool plain = true;
  for (unsigned char c : s) plain &= c >= 32 && c < 127;
  std::string o;
  if (plain) {
    o += '(';
    for (char c : s) {
      if (c == '(' || c == ')' || c == '\\') o += '\\';
      o += c;
    }
    return o + ')';
  }
  static const char* hex = "0123456789ABCDEF";
  auto unit = [&](unsigned u) {
    for (int k = 12; k >= 0; k -= 4) o += hex[(u >> k) & 0xF];
  };
  o = "<FEFF";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    std::size_t len = 1;
    if (c >= 0xF0 && i + 3 < s.size()) cp = (c & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu), len = 4;
    else if (c >= 0xE0 && i + 2 < s.size()) cp = (c & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu), len = 3;
    else if (c >= 0xC0 && i + 1 < s.size()) cp = (c & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu), len = 2;
    i += len;
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return o + '>';
}

bool deflate(std::string_view in, std::string& out) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  out.resize(n);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), Z_BEST_SPEED) != Z_OK)
    return false;
  out.resize(n);
  return true;
}

}  // namespace

// The file as it grows. Streams are deflated here, on threads beside the
// writer, while it draws its next page; every object's bytes are appended
// in the order the writer asked for them, so the file is the same as if it
// had written them itself. Each filled block of the file goes to an unnamed
// scratch file and its memory serves the next, so a long document holds a
// block, not its body; without the file the blocks stay in memory.
class PdfContentWriter::Packer {
 public:
  Packer() = default;
  ~Packer() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    if (scratch_ >= 0) ::close(scratch_);
  }
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  // A new file starting with `header`.
  void start(std::string_view header) {
    drain();
    blocks_.clear();
    size_ = 0;
    setAside_ = 0;
    noScratch_ = false;
    if (scratch_ >= 0 && ::ftruncate(scratch_, 0) != 0) {
      ::close(scratch_);
      scratch_ = -1;
    }
    block(header.size()).append(header);
    size_ = header.size();
    offsets_.clear();
    failed_ = false;
  }
  // Object `number` written whole: `text` follows its "N 0 obj".
  void object(int number, std::string text) { push(number, std::move(text), nullptr, false); }
  // Object `number` as a stream of `raw` deflated (taken over; `raw` comes
  // back empty, often with a used buffer's room).
  void stream(int number, std::string dict, std::string& raw, bool fontLength) {
    push(number, std::move(dict), &raw, fontLength);
  }
  // Waits until everything asked is in the file; false when a stream could
  // not be deflated.
  bool drain() {
    std::unique_lock<std::mutex> lock(mu_);
    idle_.wait(lock, [&] { return queue_.empty(); });
    return !failed_;
  }
  // Only after drain(): the file so far written at `fd` (0, else an errno),
  // its size and the offsets of its objects.
  int writeTo(int fd) const {
    if (const int e = copyScratch(fd)) return e;
    for (const std::string& b : blocks_)
      if (const int e = rt::writeAll(fd, b)) return e;
    return 0;
  }
  std::size_t size() const { return size_; }
  const std::vector<std::size_t>& offsets() const { return offsets_; }
  void release() {
    drain();
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
    offsets_.clear();
    if (scratch_ >= 0) ::close(scratch_);
    scratch_ = -1;
    setAside_ = 0;
  }

 private:
  struct Piece {
    int object = 0;
    std::string head;  // the object's text, or its stream's dictionary entries
    std::string raw, packed;
    bool stream = false, fontLength = false;
    bool done = false;  // packed, waiting for the pieces before it
  };
  // Threads deflating, each a piece at a time, while the writer draws.
  static constexpr int kThreads = 2;
  // Pieces waiting before the writer waits too: a few pages' worth.
  static constexpr std::size_t kMostWaiting = 64;
  // The file is kept in blocks of this size (a bigger object in one of its
  // own), so that it never moves as it grows.
  static constexpr std::size_t kBlock = 1 << 20;
  std::string& block(std::size_t n) {
    if (!blocks_.empty() && blocks_.back().capacity() - blocks_.back().size() >= n) return blocks_.back();
    if (blocks_.size() == 1 && setAside(blocks_.back())) {
      std::string& b = blocks_.back();
      // A big object's block is not kept for the small ones after it.
      if (b.capacity() < n || b.capacity() > std::max(n, kBlock)) {
        b = std::string();
        b.reserve(std::max(n, kBlock));
      }
      return b;
    }
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(n, kBlock));
    return blocks_.back();
  }
  // The only block in memory to the end of the scratch file, emptied; false
  // when it stays (no file, or the file gave out: the rest stays too).
  bool setAside(std::string& b) {
    if (noScratch_) return false;
    if (scratch_ < 0) scratch_ = rt::unnamedScratchFile();
    if (scratch_ < 0 || !rt::writeAllAt(scratch_, b.data(), b.size(), static_cast<std::int64_t>(setAside_))) {
      noScratch_ = true;
      return false;
    }
    setAside_ += b.size();
    b.clear();
    return true;
  }
  // The bytes set aside, from the scratch file to `fd`: by the system where
  // it can, else through a buffer of a block.
  int copyScratch(int fd) const {
    loff_t from = 0;
    while (static_cast<std::size_t>(from) < setAside_) {
      const ssize_t n = ::copy_file_range(scratch_, &from, fd, nullptr, setAside_ - static_cast<std::size_t>(from), 0);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    std::string buf;
    while (static_cast<std::size_t>(from) < setAside_) {
      buf.resize(std::min(kBlock, setAside_ - static_cast<std::size_t>(from)));
      if (!rt::readAllAt(scratch_, buf.data(), buf.size(), from)) return errno ? errno : EIO;
      if (const int e = rt::writeAll(fd, buf)) return e;
      from += static_cast<loff_t>(buf.size());
    }
    return 0;
  }
  static std::string spareOf(std::vector<std::string>& spares) {
    if (spares.empty()) return {};
    std::string b = std::move(spares.back());
    spares.pop_back();
    return b;
  }

  void push(int object, std::string head, std::string* raw, bool fontLength) {
    std::unique_lock<std::mutex> lock(mu_);
    if (threads_.empty())
      for (int k = 0; k < kThreads; ++k) threads_.emplace_back([this] { work(); });
    room_.wait(lock, [&] { return queue_.size() < kMostWaiting; });
    Piece& p = queue_.emplace_back();
    p.object = object;
    p.head = std::move(head);
    p.stream = raw != nullptr;
    p.fontLength = fontLength;
    if (raw) {
      p.raw = std::move(*raw);
      *raw = spareOf(spareRaw_);
      p.packed = spareOf(sparePacked_);
    }
    if (sleepers_ > 0) wake_.notify_one();
  }

  // Takes the next piece not taken, deflates it, and appends every piece
  // done from the head of the queue.
  void work() {
    z_stream z{};
    bool ready = false;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      while (next_ == queue_.size() && !stop_) {
        ++sleepers_;
        wake_.wait(lock);
        --sleepers_;
      }
      if (next_ == queue_.size()) break;
      Piece& p = queue_[next_++];  // stays put: only done pieces leave the queue
      lock.unlock();
      const bool ok = !p.stream || deflateInto(z, ready, p.raw, p.packed);
      lock.lock();
      if (!ok) {
        failed_ = true;
        p.packed.clear();
      }
      p.done = true;
      bool left = false;
      while (!queue_.empty() && queue_.front().done) {
        Piece& f = queue_.front();
        put(f);
        if (spareRaw_.size() < 4 && f.raw.capacity() > 0) spareRaw_.push_back(std::move(f.raw)), spareRaw_.back().clear();
        if (sparePacked_.size() < 4 && f.packed.capacity() > 0) sparePacked_.push_back(std::move(f.packed));
        queue_.pop_front();
        --next_;
        left = true;
      }
      if (left) {
        room_.notify_one();
        if (queue_.empty()) idle_.notify_all();
      }
    }
    if (ready) deflateEnd(&z);
  }

  // As compress2 at the fastest level makes it, with the stream kept.
  static bool deflateInto(z_stream& z, bool& ready, std::string_view in, std::string& out) {
    if (!ready) {
      z = z_stream{};
      if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
      ready = true;
    } else if (deflateReset(&z) != Z_OK) {
      return false;
    }
    out.resize(compressBound(static_cast<uLong>(in.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (::deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(z.total_out);
    return true;
  }

  // Under the lock, in the writer's order.
  void put(const Piece& p) {
    if (offsets_.size() <= static_cast<std::size_t>(p.object)) offsets_.resize(static_cast<std::size_t>(p.object) + 1, 0);
    offsets_[static_cast<std::size_t>(p.object)] = size_;
    // Room for the object's number, its dictionary's fixed words and lengths.
    std::string& o = block(p.head.size() + (p.stream ? p.packed.size() + 128 : 32));
    const std::size_t at = o.size();
    integer(o, p.object);
    o += " 0 obj\n";
    if (!p.stream) {
      o += p.head;
    } else {
      o += "<<";
      o += p.head;
      o += " /Filter /FlateDecode /Length ";
      integer(o, static_cast<long long>(p.packed.size()));
      if (p.fontLength) {
        o += " /Length1 ";
        integer(o, static_cast<long long>(p.raw.size()));
      }
      o += " >>\nstream\n";
      o += p.packed;
      o += "\nendstream\nendobj\n";
    }
    size_ += o.size() - at;
  }

  std::mutex mu_;
  std::condition_variable wake_, room_, idle_;
  std::deque<Piece> queue_;  // in the writer's order; the first next_ are taken
  std::size_t next_ = 0;
  int sleepers_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::string> spareRaw_, sparePacked_;
  // Appended under the lock; the writer's after drain().
  std::vector<std::string> blocks_;
  std::size_t size_ = 0;
  int scratch_ = -1;           // the scratch file, -1: none yet
  bool noScratch_ = false;     // it could not be made or written
  std::size_t setAside_ = 0;   // bytes at the head of the file, in the scratch file
  std::vector<std::size_t> offsets_;
  bool failed_ = false;
};

struct PdfContentWriter::DocFont {
  std::shared_ptr<const TrueTypeFont> face;
  FontFamily family = FontFamily::Sans;
  std::uint8_t style = 0;
  bool fallback = false;  // the font of the characters the report's fonts lack
  int object = 0;  // the first of five: font, CID font, descriptor, font file, ToUnicode map
  std::vector<bool> used;             // by glyph
  std::vector<std::uint32_t> unicode;  // the character each used glyph was drawn for
  // An ASCII character's glyph as its four hex digits, once the character
  // was drawn in this font with its glyph marked used; 0 before.
  std::array<std::uint32_t, 128> asciiHex{};
};

// What a page's content stream has set so far.
struct PdfContentWriter::PageState {
  std::string& o;
  bool inText = false;
  long long textX = 0, textY = 0;  // the last text's place in hundredths, while inText
  int font = -1;
  double fontSize = -1;
  Colour fill = -2, stroke = -2;
  double lineWidth = -1;
  std::vector<int> docFont;  // the document font of each of the page's fonts
  std::vector<double> size;  // each page font's em in page units
  std::vector<FontMetrics> metrics;
  void endText() {
    if (inText) o += "ET\n";
    inText = false;
    font = -1;
  }
  void setFill(Colour c) {
    if (c == fill) return;
    colour(o, c, "rg");
    fill = c;
  }
  void setStroke(Colour c, double width) {
    if (c != stroke) colour(o, c, "RG");
    stroke = c;
    if (width != lineWidth) {
      num(o, width);
      o += " w\n";
      lineWidth = width;
    }
  }
};

PdfContentWriter::PdfContentWriter(ImageDecoder decoder)
    : decoder_(std::move(decoder)), packer_(std::make_unique<Packer>()) {}

PdfContentWriter::~PdfContentWriter() = default;

int PdfContentWriter::newDocument() {
  err_ = 0;
  if (open_) return fail();
  open_ = true;
  packer_->start("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  objects_ = kInfo + 1;
  return 0;
}

void PdfContentWriter::releaseDocument() {
  open_ = false;
  packer_->release();
  objects_ = 0;
  pageObjects_.clear();
  fonts_.clear();
  images_.clear();
  imageByKey_.clear();
}

void PdfContentWriter::putStream(int number, std::string dict, std::string& raw, bool fontLength) {
  packer_->stream(number, std::move(dict), raw, fontLength);
}

int PdfContentWriter::fallbackFor(std::uint8_t style) {
  const bool bold = style & kBold;
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->fallback && ((fonts_[i]->style & kBold) != 0) == bold) return static_cast<int>(i);
  auto face = loadFallbackFont(bold);
  if (!face) return -1;
  return addDocFont(std::move(face), FontFamily::Sans, static_cast<std::uint8_t>(bold ? kBold : 0), true);
}

int PdfContentWriter::addDocFont(std::shared_ptr<const TrueTypeFont> face, FontFamily family, std::uint8_t style,
                                 bool fallback) {
  auto d = std::make_unique<DocFont>();
  d->face = std::move(face);
  d->family = family;
  d->style = style;
  d->fallback = fallback;
  d->object = newObject();
  for (int k = 1; k < 5; ++k) newObject();
  d->used.assign(static_cast<std::size_t>(d->face->glyphCount()), false);
  d->unicode.assign(static_cast<std::size_t>(d->face->glyphCount()), 0);
  fonts_.push_back(std::move(d));
  return static_cast<int>(fonts_.size()) - 1;
}

int PdfContentWriter::fontFor(const FontDef& f) {
  FontFamily family = mapFontFamily(f.name);
  const auto style = static_cast<std::uint8_t>(f.style & (kBold | kItalic));
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (!fonts_[i]->fallback && fonts_[i]->family == family && fonts_[i]->style == style) return static_cast<int>(i);
  auto face = loadFont(family, style);
  if (!face) face = loadFont(FontFamily::Sans, style);
  if (!face) face = loadFont(FontFamily::Sans, 0);
  if (!face) return -1;
  return addDocFont(std::move(face), family, style, false);
}

int PdfContentWriter::imageFor(const ImageOp& im) {
  const std::string key = im.data.empty() ? "path:" + im.path : im.data;
  if (auto it = imageByKey_.find(key); it != imageByKey_.end()) return it->second;
  DecodedImage d;
  int index = -1;
  if (decoder_ && decoder_(im, d) && d.width > 0 && d.height > 0 &&
      d.rgb.size() == static_cast<std::size_t>(d.width) * d.height * 3) {
    int mask = 0;
    if (d.alpha.size() == static_cast<std::size_t>(d.width) * d.height) {
      mask = newObject();
      putStream(mask, " /Type /XObject /Subtype /Image /Width " + std::to_string(d.width) + " /Height " +
                          std::to_string(d.height) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                d.alpha);
    }
    const int obj = newObject();
    putStream(obj,
              " /Type /XObject /Subtype /Image /Width " + std::to_string(d.width) + " /Height " +
                  std::to_string(d.height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8" +
                  (mask ? " /SMask " + std::to_string(mask) + " 0 R" : std::string()),
              d.rgb);
    index = static_cast<int>(images_.size());
    images_.push_back(obj);
  }
  imageByKey_.emplace(key, index);
  return index;
}

void PdfContentWriter::writeText(PageState& s, const PageData& page, const TextOp& t) {
  std::string& o = s.o;
  if (t.fill != kNoColour) {
    s.endText();
    s.setFill(t.fill);
    integer(o, t.box.x), o += ' ', integer(o, t.box.y), o += ' ', integer(o, t.box.w), o += ' ', integer(o, t.box.h);
    word(o, " re f\n");
  }
  const std::string resolved = t.pageOfPages ? page.resolvedText(t) : std::string();
  const std::string_view text = t.pageOfPages ? std::string_view(resolved) : std::string_view(t.text);
  if (text.empty() || t.font >= s.docFont.size() || s.docFont[t.font] < 0) return;
  const FontMetrics& m = s.metrics[t.font];
  // The text's width places it unless it starts at its box's left edge or
  // its decimal point, and draws its underline or strike.
  const FontDef& fd = page.fonts[t.font];
  const bool measured = (t.align != Align::Left && t.align != Align::Decimal) || (fd.style & (kUnderline | kStrikeOut));
  const double w = measured ? m.width(text) : 0;
  double x = t.box.x;
  switch (t.align) {
    case Align::Left: break;
    case Align::Right: x = t.box.x + t.box.w - w; break;
    case Align::Center: x = t.box.x + (t.box.w - w) / 2; break;
    case Align::Decimal: {
      const std::size_t dot = text.find('.');
      x = t.box.x + t.box.w - t.decimalOffset - m.width(text.substr(0, dot == std::string_view::npos ? text.size() : dot));
      break;
    }
  }
  const double baseline = t.box.y + m.ascent();
  const int df = s.docFont[t.font];
  DocFont& font = *fonts_[df];
  const Colour ink = t.colour == kNoColour ? 0 : t.colour;
  const bool fresh = !s.inText;
  if (fresh) {
    word(o, "BT\n");
    s.inText = true;
  }
  s.setFill(ink);
  if (s.font != df || s.fontSize != s.size[t.font]) {
    word(o, "/F");
    integer(o, df);
    o += ' ';
    num(o, s.size[t.font]);
    word(o, " Tf\n");
    s.font = df;
    s.fontSize = s.size[t.font];
  }
  // The first text of a text object is placed on the page (its matrix turns
  // the page's downward axis back up), the others by their step from it.
  const long long px = std::llround(x * 100), py = std::llround(baseline * 100);
  if (fresh) {
    word(o, "1 0 0 -1 ");
    hundredths(o, px);
    o += ' ';
    hundredths(o, py);
    word(o, " Tm<");
  } else {
    hundredths(o, px - s.textX);
    o += ' ';
    hundredths(o, s.textY - py);
    word(o, " Td<");
  }
  s.textX = px;
  s.textY = py;
  // Four hex digits a glyph, two from each byte, gathered a stretch at a time.
  static const std::array<char, 512> hex = [] {
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) t[2 * b] = "0123456789abcdef"[b >> 4], t[2 * b + 1] = "0123456789abcdef"[b & 0xF];
    return t;
  }();
  char run[256];
  std::size_t n = 0;
  int cur = df;  // the font of the string being written
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // An ASCII character drawn before in the string's own font: its digits only.
    if (c < 0x80 && cur == df)
      if (const std::uint32_t known = font.asciiHex[c]) {
        ++i;
        std::memcpy(run + n, &known, 4);
        if ((n += 4) == sizeof run) o.append(run, n), n = 0;
        continue;
      }
    const char32_t cp = c < 0x80 ? (++i, c) : rt::decodeChar(text, i);
    // A character the report's font lacks (Hebrew, most past the first
    // plane) is drawn in the fallback font, where it has it.
    int use = df;
    std::uint16_t g = font.face->glyph(cp);
    if (g == 0 && cp > 0x20) {
      const int fb = fallbackFor(font.style);
      if (const std::uint16_t fg = fb >= 0 ? fonts_[static_cast<std::size_t>(fb)]->face->glyph(cp) : 0) {
        use = fb;
        g = fg;
      }
    }
    if (use != cur) {
      o.append(run, n);
      n = 0;
      word(o, "> Tj\n/F");
      integer(o, use);
      o += ' ';
      num(o, s.size[t.font]);
      word(o, " Tf\n<");
      cur = use;
    }
    DocFont& drawn = *fonts_[static_cast<std::size_t>(use)];
    if (!drawn.used[g]) {
      drawn.used[g] = true;
      drawn.unicode[g] = cp;
    }
    std::memcpy(run + n, &hex[2 * (g >> 8)], 2);
    std::memcpy(run + n + 2, &hex[2 * (g & 0xFF)], 2);
    if (cp < 0x80 && use == df) std::memcpy(&font.asciiHex[cp], run + n, 4);
    if ((n += 4) == sizeof run) o.append(run, n), n = 0;
  }
  o.append(run, n);
  word(o, "> Tj\n");
  s.font = cur;
  if (fd.style & (kUnderline | kStrikeOut)) {
    // Drawn as the painter draws them: the font's underline thickness, under
    // the baseline by its underline position; the strike a third of the
    // ascent above.
    const double scale = s.size[t.font] / font.face->unitsPerEm();
    const double thick = std::max(1.0, font.face->underlineThickness() * scale);
    s.endText();
    s.setFill(ink);
    auto bar = [&](double y) {
      num(o, x), o += ' ', num(o, y - thick / 2), o += ' ', num(o, w), o += ' ', num(o, thick);
      word(o, " re f\n");
    };
    if (fd.style & kUnderline) bar(baseline - font.face->underlinePosition() * scale);
    if (fd.style & kStrikeOut) bar(baseline - m.ascent() / 3);
  }
}

int PdfContentWriter::addPage(const std::string& pageFile, double widthPt, double heightPt, bool landscape) {
  err_ = 0;
  if (!open_) return fail();
  PageData page;
  if (!readPage(pageFile, page)) return fail();
  return addPage(page, widthPt, heightPt, landscape);
}

int PdfContentWriter::addPage(const PageData& page, double widthPt, double heightPt, bool landscape) {
  err_ = 0;
  if (!open_ || page.header.width <= 0 || page.header.height <= 0) return fail();
  if (widthPt <= 0 || heightPt <= 0) {
    widthPt = page.header.width * 72.0 / 1000.0;
    heightPt = page.header.height * 72.0 / 1000.0;
  } else if (landscape) {
    std::swap(widthPt, heightPt);
  }
  if (widthPt <= 0 || heightPt <= 0) return fail();

  content_.clear();
  content_.reserve(16384);  // a page's stream without growing, mostly
  PageState s{content_};
  for (const FontDef& f : page.fonts) {
    s.docFont.push_back(fontFor(f));
    s.size.push_back(f.size * 1000.0 / 72.0);
    s.metrics.emplace_back(f.name, f.size, f.style);
  }
  std::string& o = content_;
  // Page units (thousandths of an inch, y down) onto the paper, as the page
  // is scaled onto any paper; pens as the painter's: square caps, bevel joins.
  real(o, widthPt / page.header.width);
  o += " 0 0 ";
  real(o, -heightPt / page.header.height);
  o += " 0 ";
  real(o, heightPt);
  o += " cm\n2 J 2 j\n";
  for (const PageOp& op : page.ops) {
    if (const auto* t = std::get_if<TextOp>(&op)) {
      writeText(s, page, *t);
      continue;
    }
    s.endText();
    if (const auto* b = std::get_if<BoxOp>(&op)) {
      const double x = b->box.x, y = b->box.y, w = b->box.w, h = b->box.h;
      const bool stroke = b->border != kNoColour, fill = b->fill != kNoColour;
      if (!stroke && !fill) continue;
      if (fill) s.setFill(b->fill);
      if (stroke) s.setStroke(b->border, std::max<Thou>(b->lineWidth, 1));
      if (b->ellipse || b->rounded) {
        // Quarter arcs as Bézier curves, as the painter approximates them.
        const double k = 0.5522847498;
        const double rx = b->ellipse ? w / 2 : std::min(w, h) / 8, ry = b->ellipse ? h / 2 : std::min(w, h) / 8;
        const double l = x, t = y, r = x + w, btm = y + h;
        auto pt = [&](double px, double py) { num(o, px), o += ' ', num(o, py), o += ' '; };
        pt(l + rx, t), o += "m\n";
        pt(r - rx, t), o += "l\n";
        pt(r - rx + k * rx, t), pt(r, t + ry - k * ry), pt(r, t + ry), o += "c\n";
        pt(r, btm - ry), o += "l\n";
        pt(r, btm - ry + k * ry), pt(r - rx + k * rx, btm), pt(r - rx, btm), o += "c\n";
        pt(l + rx, btm), o += "l\n";
        pt(l + rx - k * rx, btm), pt(l, btm - ry + k * ry), pt(l, btm - ry), o += "c\n";
        pt(l, t + ry), o += "l\n";
        pt(l, t + ry - k * ry), pt(l + rx - k * rx, t), pt(l + rx, t), o += "c\nh ";
      } else {
        integer(o, b->box.x), o += ' ', integer(o, b->box.y), o += ' ', integer(o, b->box.w), o += ' ';
        integer(o, b->box.h), o += " re ";
      }
      o += stroke && fill ? "B\n" : stroke ? "S\n" : "f\n";
    } else if (const auto* l = std::get_if<LineOp>(&op)) {
      s.setStroke(l->colour == kNoColour ? 0 : l->colour, std::max<Thou>(l->width, 1));
      integer(o, l->x1), o += ' ', integer(o, l->y1), o += " m ";
      integer(o, l->x2), o += ' ', integer(o, l->y2), o += " l S\n";
    } else if (const auto* im = std::get_if<ImageOp>(&op)) {
      const int index = imageFor(*im);
      if (index < 0) continue;
      o += "q ";
      integer(o, im->box.w), o += " 0 0 ", integer(o, -im->box.h), o += ' ';
      integer(o, im->box.x), o += ' ', integer(o, im->box.y + im->box.h), o += " cm /Im";
      integer(o, index);
      o += " Do Q\n";
    }
  }
  s.endText();

  const int contents = newObject();
  putStream(contents, "", content_);
  const int pageObj = newObject();
  // Paper in whole points, as printers know it; the drawing fills the size given.
  std::string pageText = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  integer(pageText, std::llround(widthPt));
  pageText += ' ';
  integer(pageText, std::llround(heightPt));
  pageText += "] /Resources 3 0 R /Contents ";
  integer(pageText, contents);
  pageText += " 0 R >>\nendobj\n";
  packer_->object(pageObj, std::move(pageText));
  pageObjects_.push_back(pageObj);
  return 0;
}

// The objects that depend on every page: fonts (subset now that every glyph
// is known), resources, the page tree, the catalog, the information, the
// cross-reference table.
std::string PdfContentWriter::documentTail(std::size_t base, std::vector<std::size_t>& offsets) const {
  std::string o;
  auto begin = [&](int n) {
    offsets[n] = base + o.size();
    integer(o, n);
    o += " 0 obj\n";
  };
  auto stream = [&](int n, const std::string& dict, std::string_view raw, bool font) {
    std::string packed;
    deflate(raw, packed);
    begin(n);
    o += "<<" + dict + " /Filter /FlateDecode /Length " + std::to_string(packed.size());
    if (font) o += " /Length1 " + std::to_string(raw.size());
    o += " >>\nstream\n";
    o += packed;
    o += "\nendstream\nendobj\n";
  };
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const DocFont& f = *fonts_[i];
    const TrueTypeFont& face = *f.face;
    const double em = 1000.0 / face.unitsPerEm();
    // The subset's tag: six capitals from the glyphs it holds.
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(i);
    for (std::size_t g = 0; g < f.used.size(); ++g)
      if (f.used[g]) h = (h ^ static_cast<std::uint32_t>(g)) * 16777619u;
    std::string name;
    for (int k = 0; k < 6; ++k, h /= 26) name += static_cast<char>('A' + h % 26);
    name += '+' + face.postScriptName();
    const int n = f.object;

    begin(n);
    o += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
         std::to_string(n + 1) + " 0 R] /ToUnicode " + std::to_string(n + 4) + " 0 R >>\nendobj\n";

    std::string widths;
    for (std::size_t g = 0; g < f.used.size();) {
      if (!f.used[g]) {
        ++g;
        continue;
      }
      integer(widths, static_cast<long long>(g));
      widths += " [";
      for (; g < f.used.size() && f.used[g]; ++g) {
        real(widths, face.advance(static_cast<std::uint16_t>(g)) * em);
        widths += ' ';
      }
      widths += "] ";
    }
    begin(n + 1);
    o += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
         std::to_string(n + 2) + " 0 R /DW ";
    real(o, face.advance(0) * em);
    o += " /W [" + widths + "] /CIDToGIDMap /Identity >>\nendobj\n";

    int flags = 32;
    if (face.fixedPitch()) flags |= 1;
    if (f.family == FontFamily::Serif) flags |= 2;
    if (face.italicAngle() != 0) flags |= 64;
    begin(n + 2);
    o += "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) + " /FontBBox [";
    for (int v : {face.xMin(), face.yMin(), face.xMax(), face.yMax()}) real(o, v * em), o += ' ';
    o += "] /ItalicAngle ";
    real(o, face.italicAngle());
    o += " /Ascent ";
    real(o, face.ascent() * em);
    o += " /Descent ";
    real(o, face.descent() * em);
    o += " /CapHeight ";
    real(o, face.capHeight() * em);
    o += " /StemV " + std::string(f.style & kBold ? "120" : "80") + " /FontFile2 " + std::to_string(n + 3) +
         " 0 R >>\nendobj\n";

    stream(n + 3, "", face.subset(f.used), true);

    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::uint16_t> mapped;
    for (std::size_t g = 0; g < f.used.size(); ++g)
      if (f.used[g] && f.unicode[g]) mapped.push_back(static_cast<std::uint16_t>(g));
    char line[40];
    for (std::size_t at = 0; at < mapped.size(); at += 100) {
      const std::size_t end = std::min(mapped.size(), at + 100);
      cmap += std::to_string(end - at) + " beginbfchar\n";
      for (std::size_t k = at; k < end; ++k) {
        // UTF-16: a character past the first plane as its surrogate pair.
        const std::uint32_t u = f.unicode[mapped[k]];
        if (u < 0x10000)
          std::snprintf(line, sizeof line, "<%04X> <%04X>\n", mapped[k], static_cast<unsigned>(u));
        else
          std::snprintf(line, sizeof line, "<%04X> <%04X%04X>\n", mapped[k], 0xD800 + ((u - 0x10000) >> 10),
                        0xDC00 + ((u - 0x10000) & 0x3FF));
        cmap += line;
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    stream(n + 4, "", cmap, false);
  }

  begin(kResources);
  o += "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
  for (std::size_t i = 0; i < fonts_.size(); ++i) o += " /F" + std::to_string(i) + ' ' + std::to_string(fonts_[i]->object) + " 0 R";
  o += " >> /XObject <<";
  for (std::size_t i = 0; i < images_.size(); ++i) o += " /Im" + std::to_string(i) + ' ' + std::to_string(images_[i]) + " 0 R";
  o += " >> >>\nendobj\n";

  begin(kPages);
  o += "<< /Type /Pages /Count " + std::to_string(pageObjects_.size()) + " /Kids [";
  for (std::size_t i = 0; i < pageObjects_.size(); ++i) {
    if (i) o += (i % 16) ? ' ' : '\n';
    integer(o, pageObjects_[i]);
    o += " 0 R";
  }
  o += "] >>\nendobj\n";

  begin(kCatalog);
  o += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";

  begin(kInfo);
  o += "<<";
  const std::pair<const char*, const std::string*> texts[] = {{"Title", &info_.title},
                                                              {"Author", &info_.author},
                                                              {"Subject", &info_.subject},
                                                              {"Keywords", &info_.keywords},
                                                              {"Creator", &info_.creator}};
  for (const auto& [key, value] : texts)
    if (!value->empty()) o += std::string(" /") + key + ' ' + pdfText(*value);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[64];
  const long off = tm.tm_gmtoff / 60;
  std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+', std::labs(off) / 60,
                std::labs(off) % 60);
  o += std::string(" /CreationDate (") + date + ") >>\nendobj\n";

  const std::size_t xref = base + o.size();
  o += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
  char entry[24];
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[i]);
    o += entry;
  }
  o += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  return o;
}

int PdfContentWriter::writeDocument(const std::string& path) {
  err_ = 0;
  why_.clear();
  if (!open_ || pageObjects_.empty() || path.empty()) return fail();
  if (!packer_->drain()) return fail();
  std::vector<std::size_t> offsets = packer_->offsets();
  offsets.resize(static_cast<std::size_t>(objects_), 0);
  const std::string tail = documentTail(packer_->size(), offsets);
  const int e = rt::replaceFileWith(
      path,
      [&](int fd) {
        const int e = packer_->writeTo(fd);
        return e ? e : rt::writeAll(fd, tail);
      },
      0666);
  if (e != 0) {
    why_ = std::strerror(e);
    return fail();
  }
  return 0;
}

}  // namespace report
