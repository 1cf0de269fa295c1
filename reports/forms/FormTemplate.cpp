/*
 * Prints a user-designed report template for one form member, or opens it for design. RunForm
 * settles the template, builds a FormReport, settles which record to print, and hands report and
 * callbacks to kits::RUNTEMPLATE; without a template or a record it leaves with response 2.
 * BindNames gives the template's expressions their values, OPENVIEW turns equalities of its filter
 * into key ranges, and NEXTRECORD passes over rows outside the user's manager limit and adjusts
 * the buffers of those that stay. The chosen record travels in process-wide variables that a
 * filter can name, so names must be bound before the view opens.
 */
#include "reports/forms/FormTemplate.h"

#include <cctype>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RecordBinder.h"
#include "db/RelationManager.h"
#include "db/ViewManager.h"
#include "db/TableScope.h"
#include "frame/AmountInWords.h"
#include "frame/ChangeOrderDocument.h"
#include "kits/ReportDesignerKit.h"
#include "reports/common/CombinedSubcontract.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReportRun.h"
#include "reports/common/RunLimits.h"
#include "reports/common/TemplateReport.h"
#include "reports/forms/FormDictionary.h"
#include "reports/forms/FormSelectWindow.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/ChangeOrderForms.h"
#include "ui/Dialogs.h"

namespace tlyjc::forms {

// RunForm sets this back to 0 before it looks for a record, since a 1 left by an earlier run would
// pass for a choice.
std::uint8_t FormRecordChosen = 0;
rt::FString<24> PrintContract;
std::uint32_t PrintChangeOrder = 0;

namespace {

std::string lowerText(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The filter cut at its top-level ANDs; empty when it has a top-level OR.
std::vector<std::string> conjuncts(const std::string& f) {
  std::vector<std::string> out;
  // Lowering keeps the length, so a position in the lowered copy is the same position in the
  // filter, and the parts are cut from the text as written.
  const std::string low = lowerText(f);
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  auto word = [&](std::size_t i, const char* w) {
    const std::size_t n = std::char_traits<char>::length(w);
    if (low.compare(i, n, w) != 0) return false;
    // The neighbours must not be letters or digits: the "or" in "Order" and the "and" in "Brand"
    // are no operators.
    const bool before = i == 0 || !std::isalnum(static_cast<unsigned char>(low[i - 1]));
    const bool after = i + n >= low.size() || !std::isalnum(static_cast<unsigned char>(low[i + n]));
    return before && after;
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && (word(i, "or") || c == '|')) return {};
    else if (depth == 0 && (word(i, "and") || c == '&')) {
      if (c == '&') return {};  // text concatenation, not a condition
      out.push_back(f.substr(start, i - start));
      // The next part starts after the three letters of "and": "A:X = 1 and A:Y = 2" gives "A:X =
      // 1 " and " A:Y = 2", blanks included, which stripParens takes off later.
      start = i + 3;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

// Takes off blanks and the parentheses around the whole text, as often as they occur: "((A:X =
// 1))" becomes "A:X = 1". In "(A:X) = (1)" the first parenthesis closes before the end, so the
// text stays as it is.
std::string stripParens(std::string s) {
  for (;;) {
    s = rt::CLIP(std::string(rt::LEFT(s)));
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return s;
    int depth = 0;
    bool whole = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '(') ++depth;
      if (s[i] == ')' && --depth == 0 && i + 1 < s.size()) whole = false;
    }
    if (!whole) return s;
    s = s.substr(1, s.size() - 2);
  }
}

// Only a prefixed name counts as a field. A bare name such as PrintChangeOrder has no colon and so
// is taken as a value.
bool isFieldName(const std::string& s) {
  const auto colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= s.size()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '_') return false;
  return true;
}

}  // namespace

std::vector<KeyEquality> KeyEqualities(const std::string& filter, const db::Key& primary) {
  std::vector<KeyEquality> out;
  const db::TableMeta& meta = primary.decl->meta();
  const std::string prefix = rt::UPPER(std::string(primary.decl->prefix) + ":");
  // A part passed over in this loop costs only speed, because OPENVIEW still filters by the full
  // text.
  for (const std::string& part : conjuncts(filter)) {
    const std::string c = stripParens(part);
    const auto eq = c.find('=');
    if (eq == std::string::npos || eq == 0 || c.find('=', eq + 1) != std::string::npos) continue;
    const char before = c[eq - 1];
    // "<=", ">=", "~=" and "!=" hold a single "=" as well, but name no one key value.
    if (before == '<' || before == '>' || before == '~' || before == '!') continue;
    std::string left = rt::CLIP(std::string(rt::LEFT(c.substr(0, eq)))), right = rt::CLIP(std::string(rt::LEFT(c.substr(eq + 1))));
    // The sides may come in either order: "PrintChangeOrder = JCCOH:COID" is turned round so that
    // the primary table's field is on the left.
    if (!isFieldName(left) || rt::UPPER(left).rfind(prefix, 0) != 0) std::swap(left, right);
    // A field on the right is refused because its value changes from row to row, while a range
    // needs one value for the entire read.
    if (!isFieldName(left) || rt::UPPER(left).rfind(prefix, 0) != 0 || isFieldName(right) || right.empty()) continue;
    const int field = meta.findField(left);
    if (field < 0) continue;
    bool leads = false;
    // A field that stands second or later in a key cannot bound a read by itself, so just the
    // first component is compared.
    for (const auto& k : meta.keys())
      if (!k.comps.empty() && k.comps[0].field == field) leads = true;
    if (leads) out.push_back({left, right});
  }
  return out;
}

namespace {

// One run of a member: the family's report class.
class FormReport : public TemplateReport {
 public:
  explicit FormReport(const FormMember& m)
      : TemplateReport({m.pdfName, m.pdfTitle, &PdfRequested, &ViewPdfWhenDone}), m_(m) {
    // The view belongs to the report and the base gets a pointer to it, so both live equally long.
    // The member is kept by reference and must outlive the report.
    view_.Init(m.primary.file());
    for (const FormJoin& j : m.joins) view_.AddJoin(j.key.file(), j.key, j.links);
    VIEW = &view_;
  }

  // Values of the run that the templates may name ("@Data").
  rt::FString<3000> MemoText;
  rt::Dec<15, 2> OriginalContract;
  rt::FString<100> OriginalBudgetInWords, CurrentBudgetInWords;
  rt::Dec<15, 2> CurrentBudgetAmount;
  // The record a caller handed over (not one chosen in a select window).
  bool handed = false;
  std::string handedJob;
  // Set only for a combined print; 0 keeps isHandedRow from matching by job and vendor.
  std::int32_t handedVendor = 0;
  ManagerLimit managers;  // the jobs of the manager the user is limited to
  ChangeOrderDocument form;  // the edited change order of a form's print

  // Binds what the member's dictionary lists: a name with a colon is a table field, the others are
  // values of this run. A name added to a dictionary without a colon needs a branch here, or it
  // stays unbound.
  void BindNames() {
    for (const std::string& name : DictionaryOf(m_.reportType).names) {
      if (name.find(':') != std::string::npos) BINDFIELD(name);
      else if (rt::sameTextNoCase(name, "CompanyName")) BIND(name, COMPANYNAME);
      else if (rt::sameTextNoCase(name, "PrintContract")) BIND(name, PrintContract);
      else if (rt::sameTextNoCase(name, "PrintChangeOrder")) BIND(name, PrintChangeOrder);
      else if (rt::sameTextNoCase(name, "MemoText")) BIND(name, MemoText);
      else if (rt::sameTextNoCase(name, "OriginalContract")) BIND(name, OriginalContract);
      else if (rt::sameTextNoCase(name, "OriginalBudgetInWords")) BIND(name, OriginalBudgetInWords);
      else if (rt::sameTextNoCase(name, "CurrentBudgetInWords")) BIND(name, CurrentBudgetInWords);
      else if (rt::sameTextNoCase(name, "CurrentBudget")) BIND(name, CurrentBudgetAmount);
    }
  }

  // The template's order and filter; an equality on a leading key field of
  // the primary table reads just that key's rows.
  void OPENVIEW() override {
    // FILTER holds the adjusted filter only while the base opens the view and gets its own text
    // back afterwards.
    const std::string kept = FILTER.clip();
    const std::string filter = ViewFilter();
    // Ranges of an earlier open go first, so that a second open starts afresh.
    view_.ClearRanges();
    bool ordered = false;
    for (const KeyEquality& e : KeyEqualities(filter, m_.primary)) {
      std::string why;
      // The value may be a bound name or a literal. It is worked out once, at opening, and one
      // that does not compile gives no range.
      auto x = rt::Expression::compile(e.value, Names(), why);
      if (!x) continue;
      view_.AddRange(e.field, x->evaluate());
      if (!ordered) {
        const db::TableMeta& meta = m_.primary.decl->meta();
        const int field = meta.findField(e.field);
        // The first usable equality decides the order: the view follows the first key that its
        // field leads. Later equalities add ranges but leave the order alone.
        for (int k = 0; k < static_cast<int>(meta.keys().size()); ++k)
          if (meta.keys()[static_cast<std::size_t>(k)].comps[0].field == field) {
            view_.SetOrder(db::Key{m_.primary.decl, k});
            ordered = true;
            break;
          }
      }
    }
    FILTER = filter;
    CRUNTIMEREPORT::OPENVIEW();
    FILTER = kept;
  }

  void NEXTRECORD() override {
    // Reads on until a row may print. A row the caller handed over passes even when its job is
    // outside the manager limit; a row chosen in the select window does not, as handed stays false
    // for it.
    for (;;) {
      CRUNTIMEREPORT::NEXTRECORD();
      if (FETCHERRORCODE != 0 || !managers.limits() || !m_.jobField || isHandedRow()) break;
      rt::Value job;
      db::fieldValue(m_.jobField, job);
      if (managers.admits(rt::CLIP(job.toText()))) break;
    }
    // At the end of the rows, or on a read error, the buffers hold no new row to adjust.
    if (FETCHERRORCODE != 0) return;
    overlayForm();
    contractAsOfChangeOrder();
    if (m_.handed == Handed::Subcontract) {
      const bool dollars = SYS.CurrencyWords == 0;
      // The words are cut to the 100 characters their fields hold.
      OriginalBudgetInWords = rt::SUB(AmountInWords(JCC.OriginalBudget.value(), dollars), 1, 100);
      CurrentBudgetInWords = rt::SUB(AmountInWords(JCC.CurrentBudget.value(), dollars), 1, 100);
    }
  }

 private:
  bool isHandedRow() const {
    if (!handed) return false;
    switch (m_.handed) {
      case Handed::Subcontract:
        // A single line is known by its record id. A combined print also accepts the other lines
        // of the same vendor on the same job.
        return JCC.RecordID.clip() == PrintContract.clip() ||
               (handedVendor != 0 && rt::sameTextNoCase(JCC.JobID.clip(), handedJob) && JCC.VendorNo == handedVendor);
      case Handed::SubChangeOrder: return static_cast<std::uint32_t>(JCCOD.CODID) == PrintChangeOrder;
      case Handed::OwnerChangeOrder: return static_cast<std::uint32_t>(JCCOH.COID) == PrintChangeOrder;
      case Handed::None: break;
    }
    return false;
  }

  // A change-order form prints the change order as edited, before it is
  // saved: its rows are laid over the stored ones, the tables untouched.
  void overlayForm() {
    if (!form.fromForm) return;
    if (m_.handed == Handed::OwnerChangeOrder && JCCOH.COID == form.header.COID) {
      static_cast<JCCOH_Record&>(JCCOH) = form.header;
      JCH.CurrentContract = form.jobContract;
    } else if (m_.handed == Handed::SubChangeOrder && JCCOD.CODID == form.line.CODID) {
      static_cast<JCCOD_Record&>(JCCOD) = form.line;
      static_cast<JCCOH_Record&>(JCCOH) = form.header;
      if (!JCC.RecordID.clip().empty()) {
        // The stored contract may already include an applied amount, so only the difference is
        // added: with 500 edited and 200 applied, both totals rise by 300.
        const rt::Decimal net = form.line.BudgetRevisionAmt.value() - AppliedAmount(JCC.RecordID.clip());
        JCC.CurrentBudget = JCC.CurrentBudget.value() + net;
        JCC.ChangeOrders = JCC.ChangeOrders.value() + net;
      }
    }
  }

  // The owner change order's contract sum including it, as the job's
  // change orders stand (the form's print hands it worked out): a stored
  // sum dates from the form's last print.
  void contractAsOfChangeOrder() {
    if (m_.handed != Handed::OwnerChangeOrder || JCCOH.COID == 0) return;
    // The edited change order brought its own sum through overlayForm, which therefore runs first.
    if (form.fromForm && JCCOH.COID == form.header.COID) return;
    JCCOH.NewContractSum = NewContractSum(JCCOH.JobID.view(), JCCOH.COID, JCCOH.OriginationDate,
                                          JCH.OriginalContract.value(), JCCOH.Status.view(),
                                          JCCOH.ApprovedAmt.value());
  }

  const FormMember& m_;
  db::VIEWMANAGER view_;
};

// The subcontract a caller handed over: one line, or every "S" line of the
// line's vendor on its job ("Combined").
void TakeSubcontract(FormReport& r) {
  const std::string filter(REPORTFILTER.view());
  const bool combined = rt::SUB(filter, 1, 8) == "Combined";
  // "Combined" and its two blanks fill positions 1 to 10, so the record id starts at 11; without
  // that mark it starts at 1.
  const std::string id = combined ? rt::SUB(filter, 11, 24) : rt::SUB(filter, 1, 24);
  db::ManagerScope files{Relate_JCCOST};
  PrintContract = id;
  JCC.RecordID = id;
  db::GET(JCCOST, JCC_KEYRECORDID);
  rt::clearError();  // not found: the buffer as the caller left it
  if (!combined) {
    r.OriginalContract = JCC.CurrentBudget;
    r.MemoText = JCC.Memo.view();
  } else {
    // The vendor comes from the JCC buffer, so the read above must come first. The job is the
    // first 10 characters of the record id.
    const std::int32_t vendor = JCC.VendorNo;
    const std::string job = rt::CLIP(rt::SUB(filter, 11, 10));
    r.handedJob = job;
    r.handedVendor = vendor;
    // the memo text keeps 3000 characters
    const CombinedSubcontract c = GatherSubcontract(job, vendor);
    r.MemoText = rt::SUB(c.text, 1, 3000);
    r.OriginalContract = c.total;
  }
}

// Every "|" of the contract text is a line break, the text kept at 3000.
void BreakLines(rt::FString<3000>& text) {
  std::string s(text.view());
  // The search resumes two characters on, past the inserted line break. Each break adds one
  // character, so 2,995 characters with 10 breaks become 3,005 and the last 5 are cut.
  for (std::size_t at = s.find('|'); at != std::string::npos; at = s.find('|', at + 2)) s.replace(at, 1, "\r\n");
  text = rt::SUB(s, 1, 3000);
}

}  // namespace

void RunForm(const FormMember& m) {
  // A change-order form hands its template over with the edited change order.
  const ChangeOrderDocument doc = ChangeOrderPrintHandOver.get();
  // This comes before the check for an empty file name, since the hand-over supplies that name and
  // asks for a print.
  if (doc.fromForm && (m.handed == Handed::SubChangeOrder || m.handed == Handed::OwnerChangeOrder)) {
    kits::FRB_REPORTSEARCHPATH = doc.templateFolder;
    kits::FRB_REPORTFILENAME = doc.templateFile;
    kits::FRB_REPORTEDITACTION = 0;
  }
  // A print without a template prints nothing and asks nothing (the menu's
  // choice of template was cancelled).
  if (kits::FRB_REPORTEDITACTION == 0 && kits::FRB_REPORTFILENAME.clip().empty()) {
    GLOBALRESPONSE = 2;
    return;
  }
  FormReport r(m);
  r.form = doc;
  const FormDictionary& dict = DictionaryOf(m.reportType);
  r.SETDICTIONARY(dict.text);
  r.CurrentBudgetAmount = CurrentBudget.get();
  const bool print = kits::FRB_REPORTEDITACTION == 0;
  bool chosenInWindow = false;
  if (print && m.handed != Handed::None) {
    FormRecordChosen = 0;
    // Any value but 0 means the caller hands a record over. For a subcontract it is just that
    // signal, with the id in REPORTFILTER; for a change order it is the id itself.
    if (DECIMALVARIABLE.value() != rt::Decimal(0)) {
      if (m.handed == Handed::Subcontract) TakeSubcontract(r);
      else PrintChangeOrder = static_cast<std::uint32_t>(DECIMALVARIABLE.value().toInt());
      FormRecordChosen = 1;
      r.handed = true;
    } else if (m.select) {
      ChooseFormRecord(*m.select);
      chosenInWindow = true;
    }
    if (FormRecordChosen == 0) {
      kits::FRB_REPORTEDITACTION = 0;
      GLOBALRESPONSE = 2;
      return;
    }
    if (m.handed == Handed::Subcontract) BreakLines(r.MemoText);
  }

  kits::TemplateMember t;
  t.reportType = m.reportType;
  t.askPreview = m.askPreview;
  bool kept = false;
  db::ManagerScope files;
  // The callbacks refer to locals of this function, so they may run only until RUNTEMPLATE
  // returns.
  t.openFiles = [&] {
    for (const db::Key& k : m.tables) files.open(k.decl->relate());
    files.open(Relate_USERFILE);
    if (m.settingsRow) files.open(Relate_SYSTEMS);
    // The buffer is cleared before the user id is set, so a user without a row does not go on with
    // another user's fields. A miss is no error here.
    db::CLEAR(USERFILE);
    USR.UserID = USERID;
    db::GET(USERFILE, USR_KEYUSERID);
    rt::clearError();
    if (m.jobField) {
      // the select window has told the user already
      const std::uint32_t forced = chosenInWindow ? ForcedManagerOfUser() : ApplyForcedManager();
      if (forced != 0) files.open(Relate_JCMANAGER);
      r.managers = ManagerLimit({forced});
    }
    // The records are registered once, even if the files are opened again in the same run.
    if (!kept) {
      for (const db::Key& k : m.tables) r.KEEPRECORD(k.file());
      r.KEEPRECORD(USERFILE);
      kept = true;
    }
    return true;
  };
  t.closeFiles = [&] { files.close(); };
  t.bind = [&] { r.BindNames(); };
  t.countRecords = [&] { return static_cast<std::uint32_t>(db::RECORDS(m.counted.file())); };
  if (m.settingsRow)
    t.beforeProcess = [] {
      // With a cleared buffer and no key named, SET and NEXT read the first row of SYSTEMS;
      // NEXTRECORD takes the currency wording from it.
      db::CLEAR(SYSTEMS);
      db::SET(SYSTEMS);
      db::NEXT(SYSTEMS);
      rt::clearError();
    };
  GLOBALRESPONSE = static_cast<std::uint8_t>(kits::RUNTEMPLATE(r, t));
}

}  // namespace tlyjc::forms
