#pragma once
// The report designer's model: what the designer window does to a template,
// decided here so that a script drives it as the Qt dialog does. The page
// shows paper, margins and bands as strips; controls are placed, moved,
// resized, aligned, deleted and nudged on a snap grid (thousandths of an
// inch); every edit can be undone and redone; properties are checked as
// they are set (pictures by the runtime's picture parser, expressions by
// compiling them against the bound names).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/FieldDictionary.h"
#include "report/Template.h"
#include "rt/Expression.h"

namespace report {

// What the kit hands the designer: the template it edits in place, the
// field tree, the names expressions may use, and how to save, load and
// preview.
struct DesignerSetup {
  Template* tpl = nullptr;
  std::vector<DictionaryField> dictionary;
  const rt::Binder* names = nullptr;
  std::string fileName;
  // Saves the template under `file`; "" when saved, else why not.
  std::function<std::string(const std::string& file)> save;
  // Loads `file` into the template; false with the fault.
  std::function<bool(const std::string& file, std::string& error)> load;
  std::function<void()> preview;
  // Asks for a file name (save = a save dialog); false when cancelled.
  std::function<bool(std::string& file, bool save)> askFile;
  // Asks for an image file; false when cancelled.
  std::function<bool(std::string& file)> askImage;
};

// A band of the page: page and report bands by kind, break bands by level.
struct BandRef {
  TBandKind kind = TBandKind::Detail;
  int level = -1;  // GroupHeader, GroupFooter
  bool operator==(const BandRef&) const = default;
};

struct ControlRef {
  BandRef band;
  int index = -1;
  bool operator==(const ControlRef&) const = default;
};

enum class AlignEdge : std::uint8_t { Left, Right, Top, Bottom };

class TemplateDesigner {
 public:
  explicit TemplateDesigner(DesignerSetup& setup);

  Template& tpl() { return *setup_.tpl; }
  const Template& tpl() const { return *setup_.tpl; }
  const DesignerSetup& setup() const { return setup_; }
  const std::string& fileName() const { return file_; }
  bool modified() const { return modified_; }
  // "Designer - Jobs.tpl *"
  std::string caption() const;

  // ---- the page
  int zoom() const { return zoom_; }
  void setZoom(int percent);  // 25 to 400
  Thou grid() const { return grid_; }
  void setGrid(Thou thou);  // 10 to 1000
  bool snap() const { return snap_; }
  void setSnap(bool on) { snap_ = on; }
  // The bands as strips from the top of the page: page header, report
  // header, break headers outermost first, detail, break footers innermost
  // first, report footer, page footer.
  std::vector<BandRef> bands() const;
  TBand* band(const BandRef& b);
  const TBand* band(const BandRef& b) const;
  std::string bandCaption(const BandRef& b) const;
  // Makes a band that the template lacks (a report header, …).
  BandRef addBand(TBandKind kind);
  // A new break level, innermost; false with the fault when `on` does not compile.
  bool addBreak(const std::string& on, std::string& error);
  // Takes a band and its controls off the page (a break's header or footer
  // only: the break itself stays); false when there is no such band.
  bool removeBand(const BandRef& b);
  // Takes a break level off, with its header and footer.
  bool removeBreak(int level);
  TControl* control(const ControlRef& c);

  // ---- placing and editing (positions snap to the grid when snap is on)
  ControlRef place(const BandRef& b, TControlKind kind, Rect at, std::string text = {});
  // A field of the tree dropped on a band: a field control with the field's
  // default picture, as wide as the picture.
  ControlRef dropField(const BandRef& b, const DictionaryField& f, Thou x, Thou y);
  void select(const ControlRef& c, bool add = false);
  void selectAll(const BandRef& b);
  void clearSelection() { selection_.clear(); }
  const std::vector<ControlRef>& selection() const { return selection_; }
  // The band whose properties the panel shows: the first selected
  // control's, or the band last clicked on. False when there is no such band.
  bool selectBand(const BandRef& b);
  const BandRef& currentBand() const { return band_; }
  bool hasCurrentBand() const { return band(band_) != nullptr; }
  void moveSelection(Thou dx, Thou dy);
  void resizeSelection(Thou dw, Thou dh);
  // Arrow keys move by one grid step; with Shift they resize.
  void nudge(int dx, int dy, bool resize = false);
  void alignSelection(AlignEdge edge);  // to the first selected control
  void deleteSelection();
  bool undo();
  bool redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  // ---- properties of the selected controls (false with `error` when refused)
  bool setText(const std::string& text, std::string& error);  // text, bound name or expression, checked
  bool setPicture(const std::string& picture, std::string& error);
  void setFont(const Font& f);
  // One part of the font at a time, so that a multi-selection keeps the rest
  // of each control's font. A blank name or size 0 follows the report's.
  void setFontName(const std::string& name);
  void setFontSize(double points);
  void setFontStyle(std::uint8_t styleBit, bool on);
  void setTextColour(Colour c);
  void setFill(Colour c);
  void setBorder(Colour c);
  void setAlign(Align a);
  void setLineWidth(Thou w);
  void setHidden(bool on);
  // Image controls: a file asked through the setup's image dialog; false
  // when cancelled or no image is selected.
  bool chooseImage(std::string& error);
  bool setTotal(TotalKind kind, TotalReset reset, std::string& error);
  void setAutoWidth(bool on);
  // ---- band properties
  void setBandHeight(const BandRef& b, Thou h);
  void setPageBefore(const BandRef& b, bool on);
  void setPageAfter(const BandRef& b, bool on);
  void setBandFill(const BandRef& b, Colour c);
  bool setBreakOn(int level, const std::string& on, std::string& error);
  // ---- report properties
  void setReportName(const std::string& name);
  bool setFilter(const std::string& filter, std::string& error);
  bool setOrder(const std::string& order, std::string& error);
  bool setCopies(int copies, std::string& error);
  // A paper of the paper table, or 0 with the size in thousandths of an inch.
  bool setPaper(int code, bool landscape, std::string& error, Thou width = 0, Thou height = 0);

  // ---- files and preview
  bool save(std::string& error);  // asks for a name when there is none
  bool saveAs(const std::string& file, std::string& error);
  bool load(const std::string& file, std::string& error);
  void preview();
  bool savedOnce() const { return saved_; }

 private:
  void edit();  // before a change: keeps the undo step
  bool compiles(std::string_view text, std::string& error) const;
  Thou snapped(Thou v) const;
  std::vector<TControl*> selected();

  DesignerSetup& setup_;
  std::string file_;
  int zoom_ = 100;
  Thou grid_ = 50;
  bool snap_ = true;
  bool modified_ = false;
  bool saved_ = false;
  std::vector<ControlRef> selection_;
  BandRef band_{TBandKind::Detail};
  std::vector<Template> undo_, redo_;
};

// Where the kit's EDITPAGE shows the designer: the Qt dialog, or a scripted
// host in tests. run() answers true when the template was saved.
class DesignerHost {
 public:
  virtual ~DesignerHost() = default;
  virtual bool run(DesignerSetup& setup) = 0;
};
void installDesignerHost(std::shared_ptr<DesignerHost> host);
std::shared_ptr<DesignerHost> designerHost();

}  // namespace report
