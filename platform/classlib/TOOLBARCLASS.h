#pragma once
// TOOLBARCLASS: the window's toolbar buttons (insert, change, delete, history,
// help …) acting on the current target list or form. Windows here have no
// toolbar strip, so the object keeps its targets for the procedures that
// name it and passes the standard keys on.
#include <vector>

#include "classlib/WindowComponent.h"

namespace classlib {

class BROWSECLASS;
class WINDOWMANAGER;

class TOOLBARCLASS : public WindowComponent {
 public:
  void Init(WINDOWMANAGER& wm) { wm_ = &wm; }
  void AddTarget(BROWSECLASS* b) { targets_.push_back(b); }
  void SetTarget(BROWSECLASS* b) { current_ = b; }
  BROWSECLASS* Target() const { return current_ ? current_ : (targets_.empty() ? nullptr : targets_.front()); }
  void Kill() override { targets_.clear(); current_ = nullptr; }

 private:
  WINDOWMANAGER* wm_ = nullptr;
  std::vector<BROWSECLASS*> targets_;
  BROWSECLASS* current_ = nullptr;
};

}  // namespace classlib
