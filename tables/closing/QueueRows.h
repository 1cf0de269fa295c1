#pragma once
// The lists of this folder's windows that show a shared queue: its rows,
// read under the queue's lock, odd rows on the band colour.
#include <string>

#include "rt/Queue.h"
#include "tables/budgets/BudgetLists.h"

namespace tlyjc {

template <typename Row>
class QueueRows : public budgets::StripedRows {
 public:
  using Cell = std::string (*)(const Row& row, int column);
  QueueRows(rt::SharedQueue<Row>& queue, Cell cell) : queue_(queue), cell_(cell) {}
  int rowCount() const override {
    auto lock = queue_.lock();
    return static_cast<int>(queue_.records());
  }
  std::string cell(int row, int column) const override {
    auto lock = queue_.lock();
    if (row < 1 || row > static_cast<int>(queue_.records())) return {};
    return cell_(queue_.at(static_cast<std::size_t>(row)), column);
  }

 private:
  rt::SharedQueue<Row>& queue_;
  Cell cell_;
};

}  // namespace tlyjc
