#pragma once
// EDITENTRYCLASS: an entry over the cell, with the column's picture unless
// Picture is changed after Init.
#include "classlib/EDITCLASS.h"

namespace classlib {

class EDITENTRYCLASS : public EDITCLASS {
 public:
  void CreateControl() override;
};

}  // namespace classlib
