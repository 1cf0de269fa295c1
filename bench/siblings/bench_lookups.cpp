// The vendor lookup over 10,000 vendors, opened and closed: on the first
// row, on the caller's vendor near the end (the pages up to it are read), and
// in a saved header sort by name (every row read and sorted).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ScratchFolder.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/BrowseListHelpers.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "ui/HeadlessDriver.h"

// Opens the vendor lookup under a scripted driver that closes it again, timing the whole round
// trip. A company file is filled once and shared by the benchmarks, while an INI file beside it
// carries the saved sort. Each benchmark must call company() first, since that sets the folder
// sortBy writes to, and then sortBy before the lookup opens.
extern "C" void BROWSEAPVENDOR();

namespace {

constexpr int kVendors = 10000;
std::filesystem::path g_dir;

void company() {
  // The static initializer runs on the first call only, so later benchmarks reuse the same rows.
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("lookups");
    rt::setFolder(rt::Folder::kCurrent, g_dir.string());
    db::Company::openOrCreate((g_dir / "c.tly").string());
    db::SHARE(APVENDOR);
    db::LOGOUT(5, APVENDOR);
    for (int i = 1; i <= kVendors; ++i) {
      db::CLEAR(APVENDOR);
      APV.VendorID = static_cast<std::uint32_t>(i * 10);
      char name[32];
      // 7919 shares no factor with 10,000, so names are distinct and out of id order: vendor 10 is
      // "Vendor 07919", vendor 20 "Vendor 05838".
      std::snprintf(name, sizeof name, "Vendor %05d", (i * 7919) % kVendors);
      APV.VendorName = name;
      APV.City = "Springfield";
      db::ADD(APVENDOR);
    }
    db::COMMIT();
    tlyjc::InstallBrowseListHelpers();
    return true;
  }();
  (void)ready;
}

void sortBy(const char* saved) { rt::IniFile((g_dir / "tlyjc.INI").string()).put("BrowseAPVendor", "SortHeader_3", saved); }

// The script and driver must be in place before the call, as they press the window's close button.
// Setting them up is part of the measured time.
void openAndClose(std::uint32_t preset) {
  ui::Script s;
  s.window("Select a Vendor").press("?CLOSE");
  ui::HeadlessDriver d(s);
  db::CLEAR(APVENDOR);
  // Set after CLEAR, which would otherwise wipe it.
  APV.VendorID = preset;
  classlib::RequestGlobal() = classlib::SelectRecord;
  BROWSEAPVENDOR();
}

void BM_LookupOnFirstRow(benchmark::State& st) {
  company();
  sortBy("");
  for (auto _ : st) openAndClose(0);
}
BENCHMARK(BM_LookupOnFirstRow)->Unit(benchmark::kMillisecond);

void BM_LookupOnLastVendor(benchmark::State& st) {
  company();
  sortBy("");
  // Ids run in tens, so this is 100,000, the highest one.
  for (auto _ : st) openAndClose(kVendors * 10);
}
BENCHMARK(BM_LookupOnLastVendor)->Unit(benchmark::kMillisecond);

void BM_LookupSortedByName(benchmark::State& st) {
  company();
  sortBy("APV:VENDORNAME");
  // Id 50,000 is named "Vendor 05000", so it sits midway in name order too.
  for (auto _ : st) openAndClose(kVendors * 5);
  // The saved sort outlives this benchmark, so it is overwritten here to keep later lookups from
  // starting in name order.
  sortBy("");
}
BENCHMARK(BM_LookupSortedByName)->Unit(benchmark::kMillisecond);

}  // namespace
