/*
 * Turns a picture name from a layout into the path of an image file, and reads an image's pixel
 * size from its header bytes. A name is first reduced to a bare key, which a fixed table maps
 * either to a shipped file or to a theme icon; a key outside the table is tried as a shipped file
 * name. Shipped files are looked up in a folder list shared by all callers and guarded by one
 * mutex, while the theme lookup uses constant paths and takes no lock. Failed lookups give an
 * empty string, not an error.
 */
#include "ui/Icons.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/FString.h"
#include "rt/Strings.h"
#include "ui/ResourceFolders.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// Icon name → picture: a file of ours in resources/icons/ ("=file.png"), or
// the name of an icon of the installed theme.
struct IconEntry {
  // Must be spelled as iconKey() leaves a name, lower case and without extension, because
  // iconFile() compares it exactly.
  const char* key;
  const char* picture;
};
constexpr IconEntry kIcons[] = {
    {"lookup", "edit-find"},
    {"calendar", "x-office-calendar"},
    {"print", "document-print"},
    {"preview", "document-print-preview"},
    {"eml", "mail-send"},
    {"sendto", "document-send"},
    {"export", "document-save"},
    {"copy", "edit-copy"},
    {"pdf", "x-office-document"},
    {"cross", "process-stop"},
    {"fave", "starred"},
    {"attach", "mail-attachment"},
    {"bell", "appointment-soon"},
    {"redflag", "emblem-important"},
    {"training", "media-playback-start"},
    {"map", "mark-location"},
    {"refresh", "view-refresh"},
    {"resetlist", "edit-undo"},
    {"takeora", "mail-message-new"},
    {"mtools", "preferences-system"},
    {"vsmoveup", "go-up"},
    {"vsmovedn", "go-down"},
    {"vsmovebg", "go-top"},
    {"vsmovend", "go-bottom"},
    {"larrow", "go-previous"},
    {"rarrow", "go-next"},
    {"ldarrow", "go-first"},
    {"rdarrow", "go-last"},
    {"checkon", "=checkon.png"},
    {"checkoff", "=checkoff.png"},
    {"cpsred", "=cpsred.png"},
    {"cpsblue", "=cpsblue.png"},
    {"cpsbblue", "=cpsbblue.png"},
    {"cpsblank", "=cpsblank.png"},
    {"cpstoday", "=cpstoday.png"},
    {"cpsltbb", "=cpsltbb.png"},
    {"cpsltr", "=cpsltr.png"},
    {"cpsrtb", "=cpsrtb.png"},
    {"cpsrtbb", "=cpsrtbb.png"},
    {"cpsrtr", "=cpsrtr.png"},
    {"jc", "x-office-spreadsheet"},
    {"jchalvery", "x-office-spreadsheet"},
    {"quiverly", "x-office-spreadsheet"},
    {"ap", "x-office-spreadsheet"},
    {"ar", "x-office-spreadsheet"},
    {"gl", "x-office-spreadsheet"},
    {"pr", "x-office-spreadsheet"},
    {"po", "x-office-spreadsheet"},
    {"in", "x-office-spreadsheet"},
    {"eq", "x-office-spreadsheet"},
    {"otherfile", "text-x-generic"},
    {"textfile", "text-x-generic"},
    {"ppdoc", "x-office-document"},
    {"worddoc", "x-office-document"},
    {"xldoc", "x-office-spreadsheet"},
    {"web", "text-html"},
    {"nophoto", "image-missing"},
    {"exclamation", "dialog-warning"},
    {"information", "dialog-information"},
    {"delete", "edit-delete"},
    {"notes", "accessories-text-editor"},
};

// Themed icons come from this one size folder; a machine without it gets an empty path for them.
constexpr const char* kThemeRoot = "/usr/share/icons/Adwaita/48x48";
// Searched in this order, so an icon present in both "legacy" and "actions" is taken from
// "legacy".
constexpr const char* kThemeFolders[] = {"legacy", "mimetypes", "places", "status", "apps", "actions", "devices"};

// Guards the list behind folders(). It is not recursive, so code holding it must not call
// shipped() or addIconFolder().
std::mutex g_mu;
// Built from resourceFolders() on first use and kept from then on. The reference returned is to
// the shared list, so callers hold g_mu for as long as they use it.
std::vector<std::string>& folders() {
  static std::vector<std::string> f = [] {
    std::vector<std::string> out;
    for (const std::string& r : resourceFolders()) out.push_back(r + "/icons");
    return out;
  }();
  return f;
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file.
bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string shipped(const std::string& file) {
  std::lock_guard<std::mutex> lock(g_mu);
  for (const auto& dir : folders())
    if (isFile(fs::path(dir) / file)) return (fs::path(dir) / file).string();
  return {};
}

std::string themed(const std::string& name) {
  for (const char* sub : kThemeFolders) {
    const fs::path p = fs::path(kThemeRoot) / sub / (name + ".png");
    if (isFile(p)) return p.string();
  }
  return {};
}

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t le32(const unsigned char* p) {
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

}  // namespace

std::string iconKey(std::string_view name) {
  std::string s = rt::LOWER(std::string(rt::trimView(name)));
  // The folder goes before the '~' is tested, so "icons/~Bell.ico" also ends up as "bell".
  if (auto slash = s.find_last_of("/\\"); slash != std::string::npos) s.erase(0, slash + 1);
  if (!s.empty() && s[0] == '~') s.erase(0, 1);
  // Only the last extension is cut: "a.b.png" gives "a.b", and ".png" gives an empty key, which
  // iconFile() answers with no file.
  if (auto dot = s.rfind('.'); dot != std::string::npos) s.erase(dot);
  return s;
}

std::string iconFile(std::string_view name) {
  const std::string key = iconKey(name);
  if (key.empty()) return {};
  for (const auto& e : kIcons) {
    if (key != e.key) continue;
    // The '=' is only a mark, so the file name starts one character later. A table entry whose
    // file is absent returns empty here and does not go on to the extensions below.
    if (e.picture[0] == '=') return shipped(e.picture + 1);
    return themed(e.picture);
  }
  // a picture of ours that the table does not name yet
  for (const char* ext : {".png", ".gif", ".ico"})
    if (std::string f = shipped(key + ext); !f.empty()) return f;
  return {};
}

std::string imageFile(std::string_view name) {
  const std::string n(rt::trimView(name));
  if (n.empty()) return {};
  // A leading '~' always means an icon name, so no file of that name is looked for on disk.
  if (n[0] == '~') return iconFile(n);
  // The translated path is tried before the name as written, and the icon table comes last, so an
  // existing file wins over an icon with the same key.
  const std::string host = rt::hostPath(n);
  if (isFile(host)) return host;
  if (isFile(n)) return n;
  return iconFile(n);
}

std::vector<std::string> knownIconNames() {
  std::vector<std::string> out;
  for (const auto& e : kIcons) out.emplace_back(e.key);
  return out;
}

void addIconFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(g_mu);
  // Put in front, so the folder added last is searched first and its files hide shipped ones of
  // the same name.
  folders().insert(folders().begin(), std::move(folder));
}

// Recognises the format by its leading bytes, not by the extension. Each branch checks the length
// before reading its fields, and width and height stay untouched when the result is false.
bool imageSize(const std::string& file, int& width, int& height) {
  // As report images are read: a regular file up to their limit, so a pipe
  // or device named as a picture never holds the window up.
  std::string bytes;
  if (!rt::readRegularFile(file, rt::kMostImageBytes, bytes)) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t got = bytes.size();
  if (got >= 24 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
    // PNG sizes are big-endian and follow the 8-byte signature and the first chunk's 4-byte length
    // and 4-byte type, hence offset 16.
    width = static_cast<int>(be32(h + 16));
    height = static_cast<int>(be32(h + 20));
    return true;
  }
  if (got >= 10 && h[0] == 'G' && h[1] == 'I' && h[2] == 'F') {
    // Low byte first: 0x40 0x01 reads as 64 + 256 = 320.
    width = h[6] | (h[7] << 8);
    height = h[8] | (h[9] << 8);
    return true;
  }
  if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
    width = static_cast<int>(le32(h + 18));
    // A BMP stored top row first has a negative height; only its magnitude is the size.
    height = std::abs(static_cast<int>(le32(h + 22)));
    return true;
  }
  if (got >= 8 && h[0] == 0 && h[1] == 0 && h[2] == 1 && h[3] == 0) {  // ICO: its first image
    // One byte cannot hold 256, so ICO writes it as 0.
    width = h[6] ? h[6] : 256;
    height = h[7] ? h[7] : 256;
    return true;
  }
  if (got >= 4 && h[0] == 0xFF && h[1] == 0xD8) {
    // JPEG: walk the segments to a start-of-frame
    std::size_t at = 2;
    for (int guard = 0; guard < 1000 && at + 4 <= got; ++guard) {
      const unsigned char* m = h + at;
      if (m[0] != 0xFF) return false;
      const int len = (m[2] << 8) | m[3];
      // C4, C8 and CC lie within the range of frame markers but carry no frame size.
      const bool sof = m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC;
      if (sof) {
        // Nine bytes are needed: marker 2, length 2, precision 1, height 2, width 2.
        if (at + 9 > got) return false;
        const unsigned char* f = m + 4;
        height = (f[1] << 8) | f[2];
        width = (f[3] << 8) | f[4];
        return true;
      }
      if (len < 2) return false;
      // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
      // the next one at 20.
      at += 2 + static_cast<std::size_t>(len);
    }
  }
  return false;
}

}  // namespace ui
