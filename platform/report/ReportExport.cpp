#include "report/ReportExport.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>

#include "rt/OutsideFiles.h"
#include "ui/Dialogs.h"

namespace report {

namespace {

std::mutex mu;
std::function<const ExportSource*()> sourceFn;
std::function<std::string(const std::string&)> chooserFn;
std::function<int(const ExportSource&, const std::string&)> workbookFn;

bool workbookName(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx";
}

}  // namespace

int writeExportFile(const ExportSource& lines, const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = path + ": " + std::strerror(errno);
    return -1;
  }
  const std::size_t n = lines.lineCount();
  for (std::size_t i = 0; i < n; ++i) {
    std::string l = lines.line(i);
    while (!l.empty() && (l.back() == ' ' || l.back() == '\0')) l.pop_back();
    l.push_back('\n');
    std::fwrite(l.data(), 1, l.size(), f);
  }
  const bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0 || !ok) {
    if (error) *error = path + ": " + std::strerror(errno);
    return -1;
  }
  return 0;
}

void setExportSource(std::function<const ExportSource*()> source) {
  std::lock_guard<std::mutex> lock(mu);
  sourceFn = std::move(source);
}

void setWorkbookWriter(std::function<int(const ExportSource&, const std::string&)> writer) {
  std::lock_guard<std::mutex> lock(mu);
  workbookFn = std::move(writer);
}

void setExportDestinationChooser(std::function<std::string(const std::string&)> chooser) {
  std::lock_guard<std::mutex> lock(mu);
  chooserFn = std::move(chooser);
}

std::string exportFileName(const std::string& reportName) {
  const std::string name = rt::fileNameOf(reportName);
  return (name.empty() ? std::string("Report Export") : name) + ".txt";
}

int REPORTEXPORT(const std::string& reportName) {
  std::function<const ExportSource*()> src;
  std::function<std::string(const std::string&)> choose;
  std::function<int(const ExportSource&, const std::string&)> workbook;
  {
    std::lock_guard<std::mutex> lock(mu);
    src = sourceFn;
    choose = chooserFn;
    workbook = workbookFn;
  }
  const ExportSource* lines = src ? src() : nullptr;
  if (!lines) return -1;
  const char* home = std::getenv("HOME");
  const std::string suggested = std::string(home && *home ? home : ".") + "/" + exportFileName(reportName);
  std::string path = suggested;
  if (choose) {
    path = choose(suggested);
  } else if (!ui::FILEDIALOG("Export This Report", path,
                             workbook ? "Text|*.txt|Workbook|*.xlsx|All Files|*.*" : "Text|*.txt|All Files|*.*", true)) {
    return 1;
  }
  if (path.empty()) return 1;
  if (workbook && workbookName(path)) return workbook(*lines, path);
  return writeExportFile(*lines, path);
}

}  // namespace report
