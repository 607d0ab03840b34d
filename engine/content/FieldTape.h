#pragma once
// A component's field values recorded once through its `Fields` list and read back into other
// components of its class: a copy without the JSON form in between. A copy gets what writing the
// fields as JSON and reading that back gives: values found by name, rotations made unit length,
// the read's checks (a value the read refuses goes through JSON, so it fails with the read's own
// message), references to the copied tree pointed at the copy, other references kept. Values of a
// codec that declares no copy (FieldCodec::kCopy) go through their JSON form.

#include <any>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

// One recorded value and how to write it as JSON (for a read of another type, or a codec
// without a copy); a value that cannot be copied is kept as its JSON only.
struct FieldTapeEntry {
  std::string name;
  std::any value;
  void (*write)(const std::any& value, Json& j, FieldWriteContext& c) = nullptr;
  Json json;
};

class FieldTape {
 public:
  // A name recorded twice keeps its place and the last value, as a JSON record would.
  template <class T>
  void Record(const char* name, const T& value, FieldWriteContext& context);
  const std::vector<FieldTapeEntry>& entries() const { return entries_; }

 private:
  FieldTapeEntry& EntryOf(const char* name);
  std::vector<FieldTapeEntry> entries_;
};

// A reference into the copied tree, pointed at its copy once the whole copy exists.
struct LocalReference {
  void* handle;
  int index;  // the target's place in the tree (see FieldCopyContext::localIndex)
  bool (*assign)(void* handle, Object* target);
};

// What reading a tape back needs besides the read's context.
struct FieldCopyContext {
  FieldReadContext& read;
  // Writes the original tree's values as JSON, local references as ids.
  FieldWriteContext& writer;
  // The objects and components of the copied tree by their place: each object, its components,
  // then its children's.
  const std::unordered_map<const Object*, int>& localIndex;
  std::vector<LocalReference>& references;
};

inline FieldTapeEntry& FieldTape::EntryOf(const char* name) {
  // Measured once: each entry is then told apart by its length before its text.
  const std::string_view wanted(name);
  for (FieldTapeEntry& entry : entries_) {
    if (entry.name == wanted) return entry;
  }
  return entries_.emplace_back(FieldTapeEntry{std::string(wanted), {}, nullptr, {}});
}

template <class T>
void FieldTape::Record(const char* name, const T& value, FieldWriteContext& context) {
  FieldTapeEntry& entry = EntryOf(name);
  if constexpr (std::is_copy_constructible_v<T>) {
    entry.value = value;
    entry.write = [](const std::any& recorded, Json& j, FieldWriteContext& c) {
      FieldCodec<T>::Write(j, *std::any_cast<T>(&recorded), c);
    };
    entry.json = Json();
  } else {
    entry.value.reset();
    entry.write = nullptr;
    entry.json = Json();
    FieldCodec<T>::Write(entry.json, value, context);
  }
}

template <class T>
void RecordField(FieldTape& tape, const char* name, const T& value, FieldWriteContext& context) {
  tape.Record(name, value, context);
}

namespace detail {

template <class T>
void CopyThroughJson(const T& from, T& to, FieldCopyContext& c) {
  Json j;
  FieldCodec<T>::Write(j, from, c.writer);
  FieldCodec<T>::Read(j, to, c.read);
}

inline bool AllFinite(const float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

template <class T>
bool AssignLocal(void* handle, Object* target) {
  return AssignReference(*static_cast<T*>(handle), target);
}

template <class T>
void CopyField(const T& from, T& to, FieldCopyContext& c) {
  if constexpr (!requires { FieldCodec<T>::kCopy; }) {
    CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Assign) {
    to = from;
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Number) {
    if (std::isfinite(from)) to = from; else CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Enum) {
    if (static_cast<std::size_t>(from) < std::size(EnumNames<T>::names)) to = from; else CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Floats) {
    if (AllFinite(&from[0], from.length())) to = from; else CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Rotation) {
    // Read back from [x, y, z, w], a rotation is made unit length.
    if (AllFinite(&from.x, 4)) to = glm::normalize(from); else CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Rgba) {
    if (AllFinite(&from.r, 4)) to = from; else CopyThroughJson(from, to, c);
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::List) {
    // Sized first: references fix up in place later.
    to.clear();
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
      c.read.PushIndex(i);
      CopyField(from[i], to[i], c);
      c.read.PopField();
    }
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Record) {
    FieldTape tape;
    FieldVisitor record(&tape, c.writer);
    const_cast<T&>(from).Fields(record);
    FieldVisitor play(&tape, c);
    to.Fields(play);
    play.CheckAllConsumed();
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Reference) {
    to.Reset();
    auto* target = from.Get();
    if (!target) return;
    const auto local = c.localIndex.find(static_cast<const Object*>(target));
    if (local == c.localIndex.end()) {
      to = T(target);  // outside the tree: the copy points where the original does
    } else {
      c.references.push_back(LocalReference{&to, local->second, &AssignLocal<T>});
    }
  } else if constexpr (FieldCodec<T>::kCopy == FieldCopy::Resource) {
    if (from.empty()) to = T(); else CopyThroughJson(from, to, c);  // the read notes the resource for preloading
  } else {
    CopyThroughJson(from, to, c);
  }
}

}  // namespace detail

template <class T>
bool FieldVisitor::PlayField(const char* name, T& value) {
  const FieldTapeEntry* entry = TakeEntry(name);
  if (!entry) return false;  // a missing field keeps its default
  read_->PushFieldName(name);
  if (const T* recorded = std::any_cast<T>(&entry->value)) {
    detail::CopyField(*recorded, value, *copy_);
  } else if (!entry->write) {
    FieldCodec<T>::Read(entry->json, value, *read_);
  } else {
    // Written as another type: read from its JSON form, as a read of the written record would.
    Json j;
    entry->write(entry->value, j, copy_->writer);
    FieldCodec<T>::Read(j, value, *read_);
  }
  read_->PopField();
  return true;
}

}  // namespace engine
