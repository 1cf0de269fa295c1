#pragma once
// The report engine. A report procedure opens a Report on its layout, binds
// the variables its controls show, prints bands by name and ends the last
// page; every finished page becomes a page file whose name goes to pages().
//
//   report::Report r(layout);
//   r.bind("JCH:JobID", [&] { return rt::Value(JCH.JobID.clip()); });
//   r.open();
//   while (nextJob()) r.print("?JOBTITLE");
//   r.endPage();
//   r.close();            // pages() now lists one page file per page
//
// Page overflow: a detail band that does not fit below the last one ends the
// page (its footer prints), starts a new one (form, then header) and prints
// there. A band with pageBefore starts a new page; pageAfter ends its page.
// A band grown taller than the detail area (a long text block) starts on a
// new page and goes on over as many as it needs.
// Run-time changes (hide, move, fonts, colours, landscape) work on the
// engine's own copy of the layout.
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/FontMetrics.h"
#include "report/PageFile.h"
#include "report/PageFileQueue.h"
#include "report/PageSpooler.h"
#include "report/ReportLayout.h"
#include "report/ValueFormat.h"
#include "rt/Decimal.h"
#include "rt/Expression.h"
#include "rt/FString.h"
#include "rt/PictureFigure.h"
#include "rt/Value.h"

namespace report {

// A value the engine reads where it lives each time a band prints
// (Report::bindField, Report::bindCall): no getter call, no rt::Value.
struct FieldSource {
  const void* at = nullptr;
  void (*format)(std::string& out, const void* at, const rt::Picture& picture) = nullptr;
  bool number = false;  // how a control without a picture shows it
  // For a decimal field (rt::Decimal, Dec): its value, so a text formatted
  // before through the same picture can be shown again.
  rt::Decimal (*decimal)(const void* at) = nullptr;
  // For a text field: its text where it lies (an FString's clipped), so a
  // picture that shows it as it is, or its first characters, copies nothing.
  std::string_view (*text)(const void* at) = nullptr;
};

namespace detail {
// What a bound field or call gives, as the rt::Value the getters would make
// of it (an FString clipped, as clip() does).
inline void formatResult(std::string& out, const rt::Decimal& v, const rt::Picture& p) { formatTo(out, v, p); }
template <int P, int S>
void formatResult(std::string& out, const rt::Dec<P, S>& v, const rt::Picture& p) { formatTo(out, v.value(), p); }
template <std::size_t N>
void formatResult(std::string& out, const rt::FString<N>& v, const rt::Picture& p) { formatTo(out, v.clipped(), p); }
inline void formatResult(std::string& out, std::string_view v, const rt::Picture& p) { formatTo(out, v, p); }
inline void formatResult(std::string& out, const std::string& v, const rt::Picture& p) { formatTo(out, std::string_view(v), p); }
inline void formatResult(std::string& out, double v, const rt::Picture& p) { formatTo(out, v, p); }
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
void formatResult(std::string& out, I v, const rt::Picture& p) { formatTo(out, static_cast<std::int64_t>(v), p); }

template <class T>
constexpr bool isTextType = std::is_convertible_v<const T&, std::string_view> || requires(const T& t) { t.clipped(); };

inline rt::Decimal asDecimal(const rt::Decimal& v) { return v; }
template <int P, int S>
rt::Decimal asDecimal(const rt::Dec<P, S>& v) { return v.value(); }
template <std::size_t N>
std::string_view textOf(const rt::FString<N>& v) { return v.clipped(); }
inline std::string_view textOf(std::string_view v) { return v; }
template <class T>
constexpr bool isViewedText = requires(const T& t) {
  { textOf(t) } -> std::same_as<std::string_view>;
};

template <class T>
constexpr bool isDecimalType = requires(const T& t) {
  { asDecimal(t) } -> std::same_as<rt::Decimal>;
};
}  // namespace detail

// The source of a field of one of the types above.
template <class T>
FieldSource fieldSource(const T& field) {
  FieldSource f;
  f.at = &field;
  f.format = [](std::string& out, const void* at, const rt::Picture& p) {
    detail::formatResult(out, *static_cast<const T*>(at), p);
  };
  f.number = !detail::isTextType<T>;
  if constexpr (detail::isDecimalType<T>)
    f.decimal = [](const void* at) { return detail::asDecimal(*static_cast<const T*>(at)); };
  if constexpr (detail::isViewedText<T>)
    f.text = [](const void* at) { return detail::textOf(*static_cast<const T*>(at)); };
  return f;
}

class Report {
 public:
  explicit Report(ReportLayout layout);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const ReportLayout& layout() const { return layout_; }

  // A number wider than its control prints whole in a smaller size of its
  // font, down to this share of its size, and past that as a row of '#'.
  static constexpr double kNumberFloor = 0.75;
  // How many figures unprintedFigures() keeps (a run that prints many
  // such figures says so once, naming the first).
  static constexpr std::size_t kUnprintedKept = 16;

  // Texts go onto the pages whole instead of cut at their control's edge
  // (process-wide): the layout checks measure what each text needs. A
  // printing run never sets it.
  static void setTextsWhole(bool on);

  // ---- life
  // Starts a run: no page yet, page number 0, the queue empty. Printing
  // opens the report when needed.
  bool open();
  bool isOpen() const { return open_; }
  // Ends a pending page and closes the run; the page files stay.
  void close();
  // Drops the run's pages: deletes every page file and empties the queue (a
  // cancelled run prints nothing).
  void discardPages();

  // ---- names (case-insensitive; the leading '?' may be left out); -1 if unknown
  int band(std::string_view name) const;
  int control(std::string_view name) const;
  int controlCount() const;
  int bandCount() const { return static_cast<int>(layout_.bands.size()); }
  int bandOf(int ctl) const;

  // ---- values
  // Every control whose use name is `use` shows what `getter` answers.
  void bind(std::string_view use, rt::Getter getter);
  // The same for a field read in place at each print: an rt::Decimal, a
  // Dec, an FString (shown clipped), a std::string, an integer or a double
  // that lives as long as the report prints. For values a report keeps in
  // its own members, cheaper than a getter: nothing is called or built.
  template <class T>
  void bindField(std::string_view use, const T& field) {
    bindSource(use, fieldSource(field));
  }
  template <class T>
  void bindField(std::string_view use, const T&& field) = delete;
  // The same for a const member function of `object` called at each print
  // (`r.bindCall<&Sums::over>("OVER", sums)`), answering one of those types.
  template <auto Fn, class T>
  void bindCall(std::string_view use, const T& object) {
    using R = std::decay_t<decltype((object.*Fn)())>;
    FieldSource f;
    f.at = &object;
    f.format = [](std::string& out, const void* at, const rt::Picture& p) {
      detail::formatResult(out, (static_cast<const T*>(at)->*Fn)(), p);
    };
    f.number = !detail::isTextType<R>;
    if constexpr (detail::isDecimalType<R>)
      f.decimal = [](const void* at) { return detail::asDecimal((static_cast<const T*>(at)->*Fn)()); };
    bindSource(use, f);
  }
  template <auto Fn, class T>
  void bindCall(std::string_view use, const T&& object) = delete;
  // Binds every still unbound use name that `binder` knows; answers the
  // number of use names left unbound.
  int bindAll(const rt::Binder& binder);
  // The control shows `value` (through its picture) until bound or set again.
  void setValue(int ctl, rt::Value value);
  // The fixed text of a control (shown as is).
  void setText(int ctl, std::string text);
  std::string text(int ctl) const;
  // The picture file an image control shows from now on.
  void setImage(int ctl, std::string path);

  // ---- printing
  bool print(int band);
  bool print(std::string_view bandName);
  // True when printing the band now starts a new page first: none is open,
  // the band starts its own, or it does not fit under what the page holds.
  bool wouldBreak(int band);
  // Ends the current page (footer, page file); nothing when no page is open.
  void endPage();
  int pageNo() const { return pageNo_; }
  bool pageOpen() const { return pageOpen_; }
  // The figures printed so far that even the smallest size of their font
  // cannot show whole in their control (each printed as a row of '#'), in
  // the order printed, each as its formatted text and the control's use.
  struct UnprintedFigure {
    std::string text, use;
  };
  const std::vector<UnprintedFigure>& unprintedFigures() const { return unprinted_; }
  // The page files so far (every one of them written). Once a page could
  // not be written the run has none: its files are deleted, so no preview,
  // print or PDF shows part of a report.
  PageFileQueue& pages() {
    flush();
    return pages_;
  }
  const PageFileQueue& pages() const {
    flush();
    return pages_;
  }
  // Names each page file; default: newPageFileName() in the private folder.
  void setPageNamer(std::function<std::string(int pageNo)> namer) { namer_ = std::move(namer); }
  // 0, or errno of the last page file that could not be written.
  int lastError() const {
    flush();
    return lastError_;
  }
  // The same without waiting for pages still being written (for a check
  // after every few rows).
  int writeError() const;
  // Whether the failure has been shown to the user (reportWriteFailed).
  bool failureShown() const { return failureShown_; }
  void setFailureShown() { failureShown_ = true; }

  // ---- properties
  // Hiding a group hides every control inside it; unhiding it shows those
  // not hidden themselves.
  void hide(int ctl) { setHidden(ctl, true); }
  void unhide(int ctl) { setHidden(ctl, false); }
  void setHidden(int ctl, bool hidden);
  bool hidden(int ctl) const;
  Rect controlAt(int ctl) const;
  void setControlAt(int ctl, const Rect& r);
  Rect bandAt(int band) const;
  void setBandAt(int band, const Rect& r);
  Rect reportAt() const { return layout_.at; }
  void setReportAt(const Rect& r) { layout_.at = r; }
  // The paper: a Windows paper code, or code 0 with a portrait size.
  int paperCode() const { return layout_.paperCode; }
  void setPaper(int code, Thou width = 0, Thou height = 0) {
    layout_.paperCode = static_cast<std::int16_t>(code);
    layout_.paperWidth = width;
    layout_.paperHeight = height;
  }
  bool landscape() const { return layout_.landscape; }
  void setLandscape(bool on) { layout_.landscape = on; }
  // The printed page size (landscape turned).
  Thou pageWidth() const;
  Thou pageHeight() const;

  void setTextColour(int ctl, Colour c);
  Colour textColour(int ctl) const;
  void setFill(int ctl, Colour c);  // box fill, or a string's background
  Colour fill(int ctl) const;
  void setBandFill(int band, Colour c);
  Colour bandFill(int band) const;
  void setFontName(int ctl, std::string name);
  void setFontSize(int ctl, double size);
  void setFontStyle(int ctl, std::uint8_t style);
  // The font the control prints with (inherited parts filled in).
  Font font(int ctl) const;

  // The signed-on user's report font (trailing blanks ignored): a name other
  // than blank and the layout's own font replaces every control's font name; a size other than 0 and 8
  // replaces the size of every control printing at 8 points.
  void applyUserFont(std::string_view name, double size, std::string_view layoutFont = "Arial Narrow");
  // The standard portrait-to-landscape stretch (lengths in thousandths):
  // landscape on, detail area 2500 wider and 2500 lower, page footer 2500 up,
  // every control's left and (when wider than 10) width times `factor`.
  void makeLandscape(double factor);

  int copies() const { return layout_.copies; }
  void setCopies(int n) { layout_.copies = n; }
  bool collate() const { return layout_.collate; }
  void setCollate(bool on) { layout_.collate = on; }
  const std::string& title() const { return layout_.title; }
  void setTitle(std::string t) { layout_.title = std::move(t); }

 private:
  struct Ctl;
  struct BandState;
  struct Source {
    rt::Getter getter;
    FieldSource field;
  };
  void bindSource(std::string_view use, Source source);
  void bindSource(std::string_view use, const FieldSource& field) { bindSource(use, Source{{}, field}); }
  void index();
  Ctl* ctl(int i);
  const Ctl* ctl(int i) const;
  void resolveFont(Ctl& c);
  void flush() const;
  void startPage();
  void finishPage();
  Thou bandHeight(int band);
  // Draws the band at (ox, oy). With a window [from, to) in band
  // coordinates only that slice is drawn, moved up by `from` (a band taller
  // than the page): controls whose top lies in it, and the text-block lines
  // that fit whole; `nextFrom` gets the top of the first line left over.
  void render(int band, Thou ox, Thou oy, Thou height, Thou width, Thou from = 0, Thou to = kWhole,
              Thou* nextFrom = nullptr);
  static constexpr Thou kWhole = 0x7fffffff;
  // The control's text, valid until the next call (formatted into text_,
  // or a kept figure's, or the value's own). `padded`: a text through an
  // @sN picture may come without the blanks that pad it (padding_ tells
  // there were some), for a caller that cuts them off.
  std::string_view valueText(Ctl& c, bool padded = false);
  static std::size_t figuresFitting(const Ctl& c);
  std::string_view shownText(const Ctl& c, std::string_view t);
  // A decimal field's text through the control's number picture.
  std::string_view keptFigureText(Ctl& c, const rt::Decimal& figure);
  std::uint16_t fontId(Ctl& c);
  // Draws a number wider than its control and answers true; false when it fits.
  // `leadCut`: the picture's leading blanks are cut from `s` (not left-aligned).
  bool drawNumberTooWide(Ctl& c, const Rect& box, std::string_view s, bool leadCut);

  ReportLayout layout_;
  std::vector<Ctl> controls_;
  std::vector<BandState> bands_;
  int header_ = -1, footer_ = -1, form_ = -1;
  std::vector<Source> sources_;
  // Names without '?', upper case, to indices: made with the layout (whose
  // names never change in a run), the first band or control of a name
  // answering for it.
  class NameIndex {
   public:
    void clear();
    void add(std::string key, int index);
    int find(std::string_view name) const;

   private:
    void grow();
    std::vector<std::pair<std::string, int>> entries_;
    std::vector<std::int32_t> slots_;  // entry + 1 at the place its hash picks; 0 free
  };
  NameIndex bandNames_, controlNames_;
  std::string text_;
  rt::Value held_;  // the getter's value valueText() answered last
  bool padding_ = false;
  // The last figures formatted through each distinct number picture, with
  // their texts: a subtotal of one line shows the line's own figures again.
  struct FigureTexts {
    // Two ways in each of eight sets, a figure's set found from its key:
    // most figures shown are not kept, so a look-up tries two at most.
    static constexpr int kSets = 8, kWays = 2;
    struct Kept {
      rt::Decimal value;
      // Its text: laid out in `room` from `at`, or (the long way) in `longText`.
      std::string longText;
      std::uint32_t at = 0, size = 0;
      bool inRoom = false;
      const char* data() const { return inRoom ? room + at : longText.data(); }
      std::string_view text() const { return {data(), size}; }
      // Its printed width, through the font it was last measured in and
      // with or without its leading blanks (right-aligned or left-aligned).
      FontMetrics::Widths widthFont;
      bool widthLeadCut = false;
      double width = -1;  // not measured
      // The text without its trailing blanks ends at `end`; its leading
      // blanks end at `lead`.
      std::uint32_t end = 0, lead = 0;
      char room[rt::kFigureRoom];
    };
    Kept kept[kSets * kWays];
    // Each kept figure's low 64 bits with its scale, compared before the
    // figures themselves; 0 with `used` false is an empty place.
    std::uint64_t keys[kSets * kWays] = {};
    bool used[kSets * kWays] = {};
    std::uint8_t older[kSets] = {};  // the way of each set to be replaced next
    static std::uint64_t key(const rt::Decimal& v) {
      return static_cast<std::uint64_t>(v.raw()) ^ (static_cast<std::uint64_t>(v.scale()) << 56);
    }
    static int set(std::uint64_t key) { return static_cast<int>((key * 0x9E3779B97F4A7C15ULL) >> 61); }
  };
  std::vector<FigureTexts> figureTexts_;
  FigureTexts::Kept* shownFigure_ = nullptr;  // the kept text valueText() answered last
  // The run's distinct fonts, and which of them the open page has added
  // (by page serial) under which page font id: a page's controls share a
  // few fonts, each looked up in the page once.
  std::vector<FontDef> fontSlots_;
  std::vector<int> slotPage_;
  std::vector<std::uint16_t> slotOnPage_;

  bool open_ = false;
  bool pageOpen_ = false;
  std::vector<UnprintedFigure> unprinted_;
  bool pageHasDetail_ = false;
  int pageNo_ = 0;
  int pageSerial_ = 0;  // never reset: tells pages of all runs apart
  Thou cursorY_ = 0;
  Thou cursorX_ = 0;  // label cells
  Thou rowHeight_ = 0;
  mutable int lastError_ = 0;
  bool failureShown_ = false;
  PageWriter writer_;
  mutable PageFileQueue pages_;
  mutable PageSpooler spooler_;
  mutable bool pending_ = false;  // pages handed to the spooler, not yet drained
  std::function<std::string(int)> namer_;
  std::vector<std::string> scratchLines_;
  // Image files as read at their first use in this run, by path.
  std::unordered_map<std::string, std::string> images_;
  const std::string& imageData(const std::string& path);
};

}  // namespace report
