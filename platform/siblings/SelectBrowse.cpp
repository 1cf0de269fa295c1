#include "siblings/SelectBrowse.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "ui/Dialogs.h"
#include "ui/ResourceNode.h"
#include "ui/Window.h"

namespace siblings {

namespace {

ui::ResourceNode node(const char* kind, std::string label, std::string text = {}) {
  ui::ResourceNode n;
  n.kind = kind;
  n.label = std::move(label);
  n.text = std::move(text);
  n.hasText = !n.text.empty();
  return n;
}

std::string pictureOf(const db::FieldMeta& f) {
  if (f.isText()) return "@s" + std::to_string(std::min(f.size, 60));
  if (f.kind == db::FieldKind::DATE) return "@d1";
  if (f.kind == db::FieldKind::DECIMAL) return "@n-15." + std::to_string(f.scale);
  return "@n_10";
}

// The list's columns: the key's fields, then the first name or description.
ui::ResourceNode windowFor(const db::FileDecl& decl, const db::KeyMeta& key, const LookupSpec& spec) {
  const auto& meta = decl.meta();
  ui::ResourceNode w = node("window", std::string("SIBLING$") + spec.table, spec.title);
  ui::ResourceNode list = node("list", "?BROWSE:1");
  auto addColumn = [&](int fi) {
    const auto& f = meta.fields()[static_cast<std::size_t>(fi)];
    ui::ResourceNode col = node("column", {}, f.name);
    col.set("use", {std::string(decl.prefix) + ":" + f.name});
    col.set("picture", {pictureOf(f)});
    col.set("width", {std::to_string(f.isText() ? std::min(f.size, 40) * 4 + 8 : 50)});
    if (!f.isText()) col.set("align", {"right"});
    list.children.push_back(std::move(col));
  };
  std::vector<int> used;
  for (const auto& c : key.comps) {
    addColumn(c.field);
    used.push_back(c.field);
  }
  for (std::size_t i = 0; i < meta.fields().size(); ++i) {
    const auto& f = meta.fields()[i];
    std::string n = f.name;
    for (auto& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (f.isText() && (n.find("NAME") != std::string::npos || n.find("DESC") != std::string::npos) &&
        std::find(used.begin(), used.end(), static_cast<int>(i)) == used.end()) {
      addColumn(static_cast<int>(i));
      break;
    }
  }
  list.set("at", {"", "", "", "150"});
  w.children.push_back(std::move(list));
  w.children.push_back(node("button", "?SELECT", "&Select"));
  w.children.push_back(node("button", "?CLOSE", "Close"));
  return w;
}

}  // namespace

int SelectBrowse(const LookupSpec& spec) {
  const db::FileDecl* decl = db::findFileByName(spec.table);
  int keyIndex = decl ? decl->meta().findKey(spec.key) : -1;
  if (!decl || keyIndex < 0) {
    classlib::RequestGlobal() = 0;
    classlib::ResponseGlobal() = classlib::RequestCancelled;
    ui::MESSAGE(std::string("The lookup ") + spec.procedure + " has no table to show.", spec.title,
                ui::Icon::Exclamation);
    return classlib::RequestCancelled;
  }
  class Lookup : public classlib::WINDOWMANAGER {
   public:
    Lookup(const db::FileDecl& d, int k, const LookupSpec& s)
        : WINDOWMANAGER({}, s.procedure), decl_(d), key_{&d, k}, spec_(s) {}
    int Init() override {
      window = std::make_unique<ui::Window>(
          windowFor(decl_, decl_.meta().keys()[static_cast<std::size_t>(key_.index)], spec_));
      int rv = WINDOWMANAGER::Init();
      if (rv != classlib::Level::Benign) return rv;
      CancelControl = feq("?CLOSE");
      brw_.Init(*this, "?BROWSE:1", decl_.file());
      brw_.AddSortOrder(key_);
      brw_.ViewOnly = true;
      Open();
      return rv;
    }
    int TakeCloseEvent() override {
      if (Response != classlib::RequestCompleted) Response = classlib::RequestCancelled;
      return classlib::Level::Benign;
    }

   private:
    const db::FileDecl& decl_;
    db::Key key_;
    const LookupSpec& spec_;
    classlib::BROWSECLASS brw_;
  } lookup(*decl, keyIndex, spec);
  if (classlib::RequestGlobal() == 0) classlib::RequestGlobal() = classlib::SelectRecord;
  // The list reads rows through the caller's buffer; a cancel must not leave
  // the last row shown there.
  const auto& meta = decl->meta();
  void* buffer = decl->file().buffer();
  std::vector<rt::Value> saved;
  for (std::size_t i = 0; i < meta.fields().size(); ++i)
    for (int e = 0; e < meta.fields()[i].dim; ++e) saved.push_back(meta.get(buffer, static_cast<int>(i), e));
  int response = lookup.Run();
  if (response != classlib::RequestCompleted) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < meta.fields().size(); ++i)
      for (int e = 0; e < meta.fields()[i].dim; ++e) meta.set(buffer, static_cast<int>(i), saved[n++], e);
  }
  return response;
}

}  // namespace siblings
