/*
 * Supplies what a run of the kit needs: a joined view, a field dictionary, a template text and a
 * fixture that fills a temporary company. PrintSampleJobsQX sets the dictionary on a report and
 * hands it to RUNTEMPLATE with a TemplateMember, whose callbacks open and close the tables, bind
 * the names and count the lines. Which template is used, and whether it is printed or designed,
 * comes from kit globals such as FRB_REPORTFILENAME and FRB_REPORTEDITACTION. SampleCompany::SetUp
 * puts those globals in a known state, so a test changes them after SetUp and before the run.
 */
#pragma once
// A sample template family on the report designer kit: budget lines with
// their jobs, broken by project manager and by job, with a small company of
// five lines under three jobs and two managers. The headless and the Qt
// tests of the kit print and design it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "db/ViewManager.h"
#include "frame/TempDir.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/PrintPreview.h"

namespace sample {

// The dictionary of the family (format of the kit's field dictionary).
inline constexpr const char* kDictionary =
    "@ProcessedFiles|1|0|PrintSampleJobsQX||"
    "'JCCost'|2|-1|JCCost||"
    "Job ID|5|2|JCC:JobID|@s10|"
    "Cost Code|5|2|JCC:CostCode|@s10|"
    "Description|5|2|JCC:Description|@s40|"
    "Current Budget|5|2|JCC:CurrentBudget|@n14.2|"
    "'JCHeader'|3|-2|JCHeader||"
    "Job Name|5|3|JCH:JobName|@s50|"
    "Project Manager|5|3|JCH:ProjectManager|@s30|"
    "Current Contract|5|3|JCH:CurrentContract|@n14.2|"
    "@Others|1|0| ||"
    "@Data|2|-1| ||"
    "Company Name|5|2|CompanyName|@s50|"
    "Job To Print|5|2|JobToPrint|@s10|";

// A computed value of the family, as a member's "@Data".
inline rt::FString<10> JobToPrint;

// Budget lines lead the view and each finds its job through JCC:JobID, so a job without lines
// gives no row. The two counters let a test see that a run opens and closes the view once each.
// VIEW points at this object's own member, so a copy of the report would still point at the first
// one's view.
struct SampleJobsReport : kits::CRUNTIMEREPORT {
  db::VIEWMANAGER view;
  int openViews = 0, closeViews = 0;
  SampleJobsReport() {
    view.Init(JCCOST);
    view.AddJoin(JCHEADER, JCH_KEYJOBID, {"JCC:JobID"});
    VIEW = &view;
  }
  void OPENVIEW() override {
    ++openViews;
    CRUNTIMEREPORT::OPENVIEW();
  }
  void CLOSEVIEW() override {
    ++closeViews;
    CRUNTIMEREPORT::CLOSEVIEW();
  }
};

// The callbacks keep a reference to the report, so it must outlive the returned member.
inline kits::TemplateMember member(SampleJobsReport& r) {
  kits::TemplateMember m;
  m.reportType = "PrintSampleJobsQX";
  m.openFiles = [] {
    db::OPEN(JCCOST);
    db::OPEN(JCHEADER);
    return true;
  };
  m.closeFiles = [] {
    db::CLOSE(JCCOST);
    db::CLOSE(JCHEADER);
  };
  m.bind = [&r] {
    // Names with a colon are table columns and are bound by name; the other two, CompanyName and
    // JobToPrint, are bound to their variables below. Seven columns and two variables make up the
    // nine fields of the dictionary.
    for (const auto& f : report::dictionaryFields(r.Dictionary())) {
      if (f.name.find(':') != std::string::npos) r.BINDFIELD(f.name);
    }
    r.BIND("CompanyName", COMPANYNAME);
    r.BIND("JobToPrint", JobToPrint);
  };
  m.countRecords = [] { return static_cast<std::uint32_t>(db::RECORDS(JCCOST)); };
  return m;
}

// The family's procedure: prints or designs as the kit's values ask.
inline std::int32_t PrintSampleJobsQX(SampleJobsReport* keep = nullptr) {
  // A test that wants the counters after the run passes its own report; otherwise this one ends
  // with the call.
  SampleJobsReport own;
  SampleJobsReport& r = keep ? *keep : own;
  // Must come before the run, since the bind callback walks r.Dictionary().
  r.SETDICTIONARY(kDictionary);
  return kits::RUNTEMPLATE(r, member(r));
}

// Two break levels, totals per job, per manager and for the report, the
// job footer naming the job it closes.
inline constexpr const char* kTemplate = R"TPL(report "Budgets by Manager" type=PrintSampleJobsQX order="JCH:ProjectManager, JCC:JobID, JCC:CostCode" {
  header height=600 {
    field use=CompanyName picture=@s40 at=0,0,4000,220 font="Arial",12,1
    string "Budgets by Manager" at=0,250,auto,200
    string "Page <#> of <##>" at=6000,250,1500,200 align=right
    line at=0,560,7500,0 width=10
  }
  break ?BYPM on=JCH:ProjectManager {
    header { string "Manager:" at=0,0,800,200; field use=JCH:ProjectManager picture=@s30 at=900,0,3000,200 }
    footer height=300 { expression "'Manager ' & CLIP(JCH:ProjectManager) & ' total'" at=0,0,4000,200; total "JCC:CurrentBudget" function=sum reset=group picture=@n14.2 at=5500,0,1500,200 align=right }
  }
  break ?BYJOB on=JCC:JobID {
    header { field use=JCC:JobID picture=@s10 at=200,0,1000,200; field use=JCH:JobName picture=@s50 at=1300,0,3000,200 }
    footer { expression "'End of ' & CLIP(JCH:JobName)" at=200,0,3000,200; total "JCC:CurrentBudget" function=sum reset=group picture=@n14.2 at=5500,0,1500,200 align=right; total function=count reset=group picture=@n3 at=4500,0,500,200 }
  }
  detail {
    field use=JCC:CostCode picture=@s10 at=400,0,1000,180
    field use=JCC:Description picture=@s40 at=1500,0,3000,180
    field use=JCC:CurrentBudget picture=@n14.2 at=5500,0,1500,180 align=right
  }
  footer report height=400 {
    string "Grand total" at=0,100,2000,200
    total "JCC:CurrentBudget" function=sum reset=report picture=@n14.2 at=5500,100,1500,200 align=right
    total function=count reset=report picture=@n5 at=4500,100,500,200
    total "JCC:CurrentBudget" function=maximum reset=report picture=@n14.2 at=3000,100,1200,200
  }
  footer height=250 { string "Sample family" at=0,0,2000,200 }
}
)TPL";

// Amounts are given in cents, so 10000 is 100.00. The jobs come to 300.00, 50.00 and 30.00, the
// managers to 350.00 and 30.00, and the report to 380.00; tests rely on these sums.
class SampleCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    forms_ = std::filesystem::path(dir_.path()) / "forms";
    std::filesystem::create_directories(forms_);
    COMPANYNAME = "Zentrova Builders";
    JobToPrint = "";
    db::OPEN(JCHEADER);
    db::OPEN(JCCOST);
    addJob("J1", "Harbor Clinic", "Avery");
    addJob("J2", "Mill Street Lofts", "Avery");
    addJob("J3", "Quarry Bridge", "Blake");
    addLine("J1", "01-100", "Site work", 10000);
    addLine("J1", "02-200", "Concrete", 20000);
    addLine("J2", "01-100", "Framing", 5000);
    addLine("J3", "01-100", "Piers", 1000);
    addLine("J3", "05-500", "Deck", 2000);
    // Closed again so that a run opens the tables through its own callbacks.
    db::CLOSE(JCCOST);
    db::CLOSE(JCHEADER);
    writeTemplate("Jobs.tpl", kTemplate);
    kits::FRB_REPORTSEARCHPATH = forms_.string();
    kits::FRB_REPORTFILENAME = "Jobs.tpl";
    kits::FRB_REPORTEDITACTION = 0;
    kits::FRB_USESAVEDDEVMODE = 0;
    kits::FRB_LIBLANGUAGE = "";
    // Taken before a derived fixture installs its host, so that TearDown can put the earlier one
    // back.
    previous_ = report::previewHost();
  }
  void TearDown() override {
    report::installPreviewHost(previous_);
    db::Company::close();
  }
  void writeTemplate(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a run
    // reads it. A file of the same name is replaced.
    std::ofstream(forms_ / name) << text;
  }
  static void addJob(const char* id, const char* name, const char* pm) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.ProjectManager = pm;
    db::ADD(JCHEADER);
  }
  static void addLine(const char* job, const char* code, const char* description, int cents) {
    // Counts on across tests and never starts again, so no two lines share a RecordID.
    static int id = 0;
    db::CLEAR(JCCOST);
    JCC.RecordID = std::to_string(++id);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.Description = description;
    JCC.CurrentBudget = rt::Decimal::fromRaw(cents, 2);
    db::ADD(JCCOST);
  }
  tlytest::TempDir dir_;
  std::filesystem::path forms_;
  std::shared_ptr<report::PreviewHost> previous_;
};

}  // namespace sample
