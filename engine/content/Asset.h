#pragma once
// Settings assets: named records of designer data (balance tables, service settings) loaded
// from content by name and shared by everything that asks for that name.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class Asset;

struct AssetType {
  std::string name;
  std::unique_ptr<Asset> (*create)() = nullptr;
};

class Asset : public Object {
 public:
  const std::string& name() const { return name_; }
  virtual const AssetType& GetAssetType() const = 0;
  virtual void Fields(FieldVisitor& fields) { (void)fields; }
  // Called once after the fields were read; may throw ContentError to refuse the data.
  virtual void OnLoaded() {}

 private:
  friend class Resources;
  std::string name_;
};

template <class T>
const AssetType& AssetTypeOf() {
  static const AssetType type{std::string(T::TypeName), []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); }};
  return type;
}

namespace AssetTypes {
void Register(const AssetType& type);
const AssetType* Find(std::string_view name);
template <class T>
void Register() {
  Register(AssetTypeOf<T>());
}
}  // namespace AssetTypes

}  // namespace engine

#define ENGINE_ASSET(Class)                                                                     \
 public:                                                                                        \
  static constexpr std::string_view TypeName = #Class;                                          \
  const ::engine::AssetType& GetAssetType() const override { return ::engine::AssetTypeOf<Class>(); }   \
                                                                                                \
 private:
