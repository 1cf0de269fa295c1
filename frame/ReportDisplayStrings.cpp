#include "frame/ReportDisplayStrings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "rt/FString.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"

namespace tlyjc {
namespace {

std::mutex& stringsMutex() {
  static std::mutex m;
  return m;
}

ReportDisplayStrings& libraryStrings() {
  static ReportDisplayStrings s;
  return s;
}

std::string cutTo(std::string s, std::size_t capacity) {
  if (s.size() > capacity - 1) s.resize(capacity - 1);
  return s;
}

}  // namespace

void LoadReportDisplayStrings(std::string_view askText, std::string_view askTitle, std::string_view userText,
                              std::string_view iniFile) {
  std::string file(rt::clipView(iniFile.substr(0, 62)));
  if (file.empty()) file = "WIN.INI";
  const rt::IniFile ini(file);
  const std::string section = "DISPLAY STRINGS 2.0";
  ReportDisplayStrings s;
  struct Entry {
    std::string ReportDisplayStrings::*field;
    const char* key;
    std::string def;
    std::size_t size;
  };
  const Entry entries[] = {
      {&ReportDisplayStrings::ProgWinTitlePrvw, "ProgWinTitlePrvw", "Generating Report", 64},
      {&ReportDisplayStrings::ProgWinTitlePrnt, "ProgWinTitlePrnt", "Printing Report", 64},
      {&ReportDisplayStrings::ProgWinPctText, "ProgWinPctText", "% Completed", 64},
      {&ReportDisplayStrings::ProgWinRecText, "ProgWinRecText", "Records Read", 64},
      {&ReportDisplayStrings::ProgWinUsrText, "ProgWinUsrText", std::string(userText), 64},
      {&ReportDisplayStrings::PrinterDlgTitle, "PrinterDlgTitle", "Report Destination", 64},
      {&ReportDisplayStrings::AskPrvwDialogTitle, "AskPrvwDialogTitle", std::string(askTitle), 64},
      {&ReportDisplayStrings::AskPrvwDialogText, "AskPrvwDialogText", std::string(askText), 64},
      {&ReportDisplayStrings::CancelAreYouSureTitle, "CancelAreYouSureTitle", "Question", 64},
      {&ReportDisplayStrings::CancelAreYouSureText, "CancelAreYouSureText",
       "Are you sure you want to CANCEL this Report?", 64},
      {&ReportDisplayStrings::CancelPrvwPartialTitle, "CancelPrvwPartialTitle", "Question", 64},
      {&ReportDisplayStrings::CancelPrvwPartialText, "CancelPrvwPartialText",
       "Report Cancellation Requested!||Preview Report generated so far?", 128},
      {&ReportDisplayStrings::NoDfltPrtrTitle, "NoDfltPrtrTitle", "WARNING!", 64},
      {&ReportDisplayStrings::NoDfltPrtrText, "NoDfltPrtrText",
       "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a Default "
       "printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|printer as your Default.||Continue with report "
       "anyway?",
       255},
      {&ReportDisplayStrings::NothingToPrvwTitle, "NothingToPrvwTitle", "NOTE...", 64},
      {&ReportDisplayStrings::NothingToPrvwText, "NothingToPrvwText", "Nothing to Preview.", 64},
      {&ReportDisplayStrings::NothingToPrntTitle, "NothingToPrntTitle", "NOTE...", 64},
      {&ReportDisplayStrings::NothingToPrntText, "NothingToPrntText", "Nothing to Print.", 64},
      {&ReportDisplayStrings::AsciiOutTitle, "AsciiOutTitle", "Save to what Filename?", 64},
      {&ReportDisplayStrings::AsciiOutMasks, "AsciiOutMasks", "Text|*.TXT|All Files|*.*", 64},
      {&ReportDisplayStrings::DynLblErrTitle, "DynLblErrTitle", "Problem!", 64},
      {&ReportDisplayStrings::DynLblErrText1, "DynLblErrText1", "Sorry!||", 64},
      {&ReportDisplayStrings::DynLblErrText2, "DynLblErrText2", "||Does not support paper type:", 64},
      {&ReportDisplayStrings::ButtonYesNoCancel, "ButtonYesNoCancel", "&Yes|&No|&Cancel", 64},
      {&ReportDisplayStrings::ButtonYesNo, "ButtonYesNo", "&Yes|&No", 64},
      {&ReportDisplayStrings::ButtonYes, "ButtonYes", "&Yes", 64},
      {&ReportDisplayStrings::ButtonYesNoIgnore, "ButtonYesNoIgnore", "&Yes|&No|&Ignore", 64},
      {&ReportDisplayStrings::ButtonOk, "ButtonOk", "&Ok", 64},
  };
  for (const Entry& e : entries) s.*(e.field) = cutTo(ini.get(section, e.key, e.def), e.size);
  std::lock_guard lock(stringsMutex());
  libraryStrings() = std::move(s);
}

ReportDisplayStrings CurrentReportDisplayStrings() {
  std::lock_guard lock(stringsMutex());
  return libraryStrings();
}

// ---------------------------------------------------------------------------
// Preview page files

namespace {

// The private folder of this process; removed with whatever is left in it
// when the process ends.
struct PageFolderState {
  std::mutex mutex;
  std::string name;
  ~PageFolderState() {
    if (name.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(name, ec);
  }
};

PageFolderState& pageFolderState() {
  static PageFolderState s;
  return s;
}

std::string tempBase() {
  std::string base = rt::tempFolder();
  return base.empty() ? std::string("/tmp") : base;
}

}  // namespace

std::string PreviewPageFolder() {
  PageFolderState& st = pageFolderState();
  std::lock_guard lock(st.mutex);
  std::string& f = st.name;
  if (f.empty() || ::access(f.c_str(), W_OK) != 0) {
    std::string templ = tempBase() + "/tlyjc-pages-XXXXXX";
    if (::mkdtemp(templ.data())) f = templ;  // mode 0700: only this user
  }
  return f;
}

void RemovePreviewPageFolder() {
  PageFolderState& st = pageFolderState();
  std::lock_guard lock(st.mutex);
  std::string& f = st.name;
  if (f.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(f, ec);
  f.clear();
}

std::string ReportPreviewTempFileName(long page) {
  static std::atomic<unsigned long> sequence{0};
  thread_local std::string lastName;
  const std::string folder = PreviewPageFolder();

  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  const long hundredths =
      (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L +
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
                        10);
  char stem[64];
  std::snprintf(stem, sizeof stem, "%04ld%04ld", hundredths % 10000, page);
  // The time and page alone repeat within a hundredth of a second (two
  // reports, two threads); the sequence number keeps every name new.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name =
        folder + "/" + stem + "-" + std::to_string(sequence.fetch_add(1, std::memory_order_relaxed)) + ".wmf";
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      lastName = name.substr(0, 259);
      return lastName;
    }
    if (errno != EEXIST) break;
  }
  lastName.clear();
  return lastName;
}

}  // namespace tlyjc
