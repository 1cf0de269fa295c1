// The table declarations are plain macros; these checks catch the mistakes
// the compiler lets through: a key naming a field that is not there, two
// fields whose names differ only in case, a table without a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "data/JcHeaderFieldNumbers.h"
#include "data/tables/AllTables.h"

namespace {

// One key as its declaration spells it. The flags are the source text of the flag argument, not a
// value, so tests search them as a string; the components are a comma-separated list for
// splitComponents.
struct KeyInfo {
  const char* name;
  const char* flags;
  const char* components;
};

// Fields and keys stand in declaration order. The pointers refer to string literals, so nothing
// here has to be freed.
struct TableInfo {
  const char* name;
  const char* prefix;
  std::vector<const char*> fields;
  std::vector<KeyInfo> keys;
};

// The trailing comma turns a run of expansions into the body of a braced list; kind and any
// further arguments are dropped.
#define TLY_TEST_FIELD_NAME(kind, name, ...) #name,
// Name and flags are turned into text here, but components is passed through and must already be a
// string.
#define TLY_TEST_KEY(name, flags, components) KeyInfo{#name, #flags, components},
// Pastes the table's name onto the list macros, so JCHEADER draws on TLY_FIELDS_JCHEADER and
// TLY_KEYS_JCHEADER.
#define TLY_TEST_TABLE(table, prefix) \
  TableInfo{#table, #prefix, {TLY_FIELDS_##table(TLY_TEST_FIELD_NAME)}, {TLY_KEYS_##table(TLY_TEST_KEY)}},

// Built on the first call and then shared by the tests as a constant list.
const std::vector<TableInfo>& realTables() {
  static const std::vector<TableInfo> tables{TLY_ALL_TABLES(TLY_TEST_TABLE)};
  return tables;
}

// Kept apart from realTables() because the field and key checks walk only that list; text files
// take part in the name count and the prefix check.
const std::vector<TableInfo>& textFiles() {
  static const std::vector<TableInfo> files{TLY_TEXT_FILES(TLY_TEST_TABLE)};
  return files;
}

// The lambda takes unsigned char because std::toupper is undefined for negative values other than
// EOF.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Cuts a key's list at its commas and drops one leading minus per part, so "JobID,-CostCode" gives
// JobID and CostCode. Blanks are not trimmed, and an empty list gives one empty part, which then
// fails the field lookup.
std::vector<std::string> splitComponents(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The "<=" lets a trailing comma yield a last empty part, so "JobID," is reported instead of
  // passing as one field.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string part = list.substr(start, end - start);
    if (!part.empty() && part[0] == '-') part.erase(0, 1);
    out.push_back(part);
    start = end + 1;
  }
  return out;
}

TEST(TableDeclarations, EveryTableAndAliasAndWorkFileIsDeclared) {
  // A set, so a name declared twice is counted once and the total below comes out short.
  std::set<std::string> names;
  for (const auto& t : realTables()) names.insert(t.name);
  for (const auto& t : textFiles()) names.insert(t.name);
// Expands inside the test so that it can insert into the local set.
#define TLY_TEST_ALIAS_NAME(alias, table, prefix) names.insert(#alias);
  TLY_ALL_ALIASES(TLY_TEST_ALIAS_NAME)
  // The list the library hands its error object to at start-up.
  // The suite's 159 and two tables of our own: the attachment contents and
  // the field report entries' holds.
  EXPECT_EQ(names.size(), 161u);
  // The count alone would miss one name replaced by another, so a sample is looked up by name.
  for (const char* n : {"JCHEADER", "JCCOST", "JCCOSTALIAS", "SYSTEMS", "CONTROL", "USERFILE", "IMPORT", "IMPORT3",
                        "EXPORT", "GLTRANSALIAS", "USERLOG"})
    EXPECT_TRUE(names.count(n)) << n;
}

TEST(TableDeclarations, FieldNamesAreUniqueIgnoringCase) {
  for (const auto& t : realTables()) {
    std::set<std::string> seen;
    ASSERT_FALSE(t.fields.empty()) << t.name;
    // insert() reports false for a name already seen: JobID and JOBID both become JOBID and the
    // second one fails.
    for (const char* f : t.fields) EXPECT_TRUE(seen.insert(upper(f)).second) << t.name << ": " << f;
  }
}

TEST(TableDeclarations, EveryTableHasAKeyAndKeysNameItsFields) {
  for (const auto& t : realTables()) {
    EXPECT_FALSE(t.keys.empty()) << t.name;
    std::set<std::string> fields;
    for (const char* f : t.fields) fields.insert(upper(f));
    // Starts anew for each table, so two tables may use the same key name.
    std::set<std::string> keyNames;
    for (const auto& k : t.keys) {
      EXPECT_TRUE(keyNames.insert(upper(k.name)).second) << t.name << ": " << k.name;
      for (const auto& c : splitComponents(k.components))
        EXPECT_TRUE(fields.count(upper(c))) << t.name << "." << k.name << " names " << c;
      // A numbered key must be unique, or two rows could draw the same number.
      std::string flags = k.flags;
      // Searches the flag text as written in the declaration, so it depends on the spelling AUTO
      // and UNIQUE.
      if (flags.find("AUTO") != std::string::npos) {
        EXPECT_NE(flags.find("UNIQUE"), std::string::npos) << k.name;
      }
    }
  }
}

TEST(TableDeclarations, PrefixesAreDistinct) {
  // One set runs through tables, text files and aliases, so a prefix used in one list is also
  // caught when it turns up in another.
  std::set<std::string> prefixes;
  for (const auto& t : realTables()) EXPECT_TRUE(prefixes.insert(upper(t.prefix)).second) << t.prefix;
  for (const auto& t : textFiles()) EXPECT_TRUE(prefixes.insert(upper(t.prefix)).second) << t.prefix;
#define TLY_TEST_ALIAS_PREFIX(alias, table, prefix) EXPECT_TRUE(prefixes.insert(#prefix).second) << #prefix;
  TLY_ALL_ALIASES(TLY_TEST_ALIAS_PREFIX)
}

TEST(TableDeclarations, JobFieldNumbersNameDeclaredFields) {
  std::set<std::string> fields;
  for (const auto& t : realTables())
    if (std::string(t.name) == "JCHEADER")
      for (const char* f : t.fields) fields.insert(f);
  // Names are compared exactly here, case included, unlike in the key check.
  for (const auto& f : data::kJcHeaderFieldNumbers) EXPECT_TRUE(fields.count(f.name)) << f.number << " " << f.name;
  // Numbers past an unnamed run still land on their own field.
  EXPECT_EQ(data::jcHeaderFieldName(3), "JobID");
  EXPECT_EQ(data::jcHeaderFieldName(70), "ProjectManager");
  EXPECT_EQ(data::jcHeaderFieldName(165), "BillingDay");
  EXPECT_EQ(data::jcHeaderFieldName(274), "SyncContractWithBilled");
  // A number without a field answers an empty name, not that of a neighbour.
  EXPECT_EQ(data::jcHeaderFieldName(68), "");
}

// Types and widths the job-costing code relies on.
static_assert(std::is_same_v<decltype(JCCOST_Record::RecordID), rt::FString<24>>);
static_assert(std::is_same_v<decltype(JCCOST_Record::EntryMask), rt::FString<14>>);
// Budget amounts keep two decimals and unit budgets four; the exact type is compared, so a change
// of width or scale stops the build.
static_assert(std::is_same_v<decltype(JCCOST_Record::CurrentBudget), rt::Dec<15, 2>>);
static_assert(std::is_same_v<decltype(JCCOST_Record::CurrentUnitBudget), rt::Dec<15, 4>>);
static_assert(std::is_same_v<decltype(JCCOST_Record::PercentComplete), double>);
static_assert(std::is_same_v<decltype(JCCOST_Record::Memo), rt::FString<3000>>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::JobID), rt::FString<10>>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::RecordID), std::uint32_t>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::NextPhase), std::int16_t>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::PeriodClosed), std::uint16_t>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::LotDescription), rt::FString<1000>>);
static_assert(std::is_same_v<decltype(JCHEADER_Record::CreationDate), rt::Date>);
static_assert(std::is_same_v<decltype(JCLIMITS_Record::LimitID), std::uint32_t>);
static_assert(std::is_same_v<decltype(JCLIMITS_Record::ColumnLayout), rt::FString<500>>);
// As wide as JCCOST's RecordID, since ledger rows are matched to their budget line by comparing
// the two.
static_assert(std::is_same_v<decltype(GLTRANS_Record::SubsidiaryCode), rt::FString<24>>);
static_assert(std::is_same_v<decltype(GLTRANS_Record::PostingTime), rt::Time>);
static_assert(std::is_same_v<decltype(SYSTEMS_Record::PayrollCostDistribution), std::array<rt::FString<14>, 5>>);
static_assert(std::is_same_v<decltype(INMASTER_Record::Cost), rt::Dec<31, 15>>);
// The alias shares the record type itself, so a row can be assigned between the two buffers
// without conversion.
static_assert(std::is_same_v<JCCOSTALIAS_Record, JCCOST_Record>);
static_assert(std::is_same_v<decltype(IMPORT_Record::Line), rt::FString<1024>>);

}  // namespace
