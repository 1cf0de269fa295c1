#pragma once
// The "Notes" and "Attachments" tabs of the change-order header form: the
// notes filed under the change order (tagging, printing, the note form) and
// the documents attached to it (added from the file dialog or dropped on the
// window, opened, previewed).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "frame/SendToWindow.h"

namespace tlyjc {

// "PDF", "Bitmap", "DOC", "PPT", "TXT", "XL", "WebPage" or "Other" by the
// first two letters of the extension.
std::string AttachmentType(std::string_view path);
// The file name (the text after the last "\" or "/"), or with any setting but
// "F" "Change Order <number> on Job <job>".
std::string AttachmentCaption(std::string_view path, std::string_view setting, std::string_view number,
                              std::string_view job);
// The paths of a multi-file dialog's answer: "folder|name|name" (one path
// when it holds no "|"); each path joins the folder and the name with the
// host's separator.
std::vector<std::string> DialogPaths(std::string_view answer);
// The preview picture fitted into the box laid out for it: at most the box's
// width and the window's height - `margin` + the box's height, proportions
// kept, centred where it is smaller.
struct PictureBox {
  int x = 0, y = 0, w = 0, h = 0;
};
PictureBox FitPicture(int pictureWidth, int pictureHeight, int windowHeight, const PictureBox& box, int margin = 250);

// An attachment list's preview: the picture control, the click region over
// it (0 none), the box laid out for the picture and the window's margin.
struct AttachmentPreview {
  int picture = 0, region = 0;
  PictureBox box;
  int margin = 250;
};
// Shows the highlighted attachment (the IMAGES buffer): its type's icon, or
// for a picture the file itself, extracted from the company file when the
// file is gone; fitted into the box. Nothing highlighted hides the preview.
void ShowAttachmentPreview(ui::Window& w, const AttachmentPreview& p, bool highlighted);
// Fits the picture shown again, after the window was sized; a hidden preview
// stays hidden.
void FitAttachmentPreview(ui::Window& w, const AttachmentPreview& p);

class ChangeOrderAttachments {
 public:
  void Init(classlib::WINDOWMANAGER& wm, std::int32_t coid);
  // Handles the tabs' buttons; true when `feq` was one of them.
  bool TakeAccepted(int feq);
  // Drops of files, tag keys and clicks, and a new attachment selection.
  bool TakeEvent();
  void Kill();
  // Adds the files as attachments of the change order.
  void Attach(const std::vector<std::string>& paths);

 private:
  void toggleTag();
  void sendNotes();
  void tagAll(bool on);
  void preview();
  void openSelected();
  std::string caption(const std::string& path) const;
  classlib::WINDOWMANAGER* wm_ = nullptr;
  std::int32_t coid_ = 0;
  std::unique_ptr<classlib::BROWSECLASS> notesList_;
  std::unique_ptr<SENDTOWINDOWPARAMETERSTYPE> notesSendTo_;  // the user's choices, offered again
  SendToMenuItems sendToItem_;
  classlib::BROWSECLASS images_;
  rt::FString<1> tag_;
  AttachmentPreview preview_;
  bool killed_ = false;
};

}  // namespace tlyjc
