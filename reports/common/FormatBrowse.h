#pragma once
// The browse of one family's saved formats (JCLIMITS rows of one
// `JCL:Report`): insert and change through the family's form, delete under
// the owner's lock, duplicate, add to favourites, print (a right click on
// Print offers preview or the printer), and the one-favourite mode that
// `GLOBALREPORTLIMIT` asks for.
#include <cstdint>
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "rt/Strings.h"

namespace tlyjc {

struct FormatBrowseSettings {
  const char* window;           // resource label ("file::LABEL")
  const char* help;             // help topic
  const char* report;           // JCL:Report of the family
  const char* form;             // procedure that edits a format
  const char* favouriteName;    // MEML:ReportName of a favourite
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
  // Prints the highlighted format (in the JCLIMITS buffer).
  virtual void printFormat() = 0;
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
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<20> locator_;
  std::int32_t memLimit_ = 0;
};

}  // namespace tlyjc
