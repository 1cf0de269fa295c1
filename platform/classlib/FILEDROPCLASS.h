#pragma once
// FILEDROPCLASS: a drop list filled from a table in key order. Choosing an
// entry reads its record into the buffer and copies the value field into the
// target (the control's own field when no target is named). Rows that
// cannot all be read list none, the failure told (once while fills fail).
// FILEDROPCOMBOCLASS also takes typed text that is not in the list.
#include <functional>
#include <string>
#include <vector>

#include "classlib/WindowComponent.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "ui/ListSource.h"

namespace classlib {

class WINDOWMANAGER;

class FILEDROPCLASS : public WindowComponent {
 public:
  void Init(WINDOWMANAGER& wm, const char* controlLabel, db::File& file, const db::Key& key,
            std::string displayField, std::string valueField = {}, std::string targetField = {});
  // Only rows whose field equals the value (read at each reset).
  void AddRange(std::string field, std::function<rt::Value()> value);
  // Rows the procedure keeps (true) or drops.
  std::function<bool()> ValidateRecord;
  void ResetQueue();
  int Rows() const { return source_.rowCount(); }
  bool TakeEvent() override;
  void Reset(bool) override { ResetQueue(); }

 protected:
  virtual bool takeTyped(const std::string& text);
  WINDOWMANAGER* wm_ = nullptr;
  int control_ = 0;

 private:
  db::File* file_ = nullptr;
  const db::Key* key_ = nullptr;
  std::string display_, value_, target_;
  std::vector<std::pair<std::string, std::function<rt::Value()>>> ranges_;
  ui::StringListSource source_;
  int rowOf(const std::string& text) const;  // the last row showing `text`, 0 when none does
  std::vector<std::int64_t> rows_;
  std::vector<rt::Value> values_;
  bool failed_ = false;  // the last fill met a failed read
};

class FILEDROPCOMBOCLASS : public FILEDROPCLASS {
 protected:
  bool takeTyped(const std::string& text) override;
};

}  // namespace classlib
