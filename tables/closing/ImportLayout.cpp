/*
 * Carries a source's field layout between its coded text in the JCL buffer and the shared layout
 * queue. Loading appends to the queue and leaves start positions unset, so the queue is emptied
 * before it and RenumberImportLayout supplies the positions. Saving follows queue order and
 * changes the buffer only; storing the row is left to the caller.
 */
#include "tables/closing/ImportLayout.h"

#include <cctype>

#include "data/tables/AllTables.h"
#include "rt/Strings.h"
#include "siblings/ColumnName.h"

namespace tlyjc {

rt::SharedQueue<ImportLayoutRow> ImportLayoutQueue;
rt::Shared<rt::FString<1>> ImportItemRequest;
rt::Shared<std::uint16_t> ImportItemNextNumber;
rt::Shared<std::uint8_t> ImportItemSet;
rt::SharedQueue<ImportErrorRow> ImportErrorQueue;
std::atomic<std::uint8_t> ImportErrorsAccepted{0};

void LoadImportLayout(std::string (*name)(char)) {
  const auto items = DecodeLayout(JCL.ColumnLayout.view());
  auto lock = ImportLayoutQueue.lock();
  int k = 0;
  for (const auto& item : items) {
    ++k;
    ImportLayoutQueue.clearBuffer();
    ImportLayoutQueue.FieldNo = static_cast<std::uint16_t>(k);
    ImportLayoutQueue.Column = GETCOLUMNNAME(k);
    ImportLayoutQueue.Contents = name(item.letter);
    ImportLayoutQueue.Length = static_cast<std::uint16_t>(item.length);
    ImportLayoutQueue.add();
  }
}

void RenumberImportLayout() {
  auto lock = ImportLayoutQueue.lock();
  std::uint32_t start = 1;
  for (std::size_t r = 1; r <= ImportLayoutQueue.records(); ++r) {
    ImportLayoutRow& row = ImportLayoutQueue.at(r);
    row.FieldNo = static_cast<std::uint16_t>(r);
    row.StartPos = start;
    row.Column = GETCOLUMNNAME(static_cast<int>(r));
    // Lengths 10, 1 and 30 give starts 1, 11 and 12. A field of length 0 shares its start with the
    // next one.
    start += row.Length;
  }
}

void SaveImportLayout(char (*letter)(std::string_view)) {
  std::vector<LayoutItem> items;
  {
    auto lock = ImportLayoutQueue.lock();
    for (std::size_t r = 1; r <= ImportLayoutQueue.records(); ++r) {
      const ImportLayoutRow& row = ImportLayoutQueue.at(r);
      items.push_back({letter(row.Contents.view()), row.Length});
    }
  }
  JCL.ColumnLayout = EncodeLayout(items);
}

}  // namespace tlyjc
