#pragma once
// LOCATORCLASS: finds rows of a browse by what the user types. The base keeps
// the text, shows it in its entry and highlights the first row whose field is
// at or after it in the order's sequence; the kinds differ in how text
// arrives (STEPLOCATORCLASS, ENTRYLOCATORCLASS, INCREMENTALLOCATORCLASS,
// FILTERLOCATORCLASS).
//
//   brw.AddSortOrder(JCC_KEYJOBCODETYPE);
//   brw.AddRange("JCC:JobID", [&] { return rt::Value(jobId.clip()); });
//   brw.AddLocator(locator);                 // an INCREMENTALLOCATORCLASS member
//   locator.Init("?LOOKUPFIELD");            // searches JCC:EntryMask
//
// The field searched is, unless named, the order's first key field that no
// range fixes. Case is ignored when the key ignores it or Init asks to.
#include <string>
#include <vector>

#include "rt/Expression.h"
#include "rt/Value.h"

namespace classlib {

class BROWSECLASS;

class LOCATORCLASS {
 public:
  virtual ~LOCATORCLASS() = default;

  void Init(const char* entryLabel = nullptr, std::string field = {}, bool noCase = false);
  // A key pressed on the list; true when the locator took it.
  virtual bool TakeKey(int keycode) { return false; }
  // The locator's entry was accepted.
  virtual bool TakeAccepted();
  // The user changed the entry's text without leaving it (an entry that
  // reports each keystroke); true when the locator searched.
  virtual bool TakeEditing() { return false; }
  virtual void SetAlerts() {}
  // Forgets the text (the browse changed to another order).
  virtual void Reset();
  // False for a record the list must leave out (filter locators).
  virtual bool TakeRecord() { return true; }

  const std::string& Text() const { return text_; }
  int EntryControl() const;
  bool NoCase() const { return noCase_ || keyNoCase_; }
  // Keys the window keeps for itself (Space when it tags rows).
  std::vector<int> IgnoreKeys;

  // --- called by the browse
  void Attach(BROWSECLASS& brw) { brw_ = &brw; }
  void Bind();            // resolves the field against the current order
  rt::Value Value() const;  // the searched field of the record in the buffer
  const std::string& FieldName() const { return field_; }  // "" for the order's first free key field

 protected:
  // Highlights the first row at or after `text`; the last row when none is.
  // `show`: the entry is given the text (not while the user types in it).
  void Locate(const std::string& text, bool show = true);
  int Compare(const rt::Value& v, const std::string& text) const;
  bool StartsWith(const rt::Value& v, const std::string& text) const;
  void ShowText();
  bool Ignored(int keycode) const;
  // Alerts the keys that type characters (and Backspace) on the list.
  void AlertTypingKeys(bool backspace);

  BROWSECLASS* brw_ = nullptr;
  std::string text_;

 private:
  std::string entryLabel_;
  std::string field_;
  bool noCase_ = false;
  bool keyNoCase_ = false;
  bool desc_ = false;
  rt::Getter get_;
};

}  // namespace classlib
