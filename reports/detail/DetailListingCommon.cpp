/*
 * Turns figures, units and notes into the text the detail listings print or export, orders the
 * queued lines, and reads the few settings those listings need from the database. The text helpers
 * build on one another: a figure is formatted, shifted left and clipped, and the text of a zero is
 * kept for each thread. Both sorts compare keys in turn and rely on the stable sort to leave ties
 * in filing order, so the order in which lines were queued shows in the result. The lookups begin
 * from defaults that stand when no row is found, and a read that reports failure goes to
 * ReadFailed instead of passing as an empty result.
 */
#include "reports/detail/DetailListing.h"

#include <algorithm>
#include <utility>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/NOTES.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReadFailure.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::detail {

ReportRunSettings DetailRunSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/detail/tlyjcdet";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.textExportFile = "~TLYJC.TXT";
  s.previewOptions = 76;
  s.landscapeFactor = 1.2;
  s.recordsProcessed = true;
  s.clearLimitLinesAtEnd = true;
  s.emptyWhenPrinting = EmptyWhenPrinting::Plain;
  return s;
}

std::string PerUnitText(const rt::Decimal& perUnit, const std::string& unit) {
  std::string u = rt::CLIP(unit);
  // Compares exact case, so a unit in capitals such as "HOURS" keeps its S.
  const auto ends = [&](std::string_view e) { return u.size() >= e.size() && u.compare(u.size() - e.size(), e.size(), e) == 0; };
  // a unit of two letters is an abbreviation ("ls" lump sum, "ea"), kept
  // as it is
  const bool abbreviation = u.size() <= 2;
  // A plural in "es" loses both letters only where the stem ends in a sibilant: "Inches" leaves
  // "Inch", which ends in "ch" and is taken. "Miles" leaves "Mil", which matches none of the
  // endings, so only the "s" goes and "Mile" remains.
  if (!abbreviation && ends("es")) {
    const std::string stem = u.substr(0, u.size() - 2);
    const auto stemEnds = [&](std::string_view e) {
      return stem.size() >= e.size() && rt::LOWER(stem.substr(stem.size() - e.size())) == e;
    };
    if (stemEnds("s") || stemEnds("x") || stemEnds("z") || stemEnds("ch") || stemEnds("sh")) u = stem;
    else u.pop_back();
  } else if (!abbreviation && ends("s")) {
    u.pop_back();
  }
  return rt::CLIP(tlymisc::EDITCURRENCY(perUnit.toDouble(), "Amount", "")) + " per " + u;
}

std::string Left(const std::string& formatted) {
  const std::size_t at = formatted.find_first_not_of(' ');
  // Text that is all blanks has no first character to start from, and substr at npos would throw,
  // so it becomes empty here.
  return at == std::string::npos ? std::string() : rt::CLIP(formatted.substr(at));
}

std::string LeftFigure(const rt::Decimal& v, const char* picture) {
  if (!v.isZero()) return Left(rt::FORMAT(v, picture));
  // A listing uses a picture or two: a short list, searched in order.
  thread_local std::vector<std::pair<std::string, std::string>> zeros;
  // The match is on the picture's characters, not its pointer, so equal pictures held in different
  // places share one entry. The text is returned as a copy, so later growth of the list cannot
  // disturb it.
  for (const auto& [pic, text] : zeros)
    if (pic == picture) return text;
  zeros.emplace_back(picture, Left(rt::FORMAT(rt::Decimal(), picture)));
  return zeros.back().second;
}

void AppendLeftFigure(std::string& out, const rt::Decimal& v, const rt::Picture& picture) {
  if (v.isZero()) {
    out += LeftFigure(v, picture.text().c_str());  // the zero text kept for the picture
    return;
  }
  AppendFigure(out, v, picture);
}

namespace {
// Texts alike byte for byte (a job's lines share their job and mostly
// their code) compare alike without folding either.
int cmpText(std::string_view a, std::string_view b) { return a == b ? 0 : rt::compareTextNoCase(a, b); }
}  // namespace

void SortForDetail(std::vector<SortLine>& lines, char sorting) {
  // A blank is let through to the sort below, where it falls to the default case and orders by
  // record id.
  if (sorting != ' ' && (sorting < '1' || sorting > '4')) {
    // Grouped by job and code, each group in the order of filing.
    StableSortLines(lines, [](const SortLine& a, const SortLine& b) {
      if (int c = cmpText(a.jobId.view(), b.jobId.view())) return c < 0;
      return cmpText(a.codeTypeGroup.view(), b.codeTypeGroup.view()) < 0;
    });
    return;
  }
  // The first key that differs decides. Sortings 1 and 2 stop at the date, so lines of one job,
  // code and day stay as filed, while 3, 4 and blank settle ties by record id.
  StableSortLines(lines, [sorting](const SortLine& a, const SortLine& b) {
    if (int c = cmpText(a.jobId.view(), b.jobId.view())) return c < 0;
    if (int c = cmpText(a.codeTypeGroup.view(), b.codeTypeGroup.view())) return c < 0;
    switch (sorting) {
      case '1': return a.transDate < b.transDate;
      case '2': return a.transDate > b.transDate;
      case '3':
        if (int c = cmpText(a.unit.view(), b.unit.view())) return c < 0;
        if (a.transDate != b.transDate) return a.transDate < b.transDate;
        return a.recordId < b.recordId;
      case '4':
        if (int c = cmpText(a.description.view(), b.description.view())) return c < 0;
        if (a.transDate != b.transDate) return a.transDate < b.transDate;
        return a.recordId < b.recordId;
      default: return a.recordId < b.recordId;
    }
  });
}

void SortForEmployee(std::vector<SortLine>& lines, char sorting) {
  const bool known = sorting == ' ' || (sorting >= '1' && sorting <= '4');
  StableSortLines(lines, [sorting, known](const SortLine& a, const SortLine& b) {
    if (int c = cmpText(a.jobId.view(), b.jobId.view())) return c < 0;
    if (a.employee != b.employee) return a.employee < b.employee;
    // Calling the lines equal here leaves them in filing order within each job and employee.
    if (!known) return false;
    // The shared tie-break of sortings 1 to 4: code first, then record id. It stays ascending even
    // under sorting 2, where only the dates run backwards.
    const auto rest = [&] {
      if (int c = cmpText(a.codeTypeGroup.view(), b.codeTypeGroup.view())) return c < 0;
      return a.recordId < b.recordId;
    };
    switch (sorting) {
      case '1':
        if (a.transDate != b.transDate) return a.transDate < b.transDate;
        return rest();
      case '2':
        if (a.transDate != b.transDate) return a.transDate > b.transDate;
        return rest();
      case '3':
        if (int c = cmpText(a.unit.view(), b.unit.view())) return c < 0;
        if (a.transDate != b.transDate) return a.transDate < b.transDate;
        return rest();
      case '4':
        if (int c = cmpText(a.description.view(), b.description.view())) return c < 0;
        if (a.transDate != b.transDate) return a.transDate < b.transDate;
        return rest();
      // Reached by a blank sorting alone, which goes straight to the record id without grouping by
      // code.
      default: return a.recordId < b.recordId;
    }
  });
}

std::array<std::string, 6> CostTypeCaptions() {
  std::array<std::string, 6> out{"Labor", "Material", "Subcontract", "Equipment", "General", "Burden"};
  bool first = true;
  // The column order must match the order of the captions in the array, because the row is copied
  // by position. No key value is given, so the read is not narrowed to one row.
  if (!db::eachKeyRow(SYS_KEYRECORDID, {"UDCOSTTYPEL", "UDCOSTTYPEM", "UDCOSTTYPES", "UDCOSTTYPEE", "UDCOSTTYPEG", "UDCOSTTYPE"},
                      {}, [&](const db::ColumnRow& r) {
                        // Later rows are passed over here. The first one replaces all six
                        // captions, so a blank column gives an empty caption, not the default
                        // name.
                        if (!first) return;
                        first = false;
                        for (std::size_t i = 0; i < 6; ++i) out[i] = rt::CLIP(std::string(r.text(static_cast<int>(i))));
                      }))
    ReadFailed("Systems");
  return out;
}

LedgerNote NoteOfLedgerLine(std::uint32_t recordId) {
  LedgerNote n;
  if (!db::eachKeyRow(NOTE_KEYENTITYID, {"Date", "UserID", "Heading", "Note"},
                      {rt::Value(std::string("GLTrans")), rt::Value(std::to_string(recordId))},
                      [&](const db::ColumnRow& r) {
                        // Where a line has several notes, the first in key order is kept.
                        if (n.found) return;
                        n.found = true;
                        n.date = static_cast<rt::Date>(r.integer(0));
                        n.user = rt::CLIP(std::string(r.text(1)));
                        n.heading = rt::CLIP(std::string(r.text(2)));
                        n.text = rt::CLIP(std::string(r.text(3)));
                      }))
    ReadFailed("Notes");
  return n;
}

// Seven columns, the first and fifth left empty so that the others keep their places in the row.
std::string NoteExportLine(const LedgerNote& n) {
  // The note's line breaks are blanks: the note stays one cell of one line.
  return JoinColumns({"", "Note:", Left(rt::FORMAT(static_cast<long long>(n.date), "@d1b")), n.user, "", n.heading, n.text});
}

std::int32_t JobStatusColourOf(const std::string& job) {
  // These defaults give a job without a header row the colour of an open, active one. Only a
  // stored 1 counts as closed, whereas anything but 0 counts as active.
  bool closed = false, active = true;
  if (!db::eachKeyRow(JCH_KEYJOBID, {"Closed", "Active"}, {rt::Value(job)}, [&](const db::ColumnRow& row) {
        closed = row.integer(0) == 1;
        active = row.integer(1) != 0;
      }))
    ReadFailed("JCHeader");
  return JobStatusColour(closed, active);
}

char ListingLetter(const JCLIMITS_Record& f) {
  const char c = f.DetailSummary[0];
  // Only the three listed letters are shifted, so any other character, a blank included, passes
  // through unchanged.
  return c == 'd' || c == 'l' || c == 's' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tlyjc::detail
