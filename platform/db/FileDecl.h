#pragma once
// What a table (or an alias of one) declares once for the whole process: its
// names, metadata, and how to reach the calling thread's file object. Key ids
// (JCH_KEYJOBID) point at a declaration and a key number, so they are plain
// constants shared by every thread.
#include "db/TableMeta.h"

namespace db {

class File;
class FILEMANAGER;
class RELATIONMANAGER;

struct FileDecl {
  const char* name;    // JCHEADER, or the alias name
  const char* prefix;  // JCH
  const char* table;   // the SQLite table (an alias names its table)
  const TableMeta& (*meta)();
  File& (*file)();     // the calling thread's file object
  FILEMANAGER& (*access)();       // the calling thread's file manager (null for text files)
  RELATIONMANAGER& (*relate)();   // the calling thread's relation manager
};

struct Key {
  const FileDecl* decl;
  int index;
  File& file() const { return decl->file(); }
  const KeyMeta& meta() const { return decl->meta().keys()[static_cast<std::size_t>(index)]; }
};

// Every declared table and alias, for lookups by name or prefix (bound names,
// company creation). Filled by the data library's definitions at load.
void registerFile(const FileDecl& decl);
const FileDecl* findFileByName(std::string_view name);
const FileDecl* findFileByPrefix(std::string_view prefix);
std::vector<const FileDecl*> allFiles();

}  // namespace db
