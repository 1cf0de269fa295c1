// The spelling, workbook and PDF libraries are opened when first used, not
// when a program of the project starts: no library a program links names
// them (only the project's own libraries opened on demand do).
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>
#include <vector>

#include "kits/SpellDictionary.h"

namespace {

struct Needed {
  std::string object;
  std::vector<std::string> names;
};

int collect(dl_phdr_info* info, std::size_t, void* data) {
  auto& out = *static_cast<std::vector<Needed>*>(data);
  const std::string object = info->dlpi_name ? info->dlpi_name : "";
  if (object.find("/libtly") == std::string::npos || object.find("qpdf") != std::string::npos) return 0;
  Needed n{object, {}};
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    const char* strings = nullptr;
    for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d)
      if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    for (const ElfW(Dyn)* d = dyn; strings && d->d_tag != DT_NULL; ++d)
      if (d->d_tag == DT_NEEDED) n.names.emplace_back(strings + d->d_un.d_val);
  }
  out.push_back(std::move(n));
  return 0;
}

TEST(LibrariesAtStart, NoLibraryOfTheProjectNamesTheSpellingWorkbookOrPdfLibrary) {
  // The kits are linked in (this program uses them).
  ASSERT_FALSE(kits::SpellDictionary::systemFolders().empty());
  std::vector<Needed> objects;
  dl_iterate_phdr(collect, &objects);
  ASSERT_FALSE(objects.empty());
  for (const Needed& n : objects) {
    EXPECT_FALSE(n.names.empty()) << n.object;
    for (const std::string& name : n.names) {
      EXPECT_EQ(name.find("hunspell"), std::string::npos) << n.object << " needs " << name;
      EXPECT_EQ(name.find("xlsxwriter"), std::string::npos) << n.object << " needs " << name;
      EXPECT_EQ(name.find("qpdf"), std::string::npos) << n.object << " needs " << name;
    }
  }
}

}  // namespace
