/*
 * Maps the program's folders and Windows-style paths to host paths. folder() answers an override
 * if one is set, else an environment variable, else a default that may be another folder. hostPath
 * picks the root a path belongs to, and under() walks down from there one component at a time
 * through component(), which settles upper and lower case against the disk. The overrides are the
 * shared state and stand under gMutex; the environment is read anew on each call that finds no
 * override.
 */
#include "rt/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "rt/Strings.h"

namespace rt {

namespace {

std::mutex gMutex;
// Indexed by the Folder value, so its size must match the enum; an empty text means no override.
std::string gOverride[6];

// A variable set to an empty text counts as unset.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

std::string trimSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string cwd() {
  std::vector<char> buf(4096);
  if (::getcwd(buf.data(), buf.size())) return buf.data();
  return ".";
}

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// dir/name, taking an existing entry whose name differs only in case.
std::string component(const std::string& dir, std::string_view name) {
  std::string exact = joinPath(dir, name);
  // An exact match wins. Otherwise the first entry equal but for case is taken, in the order
  // readdir gives; with none, the name stays as written, so a new file can be created under it.
  if (name == "." || name == ".." || exists(exact)) return exact;
  if (DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str())) {
    std::string found;
    while (const dirent* e = ::readdir(d)) {
      if (sameTextNoCase(e->d_name, name)) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(d);
    if (!found.empty()) return joinPath(dir, found);
  }
  return exact;
}

std::string under(const std::string& root, std::string_view rest) {
  std::string out = root;
  std::size_t i = 0;
  while (i <= rest.size()) {
    const std::size_t j = rest.find('/', i);
    const std::string_view part = rest.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    // Doubled slashes and "." add nothing: "a//./b" gives the same as "a/b".
    if (!part.empty() && part != ".") out = component(out, part);
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out.append(name);
  return out;
}

std::string folder(Folder f) {
  {
    // The lock ends before the switch: the defaults call folder() again, and gMutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string& o = gOverride[static_cast<int>(f)];
    if (!o.empty()) return o;
  }
  switch (f) {
    case Folder::kCurrent: {
      const std::string e = envOr("TLY_CURRENT_DIR");
      return trimSlash(e.empty() ? cwd() : e);
    }
    case Folder::kIni: {
      const std::string e = envOr("TLY_INI_PATH");
      return e.empty() ? folder(Folder::kCurrent) : trimSlash(e);
    }
    case Folder::kWindows: {
      const std::string e = envOr("TLY_WINDOWS_DIR");
      return e.empty() ? folder(Folder::kIni) : trimSlash(e);
    }
    case Folder::kPdf: {
      const std::string e = envOr("TLY_PDF_DIR");
      return e.empty() ? joinPath(folder(Folder::kCurrent), "PDF") : trimSlash(e);
    }
    case Folder::kTemp: {
      std::string e = envOr("TLY_TEMP_DIR");
      if (e.empty()) e = envOr("TMPDIR");
      return e.empty() ? std::string("/tmp") : trimSlash(e);
    }
    case Folder::kDriveRoot: {
      const std::string e = envOr("TLY_DRIVE_ROOT");
      return e.empty() ? folder(Folder::kCurrent) : trimSlash(e);
    }
  }
  return ".";
}

void setFolder(Folder f, std::string_view hostDir) {
  std::lock_guard<std::mutex> lock(gMutex);
  gOverride[static_cast<int>(f)] = trimSlash(std::string(hostDir));
}

std::string hostPath(std::string_view path) {
  std::string p(path);
  while (!p.empty() && p.back() == ' ') p.pop_back();  // fixed-length texts
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // The share form is tested before the single slash below, which would match it too.
  if (p.size() >= 2 && p[0] == '/' && p[1] == '/') return under(folder(Folder::kDriveRoot), std::string_view(p).substr(2));
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    // Dropping two characters leaves "/x" of "C:\x"; under() skips the empty part before the
    // slash.
    return under(folder(Folder::kDriveRoot), std::string_view(p).substr(2));
  }
  if (!p.empty() && p[0] == '/') {
    // A host path already, or a root-relative Windows path.
    const std::string root = folder(Folder::kDriveRoot);
    // A path counts as the host's when it exists or when its parent folder does, so a new file in
    // an existing folder stays where it was named. The root as parent does not count: "/x", when
    // not found, goes to the drive root.
    const bool host = exists(p) || (p.find('/', 1) != std::string::npos && exists(p.substr(0, p.rfind('/'))));
    return host ? under("/", p) : under(root, p);
  }
  return under(folder(Folder::kCurrent), p);
}

std::string iniFilePath(std::string_view name) {
  std::string n(name);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  if (n.find_first_of("/\\:") == std::string::npos) return under(folder(Folder::kWindows), n);
  return hostPath(n);
}

std::string userTempFolder() {
  std::string dir = envOr("TLY_USER_TEMP_DIR");
  if (dir.empty()) {
    std::string cache = envOr("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/') {
      const std::string home = envOr("HOME");
      if (home.empty()) return {};
      cache = joinPath(home, ".cache");
    }
    dir = joinPath(joinPath(cache, "tallyra"), "temp");
  }
  dir = trimSlash(dir);
  // Every missing level is made private; existing ones are left as they are.
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    // For "/a/b" this makes "/a", then "/a/b"; starting at 1 steps over the leading slash.
    if (i == dir.size() || dir[i] == '/') {
      const std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
  }
  struct stat st;
  // lstat, unlike stat, does not follow a link, so a link in the folder's place is refused.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return {};
  return dir;
}

std::string programFolder() {
  char buf[4096];
  // readlink writes no closing zero, hence the byte kept back for it.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string();
}

}  // namespace rt
