#pragma once
// List output: browse windows hand a list to SENDTO_WINDOW ("Send List
// Contents To..."), where the user sends its rows to a tab-separated or CSV
// file, the printer or the clipboard. The hand-over group keeps the user's
// choices, so a window that keeps one group per list offers them again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/FString.h"
#include "ui/ListSource.h"
#include "ui/Window.h"

struct SENDTOWINDOWPARAMETERSTYPE {
  std::int32_t VERSION = 0;
  ui::ListSource* Q = nullptr;  // the list's rows
  ui::Window* WINDOW = nullptr;  // the window holding the list (columns and headers)
  std::int32_t LISTCONTROL = 0;
  rt::FString<255> HEADER, SUBHEADER;
  std::uint32_t CALLINGMODULE = 0;
  std::int32_t NOCOMINIT = 0, FORCENOGREENBAR = 0;
  std::array<std::uint8_t, 300> COLUMNTYPE{}, COLUMNEXCLUDED{};
  std::array<rt::FString<255>, 300> COLUMNHEADER;
  std::int32_t AUTOMATIC = 0, INONEROW = 0;
  rt::FString<100> PROGRESSTEXT;
  rt::FString<255> STYLEFILENAME;
  std::int32_t MAXCOLS = 0, FORCECOLORFG = 0, MAXBRIGHTNESS = 0;
  rt::FString<1024> HTMLMETA;
  std::int32_t HTMLNOMAKEPAGE = 0;
  std::array<std::int32_t, 300> SUBTOTALS{};
  std::array<rt::FString<50>, 300> COLUMNSUBTOTALTEXT;
  std::array<std::int32_t, 300> COLUMNSUBTOTALFONTBGCOLOR{}, COLUMNSUBTOTALFONTFGCOLOR{};
  std::int32_t SUBTOTALFONTSTYLE = 0, SUBTOTALFONTSIZE = 0, SUBTOTALFONTBGCOLOR = 0, SUBTOTALFONTFGCOLOR = 0,
               SUBTOTALLINES = 0;
  std::int32_t TOTALS = 0;
  std::array<std::uint8_t, 300> COLUMNTOTAL{};  // 0 none; any other value sums the column
  std::array<rt::FString<50>, 300> COLUMNTOTALTEXT;
  std::array<std::int32_t, 300> COLUMNTOTALFONTBGCOLOR{}, COLUMNTOTALFONTFGCOLOR{};
  std::int32_t TOTALFONTSTYLE = 0, TOTALFONTSIZE = 0, TOTALFONTBGCOLOR = 0, TOTALFONTFGCOLOR = 0, TOTALLINES = 0;
  rt::FString<1024> SORTORDER;
  struct {
    std::uint8_t SENDTOWHAT = 0;  // 0 tab-separated file, 1 CSV file, 2 printer, 3 clipboard
    std::uint8_t FILEFORMAT = 0;
    rt::FString<255> PRINTER, FILENAME;
    std::uint8_t EMAIL = 0, PREVIEW = 0, CONFIGURE = 0, CONFIGUREFTP = 0;
    std::int32_t STARTCOLUMN = 0, STARTROW = 0;
    rt::FString<255> TEMPLATE;
    std::uint8_t GREENBAR = 0, PAGESOPTION = 0;
    std::int32_t PAGESWIDE = 0;
    rt::FString<10> DELIMITER;
    std::uint8_t WRAPEMPTYSTRINGS = 0, PRESERVEDATEDATA = 0, COLUMNHEADERS = 1, INCLUDETOTALS = 1,
                 NOLINEWRAPPING = 0, DOUBLEQUOTES = 0;
  } USER;
};

// The group a window keeps for one of its lists, made at the list's first
// send: a group is some hundred kilobytes of blank texts, which a window that
// is opened and closed unsent would fill for nothing.
class SendToGroup {
 public:
  SENDTOWINDOWPARAMETERSTYPE& get() {
    if (!group_) group_ = std::make_unique<SENDTOWINDOWPARAMETERSTYPE>();
    return *group_;
  }

 private:
  std::unique_ptr<SENDTOWINDOWPARAMETERSTYPE> group_;
};

// The list output window. Answers 1 when the rows were sent, 2 when the user
// cancelled or the output failed (the failure is shown).
int SENDTO_WINDOW(std::int32_t size, SENDTOWINDOWPARAMETERSTYPE& group);

namespace tlyjc {

// The rows as the output writes them: the list's shown columns (excluded and
// hidden ones left out), with a header line when asked and a totals line
// when the group asks for totals. `csv` quotes as CSV files do; otherwise the
// cells are separated by tabs.
std::string ListOutputText(const SENDTOWINDOWPARAMETERSTYPE& group, bool csv, bool headers);

// Sends a list (the Send To button or the list's "SendTo" item): loads every
// row, fills the group as every caller does and calls SENDTO_WINDOW.
// `folder` is appended to the application-data folder for the file name;
// empty keeps the group's. Answers SENDTO_WINDOW's answer.
int SendListContents(ui::Window& window, int listControl, ui::ListSource& rows, SENDTOWINDOWPARAMETERSTYPE& group,
                     std::string_view title, std::string_view folder, std::string_view sortOrder,
                     bool forceNoGreenBar = false, bool totals = false);

// The Send To button is enabled only while the list has a row.
void EnableSendTo(ui::Window& window, int buttonFeq, const ui::ListSource& rows);

// The "SendTo" item of lists' pop-up menus: a right click on a list offers
// it, enabled while the list's Send To button can be pressed, and choosing
// it presses that button, so the item does exactly what the button does.
// The window offers every event to TakeEvent before its other handlers (the
// clipboard pop-up would take a right click on a focused list).
class SendToMenuItems {
 public:
  // After the window opened: `list` offers the item for `button`.
  void Add(ui::Window& window, int list, int button);
  // True when the event was a right click on one of the lists.
  bool TakeEvent(ui::Window& window) const;

 private:
  std::vector<std::pair<int, int>> items_;  // list, button
};

}  // namespace tlyjc
