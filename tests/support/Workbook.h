#pragma once
// A workbook read back as a spreadsheet program reads it (python3-openpyxl,
// tests/support/xlsx_dump.py): "C10.value" → "'text'" or "20000", "C10.type",
// formats, fonts, borders, "merged", "sheets". With `cached`, a formula
// cell's value is the result stored with it (what a reader that does not
// recalculate shows: None when none was stored).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// LibreOffice's program, or empty where it is not installed.
inline std::string sofficeProgram() {
  for (const char* p : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

// A CSV text as its rows of cells (quotes as LibreOffice writes them).
inline std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      cell += c;
      any = true;
    }
  }
  if (!cell.empty() || !rows.back().empty()) rows.back().push_back(cell);
  if (rows.back().empty()) rows.pop_back();
  (void)any;
  return rows;
}

// Each workbook as LibreOffice shows it, converted headless to CSV with one
// start of the program for all of them (comma-separated, UTF-8, the cells
// "as shown", in their number formats): workbook → rows. Call only where sofficeProgram() is
// not empty.
inline std::map<std::string, std::vector<std::vector<std::string>>> sofficeCsv(const std::vector<std::string>& books,
                                                                               const std::string& folder) {
  std::filesystem::create_directories(folder + "/profile");
  std::string cmd = "HOME='" + folder + "' '" + sofficeProgram() + "' -env:UserInstallation=file://" + folder +
                    "/profile --headless --norestore --convert-to "
                    "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' --outdir '" + folder + "/csv'";
  for (const std::string& b : books) cmd += " '" + b + "'";
  const std::string said = commandOutput(cmd + " 2>&1");
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  for (const std::string& b : books) {
    const std::string csv = folder + "/csv/" + std::filesystem::path(b).stem().string() + ".csv";
    if (!std::filesystem::exists(csv)) {
      ADD_FAILURE() << b << " was not converted:\n" << said;
      continue;
    }
    out[b] = csvRows(slurp(csv));
  }
  return out;
}

// The cell at "C10" of CSV rows ("" past the end).
inline std::string csvCell(const std::vector<std::vector<std::string>>& rows, const std::string& cell) {
  std::size_t col = 0, i = 0;
  while (i < cell.size() && std::isalpha(static_cast<unsigned char>(cell[i])))
    col = col * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(cell[i++])) - 'A' + 1);
  const std::size_t row = static_cast<std::size_t>(std::stoul(cell.substr(i)));
  if (row == 0 || row > rows.size() || col == 0 || col > rows[row - 1].size()) return {};
  return rows[row - 1][col - 1];
}

// The first cell shown in scientific notation ("1.33E+08"), or "".
inline std::string scientificCell(const std::vector<std::vector<std::string>>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& v = rows[r][c];
      const std::size_t e = v.find_first_of("Ee");
      if (e == std::string::npos || e == 0 || e + 1 >= v.size()) continue;
      bool figure = true;
      for (std::size_t k = 0; k < v.size() && figure; ++k)
        figure = k == e || std::isdigit(static_cast<unsigned char>(v[k])) || v[k] == '.' || v[k] == '-' || v[k] == '+';
      if (figure && std::isdigit(static_cast<unsigned char>(v[e - 1]))) return "row " + std::to_string(r + 1) + ": " + v;
    }
  return {};
}

}  // namespace tlytest
