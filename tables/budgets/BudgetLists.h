#pragma once
// Small pieces the budget windows share: list rows striped like every list
// of the library, and a code looked up in the dictionary.
#include <string>

#include "data/Globals.h"
#include "ui/ListSource.h"

namespace tlyjc::budgets {

// A list of the window's own rows, odd rows on the band colour.
class StripedRows : public ui::ListSource {
 public:
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// Reads the code's dictionary row into the JCCODE buffer; false (the
// buffer cleared but for the code) when the dictionary has no such code.
bool ReadDictionaryCode(const std::string& code);

}  // namespace tlyjc::budgets
