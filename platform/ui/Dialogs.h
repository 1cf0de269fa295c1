#pragma once
// Message boxes, pop-up menus, file dialogs, the clipboard, the beep and the
// busy cursor, through the installed driver.
#include <string>
#include <string_view>

namespace ui {

// Standard buttons of a message box; MESSAGE answers with the one pressed.
namespace Button {
constexpr int Ok = 1;
constexpr int Yes = 2;
constexpr int No = 4;
constexpr int Abort = 8;
constexpr int Retry = 16;
constexpr int Ignore = 32;
constexpr int Cancel = 64;
constexpr int Help = 128;
}  // namespace Button

namespace Icon {
constexpr const char* None = "";
constexpr const char* Exclamation = "Exclamation";
constexpr const char* Question = "Question";
constexpr const char* Information = "Information";
constexpr const char* Hand = "Hand";
constexpr const char* Tick = "Tick";
constexpr const char* Cross = "Cross";
}  // namespace Icon

// A message box with standard buttons (a sum of Button values, Ok when 0);
// returns the Button value pressed. In the text "|" breaks the line and "||"
// leaves an empty line.
int MESSAGE(std::string_view text, std::string_view title = {}, std::string_view icon = {},
            int buttons = Button::Ok, int defaultButton = 0);
// A message box with its own button captions ("&Yes|&No"); returns the
// 1-based number of the button pressed, 0 when closed without one.
int MESSAGE(std::string_view text, std::string_view title, std::string_view icon, std::string_view buttons,
            int defaultButton = 1);
// The text as the box shows it: "|" becomes a line break.
std::string messageText(std::string_view text);

// A pop-up menu: items separated by "|", "-" a separator, a leading "~"
// disables an item, a leading "+" checks it, a leading "[name]" gives it an
// icon ("[~print.ico]&Print"; names as the icon table knows them). Returns
// the chosen item's number counting every item but separators; 0 when none
// was chosen.
int POPUP(std::string_view menu);

// An open dialog (save = false) or a save dialog. `filter` pairs
// descriptions and patterns: "Text|*.txt|All files|*.*". With multi, `path`
// becomes "folder|name1|name2". False when cancelled; `path` is then kept.
bool FILEDIALOG(std::string_view title, std::string& path, std::string_view filter = {}, bool save = false,
                bool multi = false);

void SETCLIPBOARD(std::string_view text);
std::string CLIPBOARD();
void BEEP();

// The busy (wait) cursor while the object lives.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ui
