/*
 * Reads the compiled-in text of the form fields once, a line at a time, and keeps from it a
 * catalogue of fields and one dictionary per form. The catalogue comes from "field" lines; "form",
 * "group", "file" and "same" lines and bare field names then build the entries of the current
 * form, each name looked up in the catalogue, so a field has to be declared above its first use.
 * The parsed data is a function-local static that the accessors at the end hand out by reference.
 * A fault does not stop the reading: the first one is kept as text and the faulty line is passed
 * over.
 */
#include "reports/forms/FormDictionary.h"

#include <cctype>
#include <map>
#include <mutex>
#include <sstream>

#include "rt/Strings.h"

std::string_view tlyjc_FormFieldsData();

namespace tlyjc::forms {

std::string CaptionOfName(std::string_view name) {
  const auto colon = name.find(':');
  const std::string_view n = colon == std::string_view::npos ? name : name.substr(colon + 1);
  // The casts matter: the cctype functions are undefined for a negative char.
  auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const char c = n[i];
    if (i > 0) {
      const char p = n[i - 1];
      const bool split = (upper(c) && (lower(p) || digit(p))) || (digit(c) && (upper(p) || lower(p))) ||
                         (lower(c) && i >= 2 && upper(p) && upper(n[i - 2]));
      if (split) out += ' ';
    }
    out += c;
  }
  return out;
}

namespace {

struct FormData {
  std::vector<CatalogueField> catalogue;
  std::map<std::string, FormDictionary> forms;
  std::string error;
};

// Empty parts are kept, so "A||B" gives three. Even an empty string gives one empty part, which is
// why a caller may read p[0] unchecked.
std::vector<std::string> splitBar(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto bar = s.find('|', start);
    out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// Runs of blanks count as one separator, so no word can be empty or hold a blank.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// One field line of a form: NAME or NAME|PICTURE|CAPTION.
struct FieldUse {
  std::string name, picture, caption;
};

// Reads the dictionary a line at a time; the first fault found is kept with
// its line number.
class FormParser {
 public:
  FormData parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
      // Counted before blank and # lines are skipped, so the number in a fault is the line's true
      // place in the text.
      ++lineNo_;
      if (line.empty() || line[0] == '#') continue;
      takeLine(line);
    }
    // The result is moved out, which leaves the parser spent; parse() below makes a new one for
    // each text.
    return std::move(d_);
  }

 private:
  FormData d_;
  // Upper-case name to index in the catalogue. An index stays good while the vector grows; a
  // pointer would not.
  std::map<std::string, std::size_t> byName_;
  // the field lists of each form's files, for "same"
  std::map<std::string, std::vector<FieldUse>> lists_;
  // This and list_ point into std::map values, which stay where they are when other forms or files
  // are added. Null means no form, or no file, is open yet.
  FormDictionary* form_ = nullptr;
  std::string type_;
  int fieldLevel_ = 0;
  std::vector<FieldUse>* list_ = nullptr;
  int lineNo_ = 0;

  void fail(const std::string& why) {
    if (d_.error.empty()) d_.error = "line " + std::to_string(lineNo_) + ": " + why;
  }

  void addEntry(std::string caption, int kind, int level, std::string expr, std::string picture) {
    // The text is built before the push_back, because that moves caption, expr and picture away.
    // Each entry is five parts, each closed by a bar, with no line break: "Record
    // ID|5|2|JCC:RecordID|@s24|".
    form_->text += caption + "|" + std::to_string(kind) + "|" + std::to_string(level) + "|" + expr + "|" + picture + "|";
    form_->entries.push_back({std::move(caption), kind, level, std::move(expr), std::move(picture)});
  }

  // Needs an open form and file. The caption is the line's own, else the catalogue's, else made
  // from the name; the picture is the line's own, else the catalogue's. Entry and names take the
  // catalogue's spelling, and an unknown name leaves no trace but the fault.
  void addField(const FieldUse& u) {
    const auto it = byName_.find(rt::UPPER(u.name));
    if (it == byName_.end()) return fail(u.name + " is not in the field catalogue");
    const CatalogueField& f = d_.catalogue[it->second];
    const std::string caption =
        !u.caption.empty() ? u.caption : !f.caption.empty() ? f.caption : CaptionOfName(f.name);
    addEntry(caption, 5, fieldLevel_, f.name, u.picture.empty() ? f.picture : u.picture);
    form_->names.push_back(f.name);
    list_->push_back(u);
  }

  void takeLine(const std::string& line) {
    // Tested ahead of the check for a form, so the catalogue can stand before the first one.
    if (line.rfind("field ", 0) == 0) {
      catalogueLine(line.substr(6));
    } else if (line.rfind("form ", 0) == 0) {
      type_ = rt::CLIP(line.substr(5));
      form_ = &d_.forms[rt::UPPER(type_)];
      list_ = nullptr;
    } else if (!form_) {
      fail("an entry before the first form");
    } else if (line.rfind("group ", 0) == 0) {
      const std::string caption = rt::CLIP(line.substr(6));
      addEntry(caption, 1, 0, caption == "@ProcessedFiles" ? type_ : " ", "");
      // Closes the file before it, so a field name right after a group is a fault and does not
      // land in the wrong list.
      list_ = nullptr;
    } else if (line.rfind("file ", 0) == 0) {
      fileLine(line.substr(5));
    } else if (line.rfind("same ", 0) == 0) {
      sameLine(line.substr(5));
    } else if (list_) {
      const auto p = splitBar(rt::CLIP(line));
      addField({p[0], p.size() > 1 ? p[1] : "", p.size() > 2 ? p[2] : ""});
    } else {
      fail("a field name outside a file");
    }
  }

  // NAME|TYPE|PICTURE|CAPTION: a field of the catalogue.
  void catalogueLine(const std::string& rest) {
    const auto p = splitBar(rest);
    // Three bars are needed even when picture and caption are empty.
    if (p.size() != 4 || p[0].empty() || p[1].empty()) {
      fail("a field line has four parts: NAME|TYPE|PICTURE|CAPTION");
      return;
    }
    // The emplace comes before the push_back because size() is then the index of the new row. For
    // a repeated name the first index stays in force.
    if (!byName_.emplace(rt::UPPER(p[0]), d_.catalogue.size()).second) fail(p[0] + " is in the catalogue twice");
    d_.catalogue.push_back({p[0], p[1], p[2], p[3]});
  }

  // CAPTION KIND LEVEL EXPRESSION: a file of the form, its fields following.
  void fileLine(const std::string& rest) {
    const auto w = words(rest);
    if (w.size() != 4) {
      fail("a file line is: file CAPTION KIND LEVEL EXPRESSION");
      return;
    }
    const int level = std::atoi(w[2].c_str());
    // A lone "-" stands for a blank expression, since a line split at blanks cannot show an empty
    // word.
    addEntry(w[0], std::atoi(w[1].c_str()), level, w[3] == "-" ? " " : w[3], "");
    // Fields lie one level below their file whatever its sign: level 2 and level -2 both put them
    // at 3.
    fieldLevel_ = (level < 0 ? -level : level) + 1;
    list_ = &lists_[rt::UPPER(type_) + " " + w[0]];
  }

  // FORM CAPTION [-NAME ...]: the fields of an earlier form's file, less
  // those named.
  void sameLine(const std::string& rest) {
    const auto w = words(rest);
    if (w.size() < 2 || !list_) {
      fail("a same line is: same FORM CAPTION [-NAME ...], after a file line");
      return;
    }
    const auto src = lists_.find(rt::UPPER(w[0]) + " " + w[1]);
    if (src == lists_.end()) {
      fail("no file " + w[1] + " in a form " + w[0] + " before this one");
      return;
    }
    // A copy, because addField appends to the current list, which is this very one when a form
    // names its own file; growing it would break the loop.
    const std::vector<FieldUse> from = src->second;
    for (const FieldUse& u : from) {
      bool dropped = false;
      // The words from the third on are the names to drop, compared without regard to case. A word
      // without the leading "-" drops nothing.
      for (std::size_t i = 2; i < w.size(); ++i)
        if (w[i].size() > 1 && w[i][0] == '-' && rt::sameTextNoCase(w[i].substr(1), u.name)) dropped = true;
      if (!dropped) addField(u);
    }
  }
};

FormData parse(std::string_view text) { return FormParser().parse(text); }

// Parsed on the first call, once even with several threads, and kept until the program ends, so
// references into it stay good.
const FormData& data() {
  static const FormData d = parse(tlyjc_FormFieldsData());
  return d;
}

}  // namespace

const std::vector<CatalogueField>& FieldCatalogue() { return data().catalogue; }

// The type is matched in any case. An unknown one gets a shared empty dictionary, so the reference
// can be used without a check.
const FormDictionary& DictionaryOf(std::string_view reportType) {
  static const FormDictionary none;
  const auto& forms = data().forms;
  const auto it = forms.find(rt::UPPER(reportType));
  return it == forms.end() ? none : it->second;
}

const std::string& FormDataError() { return data().error; }

}  // namespace tlyjc::forms
