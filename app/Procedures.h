#pragma once
// Every procedure the job-costing library exports, and how a user reaches
// it: a menu entry, a menu entry that asks for a job first, a caller's
// window, or the program itself. One row per procedure (app/Procedures.cpp);
// a procedure the library exports without a row fails tests/app.
#include <string>
#include <vector>

namespace tallyra {

// The menus of the main window, in their order on the bar.
enum class Menu { None, Jobs, CostCodes, ChangeOrders, Reports, Tools };

enum class Reach {
  Entry,     // a menu entry
  JobFirst,  // a menu entry that asks for a job, then runs the procedure
  Caller,    // opened from its caller's window (`from`)
  JobStep,   // the job lookup the program asks with before a JobFirst entry
  Program,   // started and stopped by the program itself
  Suite,     // the suite's other programs call it (a pick that hands back its choice); no menu entry
};

struct Procedure {
  const char* name;              // as the library exports it ("TLYJC:INIT", "UpdateJCCOH")
  Reach reach;
  Menu menu = Menu::None;
  const char* caption = nullptr;  // the menu entry, in users' words ("&" marks its key)
  const char* group = nullptr;    // a submenu of the menu, or null
  const char* from = nullptr;     // Caller: the procedure whose window opens it
  const char* what = nullptr;     // tool tip
  const char* title = nullptr;    // the window it opens, when not the caption
  // Sets what the procedure reads, after the job step.
  void (*prime)(const Procedure&) = nullptr;
  // Asks what the procedure works on, after the job step (the job's
  // document, say) and sets it; false: the user cancelled, nothing runs.
  bool (*choose)() = nullptr;
  bool toolbar = false;
  bool arguments = false;         // takes arguments (a saved format among them): only its caller can start it
};

// Rows of the table, one call each.
constexpr Procedure Entry(Menu m, const char* caption, const char* name, const char* what, const char* group = nullptr,
                          const char* title = nullptr) {
  return {name, Reach::Entry, m, caption, group, nullptr, what, title};
}
constexpr Procedure JobFirst(Menu m, const char* caption, const char* name, const char* what,
                             const char* group = nullptr, const char* title = nullptr,
                             void (*prime)(const Procedure&) = nullptr) {
  return {name, Reach::JobFirst, m, caption, group, nullptr, what, title, prime};
}
constexpr Procedure JobFirstChoosing(Menu m, const char* caption, const char* name, const char* what,
                                     const char* group, bool (*choose)()) {
  Procedure p = JobFirst(m, caption, name, what, group);
  p.choose = choose;
  return p;
}
constexpr Procedure From(const char* caller, const char* name, const char* what) {
  return {name, Reach::Caller, Menu::None, nullptr, nullptr, caller, what};
}
constexpr Procedure Called(const char* caller, const char* name, const char* what) {
  Procedure p = From(caller, name, what);
  p.arguments = true;
  return p;
}
// A report that prints the saved format its caller hands it: alone it has
// nothing to print, so only its caller starts it.
constexpr Procedure Prints(const char* caller, const char* name, const char* what) {
  return Called(caller, name, what);
}
constexpr Procedure ByProgram(const char* name, const char* what) {
  Procedure p{name, Reach::Program};
  p.what = what;
  p.arguments = true;
  return p;
}
constexpr Procedure ForTheSuite(const char* name, const char* what) {
  Procedure p{name, Reach::Suite};
  p.what = what;
  return p;
}
// A report the suite's other programs start on one of its saved formats
// (its id in REPORTFILTER): no window of the library starts it.
constexpr Procedure SuitePrints(const char* name, const char* what) {
  Procedure p = ForTheSuite(name, what);
  p.arguments = true;
  return p;
}
constexpr Procedure TheJobStep(const char* name, const char* what) {
  Procedure p{name, Reach::JobStep};
  p.what = what;
  return p;
}
constexpr Procedure Toolbar(Procedure p) {
  p.toolbar = true;
  return p;
}

const std::vector<Procedure>& procedures();
// A report laid out in the designer: its entry asks print or design, and
// the template, before it runs.
bool isDesignedReport(const Procedure& p);
// The row of `name` (any case; "TLYJC_INIT" finds "TLYJC:INIT"); null when none.
const Procedure* findProcedure(const std::string& name);
// The library's symbol of an exported name: a colon becomes an underscore.
std::string symbolOf(const char* name);
// The menu's caption on the bar ("&Jobs").
const char* menuCaption(Menu m);
// The caption without its "&" marks.
std::string plainCaption(const char* caption);
// A procedure in users' words: its menu entry, else the first clause of its
// description ("Code Dictionary Listing"); "" for a name without a row.
std::string usersWords(const std::string& name);
// The same for the library's messages (TLYJC_SETNAMER): text that lives as
// long as the program, null for a name without a row.
const char* usersWordsForLibrary(const char* name);

}  // namespace tallyra
