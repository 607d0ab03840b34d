#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::Effective(*gameObject()).alpha; }

}  // namespace engine::ui
