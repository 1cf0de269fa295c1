#pragma once
// The exported procedures of the job-costing library, as the menus offer them.
#include <string>
#include <vector>

namespace tallyra {

struct Subsystem {
  int number;
  const char* name;
};

struct Procedure {
  const char* name;    // as the library exports it ("TLYJC:INIT")
  const char* symbol;  // the symbol in the shared library ("TLYJC_INIT")
  int subsystem;
  const char* kind;    // window, lookup, report, process, calculation, entry…
  bool menu;           // takes no arguments: the menus can start it
  const char* what;
};

const std::vector<Subsystem>& subsystems();
const std::vector<Procedure>& procedures();

}  // namespace tallyra
