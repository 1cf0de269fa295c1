/*
 * Holds the state of a print preview and runs it through whichever host is installed.
 * PRINTPREVIEW() builds a session, the host drives it, and finish() records the one answer that is
 * handed back. The session copies the request, but the page queue, choice flags and print options
 * are pointers into the caller's data and must outlive it.
 */
#include "report/PrintPreview.h"

#include <algorithm>
#include <mutex>

#include "report/PageRenderer.h"
#include "ui/Dialogs.h"

namespace report {

namespace {

std::mutex hostMu;
// Callers hold hostMu while they use the reference.
std::shared_ptr<PreviewHost>& hostStore() {
  static std::shared_ptr<PreviewHost> h;
  return h;
}

constexpr int kZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400, 600, 800};

}  // namespace

PreviewSession::PreviewSession(const PreviewRequest& request) : req_(request), texts_(displayStrings()) {
  if (!req_.iniFile.empty())
    texts_ = readDisplayStrings(req_.iniFile, texts_.AskPrvwDialogText, texts_.AskPrvwDialogTitle, texts_.ProgWinUsrText);
  setZoom(req_.zoom < 10 ? 100 : req_.zoom);
  // Has to follow setZoom(), which resets the fit to None.
  if (req_.zoomFlags & 16) fit_ = Fit::Width;
  page_ = pageCount() > 0 ? 1 : 0;
}

std::string PreviewSession::pageFile(int page) const {
  if (!req_.pages || page < 1 || page > pageCount()) return {};
  return (*req_.pages)[static_cast<std::size_t>(page - 1)];
}

bool PreviewSession::gotoPage(int page) {
  if (page < 1 || page > pageCount()) return false;
  page_ = page;
  return true;
}

void PreviewSession::setZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 800);
  fit_ = Fit::None;
}

void PreviewSession::zoomIn() {
  // Steps from the zoom on screen: a fit shown at 87 percent goes to 100. With no larger step left
  // the zoom stays, but the fit mode still ends.
  const int from = shownZoom();
  for (int z : kZoomSteps)
    if (z > from) return setZoom(z);
  setZoom(from);
}

void PreviewSession::zoomOut() {
  const int from = shownZoom();
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < from) return setZoom(*it);
  setZoom(from);
}

bool PreviewSession::requestPrint() {
  // Without a renderer both questions are skipped and the request's own title and copies are used.
  PageRenderer* r = pageRenderer();
  if (r && !r->hasPrinter() &&
      ui::MESSAGE(texts_.NoDfltPrtrText, texts_.NoDfltPrtrTitle, ui::Icon::Exclamation, texts_.ButtonYesNo) != 1)
    return false;
  PrintOptions o;
  o.jobName = req_.title;
  o.copies = std::max(1, req_.copies);
  if (r && !r->askPrint(o, pageCount())) return false;
  if (req_.print) *req_.print = o;
  print();
  return true;
}

void PreviewSession::choose(std::size_t choice) {
  if (choice >= req_.choices.size()) return;
  if (req_.choices[choice].flag) *req_.choices[choice].flag = 1;
  chosen_ = static_cast<int>(choice);
  finish(0);
}

void PreviewSession::finish(int answer) {
  // The first answer stands; later calls change nothing.
  if (done_) return;
  done_ = true;
  answer_ = answer;
}

void installPreviewHost(std::shared_ptr<PreviewHost> host) {
  std::lock_guard<std::mutex> lock(hostMu);
  hostStore() = std::move(host);
}

std::shared_ptr<PreviewHost> previewHost() {
  std::lock_guard<std::mutex> lock(hostMu);
  return hostStore();
}

int PRINTPREVIEW(PreviewRequest& request) {
  if (!request.pages || request.pages->empty()) return 0;
  auto host = previewHost();
  if (!host) return 0;
  PreviewSession s(request);
  host->run(s);
  // A host that returns without finishing the session counts as closed.
  return s.finished() ? s.answer() : 0;
}

}  // namespace report
