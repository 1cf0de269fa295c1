#pragma once
// The report designer kit's report object. A template procedure derives its
// report class from CRUNTIMEREPORT, hands it the field dictionary, binds the
// dictionary's names to its variables and overrides what its data needs;
// every virtual operation has the kit's own default. The kit loads and saves
// the template (report/Template.h), prints it over the procedure's rows
// (PROCESSDATA, report/TemplateRun.h) and runs the designer (EDITPAGE).
//
//   struct JobList : kits::CRUNTIMEREPORT { … overrides … };
//   JobList r;
//   r.SETDICTIONARY(kDictionary);
//   r.BINDFIELD("JCH:JobID"); r.BIND("CompanyName", COMPANYNAME);
//   r.VIEW = &view;                       // the kit's OPENVIEW reads it
//   kits::TemplateMember m{"PrintJobListQX"};
//   GLOBALRESPONSE = kits::RUNTEMPLATE(r, m);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ReadFailure.h"
#include "kits/ReportDesignerKit.h"
#include "report/FieldDictionary.h"
#include "report/PageRenderer.h"
#include "report/Template.h"
#include "rt/FString.h"
#include "rt/MapBinder.h"

namespace db {
class File;
class VIEWMANAGER;
}
namespace report {
class Report;
class PageFileQueue;
}

namespace kits {

class CRUNTIMEREPORT {
 public:
  CRUNTIMEREPORT();  // CONSTRUCT
  virtual ~CRUNTIMEREPORT();  // DESTRUCT
  CRUNTIMEREPORT(const CRUNTIMEREPORT&) = delete;
  CRUNTIMEREPORT& operator=(const CRUNTIMEREPORT&) = delete;

  // ---- members (the kit's sizes)
  rt::FString<128> SEARCHPATH;
  rt::FString<32> REPORTTYPE;
  rt::FString<64> REPORTNAME;
  rt::FString<144> FILENAME;
  std::int32_t PRINTPREVIEWFLAG = 1;  // 1: preview the pages; 0: print them
  std::int32_t DIRECTPRINT = 0;       // the second switch: print runs clear it; 1 prints without asking
  std::uint32_t MAXPROCESSEDRECORDS = 0;  // the record count the procedure hands over
  std::uint32_t RECORDCOUNTER = 0;        // rows read so far in this run
  std::string LEVELSTRING;                // the field dictionary
  std::size_t LEVELLENGTH = 0;
  rt::FString<1024> FILTER;
  rt::FString<1024> ORDER;
  std::int32_t FETCHERRORCODE = 0;
  std::uint16_t COPIES = 1;
  report::PageFileQueue* PRINTPREVIEWQUEUE = nullptr;
  report::Report* REPORT = nullptr;
  std::int32_t RESPONSE = 0;  // 1 done, 2 cancelled or nothing done
  std::int32_t HIDEPROGRESSSECONDS = 0;
  report::Template TEMPLATE;
  report::PrintOptions PRINTER;  // printer settings (LOADDEVMODE, SAVEDEVMODE, PRINTDIALOG)
  db::VIEWMANAGER* VIEW = nullptr;  // the view the kit's OPENVIEW opens
  // A procedure none of whose own code reads the view's rows but
  // `ALSOREAD` (bound names) sets this: a print run's view then reads only
  // the fields the template, its filter and order name, and those.
  bool READNAMEDONLY = false;
  std::vector<std::string> ALSOREAD;
  bool LOADED = false;              // the last LOADREPORT read a template
  // The designer's preview reads the view: the design run opens the tables
  // for it (a design run itself opens none).
  std::function<bool()> PREVIEWOPEN;
  std::function<void()> PREVIEWCLOSE;

  // ---- dictionary and binding
  // Takes the dictionary text (its length is the text's); false with the
  // fault when it is no dictionary.
  bool SETDICTIONARY(std::string_view text, std::string* error = nullptr);
  const std::vector<report::DictionaryEntry>& Dictionary() const { return dictionary_; }
  // Binds a name of the dictionary to a variable (kept in the snapshots).
  template <typename T>
  void BIND(std::string_view name, T& var) {
    binder_.add(name, var);
    remember(name);
  }
  // Binds a table field ("JCH:JobID") to the thread's record buffer.
  bool BINDFIELD(std::string_view name);
  // The names a template may use: what was bound, nothing else.
  const rt::Binder& Names() const { return binder_; }
  // Every field of the dictionary that is not bound (empty when the two agree).
  std::vector<std::string> UnboundFields() const;
  // Keeps a whole record buffer in the snapshots (SAVERECORDS and the two
  // restores), beside the bound names: a footer printed with the previous
  // row's values sees the previous row of every field.
  void KEEPRECORD(db::File& file);

  // ---- the virtual operations, in slot order
  virtual void SETIMAGE(int control, const report::TControl& object);
  virtual void PREVIEWPAGES();
  virtual void DICTIONARYHOOK() {}
  virtual void LOADREPORT();
  virtual void SAVEREPORT();
  virtual std::uint8_t LOADAS();
  virtual void SAVEAS();
  virtual std::string NEWFILENAME();
  virtual bool IMAGEFILEDIALOG(std::string& path);
  virtual void LOADDEVMODE(std::string_view file, std::string_view section);
  virtual void SAVEDEVMODE(std::string_view file, std::string_view section);
  virtual bool NAMESEARCH(std::string_view name);
  virtual void OPENVIEW();
  virtual void NEXTRECORD();
  virtual void CLOSEVIEW();
  virtual void SAVERECORDS();
  virtual void RESTORERECORDS();
  virtual void RESTOREPREVIOUS();
  virtual void SETUPPDF() {}
  virtual void RESETPDF() {}
  virtual void DRAWBARCODE(int /*control*/) {}
  virtual void PROCESSOBJECT(int /*control*/) {}
  virtual void PROCESSBAND(int /*band*/) {}
  virtual void PROCESSTRAILINGTEXT() {}
  virtual std::string TRANSLATE(std::string_view text) { return std::string(text); }
  // A read of the print run failed (the run then shows, prints and saves
  // nothing): tells it, by default as a file failure ("... Reading JCCost").
  virtual void READFAILED(const db::ReadFailure& f);

  // ---- kit operations
  // Asks for printer and copies through the renderer's print dialog;
  // non-zero to go on.
  std::int32_t PRINTDIALOG();
  // Prints the template over the view's rows: pages, SETUPPDF,
  // PREVIEWPAGES (or printing), RESETPDF. RESPONSE holds the result.
  void PROCESSDATA();
  // Runs the designer on TEMPLATE until the user closes it.
  void EDITPAGE();

  // The filter OPENVIEW gives the view: FILTER, or with a leading "=" what
  // its expression answers; "0 = 1" (nothing) after telling the user why it
  // could not be evaluated.
  std::string ViewFilter();
  // The template file as the host names it.
  std::string HostFileName() const;

 private:
  void remember(std::string_view name);
  struct Snapshot;
  std::unique_ptr<Snapshot> snap_;
  // The names a print run's template compiled (while it runs).
  std::optional<std::vector<std::string>> templateNames_;
  rt::MapBinder binder_;
  std::vector<std::string> bound_;
  std::vector<report::DictionaryEntry> dictionary_;
};

// The template file name of a run: the search path, "\" unless it ends with
// one, and the file name; the file name alone when either is blank.
std::string TemplateFileName(std::string_view searchPath, std::string_view fileName);

// What differs between the procedures of a template family.
struct TemplateMember {
  std::string reportType;          // "PrintJobListQX"
  bool askPreview = false;         // asks "Do You want to preview…" first
  std::function<bool()> openFiles;  // print run: open the tables (false ends the run)
  std::function<void()> closeFiles;
  std::function<void()> bind;      // both runs: bind the dictionary's names
  std::function<std::uint32_t()> countRecords;  // print run: the record count
  std::function<void()> beforeProcess;          // print run: e.g. read the settings row
};

// What a menu entry hands a template procedure when the user starts it:
// whether to print or design, then the template file (to design, a new
// name too, given ".tpl" when typed without it), put into
// FRB_REPORTSEARCHPATH, FRB_REPORTFILENAME and FRB_REPORTEDITACTION. The
// dialog starts in the user's template folder and lists the templates of
// `reportType` (the procedure's name; case aside) before every template.
// When the user cancels, the file name is left blank and the action 0, so
// that the procedure prints nothing.
bool AskTemplateAndAction(std::string_view reportType = {});

// The template dialog's filter: the templates of `reportType` in `folder`
// (by the type each file holds), then every template, then every file.
std::string TemplateFilter(const std::string& folder, std::string_view reportType);

// A template's file name as the designer saves it: ".tpl" added to a name
// that does not end so.
std::string WithTemplateExtension(std::string file);

// The standard layout the program ships for a report type
// (resources/templates/<type>.tpl); "" when it ships none. A design run of
// a template file not there yet starts from it.
std::string ShippedTemplate(std::string_view reportType);

// "Templates" in the data folder, holding a copy of each shipped layout
// under its report's name ("Job Summary.tpl", never over a user's file);
// "" when there is no data folder.
std::string UserTemplateFolder();

// A template path as the settings hold it ("C:\\Forms\\Sub.tpl",
// "/srv/forms/sub.tpl"), split at its last "\\" or "/": the folder before it
// and the file after it. A bare name is a file in the templates folder
// (`UserTemplateFolder`).
struct TemplatePathParts {
  std::string folder, file;
};
TemplatePathParts SplitTemplatePath(std::string_view path);

// The print run or the design run as FRB_REPORTEDITACTION asks (0 print),
// with the kit's checks and messages; answers the response (1 done, 2 not).
// A print run without a template file name prints nothing and says nothing.
std::int32_t RUNTEMPLATE(CRUNTIMEREPORT& report, const TemplateMember& member);

}  // namespace kits
