#pragma once
// The print preview's contract. A report hands its page-file queue to
// PRINTPREVIEW; the user pages through it (zoom, navigation, thumbnails) and
// either prints (answer 1), closes (0), or picks one of the extra choices
// ("Email Report (pdf)", "Generate PDF File", "Export This Report"), which sets
// the caller's flag to 1 and closes the preview (0). F1 and Help open the
// report's help, which the caller gives; the preview stays open.
//
// PreviewSession is the window-independent model; a PreviewHost (the Qt
// preview window, or a scripted host in tests) shows it and drives it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/DisplayStrings.h"
#include "report/PageRenderer.h"
#include "report/PageFileQueue.h"

namespace report {

struct PreviewChoice {
  std::string icon;            // "eml.ico"
  std::string text;            // "Email Report (pdf)"
  std::uint8_t* flag = nullptr;  // set to 1 when chosen
};

struct PreviewRequest {
  PageFileQueue* pages = nullptr;
  int zoom = 100;              // percent; values below 10 mean 100
  std::string title;           // the report's title, shown in the caption
  int options = 0;             // the caller's option bits, passed through
  int zoomFlags = 0;           // 8: open at `zoom`; 16: fit the page width
  std::string iniFile;         // "ZEZUZADE.INI": where the preview keeps its texts
  std::string textFile;        // "~TLYJC.TXT"
  std::vector<PreviewChoice> choices;
  // A word beside the commands about what the preview does not offer
  // ("This report has no export."); empty: none.
  std::string note;
  int copies = 1;
  // When set, gets how the user chose to print (printer, copies, pages)
  // when the answer is 1.
  PrintOptions* print = nullptr;
  // Opens the report's help page (F1 and the Help command); empty: the
  // preview has no help.
  std::function<void()> help;
};

class PreviewSession {
 public:
  explicit PreviewSession(const PreviewRequest& request);

  const PreviewRequest& request() const { return req_; }
  int pageCount() const { return req_.pages ? static_cast<int>(req_.pages->size()) : 0; }
  std::string pageFile(int page) const;  // 1-based

  int currentPage() const { return page_; }
  bool gotoPage(int page);
  bool nextPage() { return gotoPage(page_ + 1); }
  bool previousPage() { return gotoPage(page_ - 1); }
  void firstPage() { gotoPage(1); }
  void lastPage() { gotoPage(pageCount()); }

  // Zoom in percent, 10 to 800; fitWidth() and fitPage() choose by window size.
  int zoom() const { return zoom_; }
  void setZoom(int percent);
  void zoomIn();
  void zoomOut();
  enum class Fit : std::uint8_t { None, Width, Page };
  Fit fit() const { return fit_; }
  void setFit(Fit f) { fit_ = f; }
  // The zoom on screen: the window tells what a fit works out to, so that
  // the zoom steps go on from what the user sees.
  void setFitZoom(int percent) { fitZoom_ = std::clamp(percent, 1, 800); }
  int shownZoom() const { return fit_ == Fit::None ? zoom_ : fitZoom_; }
  bool thumbnails() const { return thumbnails_; }
  void setThumbnails(bool on) { thumbnails_ = on; }

  // The display strings of the request's INI file, read when the preview
  // opens (the process-wide set when the request names no file).
  const DisplayStrings& texts() const { return texts_; }

  // The Print button: when no printer is installed it first asks whether to
  // go on (NoDfltPrtrTitle, NoDfltPrtrText, ButtonYesNo); "No" keeps the
  // preview open and answers false. Then the renderer's print dialog asks
  // for the printer, copies and pages; cancelling it keeps the preview open.
  bool requestPrint();
  // Ends the preview: print() answers 1; choose() sets the choice's flag;
  // close() answers 0.
  void print() { finish(1); }
  void choose(std::size_t choice);
  void close() { finish(0); }
  // F1 and Help: the report's help, the preview staying as it is.
  bool hasHelp() const { return static_cast<bool>(req_.help); }
  void help() const {
    if (req_.help) req_.help();
  }
  bool finished() const { return done_; }
  int answer() const { return answer_; }
  int chosen() const { return chosen_; }  // -1 = no extra choice

 private:
  void finish(int answer);
  PreviewRequest req_;
  DisplayStrings texts_;
  int page_ = 1;
  int zoom_ = 100;
  Fit fit_ = Fit::None;
  int fitZoom_ = 100;
  bool thumbnails_ = true;
  bool done_ = false;
  int answer_ = 0;
  int chosen_ = -1;
};

// Shows a session until it is finished (a window's event loop).
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  virtual void run(PreviewSession& session) = 0;
};

void installPreviewHost(std::shared_ptr<PreviewHost> host);
std::shared_ptr<PreviewHost> previewHost();

// PRINTPREVIEW: 1 = print the pages. Without pages or without a host the
// answer is 0 and no flag changes.
int PRINTPREVIEW(PreviewRequest& request);

}  // namespace report
