#pragma once
// The batch pass's rows handed on in the queue's order (job id as written,
// then entry mask) while the pass works its jobs in the walk's order, ids
// compared without case. In the queue's order a capital sorts before every
// small letter, so a job's rows wait until no job still to come can give a
// row that sorts before them. The least a job can give is its id in
// capitals (its lines and ledger rows carry its id in either case), so when
// every id is written in one case each job's rows go on as it ends. Rows
// that wait beyond a bound go to a scratch file until their turn.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "data/Globals.h"

namespace calc {

class ViewRowOrder {
 public:
  using Row = JcCalcQueueRow;
  static constexpr std::size_t kHeldInMemory = std::size_t(16) << 20;

  explicit ViewRowOrder(std::function<void(const Row&)> each, std::size_t heldInMemory = kHeldInMemory);
  ViewRowOrder(const ViewRowOrder&) = delete;
  ViewRowOrder& operator=(const ViewRowOrder&) = delete;
  ~ViewRowOrder();

  // The jobs (their ids clipped), in the order they will end.
  void start(const std::vector<std::string>& jobs);
  // The rows of the job that ended, in the queue's order. A job the list
  // did not hold (the tables changed between two reads) leaves no bound:
  // every row then waits for the end.
  void jobDone(std::string_view job, const std::vector<Row>& rows);
  // Everything that waits, at the end of the pass.
  void finish();
  // Rows waiting, and of those on the scratch file.
  std::size_t waiting() const { return waiting_; }
  std::size_t setAside() const { return setAside_; }

 private:
  struct Held {
    std::vector<Row> rows;  // in memory
    std::int64_t at = -1;   // else on the scratch file, `count` rows from there
    std::size_t count = 0;
  };
  struct TextLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  void place(const Row* rows, std::size_t n);
  bool mayGo(const std::string& id) const;
  void handOnBefore();
  bool putAside(const Row* rows, std::size_t n, Held& h);
  void bringBack(Held& h);

  std::function<void(const Row&)> each_;
  const std::size_t heldInMemory_;
  std::vector<std::string> jobs_, lows_;
  std::vector<std::size_t> least_;  // from each place on, the job with the least low
  std::size_t next_ = 0;
  bool unsure_ = false;
  std::map<std::string, Held, TextLess> held_;
  std::size_t heldBytes_ = 0, waiting_ = 0, setAside_ = 0;
  int scratch_ = -1;
  bool noScratch_ = false;
  std::int64_t scratchEnd_ = 0;
};

}  // namespace calc
