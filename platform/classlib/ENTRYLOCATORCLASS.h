#pragma once
// ENTRYLOCATORCLASS: the user types the text into the locator's entry; the
// list moves when the entry is accepted (Enter or Tab out of it).
#include "classlib/LOCATORCLASS.h"

namespace classlib {

class ENTRYLOCATORCLASS : public LOCATORCLASS {};

}  // namespace classlib
