/*
 * Checks how icon names lead to picture files and how a picture's size is read. Names are first
 * reduced to a key, which the table of known icons is built on; another test walks the nodes of
 * the loaded resources and gathers the icon names that lead nowhere. The size test writes small
 * files into a temporary folder, measures them, and then tries things that are not pictures at
 * all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "ui/Icons.h"
#include "ui/ResourceLibrary.h"

namespace {

namespace fs = std::filesystem;

TEST(IconTable, NamesAreFoundWhateverTheirSpelling) {
  // Folder, tilde, extension and letter case all drop out: "C:\Icons\~checkoff.ico" and "CHECKOFF"
  // both give "checkoff".
  for (const char* n : {"~Checkoff.ICO", "checkoff.ico", "C:\\Icons\\~checkoff.ico", "CHECKOFF"})
    EXPECT_EQ(ui::iconKey(n), "checkoff") << n;
  EXPECT_EQ(ui::iconFile("~Checkoff.ICO"), ui::iconFile("checkoff.ico"));
  EXPECT_FALSE(ui::iconFile("~checkoff.ico").empty());
}

TEST(IconTable, EveryNameOfTheTableHasAPicture) {
  for (const auto& key : ui::knownIconNames()) {
    const std::string file = ui::iconFile(key + ".ico");
    EXPECT_FALSE(file.empty()) << key << " has no picture (is adwaita-icon-theme installed?)";
    int w = 0, h = 0;
    // A missing picture was already reported above, so an empty name passes here instead of
    // failing twice.
    EXPECT_TRUE(file.empty() || ui::imageSize(file, w, h)) << file;
  }
}

TEST(IconTable, AnUnknownNameGivesNoPicture) {
  EXPECT_EQ(ui::iconFile("~no-such-icon.ico"), "");
  EXPECT_EQ(ui::iconFile(""), "");
  EXPECT_EQ(ui::imageFile("C:\\Nowhere\\missing.png"), "");
}

// The icon names the layouts use that the table has no picture for: listed
// here so that they are seen; such a control shows nothing in the icon's place.
TEST(IconTable, NamesTheLayoutsUseWithoutAPicture) {
  // Names are gathered rather than failed one by one, so a single run lists them all, each once
  // and in order.
  std::set<std::string> missing;
  auto& lib = ui::ResourceLibrary::instance();
  for (const auto& name : lib.names()) {
    const ui::ResourceFile* f = lib.file(name);
    for (const auto& top : f->nodes) {
      auto look = [&](const ui::ResourceNode& n) {
        for (const char* attr : {"icon", "icons"})
          for (const auto& v : n.list(attr))
            if (!v.empty() && ui::iconFile(v).empty()) missing.insert(v);
      };
      // The top node is looked at directly as well as walked; a name met twice does no harm, since
      // missing is a set.
      look(top);
      top.walk(look);
    }
  }
  EXPECT_TRUE(missing.empty()) << "icons the layouts name without a picture: " << ::testing::PrintToString(missing);
}

// Natural sizes come from the files' headers.
TEST(IconTable, ImageSizesFromTheHeaders) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tly_img_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int w, h;
  } cases[] = {
      {"a.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 44, 0, 0, 0, 150, 8, 6, 0, 0, 0},
       300, 150},
      {"b.gif", {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0, 0, 0}, 320, 200},
      {"c.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 100, 0, 0, 0, 0x9C, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0},
       100, 100},  // a negative height: rows top down
      {"d.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 60, 0, 80, 3, 0, 0, 0}, 80, 60},
  };
  for (const auto& c : cases) {
    const fs::path p = dir / c.name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before imageSize opens it. The length comes from the vector because the data holds zero
    // bytes.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    int w = 0, h = 0;
    EXPECT_TRUE(ui::imageSize(p.string(), w, h)) << c.name;
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
  }
  std::ofstream(dir / "e.txt") << "not a picture";
  int w = 0, h = 0;
  EXPECT_FALSE(ui::imageSize((dir / "e.txt").string(), w, h));
  // Read as report images are: a pipe, a folder or a device has no size,
  // found at once.
  const fs::path pipe = dir / "f.png";
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here, so imageSize must turn it down without waiting.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(dir / "g.png");
  for (const std::string& bad : {pipe.string(), (dir / "g.png").string(), std::string("/dev/zero")}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ui::imageSize(bad, w, h)) << bad;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << bad;
  }
  fs::remove_all(dir);
}

}  // namespace
