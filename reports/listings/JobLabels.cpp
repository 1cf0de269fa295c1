#include "reports/listings/JobLabels.h"

#include <algorithm>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/FamilyRunSettings.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/WholeText.h"
#include "reports/listings/JobListFormat.h"
#include "reports/listings/JobListSelection.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

// The fields a label prints beside the job's id and name.
const std::vector<std::string> kAddressFields = {"Address", "Address2", "City",    "State",
                                                 "Zip",     "Province", "Country"};

// A selected job: its id and name, and its address fields' texts in the
// run's one text (kept compact: a label run holds every job's).
struct LabelJob {
  rt::FString<10> JobID;
  rt::FString<50> JobName;
  std::size_t address = 0;  // where its fields start in the run's text
};

class LabelBody : public ReportBody {
 public:
  explicit LabelBody(LabelSheet sheet) : sheet_(sheet) {}

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("MOD:JOBNAME", name_);
    r.bindField("JCH:JobID", JCH.JobID);
    const char* const lines[] = {"ALINE1", "ALINE2", "ALINE3", "ALINE4", "ALINE5"};
    for (int i = 0; i < 5; ++i) r.bindField(lines[i], lines_[i]);
    nameLine_ = r.control("?FIRSTLINE");
    if (nameLine_ >= 0) nameSize_ = r.font(nameLine_).size;
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = run.format();
    // The selection's own walk reads the fields a label prints.
    ApplyForcedManager();  // tells the user of the restriction, when asked to
    SelectListedJobs(
        f, limits,
        [&] {
          jobs_.push_back({JCH.JobID, JCH.JobName, addresses_.size()});
          for (std::string_view field : {JCH.Address.view(), JCH.Address2.view(), JCH.City.view(), JCH.State.view(),
                                         JCH.Zip.view(), JCH.Province.view(), JCH.Country.view()}) {
            field = rt::clipView(field);
            const auto size = static_cast<std::uint8_t>(field.size());
            addresses_.push_back(static_cast<char>(size));
            addresses_.append(field);
          }
        },
        [&](std::int64_t done, std::int64_t total) { run.progress(done, total); }, kAddressFields);
    // The name order scans by name; the others by id.
    if (JobListView(f).order() == 'D')
      std::stable_sort(jobs_.begin(), jobs_.end(),
                       [](const LabelJob& a, const LabelJob& b) { return a.JobName.view() < b.JobName.view(); });
    jobsTable_.open(JCHEADER);
  }

  bool step(ReportRun& run) override {
    // The slice's jobs' headers: the fields a label prints (the buffer's
    // others blank; nothing else writes them while the slice prints).
    const std::size_t end = std::min(jobs_.size(), next_ + static_cast<std::size_t>(run.jobsPerSlice()) * 10);
    db::CLEAR(JCHEADER);
    for (; next_ < end; ++next_) {
      const LabelJob& j = jobs_[next_];
      JCH.JobID = j.JobID;
      JCH.JobName = j.JobName;
      std::size_t at = j.address;
      auto field = [&] {
        const std::size_t size = static_cast<unsigned char>(addresses_[at]);
        const std::string_view text(addresses_.data() + at + 1, size);
        at += 1 + size;
        return text;
      };
      JCH.Address = field();
      JCH.Address2 = field();
      JCH.City = field();
      JCH.State = field();
      JCH.Zip = field();
      JCH.Province = field();
      JCH.Country = field();
      name_ = "(" + JCH.JobID.clip() + ") " + JCH.JobName.str();
      if (sheet_.addressLines) {
        const auto lines = LabelAddressLines(JCH.Address.view(), JCH.Address2.view(), JCH.City.view(),
                                             JCH.State.view(), JCH.Zip.view(), JCH.Province.view(),
                                             JCH.Country.view());
        for (int i = 0; i < 5; ++i) lines_[i] = lines[i];
      }
      // the job's id and name print whole, smaller when long
      FitWhole(run.report(), nameLine_, nameSize_, name_.view());
      run.report().print("?LABEL");
    }
    run.progress(static_cast<std::int64_t>(next_), static_cast<std::int64_t>(jobs_.size()));
    return next_ < jobs_.size();
  }

 private:
  LabelSheet sheet_;
  std::vector<LabelJob> jobs_;
  // Each job's address fields, one after another: a byte of length, the text.
  std::string addresses_;
  std::size_t next_ = 0;
  db::TableScope jobsTable_;
  rt::FString<70> name_;
  int nameLine_ = -1;
  double nameSize_ = 0;
  rt::FString<50> lines_[5];
};

}  // namespace

std::array<std::string, 5> LabelAddressLines(std::string_view address, std::string_view address2,
                                             std::string_view city, std::string_view state, std::string_view zip,
                                             std::string_view province, std::string_view country) {
  city = rt::clipView(city);
  state = rt::clipView(state);
  zip = rt::clipView(zip);
  std::string cityLine;
  if (!city.empty()) cityLine = std::string(city) + ", " + std::string(state) + " " + std::string(zip);
  else if (!state.empty() || !zip.empty()) cityLine = std::string(state) + " " + std::string(zip);
  std::array<std::string, 5> l = {std::string(rt::clipView(address)), std::string(rt::clipView(address2)),
                                  rt::CLIP(cityLine), std::string(rt::clipView(province)),
                                  std::string(rt::clipView(country))};
  const auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  // Four passes, each moving the lines below a blank one up.
  for (int line = 0; line < 4; ++line)
    for (int times = 0; times < 4 - line && blank(l[line]); ++times) {
      for (int i = line; i < 4; ++i) l[i] = l[i + 1];
      l[4].clear();
    }
  return l;
}

LabelSheet Sheet5160() { return {"JCAvery5160", "P701$REPORT", "P701$PROGRESSWINDOW"}; }
LabelSheet Sheet5161() { return {"JCAvery5161", "P720$REPORT", "P720$PROGRESSWINDOW"}; }
LabelSheet Sheet5366() { return {"JCAvery5366", "P739$REPORT", "P739$PROGRESSWINDOW", false}; }
LabelSheet Sheet5385() { return {"JCAvery5385", "P758$REPORT", "P758$PROGRESSWINDOW"}; }

ReportRunSettings LabelRunSettings(const LabelSheet& sheet) {
  ReportRunSettings s =
      FamilyRunSettings(sheet.procedure, "reports/listings/tlyjcrpt", sheet.layout, sheet.progress, "");
  s.exports = false;
  s.parameterLines = 0;
  s.textExportFile = "~TLYPR.TXT";
  s.applyColours = false;
  s.userFont = false;
  s.bars = BarRhythm::None;
  s.countedRows = CountRowsOf(JCHEADER_Decl);
  // Labels keep the launcher's PDF file name; a PDF asked for by an earlier
  // report is not theirs.
  s.pdfFileName.clear();
  s.clearPdfRequestAtStart = true;
  return s;
}

int PrintJobLabels(const LabelSheet& sheet) {
  LabelBody body(sheet);
  return ReportRun(LabelRunSettings(sheet)).execute(body);
}

}  // namespace tlyjc::listings

extern "C" void JCAVERY5160() { tlyjc::listings::PrintJobLabels(tlyjc::listings::Sheet5160()); }
extern "C" void JCAVERY5161() { tlyjc::listings::PrintJobLabels(tlyjc::listings::Sheet5161()); }
extern "C" void JCAVERY5366() { tlyjc::listings::PrintJobLabels(tlyjc::listings::Sheet5366()); }
extern "C" void JCAVERY5385() { tlyjc::listings::PrintJobLabels(tlyjc::listings::Sheet5385()); }
