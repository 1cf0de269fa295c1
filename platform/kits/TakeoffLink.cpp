/*
 * Reads a tab-separated export into a tree of nodes and answers the link's requests from it.
 * Open() loads the file and hands its text to Read(), which builds everything in one pass; the
 * other calls only look nodes up by the identifiers Read() gave out. Before a successful read has
 * filled the tree, lookups answer blank or zero rather than fail.
 */
#include "kits/TakeoffLink.h"

#include <string>

#include "rt/Strings.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/Utf8.h"

namespace kits {

// nodes_ owns every node; the pointers here and in byId_ only refer to them, and stay good while
// nodes_ grows because each node is allocated by itself. The jobs and takeoff folders hang on
// their own pointers, not in children, so ChildCount() of a location or a job is 0.
struct TakeoffExportFile::Node {
  std::string id, name;
  std::vector<Node*> children;
  std::vector<std::pair<std::string, std::string>> properties;
  Node* jobs = nullptr;     // a location's jobs folder
  Node* takeoff = nullptr;  // a job's takeoff folder
  int line = 0;             // an item's line in the file ("Where")
};

namespace {
// Empty fields are kept: "a", tab, tab, "b" gives three parts. A line without tabs gives one, so
// the result is never empty and its first part can be read unchecked.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t t = line.find('\t', start);
    out.push_back(line.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) break;
    start = t + 1;
  }
  return out;
}
}  // namespace

TakeoffExportFile::TakeoffExportFile(std::string path) : path_(std::move(path)) {}
TakeoffExportFile::~TakeoffExportFile() = default;

bool TakeoffExportFile::Open(std::string& error) {
  // A regular file up to the limit: a pipe is never waited on, and what the
  // items become stays within memory.
  std::string text, why;
  if (!rt::readRegularFile(rt::hostPath(path_), rt::kMostTextFileBytes, text, &why)) {
    error = "The takeoff export file " + path_ + " could not be read: " + why + ".";
    return false;
  }
  if (!Read(text, why)) {
    error = "The takeoff export file " + path_ + " is not readable at " + why;
    return false;
  }
  return true;
}

// Replaces whatever an earlier read built, so identifiers and nodes from before must not be used
// afterwards. A failed read keeps the nodes made before the bad line.
bool TakeoffExportFile::Read(const std::string& text, std::string& error) {
  nodes_.clear();
  byId_.clear();
  auto make = [this](std::string name) {
    nodes_.push_back(std::make_unique<Node>());
    Node* n = nodes_.back().get();
    // Numbered in the order made, from 1: the root is "{1}", the first location "{2}" and its jobs
    // folder "{3}".
    n->id = "{" + std::to_string(nodes_.size()) + "}";
    n->name = std::move(name);
    byId_[n->id] = n;
    return n;
  };
  rt::ImportText decoded;
  if (!rt::decodeImportText(text, decoded)) {
    error = "line " + std::to_string(decoded.badLine) + ": bytes that are not text; this is not a text file.";
    return false;
  }
  Node* root = make("Storages");
  Node* location = nullptr;
  Node* job = nullptr;
  // levels[0] is the latest level 1 item, levels[1] the latest level 2 item under it, and so on;
  // its size is the depth now open.
  std::vector<Node*> levels;  // the last item of each level
  // Line by line over the decoded text, no further copy of it.
  const std::string& all = decoded.text;
  int number = 0;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t nl = all.find('\n', at);
    std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? all.size() : nl + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    const auto f = splitTabs(line);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (f[0] == "LOCATION" && f.size() >= 2) {
      location = make(f[1]);
      root->children.push_back(location);
      location->jobs = make("Jobs");
      // An ITEM straight after a new LOCATION is then refused, instead of joining the previous
      // location's job.
      job = nullptr;
    } else if (f[0] == "JOB" && f.size() >= 2) {
      if (!location) {
        error = where + "a JOB before any LOCATION.";
        return false;
      }
      job = make(f[1]);
      location->jobs->children.push_back(job);
      job->takeoff = make("Takeoff");
      // The first item of a job must therefore be of level 1.
      levels.clear();
    } else if (f[0] == "ITEM") {
      if (!job) {
        error = where + "an ITEM before any JOB.";
        return false;
      }
      // The word ITEM and its ten fields make f[0] to f[10], the highest index read below. Further
      // fields are ignored.
      if (f.size() < 11) {
        error = where + "an ITEM needs 10 fields after the word ITEM.";
        return false;
      }
      int level = 0;
      try {
        // std::stoi throws on text without a leading number and on one out of range; both become
        // 0, which the next test refuses.
        level = std::stoi(f[1]);
      } catch (...) {
        level = 0;
      }
      // An item may go at most one level deeper than the open depth: with two levels open, 1 to 3
      // are accepted and 4 is refused.
      if (level < 1 || level > static_cast<int>(levels.size()) + 1) {
        error = where + "level " + f[1] + " has no parent item.";
        return false;
      }
      const char* names[] = {"Cost Type", "Cost Code", "Qty", "Cost Each", "Markup %", "Price Each", "Price Total",
                             "Description"};
      // The five figures (fields 6 to 10) are numbers or blank: one that
      // does not read is named, never taken as 0.
      for (std::size_t i = 2; i < 7; ++i) {
        const std::string_view v = rt::trimView(f[3 + i]);
        rt::Decimal d;
        if (v.empty() || rt::Decimal::parse(v, d)) continue;
        // Only the wording depends on this: "12a" is called not a number, while a value of digits,
        // signs and points that still does not parse is called too large.
        const bool digits = v.find_first_not_of("+-.0123456789") == std::string_view::npos;
        error = where + names[i] + " \"" + std::string(rt::SUB(v, 1, 40)) + "\" is " + (digits ? "too large." : "not a number.");
        return false;
      }
      Node* item = make(f[2]);
      // names[i] belongs to f[3 + i], the same pairing the check of the figures uses: "Qty" is
      // names[2] and f[5].
      for (int i = 0; i < 8; ++i) item->properties.emplace_back(names[i], f[static_cast<std::size_t>(3 + i)]);
      item->line = number;
      // A level 3 item goes under levels[1], the latest level 2 item.
      Node* parent = level == 1 ? job->takeoff : levels[static_cast<std::size_t>(level - 2)];
      parent->children.push_back(item);
      // Also drops deeper items: after levels 1, 2, 3, a new level 2 item leaves two entries, so a
      // level 3 item that follows goes under the new one.
      levels.resize(static_cast<std::size_t>(level));
      levels.back() = item;
    } else {
      error = where + "\"" + f[0] + "\" is not LOCATION, JOB or ITEM.";
      return false;
    }
  }
  return true;
}

TakeoffExportFile::Node* TakeoffExportFile::find(const std::string& id) {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// The root is the first node Read() makes, so it is at the front.
std::string TakeoffExportFile::StorageRoot() { return nodes_.empty() ? std::string() : nodes_.front()->id; }

int TakeoffExportFile::ChildCount(const std::string& id) {
  const Node* n = find(id);
  return n ? static_cast<int>(n->children.size()) : 0;
}

std::string TakeoffExportFile::ChildId(const std::string& id, int index) {
  const Node* n = find(id);
  return n && index >= 0 && index < static_cast<int>(n->children.size()) ? n->children[static_cast<std::size_t>(index)]->id
                                                                          : std::string();
}

std::string TakeoffExportFile::ChildName(const std::string& id, int index) {
  const Node* n = find(id);
  return n && index >= 0 && index < static_cast<int>(n->children.size())
             ? n->children[static_cast<std::size_t>(index)]->name
             : std::string();
}

std::string TakeoffExportFile::ItemName(const std::string& id) {
  const Node* n = find(id);
  return n ? n->name : std::string();
}

// Takes the location's name, where TakeoffFolder() takes an identifier. Of two locations with the
// same name, the first in the file answers.
std::string TakeoffExportFile::LocationJobs(const std::string& location) {
  if (nodes_.empty()) return {};
  for (const Node* l : nodes_.front()->children)
    if (l->name == location && l->jobs) return l->jobs->id;
  return {};
}

std::string TakeoffExportFile::TakeoffFolder(const std::string& job) {
  const Node* n = find(job);
  return n && n->takeoff ? n->takeoff->id : std::string();
}

std::string TakeoffExportFile::Property(const std::string& id, const std::string& name) {
  const Node* n = find(id);
  if (!n) return {};
  // Only items get a line number; the root, locations, jobs and folders keep 0 and answer blank.
  if (name == "Where") return n->line ? path_ + ", line " + std::to_string(n->line) : std::string();
  for (const auto& [k, v] : n->properties)
    if (k == name) return v;
  return {};
}

}  // namespace kits
