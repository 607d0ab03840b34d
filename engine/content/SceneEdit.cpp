/*
 * Opens a scene file's text as live objects and writes changes to them back as edits of that same
 * text. The constructor builds the objects, ties each one to the span of text it came from, and
 * takes a snapshot of their values. WriteBack takes a second snapshot, and PatchObject turns each
 * difference into a text edit, or throws when the file has no way to say it. The edited text is
 * returned only after CheckReadsBack has built it again and compared the result with the live
 * objects.
 */
#include "engine/content/SceneEdit.h"

#include <set>

#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {

constexpr const char* kUnnamed = "unnamed reference";

// Parent before children, children by index. Snapshots are compared by position in this order, and
// it also decides which of two objects with one path counts as the first.
void CollectInFileOrder(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectInFileOrder(*t.GetChild(i)->gameObject(), out);
}

std::vector<GameObject*> InFileOrder(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> objects;
  for (GameObject* root : roots) CollectInFileOrder(*root, objects);
  return objects;
}

std::string TextOf(const std::string& text, const JsonSpan& span) { return text.substr(span.begin, span.end - span.begin); }

// References as a scene file says them: the id the file gives, else the object's path (a
// component by its object, when it is the first of its class there). What neither names is
// written as a marker, refused only where it would be written into the file.
class SceneReferences final : public FieldWriteContext {
 public:
  // With a null `fileIds` references are written by path alone. emplace leaves an existing entry
  // as it is, so of several objects sharing a path the earliest in `objects` keeps it.
  SceneReferences(const std::vector<GameObject*>& objects, const std::map<const Object*, std::string>* fileIds)
      : fileIds_(fileIds) {
    for (GameObject* object : objects) {
      members_.insert(object);
      firstByPath_.emplace(object->Path(), object);
    }
  }

  // An id from the file wins over a path. A component without one is written as its owner, so the
  // result may be the owner's id or path, or the marker when the owner itself cannot be named.
  Json Reference(const Object* object) override {
    if (fileIds_) {
      if (const auto it = fileIds_->find(object); it != fileIds_->end()) return it->second;
    }
    if (const auto* target = dynamic_cast<const GameObject*>(object)) {
      if (!members_.contains(target)) return Unnamed("an object outside the scene");
      const std::string path = target->Path();
      if (firstByPath_.at(path) != target) return Unnamed("'" + path + "', a path that names an earlier object");
      return path;
    }
    if (const auto* component = dynamic_cast<const Component*>(object)) {
      const GameObject* owner = component->gameObject();
      if (!members_.contains(owner)) return Unnamed("a component outside the scene");
      // Only the first component of the class decides. With components A, B, B, a reference to the
      // first B becomes its owner, while one to the second B stops at the first and is written as
      // a marker.
      for (const Component* candidate : owner->components()) {
        if (&candidate->GetComponentType() != &component->GetComponentType()) continue;
        if (candidate == component) return Reference(owner);
        break;
      }
      return Unnamed("the second " + component->GetComponentType().name + " of '" + owner->Path() + "'");
    }
    return Unnamed("something that is no object or component");
  }

 private:
  // The marker is an object with a single member, so it can sit inside a snapshot and be compared
  // like other values. CheckNamed finds it by that key.
  static Json Unnamed(const std::string& what) { return Json{{kUnnamed, what}}; }
  const std::map<const Object*, std::string>* fileIds_;
  std::set<const GameObject*> members_;
  std::map<std::string, const GameObject*> firstByPath_;
};

// Throws naming `where` when `value` holds a reference that nothing in the file can name.
void CheckNamed(const Json& value, const std::string& where) {
  // Goes down through members and elements, extending `where` on the way, so the error points at
  // the exact spot, such as "field 'targets'[2]".
  if (value.is_object()) {
    if (const auto it = value.find(kUnnamed); it != value.end()) {
      throw ContentError(where + ": a reference to " + it->get<std::string>() + " cannot be written into the file");
    }
    for (const auto& [key, member] : value.items()) CheckNamed(member, where + "." + key);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) CheckNamed(value[i], where + "[" + std::to_string(i) + "]");
  }
}

// Compares one level deep and gives the whole new value of a member that differs: {a: 1, b: 2}
// against {a: 1, b: 3} gives {b: 3}. A member found only in `before` is not reported.
Json ChangedMembers(const Json& before, const Json& after) {
  Json changed = Json::object();
  for (const auto& [key, value] : after.items()) {
    const auto old = before.find(key);
    if (old == before.end() || *old != value) changed[key] = value;
  }
  return changed;
}

}  // namespace

SceneEdit::SceneEdit(std::string text, std::string label) : text_(std::move(text)), label_(std::move(label)) {
  const auto file = SceneFile::FromText(text_, label_);
  // Places keep pointers into these spans, and the spans are offsets into text_, so neither may
  // change while the edit lives.
  spans_ = ScanJsonSpans(text_);
  const auto objects = file->json().find("objects");
  ContentReader reader(label_);
  roots_ = reader.BuildAll(objects == file->json().end() ? Json::array() : *objects);
  scene_ = &Engine::Current().scenes().CreateScene(label_);
  for (GameObject* root : roots_) PlaceTreeAtRest(*root, *scene_);
  // Null when the file has no "objects", but then an empty array was built and the loop never
  // reaches it. Otherwise root i belongs to entry i.
  const JsonSpan* entries = spans_.Member("objects");
  for (std::size_t i = 0; i < roots_.size(); ++i) MapPlaces(*roots_[i], &entries->items[i], nullptr, nullptr);
  // What only settles once read (a UI rectangle places its object when first asked) settles
  // before the snapshot that changes are told from.
  Take(roots_);
  opened_ = Take(roots_);
}

SceneEdit::~SceneEdit() {
  if (scene_ && scene_->isLoaded()) Engine::Current().scenes().UnloadScene(*scene_);
}

// Exactly one of two cases holds. With an `entry`, the object is written in the file itself;
// without one, it came out of a template, and `copyEntry` and `copyRoot` tell which copy it
// belongs to.
void SceneEdit::MapPlaces(GameObject& object, const JsonSpan* entry, const JsonSpan* copyEntry, const GameObject* copyRoot) {
  Place place;
  const Transform& t = object.transform();
  std::size_t templateChildren = static_cast<std::size_t>(t.childCount());
  const JsonSpan* children = nullptr;
  if (entry) {
    place.entry = entry;
    if (const JsonSpan* id = entry->Member("id")) fileIds_[&object] = Json::parse(TextOf(text_, *id)).get<std::string>();
    const JsonSpan* components = entry->Member("components");
    const std::size_t own = components ? components->items.size() : 0;
    const bool isCopy = entry->Member("template") != nullptr;
    // In a copy, the template's components come first and the entry's own follow. With 5
    // components of which the entry lists 2, its own start at index 3. An object that is no copy
    // has them all from the entry, starting at 0.
    place.ownComponentsFrom = isCopy ? object.components().size() - own : 0;
    for (std::size_t k = 0; k < own; ++k) {
      if (const JsonSpan* id = components->items[k].Member("id")) {
        fileIds_[object.components()[place.ownComponentsFrom + k]] = Json::parse(TextOf(text_, *id)).get<std::string>();
      }
    }
    children = entry->Member("children");
    const std::size_t ownChildren = children ? children->items.size() : 0;
    // Children are split the same way: a copy with 3 children whose entry lists 1 has 2 from the
    // template, so child 2 maps to the entry's item 0. Without a template all children are the
    // entry's.
    templateChildren = isCopy ? templateChildren - ownChildren : 0;
    copyEntry = entry;
    copyRoot = &object;
  } else {
    place.copyEntry = copyEntry;
    // The path below the copy's root: when the root's path has 4 characters, the cut starts at 5,
    // which also drops the separator.
    place.pathInCopy = object.Path().substr(copyRoot->Path().size() + 1);
    place.ownComponentsFrom = object.components().size();
  }
  places_[&object] = place;
  for (int i = 0; i < t.childCount(); ++i) {
    const auto index = static_cast<std::size_t>(i);
    GameObject& child = *t.GetChild(i)->gameObject();
    if (index < templateChildren) MapPlaces(child, nullptr, copyEntry, copyRoot);
    else MapPlaces(child, &children->items[index - templateChildren], nullptr, nullptr);
  }
}

// The three lists run in parallel: index i means the same object in each. References use the
// file's ids in every snapshot taken here, so an untouched reference gives equal JSON before and
// after.
SceneEdit::Snapshot SceneEdit::Take(const std::vector<GameObject*>& roots) const {
  Snapshot snapshot;
  snapshot.objects = InFileOrder(roots);
  SceneReferences references(snapshot.objects, &fileIds_);
  for (GameObject* object : snapshot.objects) {
    // Components first: writing some of them places their object (a UI rectangle its pose).
    std::vector<Json> components;
    for (Component* component : object->components()) {
      if (component->IsDestroyed()) continue;
      Json fields = Json::object();
      FieldVisitor visitor(fields, references);
      component->Fields(visitor);
      components.push_back(Json{{"type", component->GetComponentType().name}, {"enabled", component->enabled()},
                                {"fields", std::move(fields)}});
    }
    snapshot.componentValues.push_back(std::move(components));
    Json value;
    value["name"] = object->name();
    value["active"] = object->activeSelf();
    value["tag"] = object->tag();
    value["layer"] = Engine::Current().layers().LayerToName(object->layer());
    Json transform;
    FieldVisitor pose(transform, references);
    Vector3 position = object->transform().localPosition();
    Quaternion rotation = object->transform().localRotation();
    Vector3 scale = object->transform().localScale();
    pose("position", position);
    pose("rotation", rotation);
    pose("scale", scale);
    value["transform"] = std::move(transform);
    snapshot.objectValues.push_back(std::move(value));
  }
  return snapshot;
}

// When several objects share the path, the first in file order is returned, and null when there is
// none. PatchObject relies on this to tell whether a path reaches the object it means.
GameObject* SceneEdit::FindObject(const std::string& path) const {
  for (GameObject* object : InFileOrder(roots_)) {
    if (object->Path() == path) return object;
  }
  return nullptr;
}

std::string SceneEdit::WriteBack() const {
  const Snapshot now = Take(roots_);
  // Compares the object pointers in order, so adding, removing or reordering objects shows here.
  // Component counts and classes are then compared by position, because PatchObject pairs the old
  // and new values by index alone.
  bool sameShape = now.objects == opened_.objects;
  for (std::size_t i = 0; sameShape && i < now.objects.size(); ++i) {
    sameShape = now.componentValues[i].size() == opened_.componentValues[i].size();
    for (std::size_t k = 0; sameShape && k < now.componentValues[i].size(); ++k) {
      sameShape = now.componentValues[i][k]["type"] == opened_.componentValues[i][k]["type"];
    }
  }
  if (!sameShape) {
    throw ContentError(label_ + ": objects or components were added, removed or moved in the hierarchy; "
                                "the file cannot be written back");
  }
  JsonTextEdits edits;
  // Gathered for all objects before being written, since several objects of one copy may need an
  // override. A copy without a list then gets one "overrides" member holding them all, instead of
  // one member set again for each.
  std::map<const JsonSpan*, std::vector<std::string>> newOverrides;
  for (std::size_t i = 0; i < now.objects.size(); ++i) PatchObject(i, now, edits, newOverrides);
  for (const auto& [copyEntry, overrides] : newOverrides) {
    if (const JsonSpan* list = copyEntry->Member("overrides")) {
      for (const std::string& text : overrides) edits.Append(*list, text);
      continue;
    }
    std::string list;
    for (const std::string& text : overrides) list += (list.empty() ? "" : ", ") + text;
    edits.SetMember(*copyEntry, "overrides", "[" + list + "]");
  }
  // With nothing changed the caller gets the opened text back, character for character.
  if (edits.empty()) return text_;
  std::string text = edits.Apply(text_);
  CheckReadsBack(text);
  return text;
}

// Puts one object's changes into `edits`. Overrides that do not exist yet go into `newOverrides`,
// for WriteBack to add once all objects are done. It throws on a change the file cannot express,
// and since only `edits` and `newOverrides` are filled, the text itself is still untouched then.
void SceneEdit::PatchObject(std::size_t index, const Snapshot& now, JsonTextEdits& edits,
                            std::map<const JsonSpan*, std::vector<std::string>>& newOverrides) const {
  GameObject* object = now.objects[index];
  const Place& place = places_.at(object);
  const std::string where = label_ + ": object '" + object->Path() + "'";
  const Json& objectBefore = opened_.objectValues[index];
  const Json& objectAfter = now.objectValues[index];
  if (objectBefore != objectAfter) {
    if (!place.entry) {
      throw ContentError(where + ": it comes from a template copy, whose objects' names, activity, tags, layers and "
                                 "poses the file cannot change");
    }
    const Json changed = ChangedMembers(objectBefore, objectAfter);
    for (const auto& [key, value] : changed.items()) {
      if (key != "transform") {
        edits.SetMember(*place.entry, key, DumpCompact(value));
      } else if (const JsonSpan* pose = place.entry->Member("transform")) {
        // An existing transform is patched in place. Without one, only the changed parts are
        // written: an object that was just moved gets a transform holding its position and nothing
        // else.
        PatchJson(*pose, objectBefore["transform"], value, edits);
      } else {
        edits.SetMember(*place.entry, key, DumpCompact(ChangedMembers(objectBefore["transform"], value)));
      }
    }
  }
  const std::vector<Json>& componentsBefore = opened_.componentValues[index];
  const std::vector<Json>& componentsAfter = now.componentValues[index];
  for (std::size_t k = 0; k < componentsAfter.size(); ++k) {
    const Json& before = componentsBefore[k];
    const Json& after = componentsAfter[k];
    if (before == after) continue;
    const Component& component = *object->components()[k];
    const std::string typeName = component.GetComponentType().name;
    const std::string componentWhere = where + ": component " + typeName;
    const Json changed = ChangedMembers(before["fields"], after["fields"]);
    // Only changed fields are checked. A reference that nothing can name does no harm while its
    // field stays as it was, because that field is not written.
    for (const auto& [key, value] : changed.items()) CheckNamed(value, componentWhere + ": field '" + key + "'");

    // The component stands in the object's own entry, so its text is edited directly. Subtracting
    // the template's share gives its place in the list: index 4 with own components from 3 is item
    // 1.
    if (place.entry && k >= place.ownComponentsFrom) {
      const JsonSpan& entry = place.entry->Member("components")->items[k - place.ownComponentsFrom];
      if (before["enabled"] != after["enabled"]) edits.SetMember(entry, "enabled", DumpCompact(after["enabled"]));
      if (changed.empty()) continue;
      if (const JsonSpan* fields = entry.Member("fields")) PatchJson(*fields, before["fields"], after["fields"], edits);
      else edits.SetMember(entry, "fields", DumpCompact(changed));
      continue;
    }

    // A component of a template copy: an override of the copy says its fields.
    if (before["enabled"] != after["enabled"]) {
      throw ContentError(componentWhere + ": it comes from a template copy, which cannot switch it on or off");
    }
    // An override names its target by class, not by position, so a later component of the same
    // class cannot be reached.
    for (const Component* candidate : object->components()) {
      if (&candidate->GetComponentType() != &component.GetComponentType()) continue;
      if (candidate != &component) {
        throw ContentError(componentWhere + ": an override of the template copy reaches only the object's first " +
                           typeName);
      }
      break;
    }
    if (FindObject(object->Path()) != object) {
      throw ContentError(componentWhere + ": an override of the template copy reaches only the first object of this path");
    }
    // The copy's root has an entry of its own, which is the copy's entry, and an empty relative
    // path. Objects below it use the entry and path MapPlaces noted for them.
    const JsonSpan* copyEntry = place.entry ? place.entry : place.copyEntry;
    const std::string relative = place.entry ? std::string() : place.pathInCopy;
    const JsonSpan* existing = nullptr;
    if (const JsonSpan* overrides = copyEntry->Member("overrides")) {
      for (const JsonSpan& change : overrides->items) {
        const JsonSpan* path = change.Member("path");
        const JsonSpan* type = change.Member("type");
        // An override without a "path" counts as one for the copy's root, matching the empty
        // `relative`. The first override with the same path and class is extended, so no second
        // one is added for the same component.
        const std::string changePath = path ? Json::parse(TextOf(text_, *path)).get<std::string>() : std::string();
        if (changePath == relative && type && Json::parse(TextOf(text_, *type)) == typeName) {
          existing = &change;
          break;
        }
      }
    }
    if (existing) {
      if (const JsonSpan* fields = existing->Member("fields")) PatchJson(*fields, before["fields"], after["fields"], edits);
      else edits.SetMember(*existing, "fields", DumpCompact(changed));
      continue;
    }
    std::string text = "{";
    // The path is left out for the copy's root. A changed field `speed` on a child `Body` gives
    // {"path": "Body", "type": ..., "fields": {"speed": ...}}.
    if (!relative.empty()) text += "\"path\": " + Json(relative).dump() + ", ";
    text += "\"type\": " + Json(typeName).dump() + ", \"fields\": " + DumpCompact(changed) + "}";
    newOverrides[copyEntry].push_back(std::move(text));
  }
}

// Builds the new text into a second set of objects, which are not placed in a scene, and compares
// them with the live ones in file order.
void SceneEdit::CheckReadsBack(const std::string& text) const {
  const auto file = SceneFile::FromText(text, label_);
  const auto objects = file->json().find("objects");
  ContentReader reader(label_ + " (as written back)");
  const std::vector<GameObject*> roots = reader.BuildAll(objects == file->json().end() ? Json::array() : *objects);
  // The destructor discards the second set on every way out, including the throws below and any
  // from writing the fields.
  struct Discard {
    const std::vector<GameObject*>& roots;
    ~Discard() {
      for (GameObject* root : roots) Engine::Current().lifecycle().DiscardUnplaced(*root);
    }
  } discard{roots};
  // Both sides by path, since the text written back may give ids the objects did not have.
  const auto byPath = [](const std::vector<GameObject*>& tree) {
    SceneEdit::Snapshot snapshot;
    snapshot.objects = InFileOrder(tree);
    // No ids are passed, so both sides name their targets by path.
    SceneReferences references(snapshot.objects, nullptr);
    for (GameObject* object : snapshot.objects) {
      std::vector<Json> components;
      for (Component* component : object->components()) {
        Json fields = Json::object();
        FieldVisitor visitor(fields, references);
        component->Fields(visitor);
        components.push_back(Json{{"enabled", component->enabled()}, {"fields", std::move(fields)}});
      }
      snapshot.componentValues.push_back(std::move(components));
    }
    return snapshot;
  };
  const Snapshot written = byPath(roots_);
  const Snapshot read = byPath(roots);
  // The sizes are compared first, since the loop indexes both lists with one counter. Different
  // sizes skip the loop and end in the throw after it.
  bool same = written.objects.size() == read.objects.size();
  for (std::size_t i = 0; same && i < read.objects.size(); ++i) {
    const GameObject& a = *written.objects[i];
    const GameObject& b = *read.objects[i];
    if (written.componentValues[i] != read.componentValues[i] || a.name() != b.name() || a.activeSelf() != b.activeSelf() ||
        a.tag() != b.tag() || a.layer() != b.layer() || a.transform().localPosition() != b.transform().localPosition() ||
        a.transform().localScale() != b.transform().localScale()) {
      throw ContentError(label_ + ": object '" + a.Path() + "' would not read back as it is; the file was left as it was");
    }
  }
  if (!same) throw ContentError(label_ + ": the text written back builds other objects; the file was left as it was");
}

}  // namespace engine
