// Captions under Qt: every window of the system opened in real widgets, on
// every page of its sheets, shows its prompts, check boxes, radios, buttons
// and frame titles whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>

#include "support/QtTestSupport.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

TEST(CaptionsQt, EveryWindowShowsItsCaptionsWhole) {
  qttest::app();
  ui::QtDriver driver;
  auto& lib = ui::ResourceLibrary::instance();
  int windows = 0;
  std::vector<std::string> cut;
  for (const auto& name : lib.names()) {
    const ui::ResourceFile* f = lib.file(name);
    if (!f || !f->ok()) continue;
    for (const auto& node : f->nodes) {
      if (node.kind != "window") continue;
      ++windows;
      ui::Window w(node);
      w.open();
      QApplication::processEvents();
      auto collect = [&](const std::string& where) {
        for (const std::string& c : qttest::cutCaptions(w)) cut.push_back(name + "::" + node.label + where + ": " + c);
      };
      collect("");
      for (const auto& c : w.controls()) {
        if (c.kind != ui::Kind::Sheet) continue;
        auto* sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, c.feq));
        if (!sheet) continue;
        for (int i = 1; i < sheet->count(); ++i) {
          sheet->setCurrentIndex(i);
          QApplication::processEvents();
          collect(" tab " + std::to_string(i + 1));
        }
      }
      w.destroy();
    }
  }
  EXPECT_GT(windows, 100);
  for (const auto& c : cut) ADD_FAILURE() << c;
}

}  // namespace
