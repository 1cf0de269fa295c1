// The printed forms' dictionaries, as the one data file gives them: their
// sizes and openings, the caption rule, the derived field lists, and the
// names whose declared type differs from the one the forms name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/tables/AllTables.h"
#include "db/FileDecl.h"
#include "report/FieldDictionary.h"
#include "reports/forms/FormDictionary.h"
#include "rt/Strings.h"

namespace {

using namespace tlyjc::forms;

// FormDataError returns a string, and empty means the data was read. On failure EXPECT_EQ prints
// the fault text itself. The tests below draw on the same dictionaries, so a failure here is the
// first one to look at.
TEST(FormDictionary, TheDataFileReadsWithoutFault) { EXPECT_EQ(FormDataError(), ""); }

// Pins each form's dictionary text by length and opening, then parses it back to show that text
// and entries agree. A change to the data that alters a form's text has to be matched by new
// figures in this table.
TEST(FormDictionary, SizesCountsAndOpeningsOfTheSixForms) {
  struct Case {
    const char* type;
    // Entries outnumber names because headings such as 'JCHeader' are entries without being
    // fields. PrintSubcontractQX has 322 entries for 314 names, and PrintCodeListQX 24 for 20.
    std::size_t chars, names, entries;
    const char* opening;
  };
  const Case cases[] = {
      {"PrintSubcontractQX", 12779, 314, 322,
       "@ProcessedFiles|1|0|PrintSubcontractQX||'JCCost'|2|-1|JCCost||Record ID|5|2|JCC:RecordID|@s24|"},
      {"PrintChangeOrdersQX", 7877, 194, 199, "@ProcessedFiles|1|0|PrintChangeOrdersQX||'JCCOH'|2|-1|JCCOH||"},
      {"PrintSubChangeOrderQX", 13681, 334, 343, "@ProcessedFiles|1|0|PrintSubChangeOrderQX||'JCCOD'|2|-1|JCCOD||"},
      {"PrintOwnerChangeOrderQX", 10789, 273, 281, "@ProcessedFiles|1|0|PrintOwnerChangeOrderQX||'JCCOH'|2|-1|JCCOH||"},
      {"PrintCodeListQX", 908, 20, 24, "@ProcessedFiles|1|0|PrintCodeListQX||'JCCode'|2|-1|JCCode||"},
      {"PrintJobListQX", 8110, 204, 210, "@ProcessedFiles|1|0|PrintJobListQX||'JCHeader'|2|-1|JCHeader||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const FormDictionary& d = DictionaryOf(c.type);
    EXPECT_EQ(d.text.size(), c.chars);
    EXPECT_EQ(d.names.size(), c.names);
    EXPECT_EQ(d.entries.size(), c.entries);
    // rfind with position 0 can match only at the start, so this is a starts-with test; a miss
    // gives npos and prints the first 120 characters.
    EXPECT_EQ(d.text.rfind(c.opening, 0), 0u) << d.text.substr(0, 120);
    EXPECT_EQ(d.text.back(), '|');
    // the text reads back as the same entries, and names no field twice
    std::vector<report::DictionaryEntry> parsed;
    // ASSERT, because the counts below mean nothing if parsing failed. It leaves the whole test,
    // so the forms after this one go unchecked in that run.
    ASSERT_TRUE(report::parseFieldDictionary(d.text, parsed));
    EXPECT_EQ(parsed.size(), d.entries.size());
    std::set<std::string> unique;
    // Upper-cased so that two names differing only in case collapse into one, leaving the set
    // smaller than the expected count.
    for (const auto& f : report::dictionaryFields(parsed)) unique.insert(rt::UPPER(f.name));
    EXPECT_EQ(unique.size(), c.names);
  }
  // An unknown type yields a dictionary with empty text, not an error.
  EXPECT_TRUE(DictionaryOf("PrintNothingQX").text.empty());
}

TEST(FormDictionary, TheSubcontractFormsTailAndTheGroupsOfOthers) {
  const std::string& t = DictionaryOf("PrintSubcontractQX").text;
  EXPECT_NE(t.find("'JCHeader'|3|-2|JCHeader||"), std::string::npos);
  EXPECT_NE(t.find("'ARCust'|4|-3|ARCust||"), std::string::npos);
  EXPECT_NE(t.find("@Others|1|0| ||'Systems'|2|-1|Systems||Address 1|5|2|SYS:Address1|@s40|"), std::string::npos);
  // a computed value with no picture ends with two bars
  EXPECT_NE(t.find("Description of Subcontract|5|2|MemoText||"), std::string::npos);
  // The length is compared first because the sizes are unsigned: with a tail longer than the text,
  // the subtraction would wrap round to a huge offset.
  auto endsWith = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(endsWith(t, "|Current Budget in Words|5|2|CurrentBudgetInWords|@s100|"));
  // the forms without computed values end with the "@Others" header
  const std::string& c = DictionaryOf("PrintChangeOrdersQX").text;
  EXPECT_TRUE(endsWith(c, "|@Others|1|0| ||"));
  // The same field is captioned "CompanyName" in one form and "Company Name" in the other. The
  // searches are exact, so evening the two out fails here.
  EXPECT_NE(DictionaryOf("PrintJobListQX").text.find("CompanyName|5|2|CompanyName|@s50|"), std::string::npos);
  EXPECT_NE(DictionaryOf("PrintCodeListQX").text.find("Company Name|5|2|CompanyName|@s50|"), std::string::npos);
  // The picture is "@N_10|" here and "@n_10|" in the owner form; find respects case, so each
  // spelling must stay as it is.
  EXPECT_NE(DictionaryOf("PrintSubChangeOrderQX").text.find("Change Order to Print|5|2|PrintChangeOrder|@N_10|"),
            std::string::npos);
  EXPECT_NE(DictionaryOf("PrintOwnerChangeOrderQX").text.find("Change Order to Print|5|2|PrintChangeOrder|@n_10|"),
            std::string::npos);
}

// Field names listed under one file heading, in dictionary order, which the front, back and
// neighbour checks rely on. The file is given with its quotes, as in "'JCHeader'"; a heading that
// isn't there gives an empty list.
std::vector<std::string> fileNames(const FormDictionary& d, const std::string& file) {
  std::vector<std::string> out;
  for (const auto& f : report::dictionaryFields(d.entries))
    if (f.file == file) out.push_back(f.name);
  return out;
}

TEST(FormDictionary, ListsTheFormsShareAndTheirDifferences) {
  const auto jobs = fileNames(DictionaryOf("PrintSubcontractQX"), "'JCHeader'");
  ASSERT_EQ(jobs.size(), 161u);
  EXPECT_EQ(fileNames(DictionaryOf("PrintChangeOrdersQX"), "'JCHeader'"), jobs);
  EXPECT_EQ(fileNames(DictionaryOf("PrintSubChangeOrderQX"), "'JCHeader'"), jobs);
  // the subcontract change order's budget line has no payment description
  auto lines = fileNames(DictionaryOf("PrintSubcontractQX"), "'JCCost'");
  const auto sub = fileNames(DictionaryOf("PrintSubChangeOrderQX"), "'JCCost'");
  // Removing one name from these 62 must leave exactly the other form's list, 61 names in the same
  // order. The erase needs the name to be present.
  ASSERT_EQ(lines.size(), 62u);
  lines.erase(std::find(lines.begin(), lines.end(), "JCC:PaymentDescription"));
  EXPECT_EQ(sub, lines);
  EXPECT_EQ(sub.back(), "JCC:Memo");
  // the owner change order's job: eight added, three left out, the lot last
  const auto owner = fileNames(DictionaryOf("PrintOwnerChangeOrderQX"), "'JCHeader'");
  // 161 shared names, less 3, plus 8, makes 166.
  ASSERT_EQ(owner.size(), 166u);
  EXPECT_EQ(owner.front(), "JCH:IncludeTaxInBilledToDate");
  EXPECT_EQ(owner.back(), "JCH:LotDescription");
  EXPECT_EQ(jobs.front(), "JCH:LotDescription");
  for (const char* gone : {"JCH:TargetFringes", "JCH:AIAExtraColumns", "JCH:ContractDate"})
    EXPECT_EQ(std::count(owner.begin(), owner.end(), gone), 0) << gone;
  // True only when b comes directly behind a. A missing a, or one in last place, gives false
  // before anything past the end is read.
  auto after = [&](const char* a, const char* b) {
    const auto i = std::find(owner.begin(), owner.end(), a);
    return i != owner.end() && i + 1 != owner.end() && *(i + 1) == b;
  };
  EXPECT_TRUE(after("JCH:OriginalContract", "JCH:OriginalContract2"));
  EXPECT_TRUE(after("JCH:Retained", "JCH:Retained2"));
  EXPECT_TRUE(after("JCH:CustomerID", "JCH:CustomerID2"));
  EXPECT_TRUE(after("JCH:Salesman", "JCH:Estimator"));
}

TEST(FormDictionary, CaptionRuleAndDeclaredDescriptions) {
  // The prefix up to the colon is dropped. A run of capitals stays together, taking in the first
  // letter of the next word, and the break comes after it: AEDate gives "AED ate". Digits are
  // split off, so UD1 gives "UD 1". These odd captions are the expected ones.
  const std::pair<const char*, const char*> rule[] = {
      {"JCC:RecordID", "Record ID"},     {"JCCOH:AEDate", "AED ate"},        {"JCD:WCompCraft", "WC omp Craft"},
      {"JCH:UD1", "UD 1"},               {"JCC:CostToDate", "Cost To Date"}, {"CompanyName", "Company Name"},
      {"JCH:Billed2", "Billed 2"},       {"JCH:DBAName", "DBAN ame"},        {"X:Plain", "Plain"},
  };
  for (const auto& [name, caption] : rule) EXPECT_EQ(CaptionOfName(name), caption) << name;
  // every caption the dictionaries show is the rule's, or the description
  // the catalogue declares for that name
  for (const CatalogueField& f : FieldCatalogue())
    if (!f.caption.empty()) {
      // A catalogue caption is declared only where it differs from the rule. Empty means the rule
      // applies, as for JCC:CostToDate, which reads "Cost To Date".
      EXPECT_NE(f.caption, CaptionOfName(f.name)) << f.name;
    }
  std::map<std::string, std::string> declared;
  for (const CatalogueField& f : FieldCatalogue()) declared[f.name] = f.caption;
  EXPECT_EQ(declared["JCC:ChangeOrders"], "Change Order Total");
  EXPECT_EQ(declared["JCH:Closed"], "Job is Closed");
  EXPECT_EQ(declared["JCH:UD1"], "User Defined Field 1");
  EXPECT_EQ(declared["JCH:DefaultAIARetainage"], "Default AIA Retainage");
  EXPECT_EQ(declared["JCC:CostToDate"], "");
}

// The type a table declaration gives a field, written as the forms write types.
std::string declaredType(const std::string& name) {
  // The part before the colon picks the table ("JCCOH" from "JCCOH:COID"), while findField is
  // given the full name.
  const auto colon = name.find(':');
  const db::FileDecl* d = db::findFileByPrefix(name.substr(0, colon));
  if (!d) return "no table";
  const db::TableMeta& m = d->meta();
  const int i = m.findField(name);
  if (i < 0) return "no field";
  const db::FieldMeta& f = m.fields()[static_cast<std::size_t>(i)];
  // Both string kinds are written alike, so a difference between them doesn't show, but one in
  // size does. The result is compared as text, so the spelling must match the catalogue's exactly,
  // with no space after the comma in DECIMAL.
  switch (f.kind) {
    case db::FieldKind::TEXT:
    case db::FieldKind::CSTRING: return "STRING(" + std::to_string(f.size) + ")";
    case db::FieldKind::DECIMAL: return "DECIMAL(" + std::to_string(f.precision) + "," + std::to_string(f.scale) + ")";
    case db::FieldKind::BYTE: return "BYTE";
    case db::FieldKind::SHORT: return "SHORT";
    case db::FieldKind::USHORT: return "USHORT";
    case db::FieldKind::LONG: return "LONG";
    case db::FieldKind::ULONG: return "ULONG";
    case db::FieldKind::DATE: return "DATE";
    case db::FieldKind::TIME: return "TIME";
    case db::FieldKind::REAL: return "REAL";
    default: return "other";
  }
}

TEST(FormDictionary, EveryTableFieldIsDeclaredAndSevenDifferInType) {
  std::vector<std::string> differ;
  for (const CatalogueField& f : FieldCatalogue()) {
    // Names without a colon, such as CompanyName, belong to no table and have no declaration to
    // compare.
    if (f.name.find(':') == std::string::npos) continue;
    const std::string t = declaredType(f.name);
    ASSERT_NE(t, "no table") << f.name;
    ASSERT_NE(t, "no field") << f.name;
    // Each difference reads name, catalogue type, table type.
    if (t != f.type) differ.push_back(f.name + " " + f.type + " " + t);
  }
  // Sorted so that the catalogue's order doesn't matter. The expected list must be in sorted order
  // too, and both an eighth difference and a vanished one fail the comparison.
  std::sort(differ.begin(), differ.end());
  const std::vector<std::string> seven{"APV:LiabExpire LONG DATE",   "APV:WCompExpire LONG DATE",
                                       "JCC:VendorNo ULONG LONG",    "JCCOD:CODID ULONG LONG",
                                       "JCCOD:COID ULONG LONG",      "JCCOD:VendorID ULONG LONG",
                                       "JCCOH:COID ULONG LONG"};
  EXPECT_EQ(differ, seven);
}

}  // namespace
