// Work files of text lines read as the text driver reads them: any bytes,
// into records of one field or of two, read to the end without a crash,
// each record once, as many as RECORDS() counts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/TableDecl.h"
#include "rt/Errors.h"

#define TLY_TEXTFILE_FZCRLF ,
#define TLY_TEXTFILE_FZCOLS ,
#define TLY_FIELDS_FZCRLF(F) F(TEXT, Line, 16)
#define TLY_KEYS_FZCRLF(K)
TLY_DECLARE_TABLE(FZCRLF, FZC, TLY_FIELDS_FZCRLF, TLY_KEYS_FZCRLF)
#define TLY_FIELDS_FZCOLS(F) F(TEXT, Code, 3) F(TEXT, Rest, 9)
#define TLY_KEYS_FZCOLS(K)
TLY_DECLARE_TABLE(FZCOLS, FZL, TLY_FIELDS_FZCOLS, TLY_KEYS_FZCOLS)
TLY_DEFINE_TABLE(FZCRLF, FZC)
TLY_DEFINE_TABLE(FZCOLS, FZL)

namespace {

std::string scratchFile() {
  static const std::string file = [] {
    std::string dir = "/tmp/tly-fuzz-text-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    return dir + "/work.txt";
  }();
  return file;
}

template <typename Read>
void readAll(db::File& f, std::size_t size, Read read) {
  db::OPEN(f, db::ReadOnly);
  if (rt::ERRORCODE()) __builtin_trap();  // the file is there and readable
  const std::int64_t records = db::RECORDS(f);
  db::SET(f);
  std::int64_t n = 0;
  for (db::NEXT(f); !rt::ERRORCODE(); db::NEXT(f)) {
    read();
    if (++n > static_cast<std::int64_t>(size) + 1) __builtin_trap();  // each record takes at least a byte
  }
  if (n != records) __builtin_trap();
  db::CLOSE(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string path = scratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  db::TextFile::setPath("FZCRLF", path);
  db::TextFile::setPath("FZCOLS", path);
  std::size_t chars = 0;
  readAll(FZCRLF, size, [&] { chars += FZC.Line.clip().size(); });
  readAll(FZCOLS, size, [&] { chars += FZL.Code.clip().size() + FZL.Rest.clip().size(); });
  if (chars > 2 * size) __builtin_trap();  // no record holds more than the file gave it
  return 0;
}
