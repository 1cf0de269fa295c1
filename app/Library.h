#pragma once
// The job-costing library, loaded at run time and reached by its exported
// names.
#include <string>
#include <vector>

namespace tallyra {

class Library {
 public:
  // Loads `path` (default: libtlyjc.so in the program's lib folder); false,
  // with error(), when it cannot be loaded or lacks TLYJC_INIT or TLYJC_KILL.
  bool load(const std::string& path = {});
  void unload();
  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // The address of an exported procedure; null when the library lacks it.
  void* find(const char* symbol) const;
  // The C names the library file defines for others to call (its exported
  // procedures and entries), read from its dynamic symbol table; empty when
  // the file cannot be read.
  std::vector<std::string> exportedNames() const;
  // Calls a procedure that takes no arguments through the library's
  // TLYJC_RUN, which stops one that lets an exception out and tells the
  // user; false when it is not there.
  bool run(const char* symbol) const;

 private:
  void* handle_ = nullptr;
  std::string error_;
  std::string path_;
};

}  // namespace tallyra
