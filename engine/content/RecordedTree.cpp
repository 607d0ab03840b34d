/*
 * Walks an object tree once, in the constructor, and keeps its values in memory. The tree is named
 * in the writer before anything is recorded, because Record hands that writer to each component's
 * Fields, which may write references into the tree. Index and Record take the objects in the same
 * order and both leave out destroyed components.
 */
#include "engine/content/RecordedTree.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

RecordedTree::RecordedTree(const GameObject& root) {
  writer_.NameTree(root);
  Index(root);
  root_ = Record(root);
}

// The map's size before the insertion is the next free place: a root with two live components gets
// 0, they get 1 and 2, and its first child gets 3.
void RecordedTree::Index(const GameObject& object) {
  // The same places ContentWriter gives its local ids.
  localIndex_.emplace(&object, static_cast<int>(localIndex_.size()));
  for (const Component* component : object.components()) {
    if (!component->IsDestroyed()) localIndex_.emplace(component, static_cast<int>(localIndex_.size()));
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Index(*t.GetChild(i)->gameObject());
}

RecordedObject RecordedTree::Record(const GameObject& object) const {
  RecordedObject recorded;
  recorded.name = object.name();
  recorded.tag = object.tag();
  recorded.layer = object.layer();
  recorded.active = object.activeSelf();
  const Transform& t = object.transform();
  recorded.position = t.localPosition();
  recorded.rotation = t.localRotation();
  recorded.scale = t.localScale();
  recorded.components.reserve(object.components().size());
  for (Component* component : object.components()) {
    if (component->IsDestroyed()) continue;
    RecordedComponent& entry = recorded.components.emplace_back();
    entry.type = &component->GetComponentType();
    entry.enabled = component->enabled();
    FieldVisitor fields(&entry.fields, writer_);
    component->Fields(fields);
  }
  recorded.children.reserve(static_cast<std::size_t>(t.childCount()));
  for (int i = 0; i < t.childCount(); ++i) recorded.children.push_back(Record(*t.GetChild(i)->gameObject()));
  return recorded;
}

}  // namespace engine
