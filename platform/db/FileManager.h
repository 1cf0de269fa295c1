#pragma once
// FILEMANAGER: the file manager of a table (Access_JCCOST), one per thread.
// It opens and closes the table with a use count, fetches, inserts, updates
// and deletes the buffer's record, primes new records and their auto numbers,
// and reports failures through its error object:
//
//   Access_JCLIMITS.PrimeRecord();             // blank buffer, numbers primed
//   JCL.Description = "Monthly";
//   if (Access_JCLIMITS.Insert() != db::Level::Benign) ...  // already reported
//
// Fetch/Insert/Update/Delete report a failure ("Creates Duplicate Key
// Inserting JCLimits"); the Try* forms only return the level and leave the
// runtime error for the caller.
#include <cstdint>
#include <string>

#include "db/ErrorClass.h"
#include "db/File.h"

namespace db {

// How a procedure uses a table (UseFile): the file is opened on first use
// whatever the kind; the kinds are kept for the class library's callers.
enum class UseType { Uses, Returns, Corrupts, Initialises };

class FILEMANAGER {
 public:
  explicit FILEMANAGER(File& file);

  File& file() { return file_; }
  // The table's name in messages ("JCLimits"): the known mixed-case name,
  // else the declaration's.
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void SETERRORS(ERRORCLASS* errors) { errors_ = errors; }
  ERRORCLASS* Errors() const { return errors_ ? errors_ : &defaultErrors(); }

  // Open mode for Open (default 66: read/write, others may read and write).
  int OpenMode = ReadWrite | DenyNone;
  int UseCount() const { return useCount_; }

  // Opens (first use) or counts another use; Level::Benign on success.
  int Open();
  int TryOpen();
  int Close();
  int UseFile(UseType kind = UseType::Uses);

  // GET by `key` from the buffer's key fields. Reads answer Level::Benign
  // with the row, Level::Notify when there is no such row (Fetch) or no
  // more rows (Next, Previous), and Level::Fatal when the read failed.
  [[nodiscard]] int Fetch(const Key& key);
  [[nodiscard]] int TryFetch(const Key& key);
  [[nodiscard]] int Next();
  [[nodiscard]] int TryNext();
  [[nodiscard]] int Previous();
  [[nodiscard]] int TryPrevious();

  int Insert();
  int TryInsert();
  int Update();
  int TryUpdate();
  int Delete();
  int TryDelete();

  // Blanks the buffer and numbers its AUTO keys (no row written).
  void PrimeRecord();
  // Numbers the AUTO keys and writes the row at once, so that rows filed
  // under the number can be added before the form is saved. A later Insert
  // saves over the reserved row.
  int PrimeAutoInc();
  // Removes a row reserved by PrimeAutoInc and not saved since.
  int CancelAutoInc();
  bool AutoIncPending() const { return reserved_ != 0; }

 private:
  int fail(const char* operation, bool report);
  File& file_;
  std::string name_;
  ERRORCLASS* errors_ = nullptr;
  int useCount_ = 0;
  std::int64_t reserved_ = 0;
};

// The table's name as messages spell it ("JCCost" for JCCOST).
std::string displayName(std::string_view table);

}  // namespace db
