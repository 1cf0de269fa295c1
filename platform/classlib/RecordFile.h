#pragma once
// The table a form saves: what the window manager asks of it. The adapter
// over the data library's file managers is FileManagerRecord; tests may give
// their own.
#include <string>

namespace classlib {

class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Blank buffer with defaults; with `atOnce` the row is also added at once
  // (numbered and written) so that rows filed under it can be added before
  // the form is saved. Level::Benign on success.
  virtual int prime(bool atOnce) = 0;
  // Removes a row added by prime(true) and not saved since.
  virtual int cancelPrime() = 0;
  virtual bool primedAtOnce() const = 0;
  // Writes the buffer: a new row (or over the primed one), or the current row.
  // The Try forms report nothing; the others report through the error object.
  virtual int insert() = 0;
  virtual int update() = 0;  // leaves rt::ERRORCODE() 89 when another station changed the row
  virtual int remove() = 0;
  // Reads the current row again into the buffer.
  virtual int reload() = 0;
  virtual std::string name() const = 0;
};

}  // namespace classlib
