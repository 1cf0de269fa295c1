/*
 * Prints up to five code dictionaries as one report and writes matching tab-separated export
 * lines. PRINTJCCODELIST leads to PrintCodeListing, which hands a CodeListBody to a ReportRun:
 * bind ties the report's field names to buffers, begin settles layout, export and tables, and step
 * handles one dictionary per call. A dictionary is gathered as CodeEntry rows, then print sorts
 * them and passes them to shortList or comprehensive. Bands show what the bound buffers hold, so
 * entry_, heading_ and the global table records must be filled before a band prints. The list of
 * chosen tables is shared with the settings' row counter.
 */
#include "reports/common/ExportColumns.h"
#include "reports/listings/CodeListing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCODE.h"
#include "data/tables/PRBCRAFT.h"
#include "data/tables/PRCERT.h"
#include "data/tables/PRLIAB.h"
#include "data/tables/PRWC.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "db/KeyCursor.h"
#include "db/KeyText.h"
#include "report/Report.h"
#include "reports/common/ReadFailure.h"
#include "reports/listings/ColumnPlaces.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

constexpr int kBlockRows = 50;  // at most, on a page that holds them

// One row of a dictionary. LBID, CertCraft, WCompCraft and Heading are filled for cost codes
// alone; the other dictionaries leave them at their defaults, so their rows are not set in bold.
struct CodeEntry {
  rt::FString<10> CostCode;
  rt::FString<100> Description;
  rt::FString<8> LBID, CertCraft, WCompCraft;
  std::uint8_t Heading = 0;
};

// With bounds "100" and "200" the line reads "100 to 200" after the prefix, with "100" alone "100
// to End of File", with "200" alone "Start of File to 200". With neither it is empty, and
// CodeListingLimitLines then drops it.
std::string rangeLine(const char* prefix, const std::string& from, const std::string& to) {
  if (!from.empty() && !to.empty()) return prefix + from + " to " + to;
  if (!from.empty()) return prefix + from + " to End of File";
  if (!to.empty()) return std::string(prefix) + "Start of File to " + to;
  return {};
}


class CodeListBody : public ReportBody {
 public:
  explicit CodeListBody(std::shared_ptr<std::vector<const db::FileDecl*>> listed) : listed_(std::move(listed)) {}

  // Binds the names to these very objects, so later code must assign into them and not put other
  // objects in their place.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("HEADING", heading_);
    r.bindField("RQ:CostCode", entry_.CostCode);
    r.bindField("RQ:Description", entry_.Description);
    r.bindField("UDCOSTTYPEL", UDCOSTTYPEL);
    r.bindField("UDCOSTTYPEM", UDCOSTTYPEM);
    r.bindField("UDCOSTTYPES", UDCOSTTYPES);
    r.bindField("UDCOSTTYPEE", UDCOSTTYPEE);
    r.bindField("UDCOSTTYPEG", UDCOSTTYPEG);
    r.bindField("UDCOSTTYPE", UDCOSTTYPE);
    r.bindField("JCD:WCompCraft", JCD.WCompCraft);
    r.bindField("JCD:CertCraft", JCD.CertCraft);
    r.bindField("JCD:LBID", JCD.LBID);
    r.bindField("JCD:LaborControl", JCD.LaborControl);
    r.bindField("JCD:MaterialControl", JCD.MaterialControl);
    r.bindField("JCD:SubcontractControl", JCD.SubcontractControl);
    r.bindField("JCD:EquipmentControl", JCD.EquipmentControl);
    r.bindField("JCD:GeneralControl", JCD.GeneralControl);
    r.bindField("JCD:BurdenControl", JCD.BurdenControl);
    r.bindField("JCD:LaborBurden", JCD.LaborBurden);
    r.bindField("JCD:MaterialBurden", JCD.MaterialBurden);
    r.bindField("JCD:SubcontractBurden", JCD.SubcontractBurden);
    r.bindField("JCD:EquipmentBurden", JCD.EquipmentBurden);
    r.bindField("JCD:GeneralBurden", JCD.GeneralBurden);
    r.bindField("JCD:AvgLaborRate", JCD.AvgLaborRate);
    r.bindField("JCD:AvgEquipRate", JCD.AvgEquipRate);
    r.bindField("JCD:MaterialUnit", JCD.MaterialUnit);
    // These three descriptions come from the lookups in comprehensive, which must run before
    // ?COMPDETAIL prints.
    r.bindField("PRWC:Description", PRWC.Description);
    r.bindField("PRC:Description", PRC.Description);
    r.bindField("PRL:Description", PRL.Description);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    f_ = run.format();
    report::Report& r = run.report();
    // The short format is "S"; whatever else the field holds gives the comprehensive one.
    // CodeListingLimitLines makes the same test, so the two must change together.
    short_ = f_.DetailSummary.clip() == "S";
    // The format's Unfinished flag serves here as the choice of wrapped descriptions.
    wrap_ = f_.Unfinished == 1;
    r.unhide(r.control(short_ ? "?SHORTHEADING" : "?COMPHEADING"));
    // The plain and the wrapping description controls are swapped as pairs. shortList picks its
    // control by the same wrap_, so that the bold goes to the one that shows.
    if (wrap_) {
      for (const char* c : {"?RQ:DESCRIPTION", "?COMP:DESCRIPTION"}) r.hide(r.control(c));
      for (const char* c : {"?RQ:DESCRIPTIONWRAP", "?COMP:DESCRIPTIONWRAP"}) r.unhide(r.control(c));
    }
    // Three across, in landscape too.
    const int band = r.band("?DETAILBAND");
    // The detail band is narrowed to a third of the report's width: 10500 wide gives bands of
    // 3500, so three of them fit side by side.
    report::Rect b = r.bandAt(band);
    b.w = r.reportAt().w / kListColumns;
    r.setBandAt(band, b);
    // A long list's blocks are a page each: as many lines as the page
    // holds, up to fifty.
    blockRows_ = std::clamp<int>(r.reportAt().h / std::max<report::Thou>(1, b.h), 1, kBlockRows);
    run.startExport("", {});
    SetLimitLines(CodeListingLimitLines(f_));
    // Opened for the whole run: comprehensive reads four of these by key for each cost code, and
    // billingCrafts walks the fifth.
    tables_.open({JCCODE, PRWC, PRCERT, PRLIAB, PRBCRAFT});
    // Counted only for "Nothing to Print...".
    listed_->clear();
    // The switch names don't tell the table: E is cost codes, L workers' compensation, M certified
    // payroll, S liability and G billing crafts. step tests the same five, so a change here needs
    // its twin there.
    if (f_.TypeE == 1) listed_->push_back(&JCCODE_Decl);
    if (f_.TypeL == 1) listed_->push_back(&PRWC_Decl);
    if (f_.TypeM == 1) listed_->push_back(&PRCERT_Decl);
    if (f_.TypeS == 1) listed_->push_back(&PRLIAB_Decl);
    if (f_.TypeG == 1) listed_->push_back(&PRBCRAFT_Decl);
  }

  // A dictionary a step, in their fixed order.
  bool step(ReportRun& run) override {
    // next_ moves on at each call whether or not the dictionary is chosen, so an unchosen one is
    // just an empty step. The last case does its work and returns false in the same call.
    switch (next_++) {
      case 0:
        if (f_.TypeE == 1)
          dictionary(run, "Dictionary of Cost Codes", JCD_KEYCOSTCODE, "CostCode", "Description", true,
                     f_.SelectedCostCodes == 1, f_.CostCodeFrom.clip(), f_.CostCodeTo.clip());
        return true;
      case 1:
        // The range fields are borrowed: SelectedJobs with JobFrom and JobTo bound the workers'
        // compensation codes, the equipment fields the certified crafts, and the account fields
        // the liability codes. CodeListingLimitLines words the ranges from the same fields.
        if (f_.TypeL == 1)
          dictionary(run, "Dictionary of Worker's Compensation Craft Codes", PRWC_KEYWCID, "WCID", "Description",
                     false, f_.SelectedJobs == 1, f_.JobFrom.clip(), f_.JobTo.clip());
        return true;
      case 2:
        if (f_.TypeM == 1)
          dictionary(run, "Dictionary of Certified Payroll Craft Codes", PRC_KEYCERTIFIEDID, "CertifiedID",
                     "Description", false, f_.SelectedEquipment == 1, f_.EQFrom.clip(), f_.EQTo.clip());
        return true;
      case 3:
        if (f_.TypeS == 1)
          dictionary(run, "Dictionary of Liability Codes", PRL_KEYLBID, "LBID", "Description", false,
                     f_.SelectedAccounts == 1, f_.AccountFrom.clip(), f_.AccountTo.clip());
        return true;
      case 4:
        // Billing crafts take no range; the whole table is listed.
        if (f_.TypeG == 1) billingCrafts(run);
        return false;
      default:
        return false;
    }
  }

 private:
  // Every code of the range (blank bounds open; no range: every code, also
  // those that sort before "0"), then printed.
  void dictionary(ReportRun& run, const char* heading, const db::Key& key, const char* codeField,
                  const char* descriptionField, bool costCodes, bool ranged, std::string from, std::string to) {
    // Bounds may still stand in the format when the range is switched off. Clearing them keeps
    // them from limiting the list.
    if (!ranged) from.clear(), to.clear();
    std::vector<CodeEntry> entries;
    // The order of the names fixes the column numbers used below: 0 code, 1 description, 2 to 4
    // the craft links, 5 Heading, 6 Active. Columns 2 to 6 exist for cost codes alone.
    std::vector<std::string> fields = {codeField, descriptionField};
    if (costCodes) fields.insert(fields.end(), {"LBID", "CertCraft", "WCompCraft", "Heading", "Active"});
    db::KeyCursor rows(key, fields, rt::Value(from));
    // A non-blank ActivityStatus, whatever its text, lets inactive cost codes in.
    const bool inactive = !f_.ActivityStatus.clip().empty();
    while (rows.next()) {
      const db::ColumnRow& r = rows.row();
      // Rows come in key order, so the first code past the upper bound ends the read. With a bound
      // of "200", code "200" is kept and "201" stops the loop.
      if (!to.empty() && rt::compareText(r.text(0), to) > 0) break;
      if (costCodes && r.integer(6) == 0 && !inactive) continue;
      CodeEntry& e = entries.emplace_back();
      e.CostCode = r.text(0);
      e.Description = rt::trimView(r.text(1));
      if (costCodes) {
        e.LBID = r.text(2);
        e.CertCraft = r.text(3);
        e.WCompCraft = r.text(4);
        e.Heading = static_cast<std::uint8_t>(r.integer(5));
      }
    }
    // The loop also ends when a read fails, so failure is asked for here, before the rows are
    // printed. The three craft dictionaries share one name in the message.
    if (rows.failed()) ReadFailed(costCodes ? "JCCode" : "PRCraft");
    print(run, heading, entries, costCodes);
  }

  void billingCrafts(ReportRun& run) {
    std::vector<CodeEntry> entries;
    // No key is given, so the rows come in no promised code order; the sort in print sets it.
    db::SET(PRBCRAFT);
    for (;;) {
      db::NEXT(PRBCRAFT);
      if (rt::ERRORCODE()) break;
      CodeEntry& e = entries.emplace_back();
      e.CostCode = PRBC.CraftCode.str();
      e.Description = PRBC.Description.str();
    }
    print(run, "Dictionary of Billing Craft Codes", entries, false);
  }

  // Takes the entries by reference and reorders them in place.
  void print(ReportRun& run, const char* heading, std::vector<CodeEntry>& entries, bool costCodes) {
    report::Report& r = run.report();
    // Cost codes export in code order, as read.
    std::vector<CodeEntry> asRead;
    // Copied before the sort, and only if it will be used: for a short cost code list whose export
    // is kept. Otherwise asRead stays empty and the export loop below does nothing.
    if (costCodes && short_ && run.exportRow().kept()) asRead = entries;
    // "G" sorts by description, all else by code. The sort is stable, so entries with equal
    // descriptions stay in the order they were read.
    if (f_.PrintOrder.clip() == "G")
      std::stable_sort(entries.begin(), entries.end(), [](const CodeEntry& a, const CodeEntry& b) {
        return a.Description.view() < b.Description.view();
      });
    else
      std::stable_sort(entries.begin(), entries.end(), [](const CodeEntry& a, const CodeEntry& b) {
        return a.CostCode.view() < b.CostCode.view();
      });
    // processed_ is set before the test for an empty list, so an empty dictionary counts as an
    // earlier one too.
    const bool earlier = processed_;
    processed_ = true;
    // Set ahead of the page break, so that whatever shows HEADING from there on has the new
    // dictionary's name.
    heading_ = heading;
    // An empty dictionary leaves no trace: no page break, no heading and no export line.
    if (entries.empty()) return;
    if (earlier) r.print("?PAGEBREAK");
    run.exportLine(OneCell(heading));
    run.exportLine("");
    // The export's column titles follow the format alone, not the dictionary.
    if (short_) {
      run.exportLine("ID#\tDescription");
    } else {
      run.exportLine("Code\t\tCrafts\t\t\tControl Accounts / Burden %\t\t\t\t\t\tAverage");
      // The six captions stand in the order in which comprehensive writes the control accounts:
      // labor, material, subcontract, equipment, general, burden.
      run.exportLine("ID#\tDescription\tType\tCode\tDescription\t" + UDCOSTTYPEL.clip() + "\t" + UDCOSTTYPEM.clip() +
                     "\t" + UDCOSTTYPES.clip() + "\t" + UDCOSTTYPEE.clip() + "\t" + UDCOSTTYPEG.clip() + "\t" +
                     UDCOSTTYPE.clip() + "\tProduction Rate");
      // Eleven tabs lead to the twelfth column, under "Production Rate".
      run.exportLine(std::string(11, '\t') + "(Units/Hour)");
    }
    if (costCodes && !short_) {
      for (const CodeEntry& e : entries) comprehensive(run, e);
    } else {
      // Short cost codes are exported from asRead on the next line, so shortList must not export
      // them as well. The other lists are exported in the order printed.
      shortList(run, entries, !(costCodes && short_));
      for (const CodeEntry& e : asRead) run.exportLine(run.exportRow().texts({e.CostCode.clipped(), e.Description.clipped()}));
    }
  }

  void shortList(ReportRun& run, const std::vector<CodeEntry>& entries, bool exportAsPrinted) {
    report::Report& r = run.report();
    const int code = r.control("?RQ:COSTCODE");
    const int description = r.control(wrap_ ? "?RQ:DESCRIPTIONWRAP" : "?RQ:DESCRIPTION");
    // The indexes run across the page, not down: seven entries print as 0, 3, 5, then 1, 4, 6,
    // then 2. A negative index stands for the end of a full page.
    for (int i : ColumnPrintOrder(static_cast<int>(entries.size()), blockRows_)) {
      if (i < 0) {
        r.print("?PAGEBREAK");
        continue;
      }
      entry_ = entries[static_cast<std::size_t>(i)];
      // Heading codes stand out in bold.
      const std::uint8_t style = entry_.Heading ? report::kBold : 0;
      // Set for each row, the plain style included, or one bold heading code would leave the rows
      // after it bold.
      r.setFontStyle(code, style);
      r.setFontStyle(description, style);
      r.print("?DETAILBAND");
      if (exportAsPrinted) run.exportLine(run.exportRow().texts({entry_.CostCode.clipped(), entry_.Description.clipped()}));
    }
  }

  void comprehensive(ReportRun& run, const CodeEntry& e) {
    entry_ = e;
    // The pattern for the lookups here: clear the buffer, set the key field, get, and clear again
    // on failure. Without the last clear, an unknown code would show whatever the failed lookup
    // left.
    db::CLEAR(JCCODE);
    JCD.CostCode = e.CostCode;
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    if (rt::ERRORCODE()) db::CLEAR(JCCODE);
    // The values come from the entry and not from a table buffer, so clearing a buffer can't wipe
    // the key that is about to be looked up.
    auto fetch = [](db::File& file, const db::Key& key, auto& field, const auto& value) {
      db::CLEAR(file);
      field = value;
      db::GET(file, key);
      if (rt::ERRORCODE()) db::CLEAR(file);
    };
    fetch(PRCERT, PRC_KEYCERTIFIEDID, PRC.CertifiedID, e.CertCraft);
    fetch(PRWC, PRWC_KEYWCID, PRWC.WCID, e.WCompCraft);
    fetch(PRLIAB, PRL_KEYLBID, PRL.LBID, e.LBID);
    run.report().print("?COMPDETAIL");
    auto burden = [](double v) { return rt::FORMAT(v, "@n8.2~%~"); };
    static const rt::Picture money("@n-15.2");
    // The control accounts and burdens are written as they are, between tabs.
    run.exportLine(run.exportRow()
                       .texts({e.CostCode.clipped(), e.Description.clipped(), "Work Comp:", JCD.WCompCraft.clipped(),
                               PRWC.Description.clipped()})
                       .literal(JCD.LaborControl.clip() + "\t" + JCD.MaterialControl.clip() + "\t" +
                                JCD.SubcontractControl.clip() + "\t" + JCD.EquipmentControl.clip() + "\t" +
                                JCD.GeneralControl.clip() + "\t" + JCD.BurdenControl.clip() + "\tLabor: \t")
                       .padded(JCD.AvgLaborRate.value(), money));
    // Two blank cells keep this line's craft under the craft columns. "n/a" fills the burden
    // account's column, for which there is no percentage.
    run.exportLine(run.exportRow()
                       .texts({{}, {}, "Cert Payroll:", JCD.CertCraft.clipped(), PRC.Description.clipped()})
                       .literal(burden(JCD.LaborBurden) + "\t" + burden(JCD.MaterialBurden) + "\t" +
                                burden(JCD.SubcontractBurden) + "\t" + burden(JCD.EquipmentBurden) + "\t" +
                                burden(JCD.GeneralBurden) + "\tn/a\tEquip: \t")
                       .padded(JCD.AvgEquipRate.value(), money));
    // Six blank cells stand in for the account columns, so that "Material Unit: " lines up with
    // "Labor: " and "Equip: " above.
    run.exportLine(run.exportRow().texts({{}, {}, "Liability:", JCD.LBID.clipped(), PRL.Description.clipped(), {}, {},
                                          {}, {}, {}, {}, "Material Unit: ", JCD.MaterialUnit.clipped()}));
    run.exportLine("");
  }

  std::shared_ptr<std::vector<const db::FileDecl*>> listed_;
  JCLIMITS_Record f_{};
  bool short_ = true, wrap_ = false, processed_ = false;
  // Set by begin from the heights: a page of 7000 with bands of 180 gives 38 rows, one of 10000
  // gives 55, cut to 50. It never falls below 1, which ColumnPrintOrder needs to move forward.
  int blockRows_ = kBlockRows;
  db::TableScope tables_;  // the dictionaries
  int next_ = 0;
  rt::FString<50> heading_;
  CodeEntry entry_;
};

}  // namespace

// Words the chosen limits for the report. Ranges and the note on inactive codes appear only for
// dictionaries that are switched on.
std::vector<std::string> CodeListingLimitLines(const JCLIMITS_Record& f) {
  std::vector<std::string> lines = {"Job Costing > Cost Codes > Print Code Listing",
                                    "Report Title: " + f.ReportTitle.clip(),
                                    f.DetailSummary.clip() == "S" ? "Short List Format" : "Comprehensive List Format"};
  // An order other than "N" or "G" adds no line, though print then sorts by code.
  if (f.PrintOrder.clip() == "N") lines.push_back("Sorted by Code");
  if (f.PrintOrder.clip() == "G") lines.push_back("Sorted by Description");
  auto add = [&](std::string line) {
    if (!line.empty()) lines.push_back(std::move(line));
  };
  if (f.TypeE == 1) {
    if (f.SelectedCostCodes == 1) add(rangeLine("Cost Code Range: ", f.CostCodeFrom.clip(), f.CostCodeTo.clip()));
    if (f.ActivityStatus.clip().empty()) lines.push_back("Inactive Cost Codes are Excluded");
  }
  if (f.TypeS == 1 && f.SelectedAccounts == 1)
    add(rangeLine("Liability Code Range: ", f.AccountFrom.clip(), f.AccountTo.clip()));
  if (f.TypeM == 1 && f.SelectedEquipment == 1)
    add(rangeLine("Certified Craft Code Range: ", f.EQFrom.clip(), f.EQTo.clip()));
  if (f.TypeL == 1 && f.SelectedJobs == 1) add(rangeLine("Worker's Comp Code Range: ", f.JobFrom.clip(), f.JobTo.clip()));
  return lines;
}

namespace {
// The dictionaries the run lists.
std::shared_ptr<std::vector<const db::FileDecl*>>& listedTables() {
  // One list for the life of the program, reached by both the body and the row counter.
  static std::shared_ptr<std::vector<const db::FileDecl*>> t = std::make_shared<std::vector<const db::FileDecl*>>();
  return t;
}
}  // namespace

ReportRunSettings CodeListingRunSettings() {
  ReportRunSettings s;
  s.procedureName = "PrintJCCodeList";
  s.resourceFile = "reports/listings/tlyjcrpt";
  s.reportLabel = "P28$REPORT";
  s.progressLabel = "P28$PROGRESSWINDOW";
  s.pdfRequest = &PDFME;
  s.viewPdf = &VIEWPDF;
  s.textExportFile = "~TLYJC.TXT";
  s.previewOptions = 76;
  s.titleControls = {"?COMPANYNAME", "?HEADING", "?COMPCOMPANYNAME", "?COMPHEADINGTEXT"};
  s.shadingBoxes = {"?HEADERSHADING", "?COMPSHADING"};
  s.footerControls = {"?COMPRUNDATE", "?COMPRUNTIME", "?PAGEPROMPT", "?REPORTPAGENO", "?REPORTFOOTERMESSAGE"};
  s.bars = BarRhythm::None;
  s.exportTitleRow = false;
  // Reads the list when called and not when the settings are built, because begin fills it only
  // once the run is under way.
  s.countedRows = [] {
    std::int64_t n = 0;
    for (const db::FileDecl* table : *listedTables()) n += CountRowsOf(*table)();
    return n;
  };
  s.emptyIcon = "Information";
  s.honourUniversal = false;
  s.cancelAnswersCompleted = true;
  s.cancelMessage = false;
  s.pdfFileName = "\\Cost Code Listing.pdf";
  return s;
}

int PrintCodeListing() {
  // Drops the tables of an earlier run before the new body shares the list.
  listedTables()->clear();
  CodeListBody body(listedTables());
  return ReportRun(CodeListingRunSettings()).execute(body);
}

}  // namespace tlyjc::listings

// C linkage gives callers outside the namespace a plain, unmangled name to call.
extern "C" void PRINTJCCODELIST() { tlyjc::listings::PrintCodeListing(); }
