/*
 * Holds the values a report run is started with, the one-designer claim and the choice of language
 * for message texts.
 */
#include "kits/ReportDesignerKit.h"

#include <functional>
#include <thread>

#include "rt/Strings.h"

namespace kits {

rt::FString<250> FRB_REPORTFILENAME;
rt::FString<250> FRB_REPORTSEARCHPATH;
std::int32_t FRB_REPORTEDITACTION = 0;
std::atomic<std::int32_t> FRB_DESKTOPTHREAD{0};
std::int32_t FRB_USESAVEDDEVMODE = 0;
rt::FString<20> FRB_LIBLANGUAGE;

bool FRB_TakeDesktop(std::int32_t thread) {
  std::int32_t none = 0;
  // The exchange succeeds only from 0, so of two threads asking together one wins; a thread number
  // of 0 is stored as 1, since 0 means free.
  return FRB_DESKTOPTHREAD.compare_exchange_strong(none, thread == 0 ? 1 : thread);
}

void FRB_ReleaseDesktop() { FRB_DESKTOPTHREAD.store(0); }

std::int32_t FRB_ThreadNumber() {
  const auto h = static_cast<std::int32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7fffffff);
  return h == 0 ? 1 : h;
}

std::string NLS(std::string_view english, std::string_view russian, std::string_view /*key*/,
                std::string_view /*section*/) {
  return rt::UPPER(FRB_LIBLANGUAGE.clip()) == "RUSSIAN" ? std::string(russian) : std::string(english);
}

}  // namespace kits
