/*
 * Reads a whole TrueType file into memory, draws lookup tables from it, and later writes a smaller
 * font from the same bytes. load() does all the parsing and gives null when a needed table is
 * absent or too short, so the other methods work on tables already checked. Characters below
 * 0x10000 go through a flat array, higher ones through a sorted list. subset() goes back to the
 * kept bytes, using the glyph offsets gathered by load() to find and copy outlines, and rebuilds
 * the table directory and checksums around them.
 */
#include "report/TrueTypeFont.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace report {

namespace {

// Packs four characters as the file stores them, first one highest, so the result compares
// directly with a u32 read: "head" gives 0x68656164.
constexpr std::uint32_t tag(const char* t) {
  return std::uint32_t(static_cast<unsigned char>(t[0])) << 24 | std::uint32_t(static_cast<unsigned char>(t[1])) << 16 |
         std::uint32_t(static_cast<unsigned char>(t[2])) << 8 | static_cast<unsigned char>(t[3]);
}

// Big-endian reads at absolute offsets. A read past the end gives 0 instead of failing, so the
// parsing below can follow offsets from the file without a bounds check at each step.
struct Reader {
  std::string_view b;
  std::uint16_t u16(std::size_t o) const {
    return o + 2 <= b.size() ? static_cast<std::uint16_t>(static_cast<unsigned char>(b[o]) << 8 |
                                                          static_cast<unsigned char>(b[o + 1]))
                             : 0;
  }
  std::int16_t s16(std::size_t o) const { return static_cast<std::int16_t>(u16(o)); }
  std::uint32_t u32(std::size_t o) const { return std::uint32_t(u16(o)) << 16 | u16(o + 2); }
};

void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, static_cast<std::uint16_t>(v >> 16));
  put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
}
// Overwrites four bytes in place; the string must already reach at + 4.
void set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Sums big-endian 32-bit words modulo 2^32, with a short last word filled up with zeros. Bytes 01
// 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304, the same as for the table once padded.
std::uint32_t checksum(std::string_view t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u);
    sum += w;
  }
  return sum;
}

}  // namespace

const TrueTypeFont::Table* TrueTypeFont::table(std::uint32_t t) const {
  for (const Table& x : tables_)
    if (x.tag == t) return &x;
  return nullptr;
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto f = std::unique_ptr<TrueTypeFont>(new TrueTypeFont);
  f->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const Reader r{f->bytes_};
  // The 12 bytes are the header before the table directory. Only the 0x00010000 signature passes,
  // so collections and fonts with CFF outlines end here.
  if (f->bytes_.size() < 12 || r.u32(0) != 0x00010000) return nullptr;
  const int numTables = r.u16(4);
  for (int i = 0; i < numTables; ++i) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    Table t{r.u32(rec), r.u32(rec + 8), r.u32(rec + 12)};
    // The sum is made in 64 bits because two 32-bit figures could wrap and pass the test. After
    // it, each table's range lies inside bytes_.
    if (std::uint64_t(t.offset) + t.length > f->bytes_.size()) return nullptr;
    f->tables_.push_back(t);
  }
  const Table *head = f->table(tag("head")), *hhea = f->table(tag("hhea")), *maxp = f->table(tag("maxp")),
              *hmtx = f->table(tag("hmtx")), *loca = f->table(tag("loca")), *glyf = f->table(tag("glyf")),
              *cmap = f->table(tag("cmap"));
  if (!head || !hhea || !maxp || !hmtx || !loca || !glyf || !cmap || head->length < 54 || hhea->length < 36)
    return nullptr;
  f->unitsPerEm_ = r.u16(head->offset + 18);
  if (f->unitsPerEm_ == 0) return nullptr;
  for (int i = 0; i < 4; ++i) f->bbox_[i] = r.s16(head->offset + 36 + 2 * i);
  const bool longLoca = r.s16(head->offset + 50) == 1;
  f->glyphs_ = r.u16(maxp->offset + 4);
  f->ascent_ = r.s16(hhea->offset + 4);
  f->descent_ = r.s16(hhea->offset + 6);
  // The horizontal header supplies defaults for fonts whose OS/2 table is absent or short. Its
  // descent is negative below the baseline while winDescent_ is positive, hence the sign change.
  f->capHeight_ = f->ascent_;
  f->winAscent_ = f->ascent_;
  f->winDescent_ = -f->descent_;
  if (const Table* os2 = f->table(tag("OS/2")); os2 && os2->length >= 78) {
    f->winAscent_ = r.u16(os2->offset + 74);
    f->winDescent_ = r.u16(os2->offset + 76);
    // The capital height exists from version 2 of the OS/2 table on; older tables keep the ascent
    // in its place.
    if (os2->length >= 90 && r.u16(os2->offset) >= 2) f->capHeight_ = r.s16(os2->offset + 88);
  }
  if (const Table* post = f->table(tag("post")); post && post->length >= 16) {
    // A signed 16.16 fixed-point number: 0xFFF40000 is -786432, which gives -12 degrees.
    f->italicAngle_ = static_cast<std::int32_t>(r.u32(post->offset + 4)) / 65536.0;
    f->underlinePos_ = r.s16(post->offset + 8);
    f->underlineThick_ = r.s16(post->offset + 10);
    f->fixedPitch_ = r.u32(post->offset + 12) != 0;
  }

  // Glyph offsets; a table too short for its glyph count is refused.
  const std::size_t need = static_cast<std::size_t>(f->glyphs_ + 1) * (longLoca ? 4 : 2);
  if (loca->length < need) return nullptr;
  f->loca_.resize(static_cast<std::size_t>(f->glyphs_) + 1);
  for (int g = 0; g <= f->glyphs_; ++g) {
    // The short form stores half the offset, so a stored 150 means byte 300. Clamping to the
    // table's length keeps every outline range inside glyf.
    const std::uint32_t o = longLoca ? r.u32(loca->offset + 4 * g) : 2u * r.u16(loca->offset + 2 * g);
    f->loca_[g] = std::min(o, glyf->length);
  }
  const int metrics = r.u16(hhea->offset + 34);
  if (metrics == 0 || hmtx->length < 4u * metrics) return nullptr;
  f->advances_.resize(static_cast<std::size_t>(f->glyphs_));
  // Glyphs past the last full metric share its advance: with 3 metrics, glyph 10 reads entry 2.
  for (int g = 0; g < f->glyphs_; ++g) f->advances_[g] = r.u16(hmtx->offset + 4 * std::min(g, metrics - 1));

  // The Windows Unicode character map (format 4).
  std::size_t sub = 0;
  const int nSub = r.u16(cmap->offset + 2);
  for (int i = 0; i < nSub; ++i) {
    const std::size_t rec = cmap->offset + 4 + 8 * static_cast<std::size_t>(i);
    if (r.u16(rec) == 3 && r.u16(rec + 2) == 1) sub = cmap->offset + r.u32(rec + 4);
  }
  if (!sub || r.u16(sub) != 4) return nullptr;
  f->glyphOf_.assign(0x10000, 0);
  const int segX2 = r.u16(sub + 6);
  const std::size_t ends = sub + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
  // Each segment maps a run of characters, its four figures lying in parallel arrays. With no
  // range offset the delta is added modulo 65536: character 65 with delta -29 is glyph 36.
  for (int s = 0; s < segX2 / 2; ++s) {
    const int end = r.u16(ends + 2 * s), start = r.u16(starts + 2 * s);
    const int delta = r.s16(deltas + 2 * s);
    const int rangeOff = r.u16(ranges + 2 * s);
    // 0xFFFF is left out, as the format uses it to close the segment list.
    for (int c = start; c <= end && c < 0xFFFF; ++c) {
      int g;
      if (rangeOff == 0) {
        g = (c + delta) & 0xFFFF;
      } else {
        // The range offset counts from the position of its own entry, so the address starts at
        // that entry. A 0 found there means no glyph and must not get the delta.
        g = r.u16(ranges + 2 * s + rangeOff + 2 * static_cast<std::size_t>(c - start));
        if (g) g = (g + delta) & 0xFFFF;
      }
      if (g < f->glyphs_) f->glyphOf_[c] = static_cast<std::uint16_t>(g);
    }
  }

  // Characters past the first plane: the full Unicode map (format 12), when
  // the font has one.
  for (int i = 0; i < nSub; ++i) {
    const std::size_t rec = cmap->offset + 4 + 8 * static_cast<std::size_t>(i);
    if (r.u16(rec) != 3 || r.u16(rec + 2) != 10) continue;
    const std::size_t full = cmap->offset + r.u32(rec + 4);
    if (r.u16(full) != 12) continue;
    const std::uint32_t groups = r.u32(full + 12);
    for (std::uint32_t k = 0; k < groups && k < 65536; ++k) {
      const std::size_t gr = full + 16 + 12 * static_cast<std::size_t>(k);
      const std::uint32_t first = r.u32(gr), last = r.u32(gr + 4), glyph = r.u32(gr + 8);
      // Characters below 0x10000 were answered by the format 4 map, so a group reaching under it
      // is entered partway. A group from 0x1F600 with glyph 500 gives 0x1F602 glyph 502.
      for (std::uint32_t c = std::max<std::uint32_t>(first, 0x10000); c <= last && c <= 0x10FFFF; ++c)
        if (glyph + (c - first) < static_cast<std::uint32_t>(f->glyphs_))
          f->wide_.emplace_back(c, static_cast<std::uint16_t>(glyph + (c - first)));
    }
    // One map is enough; reading a second would put duplicates into wide_ and break its order.
    break;
  }

  // The PostScript name (name 6), Windows or Macintosh record.
  if (const Table* name = f->table(tag("name"))) {
    const int count = r.u16(name->offset + 2);
    const std::size_t strings = name->offset + r.u16(name->offset + 4);
    // Goes on until a record leaves a usable name, so one whose characters are all dropped does
    // not end the search.
    for (int i = 0; i < count && f->psName_.empty(); ++i) {
      const std::size_t rec = name->offset + 6 + 12 * static_cast<std::size_t>(i);
      if (r.u16(rec + 6) != 6) continue;
      const int platform = r.u16(rec);
      const std::size_t len = r.u16(rec + 8), at = strings + r.u16(rec + 10);
      if (at + len > f->bytes_.size()) continue;
      const std::string_view raw(f->bytes_.data() + at, len);
      std::string n;
      if (platform == 3) {
        // Windows names are UTF-16 big-endian; the odd bytes are the low halves, which hold the
        // ASCII characters.
        for (std::size_t k = 1; k < raw.size(); k += 2) n += raw[k];
      } else if (platform == 1) {
        n = raw;
      }
      // Keeps printable ASCII without spaces or PDF delimiters: "Foo (Bold)" becomes "FooBold".
      for (char c : n)
        if (c > ' ' && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']' && c != '<' && c != '>' &&
            c != '{' && c != '}' && c != '%')
          f->psName_ += c;
    }
  }
  if (f->psName_.empty()) f->psName_ = "Font";
  return f;
}

std::uint16_t TrueTypeFont::advance(std::uint16_t glyph) const {
  return glyph < advances_.size() ? advances_[glyph] : 0;
}

std::uint16_t TrueTypeFont::wideGlyph(std::uint32_t codePoint) const {
  // Binary search needs wide_ ascending by character, which follows from the group order that
  // format 12 prescribes. Glyph 0 in the key sorts before any entry of the same character.
  const auto it = std::lower_bound(wide_.begin(), wide_.end(), std::pair<std::uint32_t, std::uint16_t>(codePoint, 0));
  return it != wide_.end() && it->first == codePoint ? it->second : 0;
}

std::string TrueTypeFont::subset(const std::vector<bool>& used) const {
  const Reader r{bytes_};
  const Table* glyf = table(tag("glyf"));
  // The glyphs kept: those drawn, the missing glyph, and every part of a
  // composite glyph kept (parts may be composites themselves).
  std::vector<bool> keep(static_cast<std::size_t>(glyphs_), false);
  std::vector<int> work;
  for (int g = 0; g < glyphs_; ++g)
    if (g == 0 || (static_cast<std::size_t>(g) < used.size() && used[g])) work.push_back(g);
  while (!work.empty()) {
    const int g = work.back();
    work.pop_back();
    // A glyph can be queued more than once, and this test also ends the walk when composites refer
    // to each other.
    if (keep[g]) continue;
    keep[g] = true;
    const std::size_t at = glyf->offset + loca_[g], end = glyf->offset + loca_[g + 1];
    // A negative contour count marks a composite; its part records start after the 10-byte glyph
    // header.
    if (end < at + 10 || r.s16(at) >= 0) continue;
    std::size_t p = at + 10;
    for (;;) {
      if (p + 4 > end) break;
      const std::uint16_t flags = r.u16(p), part = r.u16(p + 2);
      if (part < glyphs_ && !keep[part]) work.push_back(part);
      // The flags tell how long the record is: word or byte arguments, then a scale of 2, 4 or 8
      // bytes. Flags 0x0029 mean 4 + 4 + 2 = 10 bytes with another part following.
      p += 4 + ((flags & 0x0001) ? 4 : 2);
      if (flags & 0x0008) p += 2;
      else if (flags & 0x0040) p += 4;
      else if (flags & 0x0080) p += 8;
      if (!(flags & 0x0020)) break;
    }
  }

  std::string newGlyf, newLoca;
  for (int g = 0; g < glyphs_; ++g) {
    // The offset is written before the skip, so a dropped glyph gets an empty range and later
    // glyphs keep their numbers. If glyph 0 takes 52 bytes and glyph 1 is dropped, the offsets run
    // 0, 52, 52.
    put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    if (!keep[g] || loca_[g + 1] <= loca_[g]) continue;
    newGlyf.append(bytes_, glyf->offset + loca_[g], loca_[g + 1] - loca_[g]);
    while (newGlyf.size() % 4) newGlyf += '\0';
  }
  put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));

  struct Out {
    std::uint32_t tag;
    std::string data;
  };
  std::vector<Out> out;
  // The names are in ascending order, as the table directory requires. Those the source font lacks
  // are passed over.
  for (const char* t : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
    const std::uint32_t k = tag(t);
    if (k == tag("glyf")) {
      out.push_back({k, newGlyf});
    } else if (k == tag("loca")) {
      out.push_back({k, newLoca});
    } else if (const Table* src = table(k)) {
      Out o{k, bytes_.substr(src->offset, src->length)};
      if (k == tag("head")) {
        // load() made sure head has at least 54 bytes, so these writes fit. The offset format must
        // be set because newLoca is written in 32 bits even when the source used the short form.
        set32(o.data, 8, 0);  // checksum adjustment, set below
        o.data[50] = 0;
        o.data[51] = 1;  // long offsets
      }
      out.push_back(std::move(o));
    }
  }
  std::string font;
  const auto n = static_cast<std::uint16_t>(out.size());
  // Search figures of the directory, from the largest power of two not above n. Nine tables give 8
  // and 3, written as 128, 3 and 16.
  std::uint16_t pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) pow2 *= 2, ++log2;
  put32(font, 0x00010000);
  put16(font, n);
  put16(font, static_cast<std::uint16_t>(pow2 * 16));
  put16(font, log2);
  put16(font, static_cast<std::uint16_t>(n * 16 - pow2 * 16));
  std::uint32_t offset = 12 + 16u * n;
  std::size_t headAt = 0;
  for (const Out& o : out) {
    put32(font, o.tag);
    put32(font, checksum(o.data));
    put32(font, offset);
    put32(font, static_cast<std::uint32_t>(o.data.size()));
    if (o.tag == tag("head")) headAt = offset;
    // The directory records the true length, but the next table starts on a multiple of 4: 54
    // bytes advance the offset by 56. The data loop below must keep the same order and padding.
    offset += static_cast<std::uint32_t>((o.data.size() + 3) & ~std::size_t(3));
  }
  for (const Out& o : out) {
    font += o.data;
    while (font.size() % 4) font += '\0';
  }
  // The adjustment covers the finished file with its own field still zero, so it has to come last.
  if (headAt) set32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
  return font;
}

}  // namespace report
