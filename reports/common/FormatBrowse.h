#pragma once
// The browse of one family's saved formats (rows of one kind, `Report`, in
// the family's format table): insert and change through the family's form, delete under
// the owner's lock (the button or the Delete key on the list), Change and
// Delete greyed while no format is highlighted as a list's own buttons are
// (Print stays: on an empty list it tells how to make a format), duplicate,
// add to favourites, print (a right click on Print offers preview or the
// printer), and the one-favourite mode that
// `GLOBALREPORTLIMIT` asks for. Every family's browse has the library
// window's furniture: its position kept under its procedure name, F10 on
// Close, F7, the calculator key, and a list that grows with the window.
#include <cstdint>
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/TableScope.h"
#include "frame/WindowFrame.h"
#include "reports/common/FormatTable.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

struct FormatBrowseSettings {
  const char* window;           // resource label ("file::LABEL")
  const char* help;             // help topic
  const char* report;           // the family's kind (JCL:Report)
  const char* form;             // procedure that edits a format
  const char* favouriteName;    // MEML:ReportName of a favourite
  // F1 and Help show this topic (none: the window has no help of its own).
  const char* helpTopic = nullptr;
  // The family's launcher, started by Print with the format's id in
  // REPORTFILTER (a browse that prints otherwise overrides printFormat).
  const char* launcher = nullptr;
  // Or, in its place, a launcher that first looks at the format (in the
  // table's buffer, read in full): the job listing's labels.
  void (*launch)() = nullptr;
  // Duplicate copies the format's list rows too.
  bool copyListRows = true;
  // A favourite that could not be stored is told as the error and this
  // text ("Inserting MemLimit"), untitled; none: the browse's own message.
  const char* favouriteFailure = nullptr;
  // The table holding the formats.
  const FormatTable* table = &JobCostFormats();
  // The icon of the lock and empty-list notices.
  const char* noticeIcon = ui::Icon::Exclamation;
  // The spell checker's procedure number (F7).
  int spellProcedure = 0;
};

class FormatBrowse : public classlib::WINDOWMANAGER {
 public:
  explicit FormatBrowse(const FormatBrowseSettings& settings);

  int Init() override;
  int TakeEvent() override;
  int TakeAccepted() override;
  int Kill() override;

 protected:
  // Before the list opens (the table is open).
  virtual void prepare() {}
  // Prints the highlighted format (in the table's buffer): through the
  // settings' launcher, a JCLIMITS format first given an id when it has
  // none.
  virtual void printFormat();
  // A favourite could not be stored.
  virtual void favouriteNotAdded();

  classlib::BROWSECLASS brw_;

 private:
  bool highlighted() { return brw_.Selected() > 0; }
  void deleteFormat();
  void duplicate();
  void memorize();
  void print();

  FormatBrowseSettings settings_;
  const FormatTable& table_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<20> locator_;
  std::int32_t memLimit_ = 0;
  WindowFrame frame_;
  db::TableScope formats_;  // the format table, while the window is open
};

}  // namespace tlyjc
