/*
 * Opens the job-costing shared library, looks up its procedures by exported name and calls them.
 * Until load succeeds there is no handle, so find gives null and run gives false. Listing the
 * exports goes another way: it parses the ELF file at the path load settled on and does not use
 * the handle.
 */
#include "app/Library.h"

#include <dlfcn.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rt/Paths.h"

namespace tallyra {

bool Library::load(const std::string& path) {
  path_ = path;
  if (path_.empty()) {
    const std::string folder = rt::programFolder();
    for (const char* rel : {"/../lib/libtlyjc.so", "/libtlyjc.so", "/../lib/tallyra/libtlyjc.so"}) {
      std::string p = (folder.empty() ? std::string(".") : folder) + rel;
      if (std::filesystem::exists(p)) {
        path_ = std::filesystem::weakly_canonical(p).string();
        break;
      }
    }
    if (path_.empty()) path_ = "libtlyjc.so";
  }
  // RTLD_NOW resolves the library's function references here, so a missing one fails the load with
  // a message instead of stopping a procedure halfway.
  handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle_) {
    const char* e = ::dlerror();
    error_ = e ? e : "cannot load the library";
    return false;
  }
  // A library without the start and stop entries is not the job-costing
  // library, whatever its name.
  for (const char* entry : {"TLYJC_INIT", "TLYJC_KILL"}) {
    if (!find(entry)) {
      error_ = path_ + " has no entry " + entry;
      unload();
      return false;
    }
  }
  return true;
}

void Library::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

void* Library::find(const char* symbol) const { return handle_ ? ::dlsym(handle_, symbol) : nullptr; }

std::vector<std::string> Library::exportedNames() const {
  std::vector<std::string> names;
  std::ifstream in(path_, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr eh;
  if (file.size() < sizeof eh) return names;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
  auto section = [&](std::size_t i, Elf64_Shdr& sh) {
    // Section headers lie one after another from e_shoff: with e_shoff 1000 and 64-byte headers,
    // section 2 starts at 1128. The index and the end of the header are checked before the copy,
    // the section's contents after it.
    const std::size_t at = eh.e_shoff + i * sizeof(Elf64_Shdr);
    if (i >= eh.e_shnum || at + sizeof sh > file.size()) return false;
    std::memcpy(&sh, file.data() + at, sizeof sh);
    return sh.sh_offset + sh.sh_size <= file.size();
  };
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr symtab, strtab;
    if (!section(i, symtab) || symtab.sh_type != SHT_DYNSYM || !section(symtab.sh_link, strtab)) continue;
    for (std::size_t at = symtab.sh_offset; at + sizeof(Elf64_Sym) <= symtab.sh_offset + symtab.sh_size;
         at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + at, sizeof sym);
      // Leaves out symbols the library only imports, data, and functions that are local or weak.
      if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_FUNC ||
          ELF64_ST_BIND(sym.st_info) != STB_GLOBAL || sym.st_name >= strtab.sh_size)
        continue;
      const char* name = file.data() + strtab.sh_offset + sym.st_name;
      // The length is bounded by what is left of the string table, in case the last name has no
      // terminating zero.
      const std::size_t len = strnlen(name, strtab.sh_size - sym.st_name);
      // C++ names are mangled ("_Z…") and the loader's own start with "_".
      if (len == 0 || name[0] == '_') continue;
      names.emplace_back(name, len);
    }
  }
  std::sort(names.begin(), names.end());
  // unique removes only neighbouring duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool Library::run(const char* symbol) const {
  if (!find(symbol)) return false;
  // With TLYJC_RUN present, a negative answer from it counts as failure. Without it the procedure
  // is called directly, and an exception it throws is not caught here.
  if (auto* guarded = reinterpret_cast<int (*)(const char*)>(find("TLYJC_RUN"))) return guarded(symbol) >= 0;
  reinterpret_cast<void (*)()>(find(symbol))();
  return true;
}

}  // namespace tallyra
