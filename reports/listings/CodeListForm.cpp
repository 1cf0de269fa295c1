// "Dictionary of Codes Listing" limits: which code dictionaries print, short
// or comprehensive, in which order and orientation, and a code range for
// four of them with the description of each bound beside it.
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCCODEALIAS.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PRCERT.h"
#include "data/tables/PRLIAB.h"
#include "data/tables/PRWC.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/listings/PlainListingForm.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

const char* const kCodeListReport = "Code Listing";

const std::vector<const char*> kEditControls = {
    "?JCL:REPORTTITLE", "?JCL:USERID",      "?JCL:LOCKED",     "?INCLUDEGROUP", "?FORMATGROUP", "?SORTGROUP",
    "?ORIENTATIONGROUP", "?OPTIONSGROUP",   "?COSTCODESGROUP", "?WCGROUP",      "?LIABGROUP",   "?CERTGROUP",
    "?LOADDEFAULTS"};

// Resets a format but keeps its title and id, which are saved around the clear. All four ranged
// dictionaries are included and none is limited to a range. Orientation is left blank, so the
// callers fill it in.
void DefaultCodeListFormat(JCLIMITS_Record& f) {
  const auto title = f.ReportTitle;
  const auto id = f.LimitID;
  JCLIMITS_Meta().clear(&f);
  f.ReportTitle = title;
  f.LimitID = id;
  f.Report = kCodeListReport;
  f.PrintOrder = "N";
  f.DetailSummary = "S";
  f.UserID = USERID.clip();
  f.TypeE = f.TypeL = f.TypeS = f.TypeM = 1;
}

// A ranged dictionary on the form: its include and select boxes, range
// group, bounds, lookup buttons and descriptions, and where its codes are.
struct Ranged {
  const char* include;
  const char* select;
  const char* range;
  const char* from;
  const char* to;
  const char* lookupFrom;
  const char* lookupTo;
  // The number of the From lookup, always odd; the To lookup is the next one up, and Run opens the
  // same list for both.
  int lookup;  // the lookup's number
  // Pointers to members let one loop read and set the flags of each dictionary in JCL.
  std::uint8_t JCLIMITS_Record::*included;
  std::uint8_t JCLIMITS_Record::*selected;
};

// The order is fixed: entry i owns descriptions_[2i] and [2i + 1], and bindFields lists its names
// to match. The columns are shared with other limits, so the liability codes sit in the account
// fields, the WC codes in the job fields and the certified ones in the equipment fields.
const Ranged kRanged[] = {
    {"?JCL:TYPEE", "?JCL:SELECTEDCOSTCODES", "?COSTCODERANGE", "?JCL:COSTCODEFROM", "?JCL:COSTCODETO",
     "?LOOKUPCOSTCODEFROM", "?LOOKUPCOSTCODETO", 1, &JCLIMITS_Record::TypeE, &JCLIMITS_Record::SelectedCostCodes},
    {"?JCL:TYPES", "?JCL:SELECTEDACCOUNTS", "?LIABRANGE", "?JCL:ACCOUNTFROM", "?JCL:ACCOUNTTO", "?LOOKUPLIABFROM",
     "?LOOKUPLIABTO", 3, &JCLIMITS_Record::TypeS, &JCLIMITS_Record::SelectedAccounts},
    {"?JCL:TYPEL", "?JCL:SELECTEDJOBS", "?WCRANGE", "?JCL:JOBFROM", "?JCL:JOBTO", "?LOOKUPWCFROM", "?LOOKUPWCTO", 5,
     &JCLIMITS_Record::TypeL, &JCLIMITS_Record::SelectedJobs},
    {"?JCL:TYPEM", "?JCL:SELECTEDEQUIPMENT", "?CERTRANGE", "?JCL:EQFROM", "?JCL:EQTO", "?LOOKUPCERTFROM",
     "?LOOKUPCERTTO", 7, &JCLIMITS_Record::TypeM, &JCLIMITS_Record::SelectedEquipment},
};

// The limits form, driven by the kRanged table: each event is compared with the labels of every
// entry, and acceptBound does the work for a bound, whether it was typed or its button pressed.
// JCL holds the values, so a control is copied there by window->update before anything reads them.
class CodeListForm : public PlainListingForm {
 public:
  CodeListForm()
      : PlainListingForm("reports/listings/tlyjcrpt::P1$QUICKWINDOW", "UpdateJCCodeListLimits", kCodeListReport,
                         "PRINTJCCODELIST") {
    caption_ = "Code Listing";
    frameSetup_.spellProcedure = 53;
    frameSetup_.helpTopic = "html/JC_Cost_Code_Listing.htm#jc_insert_or_change_a_cost_code_listing_screen";
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle", "?JCL:CostCodeFrom", "?JCL:CostCodeTo", "?JCL:JobFrom",
                                     "?JCL:JobTo",       "?JCL:AccountFrom",  "?JCL:AccountTo",   "?JCL:EQFrom",
                                     "?JCL:EQTo"};
    for (const Ranged& d : kRanged) {
      frameSetup_.lookupEntries.push_back({d.from, d.lookupFrom});
      frameSetup_.lookupEntries.push_back({d.to, d.lookupTo});
    }
    editControls_ = kEditControls;
  }

 protected:
  void defaultFormat() override { DefaultCodeListFormat(JCL); }
  void completeFormat() override {
    // Serves new formats, whose defaults leave the orientation blank, as well as stored ones
    // without it.
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
  }

  void bindFields() override {
    const char* const names[] = {"LOC:CostCodeFromDesc", "LOC:CostCodeToDesc", "LOC:LiabFromDesc",
                                 "LOC:LiabToDesc",       "LOC:WCFromDesc",     "LOC:WCToDesc",
                                 "LOC:CertFromDesc",     "LOC:CertToDesc"};
    // The names must stand in the order of kRanged, From before To.
    for (int i = 0; i < 8; ++i) window->bind(names[i], descriptions_[i]);
  }

  // A stored format's ranges: a dictionary left out selects none, a chosen
  // range shows its bounds' descriptions.
  void showRecord() override {
    // A new format has no ranges yet, so there is nothing to look up. The flags are settled before
    // applyRules, which enables the controls by them.
    if (Request != InsertRecord)
      for (const Ranged& d : kRanged) {
        if (JCL.*d.included != 1) JCL.*d.selected = 0;
        else if (JCL.*d.selected == 1) describe(d);
      }
    applyRules();
  }

 public:
  int TakeAccepted() override {
    const int f = window->field();
    const auto is = [&](const char* label) { return f == feq(label); };
    // A negative result means the common handling did not take the control, and the search goes on
    // here.
    if (const int rv = takeCommonAccepted(f); rv >= 0) return rv;
    if (is("?LOADDEFAULTS")) {
      if (ConfirmLoadDefaults()) {
        // Brings what is on the screen into JCL first, so that the title kept by the reset is the
        // one just typed.
        window->update();
        DefaultCodeListFormat(JCL);
        JCL.Orientation = "P";
        for (auto& d : descriptions_) d = "";
        applyRules();
      }
      return classlib::Level::Benign;
    }
    for (const Ranged& d : kRanged) {
      if (is(d.include) || is(d.select)) {
        window->update(f);
        applyRules();
        return classlib::Level::Benign;
      }
      // The typed bound and the lookup button of each side are handled alike, first From, then To.
      for (const bool from : {true, false}) {
        // Payroll bounds are checked in OK's pass too; cost codes only as typed.
        if (is(from ? d.from : d.to) && (d.lookup != 1 || !InAcceptAll())) {
          window->update(f);
          return acceptBound(d, from, false) ? classlib::Level::Benign : classlib::Level::Notify;
        }
        if (is(from ? d.lookupFrom : d.lookupTo)) {
          // A cancelled lookup behind a button needs no Notify: the entry keeps its text and the
          // user may go on.
          window->update();
          acceptBound(d, from, true);
          return classlib::Level::Benign;
        }
      }
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeSelected() override {
    const int f = window->field();
    // A blank To starts from its From, description too.
    for (std::size_t i = 0; i < std::size(kRanged); ++i) {
      const Ranged& d = kRanged[i];
      if (f != feq(d.to)) continue;
      // The From entry may not have reached JCL yet, so it is copied before it is compared and
      // handed on.
      window->update(feq(d.from));
      if (fieldText(d.to).empty()) {
        setField(d.to, fieldText(d.from));
        // For the liability range, entry 1, this copies description 2 to description 3 and saves a
        // second lookup.
        descriptions_[2 * i + 1] = descriptions_[2 * i].clip();
        window->display();
      }
    }
    return WINDOWMANAGER::TakeSelected();
  }

  using FormatForm::Run;
  // Declaring this overload would hide the base's Run without arguments, which the using line
  // keeps available. The request goes into GLOBALREQUEST because CallProcedure is given nothing
  // but a name. A form opened for viewing offers no lookup.
  int Run(int number, int request) override {
    if (Request == ViewRecord) return RequestCancelled;
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    if (number == 1 || number == 2) return CallProcedure("BROWSEJCCODEALIAS");
    if (number == 3 || number == 4) return CallProcedure("BROWSEPRLIAB");
    if (number == 5 || number == 6) return CallProcedure("BROWSEPRWC");
    if (number == 7 || number == 8) return CallProcedure("BROWSEPRCERT");
    return RequestCancelled;
  }

 private:
  // A bound as text (the liability ones hold 12 characters).
  std::string fieldText(const char* entry) {
    const std::string e = entry;
    if (e == "?JCL:COSTCODEFROM") return JCL.CostCodeFrom.clip();
    if (e == "?JCL:COSTCODETO") return JCL.CostCodeTo.clip();
    if (e == "?JCL:ACCOUNTFROM") return JCL.AccountFrom.clip();
    if (e == "?JCL:ACCOUNTTO") return JCL.AccountTo.clip();
    if (e == "?JCL:JOBFROM") return JCL.JobFrom.clip();
    if (e == "?JCL:JOBTO") return JCL.JobTo.clip();
    if (e == "?JCL:EQFROM") return JCL.EQFrom.clip();
    // Every label not named above ends at EQTo, here and in setField, so a further range needs its
    // own tests in both.
    return JCL.EQTo.clip();
  }
  void setField(const char* entry, const std::string& v) {
    const std::string e = entry;
    if (e == "?JCL:COSTCODEFROM") JCL.CostCodeFrom = v;
    else if (e == "?JCL:COSTCODETO") JCL.CostCodeTo = v;
    else if (e == "?JCL:ACCOUNTFROM") JCL.AccountFrom = v;
    else if (e == "?JCL:ACCOUNTTO") JCL.AccountTo = v;
    else if (e == "?JCL:JOBFROM") JCL.JobFrom = v;
    else if (e == "?JCL:JOBTO") JCL.JobTo = v;
    else if (e == "?JCL:EQFROM") JCL.EQFrom = v;
    else JCL.EQTo = v;
  }

  // The code's description in its table; found or not.
  static bool lookupCode(int lookup, const std::string& code, std::string& description) {
    description.clear();
    bool found = false;
    // Field and text are references into the record buffer: the code is put in before the GET and
    // the description read after it. The lookup therefore overwrites the table's current record.
    // The description is cut to the 30 characters that descriptions_ holds.
    auto get = [&](db::File& file, const db::Key& key, auto& field, const auto& text) {
      db::TableScope tables{file};
      db::CLEAR(file);
      field = code;
      db::GET(file, key);
      found = rt::ERRORCODE() == 0;
      if (found) description = rt::SUB(text.clip(), 1, 30);
    };
    switch (lookup) {
      case 1: get(JCCODE, JCD_KEYCOSTCODE, JCD.CostCode, JCD.Description); break;
      case 3: get(PRLIAB, PRL_KEYLBID, PRL.LBID, PRL.Description); break;
      case 5: get(PRWC, PRWC_KEYWCID, PRWC.WCID, PRWC.Description); break;
      default: get(PRCERT, PRC_KEYCERTIFIEDID, PRC.CertifiedID, PRC.Description); break;
    }
    return found;
  }

  // Works by address, so it must be given an element of kRanged itself and not a copy.
  int index(const Ranged& d) const { return static_cast<int>(&d - kRanged); }

  void describe(const Ranged& d) {
    std::string text;
    for (const bool from : {true, false}) {
      // A code that is not in its table gives an empty description, since lookupCode clears the
      // text first.
      lookupCode(d.lookup, payroll(d, fieldText(from ? d.from : d.to)), text);
      descriptions_[2 * index(d) + (from ? 0 : 1)] = text;
    }
  }
  // The payroll tables key their codes with 8 characters.
  static std::string payroll(const Ranged& d, const std::string& code) {
    // A liability bound of "123456789012" is looked up as "12345678"; cost codes go through whole.
    return d.lookup == 1 ? code : code.substr(0, std::min<std::size_t>(8, code.size()));
  }

  // A typed bound is looked up; one that is no code opens the lookup. False
  // when the lookup was cancelled (the focus goes back).
  bool acceptBound(const Ranged& d, bool from, bool button) {
    const char* entry = from ? d.from : d.to;
    const std::string code = payroll(d, fieldText(entry));
    std::string text;
    bool found = false;
    // A button skips the check, so even a valid code leads to the list. A typed blank is accepted
    // as no bound and loses its description.
    if (!button) {
      if (code.empty()) {
        descriptions_[2 * index(d) + (from ? 0 : 1)] = "";
        window->display();
        return true;
      }
      found = lookupCode(d.lookup, code, text);
    }
    if (!found) {
      std::string picked;
      // The cost code goes through the alias buffer JCD2 because its list browses the alias table,
      // while lookupCode reads the table itself. The choice is read back from the same field.
      switch (d.lookup) {
        case 1: JCD2.CostCode = code; break;
        case 3: PRL.LBID = code; break;
        case 5: PRWC.WCID = code; break;
        default: PRC.CertifiedID = code; break;
      }
      if (Run(d.lookup, SelectRecord) != RequestCompleted) {
        // Only a typed entry gets the focus back; its text stays as typed and no description is
        // changed.
        if (!button) window->select(feq(entry));
        return false;
      }
      switch (d.lookup) {
        case 1: picked = JCD2.CostCode.clip(); break;
        case 3: picked = PRL.LBID.clip(); break;
        case 5: picked = PRWC.WCID.clip(); break;
        default: picked = PRC.CertifiedID.clip(); break;
      }
      setField(entry, picked);
      lookupCode(d.lookup, picked, text);
    } else if (d.lookup != 1) {
      // The shortened payroll code replaces the typed one, so the stored bound is the code that
      // was found.
      setField(entry, code);
    }
    descriptions_[2 * index(d) + (from ? 0 : 1)] = text;
    window->display();
    return true;
  }

  // Include enables the dictionary's select box, select its range.
  void applyRules() {
    for (const Ranged& d : kRanged) {
      const bool included = JCL.*d.included == 1;
      window->disable(feq(d.select), !included);
      // The range needs both boxes. Clearing the include box leaves the select flag at 1 in JCL
      // and merely disables it; showRecord sets it to 0 the next time the format is opened.
      window->disable(feq(d.range), !(included && JCL.*d.selected == 1));
    }
    window->display();
  }

  // Two for each dictionary, From at the even place and To at the odd one: the WC range, entry 2,
  // uses 4 and 5.
  rt::FString<30> descriptions_[8];
};

}  // namespace
}  // namespace tlyjc::listings

// C linkage keeps the exported name exactly as written.
extern "C" void UpdateJCCodeListLimits() {
  tlyjc::listings::CodeListForm form;
  form.Run();
}
