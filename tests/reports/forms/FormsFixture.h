/*
 * Prepares what a printed form needs to run without a user and keeps what it showed for the tests
 * to search. SetUp clears the globals that steer a form, copies the sample templates to a
 * temporary folder and fills the tables, so each test starts from the same rows. A test names a
 * template with useTemplate and then calls run; the preview hook refills texts_ during the run,
 * and run stores the driver's messages afterwards. The search helpers read these two lists.
 * onServer swaps the file company for one in a server schema and fills it through the same
 * company().
 */
#pragma once
// A small company for the printed forms: a job with its customer, another
// whose customer is gone, subcontract lines of two vendors, change orders
// with and without detail lines, cost codes and notes; the shipped sample
// templates copied to a folder of the test's own; the preview keeps the
// texts it was shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "kits/ReportDesignerKit.h"
#include "report/PageFile.h"
#include "reports/common/ReportRun.h"
#include "reports/forms/FormMembers.h"
#include "reports/forms/FormTemplate.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "ui/HeadlessDriver.h"

namespace formstest {

namespace fs = std::filesystem;

using tlytest::addRow;
inline rt::Decimal dec(const char* text) { return tlytest::decimal(text); }

class FormsTest : public tlytest::ReportCompanyTest {
 protected:
  // The base set-up has to come first: preview_ and dir_ used below belong to it, and company() at
  // the end writes into the company it has opened.
  void SetUp() override {
    ReportCompanyTest::SetUp();
    // These globals outlive a single test, so values left by an earlier form run would otherwise
    // carry over into this one.
    tlyjc::PdfRequested = 0;
    GLO.PREVIEWZOOM = 0;
    DECIMALVARIABLE = 0;
    REPORTFILTER = "";
    tlyjc::forms::FormRecordChosen = 0;
    kits::FRB_REPORTEDITACTION = 0;
    kits::FRB_USESAVEDDEVMODE = 0;
    // A test that assigns its own act replaces this hook, and texts_ then stays empty after its
    // run.
    preview_->act = [this](report::PreviewSession& s) { keepTexts(s); };
    folder_ = fs::path(dir_.path()) / "forms";
    fs::create_directories(folder_);
    // copy_file without options throws when the source is absent or the target already exists, so
    // the folder must be new for each test. Working on copies also lets writeTemplate add files
    // without touching the source tree.
    for (const char* t : {"PrintSubcontractQX", "PrintChangeOrdersQX", "PrintSubChangeOrderQX",
                          "PrintOwnerChangeOrderQX", "PrintCodeListQX", "PrintJobListQX"})
      fs::copy_file(fs::path(TLY_SOURCE_DIR) / "resources" / "templates" / (std::string(t) + ".tpl"),
                    folder_ / (std::string(t) + ".tpl"));
    company();
  }
  // The schema object is released last, so that it still exists while the base class tears down.
  // In a test that stayed on the file company schema_ is null and the reset does nothing.
  void TearDown() override {
    ReportCompanyTest::TearDown();
    schema_.reset();
  }

  // The company on the tests' database server instead of the file.
  bool onServer() {
    db::Company::close();
    schema_ = std::make_unique<tlytest::ServerSchema>();
    // The file company is already closed at this point, so after false no company is open and the
    // caller has to end the test instead of running a form.
    if (schema_->location().empty()) return false;
    EXPECT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
    company();
    return true;
  }

  // Other tests rely on these rows by count, order and amount, so a row added here can change the
  // expected pages and window row counts of several tests.
  void company() {
    addRow(SYSTEMS, [] {
      SYS.Address1 = "12 Quay Street";
      SYS.City = "Portsmouth";
      SYS.State = "NH";
      SYS.Zip = "03801";
      SYS.Phone = "603-555-0100";
      SYS.Fax = "603-555-0101";
      SYS.CurrencyWords = 0;
    });
    addRow(USERFILE, [] {
      USR.UserID = "ADM";
      USR.Options = "11111111111111111111";
    });
    addRow(ARCUST, [] {
      ARC.CustomerID = 100;
      ARC.CustomerName = "Harbor Health Trust";
      ARC.Address = "1 Pier Road";
      ARC.City = "Dover";
      ARC.State = "NH";
      ARC.Zip = "03820";
    });
    for (auto [id, name] : {std::pair{40, "Granite Masonry"}, std::pair{41, "Bayside Electric"}})
      addRow(APVENDOR, [&] {
        APV.VendorID = id;
        APV.VendorName = name;
      });
    job("J1", "Harbor Clinic", "250000.00", 100);
    job("J2", "Quarry Bridge", "80000.00", 999);  // its customer is not on file
    // Vendor 40 has three lines of type S and vendor 41 has one, which gives the four rows
    // expected in the subcontract window. The type M line added after them belongs to vendor 40 as
    // well and must not raise that count.
    subcontract("J1", "04-200", "Block walls", 40, "12000.00", "Lay block|Point joints");
    subcontract("J1", "04-300", "Stone veneer", 40, "1250.05", "Veneer at entry");
    subcontract("J1", "16-100", "Wiring", 41, "9000.00", "Rough-in");
    subcontract("J1", "04-900", "Cleaning", 40, "300.00", "Wash down");
    budgetLine("J1", "04-950", "M", "Mortar", 40, "500.00");  // the vendor's, but not a subcontract
    changeOrder(1, "J1", "CO-001", "Approved", "4500.00", "Owner added a canopy");
    // The masks match budget lines made above: code "04-200" with type "S" is "04-200S", and
    // "16-100" likewise. These two details therefore have a subcontract behind them, while
    // "05-100S" of J2 has none, so the subcontract change order window lists two rows.
    costDetail(11, 1, "J1", "04-200S", "3000.00", "Canopy piers");
    costDetail(12, 1, "J1", "16-100S", "1500.00", "Canopy lights");
    changeOrder(2, "J1", "CO-002", "Pending", "700.00", "Door hardware");  // no detail lines
    changeOrder(3, "J2", "CO-101", "Approved", "900.00", "Rail height");
    costDetail(31, 3, "J2", "05-100S", "900.00", "Taller rail");  // no budget line behind it
    for (auto [code, text] : {std::pair{"01-100", "General Conditions"}, std::pair{"04-200", "Masonry Walls"},
                              std::pair{"16-100", "Electrical"}})
      addRow(JCCODE, [&] {
        JCD.CostCode = code;
        JCD.Description = text;
      });
    int note = 0;
    for (const char* text : {"Permit received", "Crane booked", "Owner walk-through"})
      addRow(NOTES, [&] {
        // The increment comes before the use, so the notes are numbered 1 to 3. All belong to J1;
        // J2 has none and reaches the job list only through the outer join.
        NOTE.RecordID = static_cast<std::uint32_t>(++note);
        NOTE.JobID = "J1";
        NOTE.Note = text;
      });
  }

  static void job(const char* id, const char* name, const char* contract, std::uint32_t customer) {
    addRow(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.OriginalContract = dec(contract);
      JCH.CurrentContract = dec(contract);
      JCH.CustomerID = customer;
      JCH.Active = 1;
    });
  }
  // Job, code, type and three blanks run together without a separator. Job and code each pass
  // through a ten-character string first, so neither can take up more than its ten places.
  static std::string recordId(const char* job, const char* code, const char* type) {
    return rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
  }
  static void budgetLine(const char* job, const char* code, const char* type, const char* description,
                         std::int32_t vendor, const char* current, const char* memo = "") {
    addRow(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = recordId(job, code, type);
      // Code and type joined without a blank, for example "04-200" and "S" to "04-200S".
      // costDetail takes its mask in this same form, so the two spellings must stay alike for a
      // detail line to find its budget line.
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = description;
      JCC.VendorNo = vendor;
      // Original and current budget start equal, so a test that needs a revised budget has to
      // change one of them itself.
      JCC.OriginalBudget = dec(current);
      JCC.CurrentBudget = dec(current);
      JCC.Memo = memo;
    });
  }
  static void subcontract(const char* job, const char* code, const char* description, std::int32_t vendor,
                          const char* current, const char* memo) {
    budgetLine(job, code, "S", description, vendor, current, memo);
  }
  static void changeOrder(std::int32_t coid, const char* job, const char* id, const char* status,
                          const char* approved, const char* description) {
    addRow(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = id;
      // The sequence is the id with leading zeros, 1 giving "001", so text order agrees with
      // number order up to 999.
      JCCOH.SequenceNo = rt::FORMAT(coid, "@n03");
      JCCOH.Status = status;
      JCCOH.ApprovedAmt = dec(approved);
      JCCOH.Description = description;
      // All change orders share one date, so a sort by date cannot tell them apart.
      JCCOH.OriginationDate = rt::DATE(3, 2, 2026);
    });
  }
  static void costDetail(std::int32_t codid, std::int32_t coid, const char* job, const char* mask,
                         const char* amount, const char* specs) {
    addRow(JCCOD, [&] {
      JCCOD.CODID = codid;
      JCCOD.COID = coid;
      JCCOD.JobID = job;
      // The cost code field of a detail line holds the mask with its type letter, not the bare
      // code that JCCODE holds.
      JCCOD.CostCode = mask;
      JCCOD.BudgetRevisionAmt = dec(amount);
      JCCOD.Specs = specs;
    });
  }

  // The template the next print reads, as the form choice of the settings
  // names it.
  void useTemplate(const std::string& file) {
    kits::FRB_REPORTSEARCHPATH = folder_.string();
    kits::FRB_REPORTFILENAME = file;
    // Zero asks for a print; the design test sets 1 instead. Setting it here keeps an earlier
    // design request from turning the next print into a design run.
    kits::FRB_REPORTEDITACTION = 0;
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and a run
  // right after it reads the whole text. An existing file of that name is overwritten.
  void writeTemplate(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }

  // Runs a form as its menu entry or caller starts it (no table open).
  void run(void (*form)(), ui::Script script = {}) {
    // A refused or cancelled form does not reach the preview hook, so without this the texts of
    // the previous run would still be there and pass for the new ones.
    texts_.clear();
    ui::HeadlessDriver d(script);
    tlytest::fromMenu(form);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }

  // Pages are counted from 1, and texts are stored page by page in the order of the page's
  // operations. A page that cannot be read is skipped without a failure here; it shows up later as
  // a text not found.
  void keepTexts(report::PreviewSession& s) {
    texts_.clear();
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData d;
      if (report::readPage(s.pageFile(p), d))
        for (const auto& op : d.ops)
          if (const auto* t = std::get_if<report::TextOp>(&op)) texts_.push_back(d.resolvedText(*t));
    }
  }
  // Where `s` is among the texts shown, from `from` on; -1 when absent.
  int at(const std::string& s, int from = 0) const {
    // The match is on part of a text: looking for "3" also stops at "3,000.00". A negative start
    // counts as 0.
    for (int i = std::max(0, from); i < static_cast<int>(texts_.size()); ++i)
      if (texts_[i].find(s) != std::string::npos) return i;
    return -1;
  }
  // Counts the texts that contain `s`, not its occurrences; a text holding it twice adds one.
  int count(const std::string& s) const {
    int n = 0;
    for (const auto& t : texts_)
      if (t.find(s) != std::string::npos) ++n;
    return n;
  }
  // The texts appear in this order.
  void expectInOrder(std::initializer_list<const char*> wanted) const {
    // Starting at -1 makes the first search begin at text 0. Each later search begins after the
    // previous hit, so two wanted strings need two separate texts, and a repeated string such as
    // "J1" must be printed again.
    int i = -1;
    for (const char* s : wanted) {
      const int next = at(s, i + 1);
      // at() gives -1 for a missing text, which is never above `i`, so this one test covers the
      // failure. FAIL leaves this helper but not the test that called it.
      if (next <= i) {
        std::string shown;
        for (const auto& t : texts_) shown += "\n  " + t;
        FAIL() << "\"" << s << "\" not found after text " << i << "; the texts:" << shown;
      }
      i = next;
    }
  }
  bool said(const std::string& s) const {
    for (const auto& m : messages_)
      if (m.text.find(s) != std::string::npos || m.title.find(s) != std::string::npos) return true;
    return false;
  }

  fs::path folder_;
  std::vector<std::string> texts_;
  // Null unless onServer() ran; it has to outlive the company opened in the schema.
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

}  // namespace formstest
