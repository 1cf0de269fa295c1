#pragma once
// Relations between tables, declared once in data: a parent's rows own the
// child rows whose linking fields hold the parent's values. What happens to
// the children when the parent is deleted or its linking fields change:
// nothing, refuse (restrict), follow (cascade) or blank the link (clear).
#include <string>
#include <utility>
#include <vector>

namespace db {

enum class RI { None, Restrict, Cascade, Clear };

struct RelationDef {
  std::string parent;  // table names
  std::string child;
  // parent field -> child field, in the order of the child's key
  std::vector<std::pair<std::string, std::string>> links;
  RI onUpdate = RI::None;
  RI onDelete = RI::None;
};

void addRelation(RelationDef def);
std::vector<RelationDef> relationsOf(std::string_view table);  // where `table` is the parent
std::vector<RelationDef> relatedTo(std::string_view table);    // either side

}  // namespace db
