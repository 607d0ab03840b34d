/*
 * Drives a graphic's hue, saturation, value and alpha through its material. Update writes the
 * fields out every frame, so the Change methods only alter numbers and take effect at the next
 * Update.
 */
#include "shell/UIHSV.h"

#include <cmath>
#include <memory>

namespace {

bool HasHsvProperties(const engine::Material& material) {
  return material.HasProperty("_Hue") && material.HasProperty("_Sat") && material.HasProperty("_Val") &&
         material.HasProperty("_Color");
}

std::shared_ptr<engine::Material> NewHsvMaterial() {
  auto material = std::make_shared<engine::Material>(UIHSV::kShader);
  material->SetFloat("_Hue", 0);
  material->SetFloat("_Sat", 0);
  material->SetFloat("_Val", 1);
  material->SetColor("_Color", engine::Color::White);
  return material;
}

}  // namespace

void UIHSV::Update() {
  // Repeated every frame until a graphic is found, so one added later is still picked up.
  if (!img) img = engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
  engine::ui::Graphic* graphic = img.Get();
  if (!graphic) return;
  if (!graphic->material || !HasHsvProperties(*graphic->material)) graphic->material = NewHsvMaterial();
  engine::Material& material = *graphic->material;
  material.SetFloat("_Hue", hue);
  material.SetFloat("_Sat", satulation);
  material.SetFloat("_Val", value);
  // Only alpha comes from this component; red, green and blue are read back from the material, so
  // values set in the color field are overwritten.
  color = material.GetColor("_Color");
  color.a = alpha;
  material.SetColor("_Color", color);
}

// Wraps by remainder: 350 plus 20 gives 10. fmod keeps the sign, so 10 minus 20 gives -10.
void UIHSV::ChangeHue(float val) { hue = std::fmod(hue + val, 360.0f); }
void UIHSV::ChangeSatulation(float val) { satulation = std::fmod(satulation + val, 100.0f); }
void UIHSV::ChangeValue(float val) { value = std::fmod(value + val, 100.0f); }
void UIHSV::ChangeAlpha(float val) { alpha = std::fmod(alpha + val, 100.0f); }
