#pragma once
// The record of a form whose new row is written the moment the form opens,
// so that rows filed under its number (lines, delays, notes, assignments)
// can be added before OK; a new record given up goes with what was filed
// under it. The form says what the reserved row carries and how it goes.
#include <cstdint>
#include <functional>
#include <string>

#include "classlib/RecordFile.h"
#include "db/FileManager.h"

namespace tlyjc {

class ReservedRecord : public classlib::RecordFile {
 public:
  ReservedRecord(db::FILEMANAGER& fm, std::string name) : fm_(fm), name_(std::move(name)) {}
  // Blanks the buffer and sets what the reserved row carries (the caller's
  // link fields); the default blanks and numbers it.
  std::function<void()> blank;
  // Defaults of the new record that the reserved row does not carry.
  std::function<void()> defaults;
  // Removes the reserved row (at `row`) and what was filed under it.
  std::function<bool(std::int64_t row)> giveUp;
  // The save of OK (insert and change); the default writes the buffer over the row.
  std::function<int(bool insert)> save;
  // The delete request; the default is the relation manager's delete.
  std::function<int()> erase;

  int prime(bool atOnce) override;
  int cancelPrime() override;
  bool primedAtOnce() const override { return reserved_ != 0; }
  int insert() override;
  int update() override;
  int remove() override;
  int reload() override;
  std::string name() const override { return name_; }

 private:
  int write();
  db::FILEMANAGER& fm_;
  std::string name_;
  std::int64_t reserved_ = 0;
};

}  // namespace tlyjc
