#pragma once
// The fixture cases of the budget-line figures, shared by the in-memory and
// the SQLite runs (see Fixture.h for the rows).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"

namespace calctest {

struct LineCase {
  const char* name;
  std::string recordId;
  std::optional<std::uint32_t> limit;
  std::function<void(Fixture&)> setup;
  std::map<int, double> slots;  // expected slots (others not checked)
  bool frc = false;
  int result = 1;
};

inline const std::string L = rid("0101", "L");
inline const std::string M = rid("0101", "M");
inline const std::string S = rid("0102", "S");
inline const std::string B = rid("0101", "B");
inline const std::string G = rid("0103", "G", "A");
inline const std::string M2 = rid("0104", "M");

inline std::vector<LineCase> lineCases() {
  return {
      // Stored figures; the labor line follows its material line (45 of 100
      // units against its own 40): O = 4000 / 45%.
      {"stored only, labor", L, std::nullopt, nullptr,
       {{1, 45}, {2, 8888.89}, {3, 4000}, {4, 40}, {5, 0}, {6, -1111.11}, {7, -500}, {8, 45}, {9, 0},
        {10, 0}, {11, 4000}, {12, 0}, {13, 0}, {14, 0}, {15, 10000}}},
      // Analysis format, no window: budget 6000, 45% by units, O 4444.44 lifted
      // to the budget by the floor 6000 - 10%; variance 2000 - 2700.
      {"stored, analysis, material", M, kNoWindow, nullptr,
       {{1, 45}, {2, 6000}, {3, 2000}, {4, 45}, {5, 0}, {6, 0}, {7, -700}, {8, 45}, {9, 500}, {10, 2500},
        {11, 0}, {12, 0}, {13, 300}, {14, 5}, {15, 6000}}},
      // Change orders revise 5000 by 800 + 100 + manual 100: still 6000.
      {"change-order detail", M, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).ChangeOrderDetail = 1; },
       {{1, 45}, {2, 6000}, {3, 2000}, {9, 500}, {15, 6000}}},
      // Separate change-order costs: budget stays 5000; the change orders'
      // 300 / 5 / 50 leave cost, units and commitments: 1700, 40, 450.
      // O = 1700 / 40% = 4250 (no floor: cost is no longer the stored one).
      {"change orders costed apart", M, kNoWindow,
       [](Fixture& f) {
         f.formatById(kNoWindow).ChangeOrderDetail = 1;
         f.src.sys[0].SeparateChangeOrderCosts = 1;
       },
       {{1, 40}, {2, 4250}, {3, 1700}, {4, 40}, {6, -750}, {7, -300}, {8, 40}, {9, 450}, {13, 300}, {14, 5},
        {15, 5000}}},
      // February: 2500 / 25 units; PO 9001 commits 999; material 20 units in
      // the window pulls labor from 25% to 20%: O = 2500 / 20% = 12500.
      {"date window, labor", L, kFebDates, nullptr,
       {{1, 20}, {2, 12500}, {3, 2500}, {4, 25}, {6, 2500}, {7, 500}, {8, 20}, {9, 999}, {11, 2500},
        {15, 10000}}},
      // February material: 900 - 100 (billing and unposted rows left out),
      // revenue 700, open PO 700 - 200 issued in the window.
      {"date window, material", M, kFebDates, nullptr,
       {{1, 20}, {2, 4000}, {3, 800}, {4, 20}, {6, -2000}, {7, -400}, {8, 20}, {9, 500}, {10, 700}, {13, 0},
        {15, 6000}}},
      // Period 1 only: burden 250 of 1500 = 16.67% -> 17.
      {"fiscal period window, burden", B, kPeriod1, nullptr,
       {{1, 17}, {2, 1500}, {3, 250}, {4, 0}, {6, 0}, {7, 0}, {9, 0}, {12, 250}, {15, 1500}}},
      // Paid in March: only invoice 501's 3000; no commitments on payment
      // dates; subcontract raised to its reported 50%.
      {"payment-date window, subcontract", S, kPaidMarch, nullptr,
       {{1, 50}, {2, 20000}, {3, 3000}, {5, 50}, {6, 0}, {7, -7000}, {8, 50}, {9, 0}, {15, 20000}}},
      // Unposted timesheets: 100 + 30 + 200 and 2 + 0.5 + 4 hours ...
      {"unposted timesheets, all batches", L, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).UDJournal1 = 1; },
       {{3, 4330}, {4, 46.5}}},
      // ... or only the non-repeating batch.
      {"unposted timesheets, no repeating", L, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).UDJournal1 = 2; },
       {{3, 4130}, {4, 42.5}}},
      // Unposted payables: single-code invoice 400 and line 250 / 1.5 units ...
      {"unposted payables, all batches", S, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).UDJournal2 = 1; },
       {{3, 8650}, {4, 1.5}}},
      // ... the line's invoice is in a repeating batch.
      {"unposted payables, no repeating", S, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).UDJournal2 = 2; },
       {{3, 8400}, {4, 0}}},
      // Under a window of transaction dates an unposted document counts by
      // its own date: February's 2500 / 25 units and timesheet 1 of 2/10
      // (100 + 30, 2 + 0.5 hours); timesheet 2 of 3/5 is after the window.
      {"unposted timesheets, date window", L, kFebDates,
       [](Fixture& f) {
         f.formatById(kFebDates).UDJournal1 = 1;
         f.src.prtd[0].Date = day(2024, 2, 10);
         f.src.prtd[1].Date = day(2024, 3, 5);
       },
       {{3, 2630}, {4, 27.5}}},
      // ... a distribution line by its invoice's date: February's 5000 and
      // invoice 801 of 2/10 (400); line 250 / 1.5 of invoice 803 of 1/20 is
      // before the window.
      {"unposted payables, date window", S, kFebDates,
       [](Fixture& f) {
         f.formatById(kFebDates).UDJournal2 = 1;
         for (auto& i : f.src.apib) i.InvoiceDate = i.InvoiceID == 803 ? day(2024, 1, 20) : day(2024, 2, 10);
       },
       {{3, 5400}, {4, 0}}},
      // A period window takes no unposted document (it has no period yet):
      // period 1's 1500 / 15 units alone.
      {"unposted timesheets, period window", L, kPeriod1,
       [](Fixture& f) {
         f.formatById(kPeriod1).UDJournal1 = 1;
         for (auto& t : f.src.prtd) t.Date = day(2024, 1, 10);
       },
       {{3, 1500}, {4, 15}}},
      // Committed costs in cost to date (not for the committed analysis).
      {"commitments in cost", M, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).ECJournal = 1; },
       {{3, 2500}, {9, 500}}},
      {"commitments in cost, committed analysis", M, kNoWindow,
       [](Fixture& f) {
         f.formatById(kNoWindow).ECJournal = 1;
         f.formatById(kNoWindow).AnalysisType = "D";
       },
       {{3, 2000}, {9, 500}}},
      // Paid versus unpaid: invoiced 3000 + 4900 + 600 + 300 = 8800, paid
      // 2000 + 400 + 300; line 61 counts once although both walks see it.
      {"paid versus unpaid", S, kNoWindow, [](Fixture& f) { f.formatById(kNoWindow).AnalysisType = "I"; },
       {{1, 50}, {2, 20000}, {3, 8800}, {4, 0}, {5, 50}, {6, 0}, {7, -1200}, {8, 44}, {9, 0}, {15, 20000}}},
      // Payroll amounts: 1000 + 70 + 30 on each counted line (the second
      // distribution setting is a code, not "Distribute"). Paid versus unpaid
      // carries no quantity: 2200 of 10000 by cost is 22%.
      {"paid versus unpaid, payroll", L, kNoWindow,
       [](Fixture& f) {
         f.formatById(kNoWindow).AnalysisType = "I";
         f.formatById(kNoWindow).PRJournal = 1;
       },
       {{1, 22}, {2, 10000}, {3, 2200}, {4, 0}, {7, 0}}},
      {"mask quantities", G, kNoWindow,
       [](Fixture& f) {
         f.src.lines[4].UnitsToDate = D("3");
         f.formatById(kNoWindow).APJournal = 1;
       },
       {{4, 0}}},
      {"quantities unmasked", G, kNoWindow, [](Fixture& f) { f.src.lines[4].UnitsToDate = D("3"); }, {{4, 3}}},
      // Method 2: O = 25000, Q = 8000 / 25000 = 32%, CP = 20000 / 25000.
      {"method 2", S, kNoWindow, [](Fixture& f) { f.src.sys[0].PercentCompleteMethod = 2; },
       {{1, 32}, {2, 25000}, {5, 0}, {6, 5000}, {7, 1600}, {8, 80}}},
      {"method 3 without a reported cost", S, kNoWindow, [](Fixture& f) { f.src.sys[0].PercentCompleteMethod = 3; },
       {{1, 40}, {2, 20000}, {6, 0}, {7, 0}}},
      {"method 4", S, kNoWindow,
       [](Fixture& f) {
         f.src.sys[0].PercentCompleteMethod = 4;
         f.src.lines[2].ExtraCostReported = D("5000");
       },
       {{1, 32}, {2, 25000}, {6, 5000}, {7, 1600}, {8, 80}}},
      // Material at 101% with nothing in the window.
      {"101% material in a window", M2, kFebDates, nullptr,
       {{1, 101}, {2, 0}, {3, 0}, {5, 101}, {6, -800}, {7, -800}, {8, 101}, {15, 800}}},
      // Reported form: the subcontract is kept at budget.
      {"field reports current, subcontract", S, kNoWindow, nullptr,
       {{1, 50}, {2, 20000}, {5, 50}, {6, 0}, {7, -2000}, {8, 100}}, true},
      // Failures.
      {"no such line", rid("0999", "L"), kNoWindow, nullptr, {{1, 2}, {2, 35}}, false, 0},
      {"no such format", L, 999u, nullptr, {{1, 3}, {2, 35}}, false, 0},
  };
}


}  // namespace calctest
