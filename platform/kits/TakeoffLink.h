#pragma once
// The takeoff program's link: the requests the budget window makes of it,
// one call each. Identifiers, names and indexes are arguments, never pasted
// into request texts. The live program is reached through OLE automation on
// Windows only; here the link reads the program's export file.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kits {

class TakeoffLink {
 public:
  virtual ~TakeoffLink() = default;
  // Opens the program ("Takeora9.Takeora", connect time-out 5 seconds);
  // false with `error` saying why.
  virtual bool Open(std::string& error) = 0;
  virtual std::string StorageRoot() = 0;
  virtual int ChildCount(const std::string& id) = 0;
  virtual std::string ChildId(const std::string& id, int index) = 0;  // index from 0
  virtual std::string ChildName(const std::string& id, int index) = 0;
  virtual std::string ItemName(const std::string& id) = 0;
  // The jobs folder of a storage location, the takeoff folder of a job.
  virtual std::string LocationJobs(const std::string& location) = 0;
  virtual std::string TakeoffFolder(const std::string& job) = 0;
  // An item's property as text ("Cost Type", "Cost Code", "Qty", "Cost
  // Each", "Markup %", "Price Each", "Price Total", "Description", and
  // "Where", the file and line it was read from); blank when it has none.
  virtual std::string Property(const std::string& id, const std::string& name) = 0;
};

// The export file (UTF-8, tab-separated; blank lines and lines starting
// with "#" ignored):
//   LOCATION <name>
//   JOB <name>                      (under the last location)
//   ITEM <level> <name> <cost type> <cost code> <qty> <cost each> <markup>
//        <price each> <price total> <description>
// Level 1 is a folder of the job's takeoff; level n+1 is a child of the
// last level-n item. Identifiers are given by the reader.
class TakeoffExportFile : public TakeoffLink {
 public:
  explicit TakeoffExportFile(std::string path);
  ~TakeoffExportFile() override;
  bool Open(std::string& error) override;
  // Reads export text; false with "line N: ..." in `error` (a figure that
  // is not a number included).
  bool Read(const std::string& text, std::string& error);
  std::string StorageRoot() override;
  int ChildCount(const std::string& id) override;
  std::string ChildId(const std::string& id, int index) override;
  std::string ChildName(const std::string& id, int index) override;
  std::string ItemName(const std::string& id) override;
  std::string LocationJobs(const std::string& location) override;
  std::string TakeoffFolder(const std::string& job) override;
  std::string Property(const std::string& id, const std::string& name) override;

 private:
  struct Node;
  Node* find(const std::string& id);
  std::string path_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::unordered_map<std::string, Node*> byId_;
};

}  // namespace kits
