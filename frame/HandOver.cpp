/*
 * Defines the shared hand-over values and queues, and places a department inside an account
 * number. DepartmentLayoutFromSettings turns the segment lengths in SYS into a layout, which the
 * two splice functions take to decide what to keep of the account and what the department
 * replaces.
 */
#include "frame/HandOver.h"

#include "data/tables/SYSTEMS.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::Shared<rt::FString<10>> NextPhaseNumber;
rt::Shared<std::uint8_t> PhaseInsertAgain;
rt::Shared<std::uint8_t> DrawEntryKind;
rt::Shared<rt::FString<5>> DepartmentSegment;
rt::Shared<DepartmentLayout> DepartmentSplice;
rt::Shared<std::uint8_t> NewJobFlag;
rt::Shared<std::uint8_t> JobIdLengthPending;
rt::Shared<std::uint8_t> ChangeOrderListChanged;
rt::Shared<std::uint32_t> NewMainManagerID;
rt::Shared<std::uint32_t> NewMainSuperID;
rt::Shared<rt::FString<6>> SearchJobMode;
rt::Shared<rt::FString<15>> SearchJobResult;
rt::Shared<std::uint8_t> SearchJobShowActive;
rt::Shared<std::uint8_t> SearchJobShowInactive;
rt::Shared<std::uint8_t> SearchJobShowClosed;
rt::SharedQueue<SuperintendentRow> SuperintendentQueue;
rt::SharedQueue<ProjectManagerRow> ProjectManagerQueue;
rt::SharedQueue<OpenBillingRow> OpenBillingsQueue;
rt::SharedQueue<JobChangeOrderIDRow> JobChangeOrderIDQueue;

DepartmentLayout DepartmentLayoutFromSettings() {
  DepartmentLayout l;
  if (SYS.UseDepartments != 1) return l;
  const int s1 = SYS.AccountSegment1, s2 = SYS.AccountSegment2, s3 = SYS.AccountSegment3;
  if (SYS.DepartmentPosition == 2) {
    // The department is the second segment: a characters stand before it, b are replaced and r
    // follow. Segment lengths 4, 3 and 2 give a 4, b 3 and r 2.
    l.mode = 2;
    l.a = static_cast<std::uint8_t>(s1);
    l.b = static_cast<std::uint8_t>(s2);
    l.r = static_cast<std::uint8_t>(s3);
  } else if (SYS.DepartmentPosition == 3) {
    // The department is the last segment, so the same lengths give a 7, b 2 and nothing after it.
    l.mode = 3;
    l.a = static_cast<std::uint8_t>(s1 + s2);
    l.b = static_cast<std::uint8_t>(s3);
    l.r = 0;
  } else {
    return l;
  }
  // In both modes these are the lengths of the first two segments, which SpliceDepartmentAtSegment
  // works from.
  l.P = static_cast<std::uint8_t>(s1);
  l.W = static_cast<std::uint8_t>(s2);
  return l;
}

namespace {
bool noDepartment(const std::string& department) {
  const std::string d = rt::CLIP(department);
  return d.empty() || d == "None";
}
// `s` with blanks after it up to `chars` characters.
std::string padded(std::string s, long chars) {
  const long n = rt::LEN(s);
  if (n < chars) s.append(static_cast<std::size_t>(chars - n), ' ');
  return s;
}
std::string cut12(std::string s) {
  s = rt::SUB(s, 1, 12);  // never cut inside a character
  return s;
}
}  // namespace

std::string SpliceDepartment(const std::string& account, const std::string& department,
                             const DepartmentLayout& layout) {
  if (!layout.inUse() || noDepartment(department)) return account;
  // A short account is filled with blanks so that the department still starts in its own column.
  // With a 4, b 3 and r 2, "400010055" and department "200" give "400020055".
  const std::string head = padded(rt::SUB(account, 1, layout.a), layout.a);
  return cut12(head + rt::CLIP(department) + rt::SUB(account, layout.a + layout.b + 1, layout.r));
}

std::string SpliceDepartmentAtSegment(const std::string& account, const std::string& department,
                                      const DepartmentLayout& layout) {
  if (!layout.inUse() || rt::CLIP(department).empty()) return account;
  // Mode 2 keeps the first segment and, as the tail, up to 10 characters behind the second. Mode 3
  // keeps the first two segments and drops the rest: with lengths 4 and 3, "400010055" and "20"
  // give "400010020".
  const long keep = layout.mode == 2 ? layout.P : layout.P + layout.W;
  const std::string head = padded(rt::SUB(account, 1, keep), keep);
  std::string tail = layout.mode == 2 ? rt::SUB(account, layout.P + layout.W + 1, 10) : std::string();
  return cut12(head + rt::CLIP(department) + tail);
}

}  // namespace tlyjc
