#pragma once
// Designer fields. A class lists its fields once, in `Fields(FieldVisitor&)`:
//
//   void Fields(FieldVisitor& f) override {
//     Base::Fields(f);
//     f("defaultValue", defaultValue);
//     f("target", target);          // Handle<Worker>: a reference to an object in the same file
//   }
//
// The same list reads content files, writes objects back (and so copies them on instantiate), and
// records a component's values to copy them into another of its class (FieldTape.h).
// Supported: numbers, bools, strings, enums (by name or value, see ENGINE_ENUM), glm vectors,
// quaternions, colours, std::vector, nested records (a struct with its own Fields method),
// handles to objects and components (by local id), and named resources (ResourceRef).

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/content/ContentError.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Component;

// Names of an enum's values, in value order from 0. Declare with ENGINE_ENUM next to the enum.
template <class E>
struct EnumNames;

// The range a number field must stay in (for a vector or list field, each of its numbers).
// Declared with the field: f("foodCount", foodCount, AtLeast(0)).
struct FieldBounds {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
};
inline FieldBounds AtLeast(double min) { return {min, std::numeric_limits<double>::infinity()}; }
inline FieldBounds Between(double min, double max) { return {min, max}; }

// Where reading is: used for error messages and reference fix-ups.
class FieldReadContext {
 public:
  explicit FieldReadContext(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const std::string& what) const;
  std::string Where() const;
  // Fails naming the field when the value is outside the bounds.
  void CheckBounds(double value, const FieldBounds& bounds) const;

  // Each sets its part of the place into the strings already held, so a load reading thousands
  // of fields and objects allocates only for the longest of them.
  void PushObject(std::string_view path) { objectPath_.assign(path); }
  // The path of an object `name` inside the one at `parentPath` (which ends in its '/').
  void PushObject(std::string_view parentPath, std::string_view name) {
    objectPath_.assign(parentPath).append(name);
  }
  void SetComponent(std::string_view name) { component_.assign(name); }
  void PushField(std::string_view name) {
    FieldPart& part = NextPart();
    part.kind = FieldPart::kCopied;
    part.copied.assign(name);
  }
  // The same for a name whose text stays until its PopField (a declared field's name, held by
  // the caller all the while): only the view is kept.
  void PushFieldName(std::string_view name) {
    FieldPart& part = NextPart();
    part.kind = FieldPart::kViewed;
    part.viewed = name;
  }
  // A list's element, named "[index]".
  void PushIndex(std::size_t index) {
    FieldPart& part = NextPart();
    part.kind = FieldPart::kIndex;
    part.index = index;
  }
  void PopField() { --fieldDepth_; }

  // A reference waiting for every object of the file to exist. `assign` gets the target the id
  // names (an object or a component) and returns false when it is of the wrong kind.
  // Its place is kept in parts (what Where gave when it was read): a load reads thousands of
  // references and names the place of one only for an error.
  struct Fixup {
    std::string id;
    std::function<bool(Object*)> assign;
    std::string expected;
    std::size_t place = 0;  // the object and component, in places_
    std::string field;      // the field path's text, when it was read inside a field
    bool inField = false;
  };
  void AddFixup(std::string id, std::function<bool(Object*)> assign, std::string expected);
  std::vector<Fixup>& fixups() { return fixups_; }
  // What Where gave when `fixup` was read.
  std::string WhereOf(const Fixup& fixup) const;

  // A named resource a field names: `load` reads it (throwing ContentError when it is broken),
  // so that the file's reader can check it before anything runs.
  struct ResourceUse {
    std::string name;
    std::function<void(const std::string&)> load;
    std::string where;
  };
  void AddResourceUse(std::string name, std::function<void(const std::string&)> load) {
    resourceUses_.push_back(ResourceUse{std::move(name), std::move(load), Where()});
  }
  std::vector<ResourceUse>& resourceUses() { return resourceUses_; }
  const std::string& file() const { return file_; }

 private:
  // One step of the field path; the text is made only when an error or a reference names it.
  struct FieldPart {
    enum Kind : unsigned char { kCopied, kViewed, kIndex };
    Kind kind = kCopied;
    std::string_view viewed;
    std::size_t index = 0;
    std::string copied;
  };
  // The object and component a reference was read in; one kept for each run of references
  // read in the same component.
  struct Place {
    std::string objectPath;
    std::string component;
  };
  // Where's text, from its parts.
  std::string PlaceText(std::string_view objectPath, std::string_view component, const std::string* field) const;
  // The text of the field path, between the quotes Where puts it in.
  void AppendFieldPath(std::string& out) const;
  FieldPart& NextPart() {
    if (fieldDepth_ == fieldPath_.size()) fieldPath_.emplace_back();
    return fieldPath_[fieldDepth_++];
  }

  std::string file_;
  std::string objectPath_;
  std::string component_;
  std::vector<FieldPart> fieldPath_;  // the first fieldDepth_ are the place; the rest kept for reuse
  std::size_t fieldDepth_ = 0;
  std::vector<Fixup> fixups_;
  std::vector<Place> places_;  // only grows: fixups taken away keep their indices
  std::vector<ResourceUse> resourceUses_;
};

// Where writing is: gives objects inside the written tree local ids; others are written by
// their live id so a copy can still point to them.
class FieldWriteContext {
 public:
  virtual ~FieldWriteContext() = default;
  // A string local id for objects of the written tree, or a {"instance": [index, generation]}
  // reference for any other live object.
  virtual Json Reference(const Object* object) = 0;
};

class FieldTape;
struct FieldCopyContext;
template <class T>
void RecordField(FieldTape& tape, const char* name, const T& value, FieldWriteContext& context);

class FieldVisitor {
 public:
  FieldVisitor(const Json& source, FieldReadContext& context) : readJson_(&source), read_(&context) {}
  FieldVisitor(Json& target, FieldWriteContext& context) : writeJson_(&target), write_(&context) {}
  // Records the values on `tape` (a write: IsReading is false); what cannot be copied is
  // recorded as JSON written in `context`. Tapes are passed by pointer so that a Json argument
  // never weighs a conversion to a tape (which clang rejects while the tape is incomplete).
  FieldVisitor(FieldTape* tape, FieldWriteContext& context) : write_(&context), recordTape_(tape) {}
  // Reads the values `tape` recorded (a read: IsReading is true).
  FieldVisitor(const FieldTape* tape, FieldCopyContext& context);

  bool IsReading() const { return read_ != nullptr; }

  template <class T>
  void operator()(const char* name, T& value);
  // A number field (or vector or list of numbers) whose read values must keep to the bounds.
  template <class T>
  void operator()(const char* name, T& value, const FieldBounds& bounds);

  // Throws a ContentError naming the first field of the source that no declaration consumed.
  void CheckAllConsumed() const;

  FieldReadContext* readContext() const { return read_; }
  FieldWriteContext* writeContext() const { return write_; }

 private:
  // Reads the source's value of that name into `value`; false when the source has none.
  template <class T>
  bool ReadField(const char* name, T& value);
  // Reads the tape's value of that name into `value`; false when the tape has none.
  template <class T>
  bool PlayField(const char* name, T& value);
  // The tape's entry of that name, marked as read; null when it has none.
  const struct FieldTapeEntry* TakeEntry(const char* name);
  void CheckAllPlayed() const;

  const Json* readJson_ = nullptr;
  FieldReadContext* read_ = nullptr;
  Json* writeJson_ = nullptr;
  FieldWriteContext* write_ = nullptr;
  // The source values read, a value read twice listed twice (sorted by the check).
  mutable std::vector<const Json*> consumed_;
  FieldTape* recordTape_ = nullptr;
  const FieldTape* playTape_ = nullptr;
  FieldCopyContext* copy_ = nullptr;
  std::size_t nextEntry_ = 0;  // where reading the tape in its own order has come to
  std::vector<char> played_;   // entries read, once reading left the tape's order (empty until then)
};

// How one type reads and writes. Specialise for new field types.
template <class T, class = void>
struct FieldCodec;

template <class T>
concept HasFields = requires(T t, FieldVisitor& v) { t.Fields(v); };

// How a codec's values are copied from one component to another without their JSON form (see
// FieldTape.h); a codec that declares none is copied through JSON.
enum class FieldCopy { Assign, Number, Enum, Floats, Rotation, Rgba, List, Record, Reference, Resource };

template <class T>
bool FieldVisitor::ReadField(const char* name, T& value) {
  const auto it = readJson_->find(std::string_view(name));  // compared by length, not by strlen each time
  if (it == readJson_->end()) return false;  // a missing field keeps its default
  if (consumed_.empty()) consumed_.reserve(readJson_->size());
  consumed_.push_back(&*it);
  read_->PushFieldName(name);
  FieldCodec<T>::Read(*it, value, *read_);
  read_->PopField();
  return true;
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  if (playTape_) {
    PlayField(name, value);
  } else if (recordTape_) {
    RecordField(*recordTape_, name, value, *write_);
  } else if (read_) {
    ReadField(name, value);
  } else {
    FieldCodec<T>::Write((*writeJson_)[name], value, *write_);
  }
}

namespace detail {
template <class T>
void CheckBounds(const T& value, const FieldBounds& bounds, FieldReadContext& c) {
  if constexpr (std::is_arithmetic_v<T>) {
    c.CheckBounds(static_cast<double>(value), bounds);
  } else if constexpr (requires { value.length(); value[0]; }) {  // glm vectors
    for (int i = 0; i < value.length(); ++i) c.CheckBounds(static_cast<double>(value[i]), bounds);
  } else {
    for (std::size_t i = 0; i < value.size(); ++i) {
      c.PushIndex(i);
      CheckBounds(value[i], bounds, c);
      c.PopField();
    }
  }
}
}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value, const FieldBounds& bounds) {
  if (playTape_) {
    if (!PlayField(name, value)) return;
  } else if (read_) {  // a recording visitor never reads
    if (!ReadField(name, value)) return;
  } else {
    (*this)(name, value);
    return;
  }
  read_->PushFieldName(name);
  detail::CheckBounds(value, bounds, *read_);
  read_->PopField();
}

// ---- codecs -------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static constexpr FieldCopy kCopy = FieldCopy::Assign;
  static void Read(const Json& j, bool& v, FieldReadContext& c) {
    if (!j.is_boolean()) c.Fail("expected true or false");
    v = j.get<bool>();
  }
  static void Write(Json& j, const bool& v, FieldWriteContext&) { j = v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldCopy kCopy = FieldCopy::Assign;
  static void Read(const Json& j, T& v, FieldReadContext& c) {
    if (!j.is_number()) c.Fail("expected a whole number");
    const double d = j.get<double>();
    if (std::floor(d) != d) c.Fail("expected a whole number, got " + j.dump());
    if (d < static_cast<double>(std::numeric_limits<T>::lowest()) || d > static_cast<double>(std::numeric_limits<T>::max())) {
      c.Fail("number out of range: " + j.dump());
    }
    v = static_cast<T>(j.is_number_integer() ? j.get<long long>() : static_cast<long long>(d));
  }
  static void Write(Json& j, const T& v, FieldWriteContext&) { j = v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldCopy kCopy = FieldCopy::Number;
  static void Read(const Json& j, T& v, FieldReadContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    const double d = j.get<double>();
    // A float cannot hold every double: 1e300 would turn into infinity.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
      c.Fail("number out of range: " + j.dump());
    }
    v = static_cast<T>(d);
  }
  static void Write(Json& j, const T& v, FieldWriteContext&) { j = v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldCopy kCopy = FieldCopy::Assign;
  static void Read(const Json& j, std::string& v, FieldReadContext& c) {
    if (!j.is_string()) c.Fail("expected a text");
    v = j.get<std::string>();
  }
  static void Write(Json& j, const std::string& v, FieldWriteContext&) { j = v; }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <class E>
struct FieldCodec<E, std::enable_if_t<NamedEnum<E>>> {
  static constexpr FieldCopy kCopy = FieldCopy::Enum;
  static void Read(const Json& j, E& v, FieldReadContext& c) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      const auto text = j.get<std::string>();
      for (std::size_t i = 0; i < std::size(names); ++i) {
        if (names[i] == text) {
          v = static_cast<E>(i);
          return;
        }
      }
      c.Fail("unknown value '" + text + "'");
    }
    if (j.is_number_integer()) {
      const auto i = j.get<long long>();
      if (i < 0 || i >= static_cast<long long>(std::size(names))) c.Fail("value out of range: " + j.dump());
      v = static_cast<E>(i);
      return;
    }
    c.Fail("expected a name or a number");
  }
  static void Write(Json& j, const E& v, FieldWriteContext&) {
    const auto i = static_cast<std::size_t>(v);
    const auto& names = EnumNames<E>::names;
    if (i < std::size(names)) j = std::string(names[i]); else j = static_cast<long long>(v);
  }
};

namespace detail {
template <std::size_t N>
void ReadFloats(const Json& j, float* out, FieldReadContext& c) {
  if (!j.is_array() || j.size() != N) c.Fail("expected a list of " + std::to_string(N) + " numbers");
  for (std::size_t i = 0; i < N; ++i) {
    if (!j[i].is_number()) c.Fail("expected a list of " + std::to_string(N) + " numbers");
    FieldCodec<float>::Read(j[i], out[i], c);
  }
}
template <std::size_t N>
void WriteFloats(Json& j, const float* in) {
  j = Json::array();
  for (std::size_t i = 0; i < N; ++i) j.push_back(in[i]);
}
}  // namespace detail

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static constexpr FieldCopy kCopy = FieldCopy::Floats;
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const Json& j, V& v, FieldReadContext& c) { detail::ReadFloats<N>(j, &v[0], c); }
  static void Write(Json& j, const V& v, FieldWriteContext&) { detail::WriteFloats<N>(j, &v[0]); }
};

// Rotations: [x, y, z] Euler degrees, or [x, y, z, w] as a quaternion.
template <>
struct FieldCodec<Quaternion> {
  static constexpr FieldCopy kCopy = FieldCopy::Rotation;
  static void Read(const Json& j, Quaternion& q, FieldReadContext& c);
  static void Write(Json& j, const Quaternion& q, FieldWriteContext&);
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static constexpr FieldCopy kCopy = FieldCopy::Rgba;
  static void Read(const Json& j, Color& v, FieldReadContext& c);
  static void Write(Json& j, const Color& v, FieldWriteContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr FieldCopy kCopy = FieldCopy::List;
  static void Read(const Json& j, std::vector<T>& v, FieldReadContext& c) {
    if (!j.is_array()) c.Fail("expected a list");
    // Size first: elements must not move once read, since references fix up in place later.
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      c.PushIndex(i);
      FieldCodec<T>::Read(j[i], v[i], c);
      c.PopField();
    }
  }
  static void Write(Json& j, const std::vector<T>& v, FieldWriteContext& c) {
    j = Json::array();
    for (const T& item : v) {
      Json e;
      FieldCodec<T>::Write(e, item, c);
      j.push_back(std::move(e));
    }
  }
};

// A value that may be absent: null (or a missing field) leaves it empty.
template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, FieldReadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v.emplace();
    FieldCodec<T>::Read(j, *v, c);
  }
  static void Write(Json& j, const std::optional<T>& v, FieldWriteContext& c) {
    if (!v) {
      j = nullptr;
      return;
    }
    FieldCodec<T>::Write(j, *v, c);
  }
};

// Nested plain records: a struct with `void Fields(FieldVisitor&)`.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasFields<T> && !std::is_base_of_v<Object, T>>> {
  static constexpr FieldCopy kCopy = FieldCopy::Record;
  static void Read(const Json& j, T& v, FieldReadContext& c) {
    if (!j.is_object()) c.Fail("expected a record");
    FieldVisitor nested(j, c);
    v.Fields(nested);
    nested.CheckAllConsumed();
  }
  static void Write(Json& j, T& v, FieldWriteContext& c) {
    j = Json::object();
    FieldVisitor nested(j, c);
    v.Fields(nested);
  }
  static void Write(Json& j, const T& v, FieldWriteContext& c) { Write(j, const_cast<T&>(v), c); }
};

namespace detail {
// Points a handle at what a reference names: an object, a component on it, or a component.
template <class T>
bool AssignReference(Handle<T>& handle, Object* target);
Object* ResolveInstanceReference(const Json& j, FieldReadContext& c);
template <class T>
std::string_view ReferenceKind() {
  if constexpr (requires { T::TypeName; }) return T::TypeName; else return "object";
}
}  // namespace detail

template <class T>
struct FieldCodec<Handle<T>> {
  static constexpr FieldCopy kCopy = FieldCopy::Reference;
  static void Read(const Json& j, Handle<T>& v, FieldReadContext& c) {
    v.Reset();
    if (j.is_null()) return;
    if (j.is_object()) {  // a live object outside the file (written when copying)
      Object* target = detail::ResolveInstanceReference(j, c);
      if (target && !detail::AssignReference(v, target)) c.Fail("reference points to an object of another kind");
      return;
    }
    if (!j.is_string()) c.Fail("expected a reference (an object or component id)");
    Handle<T>* field = &v;
    c.AddFixup(j.get<std::string>(), [field](Object* target) { return detail::AssignReference(*field, target); },
               std::string(detail::ReferenceKind<T>()));
  }
  static void Write(Json& j, const Handle<T>& v, FieldWriteContext& c) {
    T* target = v.Get();
    j = target ? c.Reference(target) : Json(nullptr);
  }
};

}  // namespace engine

#include "engine/core/Component.h"

template <class T>
bool engine::detail::AssignReference(Handle<T>& handle, Object* target) {
  if (auto* direct = dynamic_cast<T*>(target)) {
    handle = Handle<T>(direct);
    return true;
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    // An object id names its first component of the wanted class.
    if (auto* object = dynamic_cast<GameObject*>(target)) {
      if (T* component = object->GetComponent<T>()) {
        handle = Handle<T>(component);
        return true;
      }
    }
  } else if constexpr (std::is_same_v<T, GameObject>) {
    // A component id names the object that carries it.
    if (auto* component = dynamic_cast<Component*>(target)) {
      handle = Handle<T>(component->gameObject());
      return true;
    }
  }
  return false;
}

// Declares the names of an enum's values, in value order from 0:
//   ENGINE_ENUM(Item::ItemType, "Sand", "Food", "Egg");
#include "engine/content/FieldTape.h"

#define ENGINE_ENUM(Type, ...)                                        \
  template <>                                                         \
  struct engine::EnumNames<Type> {                                    \
    static constexpr std::string_view names[] = {__VA_ARGS__};        \
  }
