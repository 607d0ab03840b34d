#pragma once
// An object tree recorded once, to build fresh copies of it without writing and reading its JSON:
// each object's name, tag, layer, activity and local pose, each component's class, enabled flag
// and field values (FieldTape). ContentReader::BuildCopy builds a copy from it.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/FieldTape.h"

namespace engine {

struct ComponentType;

struct RecordedComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  FieldTape fields;
};

struct RecordedObject {
  std::string name;
  std::string tag;
  int layer = 0;
  bool active = true;
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 scale{1.0f};
  std::vector<RecordedComponent> components;
  std::vector<RecordedObject> children;
};

class RecordedTree {
 public:
  // The tree must stay unchanged while copies are built from the record.
  explicit RecordedTree(const GameObject& root);

  const RecordedObject& root() const { return root_; }
  // The objects and components of the tree by their place: an object, its components, then its
  // children's (the order of a written tree's local ids).
  const std::unordered_map<const Object*, int>& localIndex() const { return localIndex_; }
  // Writes values of the tree as JSON, references into the tree by local id.
  FieldWriteContext& writer() const { return writer_; }

 private:
  void Index(const GameObject& object);
  RecordedObject Record(const GameObject& object) const;

  std::unordered_map<const Object*, int> localIndex_;
  mutable ContentWriter writer_;
  RecordedObject root_;
};

}  // namespace engine
