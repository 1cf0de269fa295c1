#include "siblings/SelectBrowse.h"

#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace siblings {

namespace {

class Lookup : public classlib::WINDOWMANAGER {
 public:
  Lookup(const db::FileDecl& d, int k, const LookupSpec& s) : WINDOWMANAGER(s.window, s.procedure), decl_(d), key_{&d, k}, filter_(s.filter) {}

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    window->bind("Locator", locator_);
    brw_.Init(*this, "?BROWSE:1", decl_.file());
    brw_.AddSortOrder(key_);
    if (feq("?LOCATOR")) brw_.AddLocator("?LOCATOR");
    if (!filter_.empty()) brw_.SetFilter(filter_);
    brw_.ViewOnly = true;
    brw_.StartAtBuffer();
    Open();
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.sortSettingsFile = kLookupSortSettings;
    // Enter in the list and on Select still chooses the row.
    setup.keyboardNavigation = true;
    setup.navigationExcludes = {feq("?BROWSE:1"), feq("?SELECT")};
    setup.clipboardPopup = true;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    return rv;
  }
  int TakeEvent() override {
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }
  int TakeCloseEvent() override {
    if (Response != classlib::RequestCompleted) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }
  int Kill() override {
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    return WINDOWMANAGER::Kill();
  }

 private:
  const db::FileDecl& decl_;
  db::Key key_;
  std::string filter_;
  classlib::BROWSECLASS brw_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  rt::FString<30> locator_;
};

}  // namespace

int SelectBrowse(const LookupSpec& spec) {
  const db::FileDecl* decl = db::findFileByName(spec.table);
  int keyIndex = decl ? decl->meta().findKey(spec.key) : -1;
  if (!decl || keyIndex < 0 || !ui::ResourceLibrary::instance().find(spec.window)) {
    classlib::RequestGlobal() = 0;
    classlib::ResponseGlobal() = classlib::RequestCancelled;
    ui::MESSAGE(std::string("The lookup ") + spec.procedure + " has no table or window to show.", spec.procedure,
                ui::Icon::Exclamation);
    return classlib::RequestCancelled;
  }
  if (classlib::RequestGlobal() == 0) classlib::RequestGlobal() = classlib::SelectRecord;
  // The list reads rows through the caller's buffer; a cancel must not leave
  // the last row shown there.
  const auto& meta = decl->meta();
  void* buffer = decl->file().buffer();
  std::vector<rt::Value> saved;
  for (std::size_t i = 0; i < meta.fields().size(); ++i)
    for (int e = 0; e < meta.fields()[i].dim; ++e) saved.push_back(meta.get(buffer, static_cast<int>(i), e));
  int response;
  {
    Lookup lookup(*decl, keyIndex, spec);
    response = lookup.Run();
  }
  if (response != classlib::RequestCompleted) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < meta.fields().size(); ++i)
      for (int e = 0; e < meta.fields()[i].dim; ++e) meta.set(buffer, static_cast<int>(i), saved[n++], e);
  }
  return response;
}

}  // namespace siblings
