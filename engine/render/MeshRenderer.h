#pragma once
// What an object looks like, as far as the game logic touches it: a named mesh and its
// materials' colours. Nothing is drawn by the headless host; the colours are state that tools
// and tests read.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

// A material's colour properties by name. The main colour is the "_BaseColor" property; a
// property never set reads white.
struct Material {
  static constexpr std::string_view kMainColor = "_BaseColor";

  Color color = Color::White;  // the main colour

  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;

  void Fields(FieldVisitor& f) { f("color", color); }

 private:
  std::map<std::string, Color, std::less<>> others_;
};

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  std::string mesh;                 // the mesh's name ("Cube")
  std::vector<Material> materials;  // one per sub-mesh

  void Fields(FieldVisitor& f) override {
    f("mesh", mesh);
    f("materials", materials);
  }
};

void RegisterRenderComponents();

}  // namespace engine
