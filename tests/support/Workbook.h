#pragma once
// A workbook read back as a spreadsheet program reads it (python3-openpyxl,
// tests/support/xlsx_dump.py): "C10.value" → "'text'" or "20000", "C10.type",
// formats, fonts, borders, "merged", "sheets". With `cached`, a formula
// cell's value is the result stored with it (what a reader that does not
// recalculate shows: None when none was stored).
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/Files.h"

namespace tlytest {

inline std::map<std::string, std::string> workbookCells(const std::string& file, bool cached = false) {
  const std::string py = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string cmd = py + " '" TLY_SOURCE_DIR "/tests/support/xlsx_dump.py' '" + file + "'" +
                          (cached ? " --cached" : "") + " 2>&1";
  std::map<std::string, std::string> out;
  const std::string all = commandOutput(cmd);
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    const auto eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    at = end + 1;
  }
  if (!out.count("sheets")) ADD_FAILURE() << "the workbook could not be read back:\n" << all;
  return out;
}

}  // namespace tlytest
