/*
 * Makes tab-separated export lines, either at once from texts or later from rows packed as tagged
 * bytes. The row methods go through ExportRow::start, which writes a cell's tag, and then append
 * its content; figures with a picture first get that picture's index from their ExportLines.
 * ExportLines::add stores the bytes and marks the line as typed, and line and str decode through
 * ExportLines::text, which must read exactly the layout the row methods write. Since a row holds
 * only picture indexes, it has to be filled and decoded against the same ExportLines with no clear
 * in between.
 */
#include "reports/common/ExportColumns.h"

#include <atomic>
#include <cstring>

#include "report/ReportExport.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Picture.h"

namespace tlyjc {

std::string OneCell(std::string_view text) { return report::exportText(text); }

namespace {
template <typename Number>
void appendFigure(std::string& out, const Number& v, const rt::Picture& picture) {
  // The figure is formatted at the end of out and trimmed there. With 2 characters in out and "
  // 12.50 " appended, the trimmed text starts at 5 with size 5, so 3 characters are erased and out
  // is cut to 7.
  const std::size_t at = out.size();
  picture.formatTo(out, v);
  const std::string_view text = rt::trimView(std::string_view(out).substr(at));
  // Both are taken before the erase, since text points into out and would no longer show the
  // figure afterwards.
  const std::size_t from = static_cast<std::size_t>(text.data() - out.data()), size = text.size();
  if (from != at) out.erase(at, from - at);
  out.resize(at + size);
}
}  // namespace

void AppendFigure(std::string& out, const rt::Decimal& v, const rt::Picture& picture) { appendFigure(out, v, picture); }
void AppendFigure(std::string& out, double v, const rt::Picture& picture) { appendFigure(out, v, picture); }

std::string JoinColumns(const std::vector<std::string>& columns) {
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += '\t';
    report::appendExportText(out, columns[i]);
  }
  return out;
}

std::string JoinColumns(const std::vector<ExportCell>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += '\t';
    if (cells[i].formula()) out += report::exportFormula(cells[i].value());
    else report::appendExportText(out, cells[i].value());
  }
  return out;
}

// ---- typed rows
//
// A row is its cells one after another, each a tag byte: bit 7 a tab before
// it, bits 6-4 its kind, bits 3-0 a small number (a text's length, a
// figure's picture) or 15 with the number in the bytes that follow (7 bits
// a byte, lowest first). The kinds past the seventh, which rows hold seldom,
// take 7 in bits 6-4 and their own number in bits 3-0, the small number
// always in the bytes that follow. A text's bytes follow it; a decimal
// figure its scale and its units (zigzag, 7 bits a byte), a binary figure
// its 8 bytes.
namespace typedcells {

// The order matters: the first seven values, 0 to 6, fit the tag's three kind bits, and kFormula
// must be equal to kPast, because start writes the later kinds as their distance from it.
enum Kind : std::uint8_t {
  // in the tag itself
  kText, kDecimal, kPercent, kQuantity, kInteger, kPadded, kLiteral,
  // past it
  kFormula, kDouble, kPlain,
};
constexpr std::uint8_t kTab = 0x80, kPast = 7, kPastLast = kPast + 15;
static_assert(kPlain <= kPastLast, "the tag holds no more kinds");

// Lowest seven bits first, with the high bit set on every byte but the last: 300 becomes AC 02 in
// hex.
void putVarint(std::string& out, unsigned __int128 v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(v) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Leaves at just past the number, where the cell's next part begins; it also stops at the end of
// s.
unsigned __int128 getVarint(std::string_view s, std::size_t& at) {
  unsigned __int128 v = 0;
  for (int shift = 0; at < s.size(); shift += 7) {
    const auto b = static_cast<std::uint8_t>(s[at++]);
    v |= static_cast<unsigned __int128>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  return v;
}

// Shared by all runs in the process, hence atomic; relaxed order is enough for a bare count.
std::atomic<std::uint64_t> formatted{0};

}  // namespace typedcells

using namespace typedcells;

// join_ holds for one cell only and is used up here. After a first cell, a text of 5 bytes gets
// the tag 85 in hex (tab, kind 0, length 5); one of 20 bytes gets 8F and then 5, the part above
// 15.
void ExportRow::start(std::uint8_t kind, std::uint64_t small) {
  const std::uint8_t tab = join_ ? 0 : kTab;
  join_ = false;
  if (kind >= kPast) {
    bytes_.push_back(static_cast<char>(tab | kPast << 4 | (kind - kPast)));
    putVarint(bytes_, small);
    return;
  }
  if (small < 15) {
    bytes_.push_back(static_cast<char>(tab | kind << 4 | small));
    return;
  }
  bytes_.push_back(static_cast<char>(tab | kind << 4 | 15));
  putVarint(bytes_, small - 15);
}

ExportRow& ExportRow::text(std::string_view text) {
  if (!lines_) return *this;
  start(kText, text.size());
  bytes_.append(text);
  return *this;
}

ExportRow& ExportRow::texts(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) text(t);
  return *this;
}

ExportRow& ExportRow::formula(std::string_view formula) {
  if (!lines_) return *this;
  start(kFormula, formula.size());
  bytes_.append(formula);
  return *this;
}

ExportRow& ExportRow::literal(std::string_view text) {
  if (!lines_) return *this;
  start(kLiteral, text.size());
  bytes_.append(text);
  // what follows continues the text as written
  join_ = true;
  return *this;
}

void ExportRow::number(std::uint8_t kind, const rt::Picture& picture) {
  // The row keeps the index, not the picture, so equal pictures are stored once for the run.
  start(kind, lines_->pictureIndex(picture));
}

void ExportRow::putDecimal(const rt::Decimal& v) {
  bytes_.push_back(static_cast<char>(v.scale()));
  const auto raw = static_cast<unsigned __int128>(v.raw());
  // Zigzag keeps small negative units short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift is done
  // unsigned so that the sign bit causes no trouble.
  putVarint(bytes_, (raw << 1) ^ (v.raw() < 0 ? ~static_cast<unsigned __int128>(0) : 0));
}

void ExportRow::decimal(std::uint8_t kind, const rt::Decimal& v, const rt::Picture& picture) {
  number(kind, picture);
  putDecimal(v);
}

ExportRow& ExportRow::figure(const rt::Decimal& v, const rt::Picture& picture) {
  if (lines_) decimal(kDecimal, v, picture);
  return *this;
}

ExportRow& ExportRow::percent(const rt::Decimal& v, const rt::Picture& picture) {
  if (lines_) decimal(kPercent, v, picture);
  return *this;
}

ExportRow& ExportRow::quantity(const rt::Decimal& v, const rt::Picture& picture) {
  if (lines_) decimal(kQuantity, v, picture);
  return *this;
}

ExportRow& ExportRow::plain(const rt::Decimal& v) {
  if (!lines_) return *this;
  // No picture is involved; the 0 only fills the small number that every kind past the tag
  // carries.
  start(kPlain, 0);
  putDecimal(v);
  return *this;
}

ExportRow& ExportRow::padded(const rt::Decimal& v, const rt::Picture& picture) {
  if (lines_) decimal(kPadded, v, picture);
  return *this;
}

ExportRow& ExportRow::figure(long long v, const rt::Picture& picture) {
  if (!lines_) return *this;
  number(kInteger, picture);
  const auto u = static_cast<unsigned long long>(v);
  putVarint(bytes_, (u << 1) ^ (v < 0 ? ~0ULL : 0ULL));
  return *this;
}

ExportRow& ExportRow::figure(double v, const rt::Picture& picture) {
  if (!lines_) return *this;
  number(kDouble, picture);
  char b[sizeof v];
  // The bytes are copied as they lie in memory and read back the same way, so the value returns
  // exactly.
  std::memcpy(b, &v, sizeof v);
  bytes_.append(b, sizeof v);
  return *this;
}

// Picture indexes start anew after this, so a row filled before it must not be added afterwards.
void ExportLines::clear() {
  lines_.clear();
  typed_.clear();
  pictures_.clear();
  metAt_.clear();
}

// No bit is set for a text line, and typed_ is not grown; line() takes a missing bit as text.
void ExportLines::add(std::string_view line) { lines_.add(line); }

void ExportLines::add(const ExportRow& row) {
  const std::size_t i = lines_.size();
  lines_.add(row.bytes());
  if (typed_.size() <= i / 64) typed_.resize(i / 64 + 1);
  typed_[i / 64] |= std::uint64_t(1) << (i % 64);
}

std::uint32_t ExportLines::pictureIndex(const rt::Picture& picture) {
  // The address is a quick first test, but the text is compared too, since another picture may
  // later stand at the same address. metAt_ is only compared, never followed.
  for (std::size_t i = 0; i < pictures_.size(); ++i)
    if (metAt_[i] == &picture && pictures_[i].text() == picture.text()) return static_cast<std::uint32_t>(i);
  for (std::size_t i = 0; i < pictures_.size(); ++i)
    if (pictures_[i].text() == picture.text()) {
      // Remembers the newest address, so the next figure with this picture object is found in the
      // first pass.
      metAt_[i] = &picture;
      return static_cast<std::uint32_t>(i);
    }
  pictures_.push_back(picture);
  metAt_.push_back(&picture);
  return static_cast<std::uint32_t>(pictures_.size() - 1);
}

std::uint64_t ExportLines::figuresFormatted() { return formatted.load(std::memory_order_relaxed); }

std::string ExportRow::str() const { return lines_ ? lines_->text(bytes_) : std::string(); }

std::string ExportLines::line(std::size_t i) const {
  const std::string_view s = lines_[i];
  if (i / 64 >= typed_.size() || !(typed_[i / 64] >> (i % 64) & 1)) return std::string(s);
  return text(s);
}

std::string ExportLines::text(std::string_view s) const {
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  std::string figure;
  for (std::size_t at = 0; at < s.size();) {
    const auto tag = static_cast<std::uint8_t>(s[at++]);
    if (tag & kTab) out.push_back('\t');
    std::uint8_t kind = tag >> 4 & 7;
    std::uint64_t small = tag & 15;
    // The kind must be worked out first, while small still holds the tag's low bits; then small
    // takes the number that follows.
    if (kind == kPast) kind = static_cast<std::uint8_t>(kPast + small), small = static_cast<std::uint64_t>(getVarint(s, at));
    else if (small == 15) small += static_cast<std::uint64_t>(getVarint(s, at));
    switch (kind) {
      case kText:
      case kLiteral:
      case kFormula: {
        // substr stops at the end of s, and at moves by the length really taken.
        const std::string_view text = s.substr(at, small);
        at += text.size();
        if (kind == kText) report::appendExportText(out, text);
        else if (kind == kLiteral) out.append(text);
        else out += report::exportFormula(text);
        break;
      }
      case kDecimal:
      case kPercent:
      case kQuantity:
      case kPadded:
      case kPlain: {
        // The cast to unsigned keeps a scale byte above 127 from turning negative.
        const int scale = static_cast<std::uint8_t>(s[at++]);
        const unsigned __int128 z = getVarint(s, at);
        // Undoes putDecimal's zigzag: 3 gives 1 ^ -1, which is -2.
        const auto raw = static_cast<rt::int128>(z >> 1) ^ -static_cast<rt::int128>(z & 1);
        formatted.fetch_add(1, std::memory_order_relaxed);
        if (kind == kPlain) {
          out += rt::Decimal::fromRaw(raw, scale).toString();
          break;
        }
        const rt::Picture& picture = pictures_[small];
        if (kind == kDecimal) {
          AppendFigure(out, rt::Decimal::fromRaw(raw, scale), picture);
        } else if (kind == kPadded) {
          // Formatted straight into out without the trimming of AppendFigure, so the picture's
          // blanks stay.
          picture.formatTo(out, rt::Decimal::fromRaw(raw, scale));
        } else {
          // The percent and quantity writers take the trimmed figure as text, so it is made in a
          // scratch string whose room is reused from cell to cell.
          figure.clear();
          AppendFigure(figure, rt::Decimal::fromRaw(raw, scale), picture);
          out += kind == kPercent ? report::exportPercent(figure) : report::exportQuantity(figure);
        }
        break;
      }
      case kDouble: {
        double v = 0;
        // Copied rather than cast, because the eight bytes may lie at any alignment within the
        // row.
        std::memcpy(&v, s.data() + at, sizeof v);
        at += sizeof v;
        formatted.fetch_add(1, std::memory_order_relaxed);
        AppendFigure(out, v, pictures_[small]);
        break;
      }
      case kInteger: {
        const auto z = static_cast<unsigned long long>(getVarint(s, at));
        formatted.fetch_add(1, std::memory_order_relaxed);
        appendFigure(out, static_cast<long long>(z >> 1) ^ -static_cast<long long>(z & 1), pictures_[small]);
        break;
      }
      default:
        // The length of an unknown kind cannot be told, so decoding ends with the text made so
        // far.
        return out;
    }
  }
  return out;
}

}  // namespace tlyjc
