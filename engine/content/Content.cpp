/*
 * Turns JSON descriptions into trees of objects and components, and such trees back into JSON.
 * SceneFile holds the parsed text. ContentReader first makes the objects, noting their ids and
 * paths, and only then fills in references, since a reference may name something built later. A
 * template is recorded once per reader, and each copy is made from that recording by a separate
 * ContentReader. ContentWriter numbers a tree before writing it, and those numbers must follow the
 * same order as the reader's list of copies.
 */
#include "engine/content/Content.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ParsedJsonCache.h"
#include "engine/content/RecordedTree.h"
#include "engine/core/Engine.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"

namespace engine {

// ---- SceneFile ------------------------------------------------------------------------------

namespace {

// Frees a parsed value from its leaves up: nlohmann's own teardown of a list or record first
// moves each of its values onto a heap stack of its own, which costs more than the freeing.
// Content is at most kMaxContentDepth deep, so the recursion is bounded.
void FreeFromLeaves(Json& value) {
  if (value.is_array()) {
    Json::array_t& items = value.get_ref<Json::array_t&>();
    for (Json& item : items) FreeFromLeaves(item);
    // By now each item is a plain value or an empty container, so destroying it finds nothing
    // nested to move.
    items.clear();
  } else if (value.is_object()) {
    Json::object_t& members = value.get_ref<Json::object_t&>();
    for (auto& member : members) FreeFromLeaves(member.second);
    members.clear();
  }
}

}  // namespace

// The body runs before json_ is destroyed, so the library's own teardown is left with an empty
// value.
SceneFile::~SceneFile() { FreeFromLeaves(json_); }

std::shared_ptr<SceneFile> SceneFile::Read(const std::filesystem::path& path, std::string label) {
  std::shared_ptr<SceneFile> file = TryRead(path, label);
  // The label was handed to TryRead as a copy, because this message still needs it.
  if (!file) throw ContentError(label + ": file not found (" + path.string() + ")");
  return file;
}

// Null means only that ReadContentFile gave no text. A file that was read but does not hold an
// object at the top throws instead, so callers can tell an absent file from a bad one.
std::shared_ptr<SceneFile> SceneFile::TryRead(const std::filesystem::path& path, std::string label) {
  const std::optional<ReadBytes> text = ReadContentFile(path, label);
  if (!text) return nullptr;
  auto file = std::make_shared<SceneFile>();
  file->json_ = ReadContentJson(*text, path, label);
  if (!file->json_.is_object()) throw ContentError(label + ": expected a JSON object at the top");
  file->label_ = std::move(label);
  return file;
}

std::shared_ptr<SceneFile> SceneFile::FromText(std::string_view text, std::string label) {
  auto file = std::make_shared<SceneFile>();
  file->json_ = ParseContentJson(text, label);
  if (!file->json_.is_object()) throw ContentError(label + ": expected a JSON object at the top");
  file->label_ = std::move(label);
  return file;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

// The position of a name in these lists is its slot in KnownKeys. A key that a reader starts to
// use must be added here, with the array size raised to match.
constexpr std::array<std::string_view, 10> kObjectKeys{"name",       "id",       "tag",      "layer",    "active",
                                                       "transform",  "components", "children", "template", "overrides"};
constexpr std::array<std::string_view, 3> kOverrideKeys{"path", "type", "fields"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};
constexpr std::array<std::string_view, 4> kComponentKeys{"type", "id", "enabled", "fields"};

// A record's values under the keys a reader knows (`Names`), found in one pass over the record;
// the first other key (in the record's order) fails at Check.
template <const auto& Names>
class KnownKeys {
  static constexpr std::size_t N = Names.size();

 public:
  // One of the names, found in the list when the program is compiled: a name not in it does not
  // compile, and a look-up costs nothing.
  class Key {
   public:
    consteval Key(const char* name) : index_(IndexOf(name)) {}  // NOLINT: implicit, for keys["name"]
    std::size_t index() const { return index_; }

   private:
    static consteval std::size_t IndexOf(std::string_view name) {
      std::size_t i = 0;
      while (i < N && Names[i] != name) ++i;
      if (i == N) throw "not a key of this record";  // fails the compile
      return i;
    }
    std::size_t index_;
  };

  // Keeps pointers to the record's values and to the unknown key's text, so the record must
  // outlive this object. It must also be a JSON object, since only those have iterator keys; the
  // callers check that first.
  explicit KnownKeys(const Json& record) {
    for (auto it = record.begin(); it != record.end(); ++it) {
      const std::string& key = it.key();
      std::size_t i = 0;
      while (i < N && Names[i] != key) ++i;
      if (i < N) {
        values_[i] = &*it;
      } else if (!unknown_) {
        unknown_ = &key;
      }
    }
  }

  // Null when the record lacks the key. A key written with the value null gives a pointer to that
  // null value, which the callers' type checks then refuse.
  const Json* operator[](Key key) const { return values_[key.index()]; }

  // Separate from the constructor so that the caller can first put the object's name or the
  // component's type into the context, which makes the message say where the key is.
  void Check(FieldReadContext& c, const char* what) const {
    if (unknown_) c.Fail(std::string("unknown ") + what + " key '" + *unknown_ + "'");
  }

 private:
  std::array<const Json*, N> values_{};
  const std::string* unknown_ = nullptr;
};

}  // namespace

ContentReader::ContentReader(std::string fileLabel) : context_(std::move(fileLabel)) {}
ContentReader::~ContentReader() = default;

std::vector<GameObject*> ContentReader::BuildAll(const Json& objects) {
  return BuildRoots([&] {
    if (!objects.is_array()) context_.Fail("'objects' must be a list");
    for (const Json& description : objects) roots_.push_back(BuildObject(description, nullptr, ""));
  });
}

GameObject* ContentReader::BuildOne(const Json& description) {
  return BuildRoots([&] { roots_.push_back(BuildObject(description, nullptr, "")); }).front();
}

GameObject* ContentReader::BuildCopy(const RecordedTree& tree) {
  return BuildRoots([&] { roots_.push_back(CopyObject(tree, tree.root(), nullptr, "")); }).front();
}

// Runs the whole build as one unit: objects first, then references, then the preload. When a step
// throws, the roots made so far are discarded and the error goes on to the caller, so no
// half-built tree is handed out. Ids and paths are not cleared afterwards, so a further build
// should use a new reader.
std::vector<GameObject*> ContentReader::BuildRoots(const std::function<void()>& build) {
  try {
    build();
    ResolveFixups();
    Engine::Current().resources().Preload(context_);
  } catch (...) {
    for (GameObject* root : roots_) Engine::Current().lifecycle().DiscardUnplaced(*root);
    Engine::Current().FreeDestroyedIfIdle();
    roots_.clear();
    throw;
  }
  return roots_;
}

// Starts from a new object or a template copy and then applies the description's own keys, so that
// these win over the template's values. Overrides run before the description's own children are
// built, because they are meant for the objects that came with the template.
GameObject* ContentReader::BuildObject(const Json& description, GameObject* parent, const std::string& parentPath) {
  // The name has not been checked yet, so errors up to that point show a question mark in its
  // place.
  context_.PushObject(parentPath, "?");
  context_.SetComponent("");
  if (!description.is_object()) context_.Fail("an object must be a JSON object");
  const KnownKeys<kObjectKeys> keys(description);
  const Json* templateName = keys["template"];
  if (templateName && !templateName->is_string()) context_.Fail("'template' must name an object template");
  const Json* name = keys["name"];
  if (name && !name->is_string()) context_.Fail("'name' must be a text");
  if (!name && !templateName) context_.Fail("an object needs a 'name' text");
  if (name) context_.PushObject(parentPath, name->get_ref<const std::string&>());
  keys.Check(context_, "object");
  if (keys["overrides"] && !templateName) context_.Fail("'overrides' needs a 'template'");

  // CopyTemplate counts the whole copied tree, its root included, so counting here as well would
  // count that root twice.
  if (!templateName) CountObjects(1);
  GameObject* object = templateName ? CopyTemplate(templateName->get_ref<const std::string&>())
                                    : Engine::Current().NewUnplacedObject(name->get<std::string>());
  if (name) {
    object->SetName(name->get<std::string>());
  } else {
    context_.PushObject(parentPath, object->name());  // with a name, the place already names it
  }
  if (parent) {
    object->transform().SetParent(&parent->transform(), false);
  } else {
    roots_.push_back(object);  // owned by the list from now on, so a failure drops it
  }
  const std::string path = parentPath + object->name();
  // Must follow the renaming, because the paths start with the instance's name: a template with a
  // child 'Arm', placed as 'Boss' at the top, is registered as 'Boss' and 'Boss/Arm'.
  RegisterPaths(*object, path);

  if (const Json* id = keys["id"]) {
    if (!id->is_string()) context_.Fail("'id' must be a text");
    Register(id->get_ref<const std::string&>(), object);
  }
  if (const Json* tag = keys["tag"]) {
    if (!tag->is_string()) context_.Fail("'tag' must be a text");
    object->SetTag(tag->get<std::string>());
  }
  if (const Json* layer = keys["layer"]) {
    // Stays -1 for a value that is neither text nor a whole number, and the range check below then
    // refuses it.
    int number = -1;
    if (layer->is_string()) number = Engine::Current().layers().NameToLayer(layer->get_ref<const std::string&>());
    else if (layer->is_number_integer()) number = layer->get<int>();
    if (number < 0 || number >= Layers::kCount) context_.Fail("unknown layer " + layer->dump());
    object->SetLayer(number);
  }
  if (const Json* active = keys["active"]) {
    if (!active->is_boolean()) context_.Fail("'active' must be true or false");
    object->activeSelf_ = active->get<bool>();
  }
  ReadTransform(keys["transform"], *object);
  if (const Json* components = keys["components"]) {
    if (!components->is_array()) context_.Fail("'components' must be a list");
    for (const Json& component : *components) ReadComponent(component, *object);
    context_.SetComponent("");
  }
  if (const Json* overrides = keys["overrides"]) {
    if (!overrides->is_array()) context_.Fail("'overrides' must be a list");
    for (const Json& change : *overrides) ReadOverride(change, path);
    // ReadOverride left the context at the object it changed, so it is pointed back at this one
    // for later errors.
    context_.PushObject(path);
    context_.SetComponent("");
  }
  if (const Json* children = keys["children"]) {
    if (!children->is_array()) context_.Fail("'children' must be a list");
    const std::string childrenPath = path + "/";  // one for all the children
    for (const Json& child : *children) {
      BuildObject(child, object, childrenPath);
      // Building the child moved the context to the child or to something below it.
      context_.PushObject(path);
    }
  }
  // This root is still the last entry, since children are never put in the list. The caller adds
  // the returned root again as a finished one.
  if (!parent) roots_.pop_back();
  return object;
}

namespace {

// The object at the path `path` holds, then its subtree: each child's path is appended to the
// same string and cut off again after it, so that only the registered copies are made.
void RegisterSubtree(std::unordered_map<std::string, Object*>& paths, GameObject& object, std::string& path) {
  if (object.IsDestroyed()) return;
  // The first object registered under a path keeps it. With two siblings named 'Lamp', a reference
  // by path finds the first, and the second needs an id to be named.
  paths.try_emplace(path, &object);
  const Transform& t = object.transform();
  const std::size_t length = path.size();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = *t.GetChild(i)->gameObject();
    path.append("/").append(child.name());
    RegisterSubtree(paths, child, path);
    path.resize(length);
  }
}

}  // namespace

void ContentReader::RegisterPaths(GameObject& object, const std::string& path) {
  if (object.IsDestroyed()) return;
  // Most objects have no children yet when registered (a template copy's come with it).
  if (object.transform().childCount() == 0) {
    paths_.try_emplace(path, &object);
    return;
  }
  std::string subtreePath = path;
  RegisterSubtree(paths_, object, subtreePath);
}

// The copy gets a reader of its own, so its errors name the template and its local ids cannot
// clash with the ids of the file being read. References inside the copy are therefore resolved
// before it is returned. Its objects become reachable by path when BuildObject registers them.
GameObject* ContentReader::CopyTemplate(const std::string& templateName) {
  const GameObject* original = Engine::Current().resources().LoadTemplate(templateName);
  if (!original) context_.Fail("no object template named '" + templateName + "' in resources/");
  int size = 0;
  original->VisitTree(true, [&size](const GameObject&) {
    ++size;
    return true;
  });
  // Must happen in this reader: the copier keeps its own count and knows nothing of the file's
  // other objects.
  CountObjects(size);
  // Keyed by the template's original, so a file that places one template fifty times records it
  // once and copies the recording fifty times.
  auto tree = templateTrees_.find(original);
  if (tree == templateTrees_.end()) tree = templateTrees_.emplace(original, std::make_unique<RecordedTree>(*original)).first;
  ContentReader copier(context_.file() + " (template '" + templateName + "')");
  return copier.BuildCopy(*tree->second);
}

GameObject* ContentReader::CopyObject(const RecordedTree& tree, const RecordedObject& recorded, GameObject* parent,
                                      const std::string& parentPath) {
  // What BuildObject does with the tree's written description, in the same order.
  const std::string path = parentPath + recorded.name;
  context_.PushObject(path);
  context_.SetComponent("");
  CountObjects(1);
  GameObject* object = Engine::Current().NewUnplacedObject(recorded.name);
  if (parent) {
    object->transform().SetParent(&parent->transform(), false);
  } else {
    roots_.push_back(object);  // owned by the list from now on, so a failure drops it
  }
  // The object goes in before its components and its children, so that its place in the list
  // matches the number ContentWriter::AssignIds gives it. An entry left out or added would shift
  // the references that count on that order.
  copies_.push_back(object);
  object->SetTag(recorded.tag);
  object->SetLayer(recorded.layer);
  object->activeSelf_ = recorded.active;
  // Each pointer is the start of a run of neighbouring floats: 3 for the position, 4 for the
  // rotation and 3 for the scale.
  const float* pose[] = {&recorded.position.x, &recorded.rotation.x, &recorded.scale.x};
  if (detail::AllFinite(pose[0], 3) && detail::AllFinite(pose[1], 4) && detail::AllFinite(pose[2], 3)) {
    object->transform().SetLocalPosition(recorded.position);
    object->transform().SetLocalRotation(glm::normalize(recorded.rotation));  // read back from [x, y, z, w]
    object->transform().SetLocalScale(recorded.scale);
  } else {
    // Fails as the written pose would.
    const Json transform{{"position", {recorded.position.x, recorded.position.y, recorded.position.z}},
                         {"rotation", {recorded.rotation.x, recorded.rotation.y, recorded.rotation.z, recorded.rotation.w}},
                         {"scale", {recorded.scale.x, recorded.scale.y, recorded.scale.z}}};
    ReadTransform(&transform, *object);
  }
  // A reference to something inside the tree may point to an object not made yet, so
  // copyReferences_ collects such references and ResolveFixups fills them in at the end.
  FieldCopyContext copying{context_, tree.writer(), tree.localIndex(), copyReferences_};
  for (const RecordedComponent& recordedComponent : recorded.components) {
    context_.SetComponent(recordedComponent.type->name);
    Component* component = object->AddComponent(*recordedComponent.type);
    copies_.push_back(component);
    component->enabled_ = recordedComponent.enabled;
    FieldVisitor fields(&recordedComponent.fields, copying);
    component->Fields(fields);
    fields.CheckAllConsumed();
  }
  context_.SetComponent("");
  if (!recorded.children.empty()) {
    const std::string childrenPath = path + "/";  // one for all the children
    for (const RecordedObject& child : recorded.children) {
      CopyObject(tree, child, object, childrenPath);
      context_.PushObject(path);
    }
  }
  if (!parent) roots_.pop_back();
  return object;
}

// Changes fields of a component the object already has and never adds one. A 'path' that is absent
// or empty means the instance itself; with the instance at 'Room/Boss', the path 'Arm' leads to
// 'Room/Boss/Arm'.
void ContentReader::ReadOverride(const Json& change, const std::string& instancePath) {
  context_.PushObject(instancePath);
  context_.SetComponent("");
  if (!change.is_object()) context_.Fail("an override must be a JSON object");
  const KnownKeys<kOverrideKeys> keys(change);
  keys.Check(context_, "override");
  std::string target = instancePath;
  if (const Json* relative = keys["path"]) {
    if (!relative->is_string()) context_.Fail("an override's 'path' must be a text");
    const std::string& below = relative->get_ref<const std::string&>();
    if (!below.empty()) target.append("/").append(below);
  }
  context_.PushObject(target);
  const auto found = paths_.find(target);
  if (found == paths_.end()) context_.Fail("the template has no object at this path");
  const Json* type = keys["type"];
  if (!type || !type->is_string()) context_.Fail("an override needs a component 'type' text");
  const std::string& typeName = type->get_ref<const std::string&>();
  context_.SetComponent(typeName);
  const ComponentType* componentType = ComponentTypes::Find(typeName);
  if (!componentType) context_.Fail("unknown component class '" + typeName + "'");
  // The map holds plain Object pointers, but only GameObjects are registered under paths, so the
  // cast holds.
  auto* object = static_cast<GameObject*>(found->second);
  Component* component = nullptr;
  for (Component* candidate : object->components()) {
    // The class must be exactly the named one, so a component of a derived class does not match.
    // When the object has several of that class, the first is changed.
    if (&candidate->GetComponentType() == componentType) {
      component = candidate;
      break;
    }
  }
  if (!component) context_.Fail("the object has no such component to override");
  if (const Json* fieldValues = keys["fields"]) {
    if (!fieldValues->is_object()) context_.Fail("'fields' must be a record");
    FieldVisitor fields(*fieldValues, context_);
    component->Fields(fields);
    fields.CheckAllConsumed();
  }
}

// Reads a pose over the one the object has. It serves new objects, template copies and the failing
// case in CopyObject, and does nothing when the description has no transform.
void ContentReader::ReadTransform(const Json* transform, GameObject& object) {
  if (!transform) return;
  context_.PushFieldName("transform");
  if (!transform->is_object()) context_.Fail("expected a record");
  KnownKeys<kTransformKeys>(*transform).Check(context_, "transform");
  // Starting from the current values lets a key that is left out keep what the object, or the
  // template it was copied from, already has.
  Vector3 position = object.transform().localPosition();
  Quaternion rotation = object.transform().localRotation();
  Vector3 scale = object.transform().localScale();
  FieldVisitor fields(*transform, context_);
  fields("position", position);
  fields("rotation", rotation);
  fields("scale", scale);
  object.transform().SetLocalPosition(position);
  object.transform().SetLocalRotation(rotation);
  object.transform().SetLocalScale(scale);
  context_.PopField();
}

void ContentReader::ReadComponent(const Json& description, GameObject& object) {
  if (!description.is_object()) context_.Fail("a component must be a JSON object");
  const KnownKeys<kComponentKeys> keys(description);
  const Json* type = keys["type"];
  if (!type || !type->is_string()) context_.Fail("a component needs a 'type' text");
  const std::string& typeName = type->get_ref<const std::string&>();
  context_.SetComponent(typeName);
  // Waits until the type is known, so that the message can name the component.
  keys.Check(context_, "component");
  const ComponentType* componentType = ComponentTypes::Find(typeName);
  if (!componentType) context_.Fail("unknown component class '" + typeName + "'");
  if (!componentType->create) context_.Fail("component class '" + typeName + "' is abstract");

  Component* component = object.AddComponent(*componentType);
  if (const Json* id = keys["id"]) {
    if (!id->is_string()) context_.Fail("'id' must be a text");
    Register(id->get_ref<const std::string&>(), component);
  }
  if (const Json* enabled = keys["enabled"]) {
    if (!enabled->is_boolean()) context_.Fail("'enabled' must be true or false");
    component->enabled_ = enabled->get<bool>();
  }
  if (const Json* fieldValues = keys["fields"]) {
    if (!fieldValues->is_object()) context_.Fail("'fields' must be a record");
    FieldVisitor fields(*fieldValues, context_);
    component->Fields(fields);
    fields.CheckAllConsumed();
  }
}

void ContentReader::CountObjects(int count) {
  // Checked before building, so a copy too many is never made.
  objectCount_ += count;
  if (objectCount_ > kMaxContentObjects) {
    context_.Fail("the file builds more than " + std::to_string(kMaxContentObjects) +
                  " objects, those of its template copies included");
  }
}

// Objects and components share one set of ids, so a component cannot reuse an object's id either.
void ContentReader::Register(const std::string& id, Object* object) {
  if (!ids_.emplace(id, object).second) context_.Fail("id '" + id + "' is used twice");
}

// Reads a copy's local id as a position in copies_: '#12' gives copies_[11], while '#0', '#012',
// '#1a' and '12' give null. Nine digits at most keep the number below a billion, so the sum cannot
// overflow.
Object* ContentReader::CopyByLocalId(std::string_view id) const {
  // Only the form the writer gives: "#" and a number from 1, without leading zeros.
  constexpr std::size_t kMaxDigits = 9;
  if (id.size() < 2 || id.size() > 1 + kMaxDigits || id[0] != '#' || id[1] == '0') return nullptr;
  std::size_t number = 0;
  for (const char digit : id.substr(1)) {
    if (digit < '0' || digit > '9') return nullptr;
    number = number * 10 + static_cast<std::size_t>(digit - '0');
  }
  return number <= copies_.size() ? copies_[number - 1] : nullptr;
}

// Fills in the references once all their targets exist. Those the copying code noted by position
// go first, then those written as JSON, which are looked up as ids and, failing that, as paths.
void ContentReader::ResolveFixups() {
  for (const LocalReference& reference : copyReferences_) {
    // The index counts from 0, unlike the written ids, and assign returns false when the target is
    // not of the kind the handle holds.
    if (!reference.assign(reference.handle, copies_.at(static_cast<std::size_t>(reference.index)))) {
      context_.Fail("a reference inside the copied tree names an object of another kind");
    }
  }
  copyReferences_.clear();
  // References written as JSON name the copy's objects and components by local id. A copy's
  // reader holds no ids of its own, so those are read off the id instead of each registered.
  const bool localIdsByNumber = ids_.empty();
  if (!context_.fixups().empty() && !localIdsByNumber) {
    // Used when the reader has ids from its file as well: the local ids join them in one map,
    // where a clash is reported.
    for (std::size_t i = 0; i < copies_.size(); ++i) Register("#" + std::to_string(i + 1), copies_[i]);
  }
  for (auto& fixup : context_.fixups()) {
    Object* target = nullptr;
    // Ids come before paths, so when an object's id equals another object's path the id decides.
    if (auto it = ids_.find(fixup.id); it != ids_.end()) target = it->second;
    if (!target && localIdsByNumber) target = CopyByLocalId(fixup.id);
    if (!target) {
      if (auto pit = paths_.find(fixup.id); pit != paths_.end()) target = pit->second;
    }
    // Thrown with the place kept in the fixup, because the context has long moved on from where
    // the reference was read.
    if (!target) throw ContentError(context_.WhereOf(fixup) + ": reference '" + fixup.id + "' names nothing in this file");
    if (!fixup.assign(target)) {
      throw ContentError(context_.WhereOf(fixup) + ": reference '" + fixup.id + "' does not name a " + fixup.expected);
    }
  }
  // Emptied so that a second call cannot assign the same references again.
  context_.fixups().clear();
}

// ---- writing --------------------------------------------------------------------------------

Json ContentWriter::WriteTree(const GameObject& root) {
  // The whole tree is numbered before anything is written, so a reference to an object further
  // down already finds its id.
  NameTree(root);
  return WriteObject(root);
}

void ContentWriter::NameTree(const GameObject& root) {
  ids_.clear();
  AssignIds(root);
}

// Numbers an object, then its live components, then each child's subtree: an object with two
// components and one child gives '#1', then '#2' and '#3', then '#4' for the child. CopyObject
// fills copies_ in this order, so the two must change together.
void ContentWriter::AssignIds(const GameObject& object) {
  ids_.emplace(&object, "#" + std::to_string(ids_.size() + 1));
  for (const Component* component : object.components()) {
    if (!component->IsDestroyed()) ids_.emplace(component, "#" + std::to_string(ids_.size() + 1));
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) AssignIds(*t.GetChild(i)->gameObject());
}

// Something inside the tree is written as its local id, such as '#4'. Anything else is written by
// its instance index and generation, so it names that existing object and not a part of the
// written tree. The object must not be null.
Json ContentWriter::Reference(const Object* object) {
  if (auto it = ids_.find(object); it != ids_.end()) return it->second;
  const ObjectId id = object->InstanceId();
  return Json{{"instance", {id.index, id.generation}}};
}

Json ContentWriter::WriteObject(const GameObject& object) {
  Json j;
  j["name"] = object.name();
  // Throws for an object NameTree has not numbered, so that call must cover the tree first.
  j["id"] = ids_.at(&object);
  j["tag"] = object.tag();
  j["layer"] = object.layer();
  j["active"] = object.activeSelf();
  const Transform& t = object.transform();
  Json transform;
  FieldVisitor tf(transform, *this);
  // The visitor takes variables by reference, as it also reads into them, so it is given local
  // copies.
  Vector3 position = t.localPosition();
  Quaternion rotation = t.localRotation();
  Vector3 scale = t.localScale();
  tf("position", position);
  tf("rotation", rotation);
  tf("scale", scale);
  j["transform"] = std::move(transform);
  // Made as a list from the start: a default Json is null and would stay so without components,
  // and BuildObject refuses a null here.
  Json components = Json::array();
  for (Component* component : object.components()) {
    // AssignIds gave destroyed components no id, so looking one up below would throw.
    if (component->IsDestroyed()) continue;
    Json c;
    c["type"] = component->GetComponentType().name;
    c["id"] = ids_.at(component);
    c["enabled"] = component->enabled();
    // Likewise an object from the start, so that a component without fields writes an empty record
    // and not a null, which ReadComponent refuses.
    Json fieldValues = Json::object();
    FieldVisitor fields(fieldValues, *this);
    component->Fields(fields);
    c["fields"] = std::move(fieldValues);
    components.push_back(std::move(c));
  }
  j["components"] = std::move(components);
  Json children = Json::array();
  // Children are written in the order the transform holds them, the same order AssignIds walked.
  for (int i = 0; i < t.childCount(); ++i) children.push_back(WriteObject(*t.GetChild(i)->gameObject()));
  j["children"] = std::move(children);
  return j;
}

}  // namespace engine
