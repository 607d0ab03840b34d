#pragma once
// How something is drawn: the shader's name and the named float, colour and texture properties
// set on it. A material has exactly the properties set on it; the renderer resolves the shader.
// Materials are shared by reference: a change shows on everything that uses the material.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/math/Color.h"

namespace engine {

class RenderTexture;

class Material {
 public:
  // The main colour's property; content sets it as "color".
  static constexpr std::string_view kMainColor = "_BaseColor";

  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }

  // A float, colour or texture property of that name.
  bool HasProperty(std::string_view name) const;
  // A property never set reads 0, transparent black (white for the main colour) or no texture.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value) { colors_[std::string(name)] = value; }
  std::shared_ptr<RenderTexture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> texture) {
    textures_[std::string(name)] = std::move(texture);
  }

  void Fields(FieldVisitor& f) {
    Color main = GetColor(kMainColor);
    f("color", main);
    SetColor(kMainColor, main);
  }

 private:
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> textures_;
};

}  // namespace engine
