#pragma once
// The detail sort queues: what a sorting pass gathers for the detail
// listings (every line to print, the totals of each job and budget line, the
// cash receipts) and the format's group, employee and vendor lists. One set
// serves the library; a pass and the listing it starts hold it for their
// whole run (DetailRunHold), so runs on two threads follow one another.
//
// Entries are reached by key, never by a scan: the pass files through the
// indexes below, and a listing sorts a queue once and finds a job's or a
// code's entries by binary search (EqualRange).
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/NoCaseKey.h"
#include "reports/common/ReportTotal.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

namespace tlyjc::detail {

// A line to print.
struct SortLine {
  std::uint32_t recordId = 0;          // the ledger line; 0 for unposted sources
  rt::FString<15> journalString;       // "A/P 1204-3"
  rt::FString<200> description;
  // Hours, quantities and amounts of the ledger's sizes (a line holds
  // whatever its row holds): a total adds them as they are and rounds
  // once, where it prints.
  rt::Dec<15, 4> regularHours, overtimeHours;
  rt::Dec<15, 4> quantity;
  rt::FString<10> unit;
  rt::Dec<15, 2> amount;
  rt::FString<5> periodLabel;
  rt::FString<12> account;
  rt::Date transDate = 0;
  rt::FString<10> jobId;
  rt::FString<14> codeTypeGroup;
  std::uint32_t codId = 0;
  rt::FString<10> changeOrder;
  rt::FString<8> checkNo;
  std::uint32_t employee = 0;
  rt::FString<1> billed;
  // Filled by the daily listing only.
  rt::Dec<15, 2> labor, material, subcontract, equipment, general, other;
  std::uint32_t prTransId = 0;
  rt::Dec<15, 4> regHours, ovtHours, premHours;
};

// The totals of one job and budget line (code, type and group). A sum of
// rows is the report's: held whole whatever it comes to.
struct CodeTotal {
  rt::FString<10> jobId;
  rt::FString<14> codeTypeGroup;
  rt::FString<60> description;
  ReportTotal<4> quantity;
  ReportTotal<2> amount;
  std::uint32_t eqTotal = 0;
  std::uint8_t noDetail = 1;
  rt::FString<10> unit;
  rt::Dec<15, 2> costToDate;
  rt::Dec<15, 2> budget;
};

// The totals of one job: sums of its rows and lines, held whole.
struct JobTotal {
  rt::FString<10> jobId;
  rt::FString<50> jobName;
  ReportTotal<4> quantity;
  ReportTotal<2> amount;
  ReportTotal<2> billed;
  ReportTotal<2> budget;
  ReportTotal<2> cost;
  ReportTotal<2> grossProfit;
  double grossProfitPercent = 0;
  std::uint32_t eqTotal = 0;
  ReportTotal<2> laborAmount;
  ReportTotal<4> laborQuantity;
  ReportTotal<2> contract;
  ReportTotal<2> currentContract;
  ReportTotal<2> currentBilled;
  ReportTotal<2> currentBudget;
  ReportTotal<2> currentCost;
  ReportTotal<2> currentGrossProfit;
  double currentGrossProfitPercent = 0;
};

struct ReceiptJob {
  rt::FString<10> jobId;
  ReportTotal<2> amount;
};
struct ReceiptCode {
  rt::FString<10> jobId;
  rt::FString<14> codeTypeGroup;
  rt::FString<30> description;
  ReportTotal<2> amount;
};
struct ReceiptLine {
  std::uint32_t recordId = 0;
  rt::FString<15> journalString;
  rt::FString<50> description;
  rt::Dec<15, 2> amount;  // the ledger's size
  rt::FString<5> periodLabel;
  rt::FString<12> account;
  rt::Date transDate = 0;
  rt::FString<10> jobId;
  rt::FString<14> codeTypeGroup;
};

// The code under which income is filed.
extern const char* const kIncomeCode;
// A code-type-group made only of zeros (or blank) is the income code.
std::string IncomeOrCode(std::string_view codeTypeGroup);

// Job ids and codes are compared as their keys compare them: without case,
// trailing blanks aside.
std::string KeyText(std::string_view s);
// Whether a sorts before b as their KeyTexts do, without making either.
bool KeyTextLess(std::string_view a, std::string_view b);

// The look-up key of one or more ids as the queues' maps hold it: each id
// clipped, joined by U+001F, compared without case (NoCaseHash and
// NoCaseEqual). Made on the stack, so a look-up of a row's job and code
// allocates nothing; text() gives the key to store.
class KeyOf {
 public:
  KeyOf(std::initializer_list<std::string_view> parts);
  std::string_view view() const { return large_.empty() ? std::string_view(small_.data(), n_) : large_; }
  std::string text() const { return std::string(view()); }

 private:
  std::array<char, 64> small_{};
  std::size_t n_ = 0;
  std::string large_;
};

// The figures of all the job's current data that the billing blocks print,
// whichever pass gathered the job: the job record's contract, budget,
// billed and cost to date, the cost with the unposted costs the format
// takes in, and the gross profit and its percent of billed from them.
void SetCurrentJobFigures(JobTotal& j, const rt::Decimal& contract, const rt::Decimal& budget,
                          const rt::Decimal& billed, const rt::Decimal& costToDate, const rt::Decimal& unposted);

class DetailQueues {
 public:
  std::vector<SortLine> lines;
  std::vector<CodeTotal> codes;
  // Grown in blocks, never reallocated whole: a long run frees no block the
  // size of every job's totals.
  std::deque<JobTotal> jobs;
  std::vector<ReceiptJob> receiptJobs;
  std::vector<ReceiptCode> receiptCodes;
  std::vector<ReceiptLine> receiptLines;
  std::vector<std::string> groups;          // DetailGroupQueue
  std::vector<std::uint32_t> employees;     // DetailEmployeeQueue
  std::vector<std::uint32_t> vendors;       // DetailVendorQueue

  // Empties the six result queues (and their indexes).
  void clearResults();
  // The indexes again after entries were removed or reordered in place.
  void reindex();

  // ---- filing (the pass)
  // The job's total entry, made when missing with `jobName`; `made` tells.
  JobTotal& job(std::string_view jobId, std::string_view jobName, bool* made = nullptr);
  JobTotal* findJob(std::string_view jobId);
  // The code total of the job and code-type-group, made when missing.
  CodeTotal& code(std::string_view jobId, std::string_view codeTypeGroup, bool* made = nullptr);
  CodeTotal* findCode(std::string_view jobId, std::string_view codeTypeGroup);
  // A line of the same job, code, date and record id is filed already.
  bool holdsLine(std::string_view jobId, std::string_view codeTypeGroup, rt::Date date, std::uint32_t recordId) const;
  void addLine(const SortLine& line);
  ReceiptJob& receiptJob(std::string_view jobId);
  ReceiptCode& receiptCode(std::string_view jobId, std::string_view codeTypeGroup, bool* made = nullptr);
  bool holdsReceipt(std::string_view jobId, std::string_view codeTypeGroup, rt::Date date,
                    std::uint32_t recordId) const;
  void addReceipt(ReceiptLine line);

  bool holdsEmployee(std::uint32_t id) const;
  bool holdsVendor(std::uint32_t id) const;

  // ---- setting aside (a pass over many jobs)
  // Each job's entries, once gathered, can go to a scratch file so that
  // memory holds one job's entries, not the run's; the listing brings a
  // job's entries back when it prints the job. clearResults() drops them.
  //
  // Opens the scratch file; false when it cannot (entries stay in memory).
  bool startSettingAside();
  // Moves the lines, code totals and receipts now held (one job's) to the
  // scratch file under `jobId`; the job totals stay. Entries of a job
  // without a job total are only counted (no listing prints them). When the
  // file cannot be written the entries stay where they are.
  void setAsideJob(std::string_view jobId);
  // Some job's entries are on the scratch file.
  bool holdsAside() const { return !aside_.empty(); }
  // Fills `into`'s lines, code totals and receipts with the entries set
  // aside under `jobId` (its other queues untouched); false when none were
  // or they cannot be read back. Without `indexed` into's filing indexes
  // are left empty: a listing finds the entries by binary search and files
  // none.
  bool bringBack(std::string_view jobId, DetailQueues& into, bool indexed = true) const;
  // Adds the entries set aside under `jobId` back to these queues and
  // forgets them on the file, so that a pass meeting
  // the job again can add to them and set them aside anew; false when none
  // were set aside or they cannot be read back.
  bool takeBack(std::string_view jobId);
  // Entries of the run, held and set aside (the listings' progress).
  std::size_t lineCount() const { return lines.size() + asideCount_.lines; }
  std::size_t codeCount() const { return codes.size() + asideCount_.codes; }
  std::size_t receiptCodeCount() const { return receiptCodes.size() + asideCount_.receiptCodes; }
  std::size_t receiptLineCount() const { return receiptLines.size() + asideCount_.receiptLines; }
  // Code totals the run made but keeps nowhere (of jobs it left out).
  void countCodesLeftOut(std::size_t n) { asideCount_.codes += n; }

 private:
  struct Counts {
    std::size_t lines = 0, codes = 0, receiptJobs = 0, receiptCodes = 0, receiptLines = 0;
  };
  struct Block {
    std::int64_t at = 0, size = 0;
    Counts counts;
  };
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, CloseFile> scratch_;
  std::int64_t scratchEnd_ = 0;
  bool writable_ = false;
  std::unordered_map<std::string, Block, NoCaseHash, NoCaseEqual> aside_;
  Counts asideCount_;
  // A job's entries as written or read, kept from job to job.
  mutable std::string buffer_;
  // The entries set aside, moved out of the queues.
  void dropEntries();
  // The indexes of the entries (the jobs' as they are).
  void reindexEntries();

  // Filed lines by record id and date; a hit compares job and code.
  static std::uint64_t lineKey(rt::Date date, std::uint32_t id) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(date)) << 32) | id;
  }
  std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEqual> jobAt_, codeAt_, receiptJobAt_, receiptCodeAt_;
  std::unordered_multimap<std::uint64_t, std::size_t> lineKeys_, receiptKeys_;
};

// The library's one set of queues.
DetailQueues& TheDetailQueues();

// What a pass hands its listing beside the queues: the manager restriction
// it applied and the format as it completed it.
struct DetailRunState {
  std::uint32_t forcedManager = 0;
  JCLIMITS_Record format{};
};
DetailRunState& TheDetailRunState();

// Held by a detail run (the pass and the listing it starts, on one thread):
// another thread's run waits until this one has ended.
class DetailRunHold {
 public:
  DetailRunHold();
  ~DetailRunHold();
  DetailRunHold(const DetailRunHold&) = delete;
  DetailRunHold& operator=(const DetailRunHold&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace tlyjc::detail
