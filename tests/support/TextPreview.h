#pragma once
// A preview host that keeps the texts of the pages it is shown, in page
// order, for a test to find; `act` chooses what the user does in it.
#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "report/PageFile.h"
#include "report/PrintPreview.h"

namespace tlytest {

struct TextPreview : report::PreviewHost {
  std::vector<std::string> texts;
  int runs = 0;
  std::function<void(report::PreviewSession&)> act;
  void run(report::PreviewSession& s) override {
    ++runs;
    texts.clear();
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData d;
      if (report::readPage(s.pageFile(p), d))
        for (const auto& op : d.ops)
          if (const auto* t = std::get_if<report::TextOp>(&op)) texts.push_back(d.resolvedText(*t));
    }
    if (act) act(s);
    if (!s.finished()) s.close();
  }
  // The first text from `from` on that holds `s`; -1 for none.
  int at(const std::string& s, int from = 0) const {
    for (int i = std::max(0, from); i < static_cast<int>(texts.size()); ++i)
      if (texts[i].find(s) != std::string::npos) return i;
    return -1;
  }
};

}  // namespace tlytest
