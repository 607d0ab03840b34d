/*
 * Supplies the parts of field reading that need no template: the text of error places, the record
 * of references to resolve later, the check for unread fields, and the codecs for rotations,
 * colours and live references. The read context keeps the current place as separate parts and
 * joins them only when an error or a reference needs the text. A visitor notes each value it takes
 * from JSON or from a tape, and CheckAllConsumed, called after the last field, compares those
 * notes with the source.
 */
#include "engine/content/Fields.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

std::string FieldReadContext::Where() const {
  if (fieldDepth_ == 0) return PlaceText(objectPath_, component_, nullptr);
  std::string field;
  AppendFieldPath(field);
  return PlaceText(objectPath_, component_, &field);
}

// An empty part drops out with its label. With all of them the text reads: file: object
// 'Colony/Ant': component Ant: field 'keys[1].time'.
std::string FieldReadContext::PlaceText(std::string_view objectPath, std::string_view component,
                                        const std::string* field) const {
  // Built in one string.
  std::string where;
  where.reserve(file_.size() + objectPath.size() + component.size() + (field ? field->size() : 0) + 32);
  where += file_;
  using namespace std::string_view_literals;  // the pieces' lengths known when compiled
  if (!objectPath.empty()) where.append(": object '"sv).append(objectPath).append("'"sv);
  if (!component.empty()) where.append(": component "sv).append(component);
  if (field) where.append(": field '"sv).append(*field).append("'"sv);
  return where;
}

void FieldReadContext::AppendFieldPath(std::string& out) const {
  const std::size_t fieldStart = out.size();
  for (std::size_t i = 0; i < fieldDepth_; ++i) {
    const FieldPart& part = fieldPath_[i];
    if (part.kind == FieldPart::kIndex) {
      out.append("[").append(std::to_string(part.index)).append("]");
      continue;
    }
    const std::string_view text = part.kind == FieldPart::kViewed ? part.viewed : std::string_view(part.copied);
    // The dot goes only between names: the parts "keys", index 1 and "time" give keys[1].time.
    // Measuring from fieldStart keeps text already in `out` from adding a leading dot.
    if (out.size() != fieldStart && (text.empty() || text.front() != '[')) out += '.';
    out += text;
  }
}

std::string FieldReadContext::WhereOf(const Fixup& fixup) const {
  const Place& place = places_[fixup.place];
  return PlaceText(place.objectPath, place.component, fixup.inField ? &fixup.field : nullptr);
}

// Codecs go on after a failed check as if it had held, so this must always throw.
void FieldReadContext::Fail(const std::string& what) const { throw ContentError(Where() + ": " + what); }

void FieldReadContext::CheckBounds(double value, const FieldBounds& bounds) const {
  // Written as a test for being inside, so that NaN, which fails both comparisons, is refused.
  if (value >= bounds.min && value <= bounds.max) return;
  if (bounds.max == std::numeric_limits<double>::infinity()) Fail(fmt::format("must be at least {}, got {}", bounds.min, value));
  Fail(fmt::format("must be between {} and {}, got {}", bounds.min, bounds.max, value));
}

void FieldReadContext::AddFixup(std::string id, std::function<bool(Object*)> assign, std::string expected) {
  // References read one after another in the same component share the last Place; a new one is
  // added when the object or component changes.
  if (places_.empty() || places_.back().objectPath != objectPath_ || places_.back().component != component_) {
    places_.push_back(Place{objectPath_, component_});
  }
  Fixup& fixup = fixups_.emplace_back();
  fixup.id = std::move(id);
  fixup.assign = std::move(assign);
  fixup.expected = std::move(expected);
  fixup.place = places_.size() - 1;
  fixup.inField = fieldDepth_ > 0;
  // The path is turned into text now, because its parts are overwritten as reading goes on.
  AppendFieldPath(fixup.field);
}

FieldVisitor::FieldVisitor(const FieldTape* tape, FieldCopyContext& context)
    : read_(&context.read), playTape_(tape), copy_(&context) {}

// Starts in tape order, where nextEntry_ alone tells what was read. The first name out of order,
// or missing from the tape, switches to marks for good. With entries a, b, c, reading a and then c
// sets the marks to 1, 0, 0 and then 1, 0, 1, so b is still known to be unread.
const FieldTapeEntry* FieldVisitor::TakeEntry(const char* name) {
  const std::vector<FieldTapeEntry>& entries = playTape_->entries();
  const std::string_view wanted(name);
  // Fields read in the order they were recorded need no marks.
  if (played_.empty() && nextEntry_ < entries.size() && entries[nextEntry_].name == wanted) return &entries[nextEntry_++];
  if (played_.empty()) {
    played_.assign(entries.size(), 0);
    // Carries over what was read in order; without it those entries would be reported as unknown
    // fields.
    std::fill_n(played_.begin(), nextEntry_, 1);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == wanted) {
      played_[i] = 1;
      return &entries[i];
    }
  }
  return nullptr;
}

void FieldVisitor::CheckAllPlayed() const {
  // The first left unread by name, as a JSON record orders its keys.
  const std::vector<FieldTapeEntry>& entries = playTape_->entries();
  const std::string* first = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // No marks means reading never left the tape's order, so exactly the entries before nextEntry_
    // were read.
    const bool read = played_.empty() ? i < nextEntry_ : played_[i] != 0;
    if (!read && (!first || entries[i].name < *first)) first = &entries[i].name;
  }
  if (!first) return;
  read_->PushField(*first);
  read_->Fail("unknown field");
}

void FieldVisitor::CheckAllConsumed() const {
  if (playTape_) {
    CheckAllPlayed();
    return;
  }
  // A writing or recording visitor has no source to check.
  if (!read_) return;
  std::vector<const Json*>& read = consumed_;
  // Sorting brings together a value that two declarations read, so unique counts it once and the
  // size can be compared with the record's. It also serves the binary search below.
  std::sort(read.begin(), read.end());
  read.erase(std::unique(read.begin(), read.end()), read.end());
  if (read.size() == readJson_->size()) return;
  for (auto it = readJson_->begin(); it != readJson_->end(); ++it) {
    if (!std::binary_search(read.begin(), read.end(), &*it)) {
      read_->PushField(it.key());
      read_->Fail("unknown field");
    }
  }
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, FieldReadContext& c) {
  // The length picks the form: three numbers are Euler angles, four a quaternion.
  if (j.is_array() && j.size() == 3) {
    Vector3 euler;
    detail::ReadFloats<3>(j, &euler[0], c);
    q = Quat::Euler(euler);
    return;
  }
  if (!j.is_array() || j.size() != 4) c.Fail("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  float v[4];
  detail::ReadFloats<4>(j, v, c);
  // The list holds w last but the constructor takes it first, hence v[3] in front.
  q = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
}

void FieldCodec<Quaternion>::Write(Json& j, const Quaternion& q, FieldWriteContext&) { j = Json::array({q.x, q.y, q.z, q.w}); }

void FieldCodec<Color>::Read(const Json& j, Color& v, FieldReadContext& c) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Alpha starts at 255, so "#FF8000" fills three parts, 255, 128 and 0, and comes out opaque.
    unsigned parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
      const std::string byte = text.substr(i + 1, 2);
      char* end = nullptr;
      const unsigned long value = std::strtoul(byte.c_str(), &end, 16);
      if (end != byte.c_str() + 2) c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      parts[i / 2] = static_cast<unsigned>(value);
    }
    v = Color{parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail("expected a colour [r, g, b] or [r, g, b, a]");
  float parts[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    // Checked here so that the message describes a colour; the float codec then refuses numbers
    // too large for a float.
    if (!j[i].is_number()) c.Fail("expected a colour [r, g, b] or [r, g, b, a]");
    FieldCodec<float>::Read(j[i], parts[i], c);
  }
  v = Color{parts[0], parts[1], parts[2], parts[3]};
}

void FieldCodec<Color>::Write(Json& j, const Color& v, FieldWriteContext&) { j = Json::array({v.r, v.g, v.b, v.a}); }

Object* detail::ResolveInstanceReference(const Json& j, FieldReadContext& c) {
  const auto it = j.find("instance");
  // The tests run in this order because each relies on the one before: the value must exist before
  // it is looked into, and have two elements before they are indexed. {"instance": [12, 3]}
  // passes; a further key beside it fails.
  if (j.size() != 1 || it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_unsigned() ||
      !(*it)[1].is_number_unsigned()) {
    c.Fail("expected a reference (an object or component id)");
  }
  // A copy may outlive what the original pointed to: a dead target reads as no reference.
  return ResolveObject(ObjectId{(*it)[0].get<std::uint32_t>(), (*it)[1].get<std::uint32_t>()});
}

}  // namespace engine
