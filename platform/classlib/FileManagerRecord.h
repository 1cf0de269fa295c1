#pragma once
// The table a form saves, over the data library's file manager
// (Access_JCHEADER): wm.AddUpdateFile(new FileManagerRecord(Access_JCHEADER)).
#include "classlib/RecordFile.h"
#include "db/FileManager.h"

namespace classlib {

class FileManagerRecord : public RecordFile {
 public:
  explicit FileManagerRecord(db::FILEMANAGER& fm) : fm_(fm) {}
  int prime(bool atOnce) override;
  int cancelPrime() override;
  bool primedAtOnce() const override { return fm_.AutoIncPending(); }
  int insert() override;
  int update() override;
  int remove() override;
  int reload() override;
  std::string name() const override { return fm_.GetName(); }
  db::FILEMANAGER& manager() { return fm_; }

 private:
  db::FILEMANAGER& fm_;
};

}  // namespace classlib
