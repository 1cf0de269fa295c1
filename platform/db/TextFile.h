#pragma once
// A work file of text lines (IMPORT, IMPORT3, EXPORT), read and written
// record by record as the runtime's text driver does. The record's text
// fields take the line from its start, each its own width; a line longer than
// the record goes on in the next record, and one exactly as long is one record. Lines end with "\r\n" or "\n" as the
// file is declared: in a "\r\n" file a lone "\n" is part of the record.
//
//   db::TextFile::setPath("IMPORT", dataPath + "/Import.txt");
//   OPEN(IMPORT); SET(IMPORT);
//   for (NEXT(IMPORT); !rt::ERRORCODE(); NEXT(IMPORT)) use(IMP.Line);
#include <cstdio>
#include <string>

#include "db/File.h"

namespace db {

class TextFile : public File {
 public:
  TextFile(const FileDecl& decl, void* buffer);
  ~TextFile() override;

  // The file a work file reads and writes, for every thread ("IMPORT" ->
  // path). Without one the file is "<name>.txt" in the current directory.
  static void setPath(const std::string& name, const std::string& path);
  static std::string pathOf(const std::string& name);
  // This thread's object only (NAME attribute set at run time).
  void setName(const std::string& path) { ownPath_ = path; }
  std::string path() const;

  bool isOpen() const override { return fp_ != nullptr; }
  void open(int mode) override;
  void close() override;
  void create() override;
  void setFileOrder() override;
  void setKey(int key, bool fromBuffer, int prefix = -1) override;
  void next() override;
  void previous() override;
  void get(int key) override;
  void add() override;
  void put() override;
  void remove() override;
  std::int64_t records() override;
  void empty() override;
  std::string position() override;
  void reset(const std::string& pos) override;
  void getRow(std::int64_t offset) override;
  void build() override {}
  // Deletes the file on disk (REMOVE); the file must be closed.
  bool removeFile();

 private:
  std::string lineEnd_;
  std::string ownPath_;
  std::FILE* fp_ = nullptr;
  long pos_ = 0;      // offset of the next record
  long cur_ = -1;     // offset of the current record
  std::size_t width_ = 0;
  // Reads the record at pos_, leaving the file just past it; false at the end.
  bool readRecord(std::string& rec);
  void fillBuffer(const std::string& rec);
  std::string fromBuffer() const;
};

void REMOVE(TextFile& f);
// Line end of a work file by name: "\n" for IMPORT3, "\r\n" otherwise.
const char* textLineEnd(const char* name);

}  // namespace db
