/*
 * Reads and appends lines of a text file as records cut into fixed-width text fields. next() has
 * readRecord() take the bytes at pos_, moves pos_ to where the stream stopped, then spreads the
 * record over the buffer with fillBuffer(); add() goes the other way through fromBuffer(). Reading
 * backwards, by key, updating and deleting a record set error 80. Most calls need open() first and
 * report their outcome through the runtime's error state.
 */
#include "db/TextFile.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Utf8.h"

namespace db {

namespace {
struct Paths {
  std::mutex mu;
  std::map<std::string, std::string> byName;
};
// Built on the first call, so setPath() works even during another file's static initialization.
Paths& paths() {
  static Paths p;
  return p;
}
}  // namespace

TextFile::TextFile(const FileDecl& decl, void* buffer) : File(decl, buffer), lineEnd_(textLineEnd(decl.name)) {
  for (const auto& f : meta().fields())
    if (f.isText()) width_ += static_cast<std::size_t>(f.size) * static_cast<std::size_t>(f.dim);
}

TextFile::~TextFile() {
  if (fp_) std::fclose(fp_);
}

void TextFile::setPath(const std::string& name, const std::string& path) {
  std::lock_guard<std::mutex> lock(paths().mu);
  paths().byName[name] = path;
}

std::string TextFile::pathOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(paths().mu);
  auto it = paths().byName.find(name);
  return it == paths().byName.end() ? name + ".txt" : it->second;
}

std::string TextFile::path() const { return ownPath_.empty() ? pathOf(name()) : ownPath_; }

void TextFile::open(int mode) {
  if (fp_) {
    rt::setError(rt::kFileAlreadyOpen);
    return;
  }
  const std::string p = path();
  const bool write = (mode & 0x0f) != ReadOnly;
  // Neither mode creates a missing file: that fails with ENOENT and is reported as kNoFile.
  fp_ = std::fopen(p.c_str(), write ? "r+b" : "rb");
  if (!fp_) {
    rt::setError(errno == ENOENT ? rt::kNoFile : rt::kAccessDenied, std::to_string(errno), std::strerror(errno));
    return;
  }
  pos_ = 0;
  cur_ = -1;
  rt::clearError();
}

void TextFile::close() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  std::fclose(fp_);
  fp_ = nullptr;
  rt::clearError();
}

void TextFile::create() {
  std::FILE* f = std::fopen(path().c_str(), "wb");
  if (!f) {
    rt::setError(rt::kAccessDenied, std::to_string(errno), std::strerror(errno));
    return;
  }
  std::fclose(f);
  rt::clearError();
}

bool TextFile::removeFile() {
  if (fp_) {
    rt::setError(rt::kFileAlreadyOpen);
    return false;
  }
  std::error_code ec;
  // A file that is already missing gives false with no error code, which counts as removed.
  if (!std::filesystem::remove(path(), ec) && ec) {
    rt::setError(rt::kAccessDenied, std::to_string(ec.value()), ec.message());
    return false;
  }
  rt::clearError();
  return true;
}

void REMOVE(TextFile& f) { f.removeFile(); }

const char* textLineEnd(const char* name) { return std::strcmp(name, "IMPORT3") == 0 ? "\n" : "\r\n"; }

void TextFile::setFileOrder() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  pos_ = 0;
  rt::clearError();
}

void TextFile::setKey(int, bool, int) { setFileOrder(); }

// With fields of 3 and 5, "ABCDEF" fills "ABC" and "DEF". Fields past the end of a short record
// are set to empty text, so nothing of the record before stays in them.
void TextFile::fillBuffer(const std::string& rec) {
  std::size_t at = 0;
  for (const auto& f : meta().fields()) {
    if (!f.isText()) continue;
    for (int e = 0; e < f.dim; ++e) {
      // A field is its width in characters, never cut inside one.
      const std::string_view rest = at < rec.size() ? std::string_view(rec).substr(at) : std::string_view();
      const std::size_t n = rt::bytesOfChars(rest, static_cast<std::size_t>(f.size));
      f.ops->set(f.at(buffer(), e), rt::Value(std::string(rest.substr(0, n))));
      at += n;
    }
  }
}

std::string TextFile::fromBuffer() const {
  std::string out;
  for (const auto& f : meta().fields()) {
    if (!f.isText()) continue;
    for (int e = 0; e < f.dim; ++e) {
      const std::string v = f.ops->get(f.at(buffer(), e)).toText();
      std::size_t chars = 0;
      out.append(v, 0, rt::cutAtChars(v, static_cast<std::size_t>(f.size), chars));
      out.append(static_cast<std::size_t>(f.size) - chars, ' ');
    }
  }
  // Padding keeps each field in its column, and the blanks after the last one are dropped: "AB"
  // and "C" in fields of 3 and 5 give "AB C".
  return std::string(rt::clipView(out));
}

bool TextFile::readRecord(std::string& rec) {
  // The seek also lets a read follow a write on the same stream, as after add().
  std::fseek(fp_, pos_, SEEK_SET);
  rec.clear();
  const bool crlf = lineEnd_ == "\r\n";
  int c;
  // Tells an empty line, which is a record, from the end of the file, which is not.
  bool any = false;
  while (rec.size() < width_ && (c = std::fgetc(fp_)) != EOF) {
    any = true;
    if (c == '\n' && !crlf) break;
    if (c == '\r' && crlf) {
      const int d = std::fgetc(fp_);
      if (d == '\n') break;
      // The byte after a lone "\r" is put back, since it may itself begin the line end, as in
      // "\r\r\n".
      if (d != EOF) std::ungetc(d, fp_);
    }
    rec += static_cast<char>(c);
  }
  // A line exactly as long as the record ends with it: its line end is not
  // the start of an empty record.
  if (rec.size() == width_ && width_ > 0) {
    const long at = std::ftell(fp_);
    const int d = std::fgetc(fp_);
    const bool ends = crlf ? d == '\r' && std::fgetc(fp_) == '\n' : d == '\n';
    // The line goes on, so the bytes looked at are given back: at width 5, "ABCDEFG" reads as
    // "ABCDE" and then "FG".
    if (!ends) std::fseek(fp_, at, SEEK_SET);
  }
  return any;
}

void TextFile::next() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  std::string rec;
  if (!readRecord(rec)) {
    rt::setError(rt::kRecordNotAvailable);
    return;
  }
  cur_ = pos_;
  pos_ = std::ftell(fp_);
  fillBuffer(rec);
  rt::clearError();
}

void TextFile::previous() { rt::setError(80); }
void TextFile::get(int) { rt::setError(80); }
void TextFile::put() { rt::setError(80); }
void TextFile::remove() { rt::setError(80); }

void TextFile::getRow(std::int64_t offset) {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  // The offset must be where a record starts; next() then leaves pos_ behind that record, so
  // reading goes on from there.
  pos_ = static_cast<long>(offset);
  next();
}

void TextFile::add() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  std::fseek(fp_, 0, SEEK_END);
  const std::string line = fromBuffer() + lineEnd_;
  // Taken before the write, this is where the new record starts. pos_ stays, so a reading loop is
  // not disturbed by the append.
  cur_ = std::ftell(fp_);
  if (std::fwrite(line.data(), 1, line.size(), fp_) != line.size()) {
    rt::setError(rt::kFileDriver, std::to_string(errno), std::strerror(errno));
    return;
  }
  std::fflush(fp_);
  rt::clearError();
}

std::int64_t TextFile::records() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return 0;
  }
  // readRecord() works from pos_, so the count borrows it and puts it back; the whole file is read
  // each time.
  const long keep = pos_;
  pos_ = 0;
  std::int64_t n = 0;
  // Count by reading records without touching the buffer.
  for (std::string rec; readRecord(rec); ++n) pos_ = std::ftell(fp_);
  pos_ = keep;
  rt::clearError();
  return n;
}

void TextFile::empty() {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  std::fclose(fp_);
  fp_ = std::fopen(path().c_str(), "w+b");
  pos_ = 0;
  rt::clearError();
}

std::string TextFile::position() {
  rt::clearError();
  return "F" + std::to_string(cur_);
}

void TextFile::reset(const std::string& pos) {
  if (!fp_) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  try {
    // Drops the "F" that position() puts in front: "F120" makes the next read start at 120, the
    // same record again. Text too short or without a number throws and ends as kRecordNotFound.
    pos_ = std::stol(pos.substr(1));
  } catch (...) {
    rt::setError(rt::kRecordNotFound);
    return;
  }
  rt::clearError();
}

}  // namespace db
